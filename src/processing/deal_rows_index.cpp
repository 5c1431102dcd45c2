#include "processing/deal_rows_index.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "processing/cell_view.h"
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
        RowWalkEnd walkEnd(m_table);
        Utf8Row row;
        for (int r = 1; r <= n; ++r) {
            // A row the table cannot give reads as empty cells, as GetCell reads it.
            const std::string_view deal = m_table.GetRowUtf8(r, row) ? cellView::ReadAsValue(row.Cell(1)) : "";
            m_rows[std::string(deal)].push_back(r);
        }
    }
    m_stamp = m_table.DealNumbersStamp();
    m_built = true;
}

const std::vector<int32_t>& DealRowsIndex::RowsOf(const QString& aDealNumber) const {
    static const std::vector<int32_t> kNone;
    const auto found = m_rows.find(aDealNumber.toStdString());
    return found == m_rows.end() ? kNone : found->second;
}
