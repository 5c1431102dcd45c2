#pragma once
// The links between rows, gathered in the data check's row pass so that the link checks need not read
// the rows again: every later row of a deal number against the deal's first row (columns 2-35), every
// later row of a participant number against its first row (kind, and the columns of that kind).
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class DataProcessor;

class LinkCollector {
public:
    // A row whose deal columns differ from its deal's first row.
    struct DealFinding {
        int32_t row;
        int32_t firstRow;
        std::vector<int32_t> cols;
    };
    // A row whose participant differs from the first row of its number.
    struct PartFinding {
        int32_t row;
        QString text;
    };

    // Reads the link columns of the processor's current row, which must be the next row.
    void AddRow(DataProcessor& p);
    int32_t RowsCollected() const { return m_rows; }

    std::vector<DealFinding> Deals;
    std::vector<PartFinding> Parts;

private:
    struct First {
        int32_t row;
        int32_t kind;
        QString cells;  // each cell behind its length, so that equal texts mean equal cells
    };
    void AddDeal(DataProcessor& p, const QString& number);
    void AddPart(DataProcessor& p, const QString& number);

    QHash<QString, First> m_deals;
    QHash<QString, First> m_parts;
    int32_t m_rows = 0;
};
