#include "processing/deal_rows_index.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "processing/cell_text.h"
#include "shared/program_error.h"

namespace {

const QString kObjectName = QStringLiteral("DealRowsIndex");

}  // namespace

DealRowsIndex::DealRowsIndex(RawTable& aTable) : QObject(&aTable), m_table(aTable) { setObjectName(kObjectName); }

DealRowsIndex& DealRowsIndex::Of(RawTable& aTable) {
    VM_PROC_BEGIN
    auto* index = aTable.findChild<DealRowsIndex*>(kObjectName, Qt::FindDirectChildrenOnly);
    if (!index) index = new DealRowsIndex(aTable);  // owned by the table
    if (!index->m_built || index->m_stamp != aTable.DealNumbersStamp()) index->Build();
    return *index;
    VM_PROC_END(QStringLiteral("DealRowsIndex"), QStringLiteral("Of"))
}

void DealRowsIndex::Build() {
    m_built = false;
    m_rows.clear();
    const int n = m_table.RowsCount();
    {
        // Column 1 alone, from the table's walk.
        RowWalkEnd walkEnd(m_table);
        const int dealColumn = 1;
        QString deal;
        for (int r = 1; r <= n; ++r) {
            // A row the table cannot give reads as empty cells, as GetCell reads it.
            if (!m_table.GetCells(r, &dealColumn, 1, &deal)) deal.clear();
            m_rows[cellText::ReadAsValue(deal)].push_back(r);
        }
    }
    m_stamp = m_table.DealNumbersStamp();
    m_built = true;
}

const std::vector<int32_t>& DealRowsIndex::RowsOf(const QString& aDealNumber) const {
    static const std::vector<int32_t> kNone;
    const auto found = m_rows.constFind(aDealNumber);
    return found == m_rows.constEnd() ? kNone : *found;
}
