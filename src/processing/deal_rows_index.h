#pragma once
// The rows of each deal number of the document, so that copying an edited deal value to the rest of
// its deal does not read column 1 of every row at each edit. Built on first use and kept beside the
// document; it is built again once the document's deal numbers may have changed (new, moved or
// deleted rows, a load, a write into column 1: RawTable::DealNumbersStamp).
//
// Deal numbers are taken as the processor reads them (trimmed, a lone "-" as empty) and compared
// exactly.
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class RawTable;

class DealRowsIndex : public QObject {
    Q_OBJECT
public:
    // The index of aTable, up to date.
    static DealRowsIndex& Of(RawTable& aTable);

    // The rows whose deal number is aDealNumber (as read: trimmed, "-" empty), ascending; empty when
    // there are none.
    const std::vector<int32_t>& RowsOf(const QString& aDealNumber) const;

private:
    explicit DealRowsIndex(RawTable& aTable);
    void Build();

    RawTable& m_table;
    uint64_t m_stamp = 0;
    bool m_built = false;
    QHash<QString, std::vector<int32_t>> m_rows;
};
