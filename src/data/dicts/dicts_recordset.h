#pragma once
// One classifier table held in memory in code order, with an equality seek on the code. The data checks
// seek once per coded cell, so a seek is a hash lookup, never a query.
#include <QHash>
#include <QString>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mxDicts {

class DictRecordset {
public:
    struct Row {
        QString code;
        QString pickerName; // the name the picker lists
        QString lookupName; // the name the name lookup gives
    };

    // Rows must come in code order; of rows with equal codes the first one is found.
    void append(Row row);

    int RecordCount() const { return int(m_rows.size()); }
    const Row& row(int index) const { return m_rows[size_t(index)]; }

    // Index of the first row whose code equals aCode, or -1 (no match). The code is taken as it is;
    // letters compare without regard to case, as the classifier database always compared them.
    int Seek(const QString& aCode) const;
    // The same for a code of 1 to 17 digits given as its bytes (the data check reads cells so),
    // without making a QString: -1 also when aDigits is not such a code.
    int SeekDigits(std::string_view aDigits) const;

private:
    std::vector<Row> m_rows;
    // Codes of digits only, keyed by their length and value.
    std::unordered_map<uint64_t, int> m_byDigits;
    QHash<QString, int> m_byCode;
    QHash<QString, int> m_byFoldedCode; // only codes that hold letters
};

} // namespace mxDicts
