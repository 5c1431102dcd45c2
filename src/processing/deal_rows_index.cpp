/*
 * Maps each deal number in column 1 to the rows holding it, with one index per RawTable kept as
 * its named direct child. Of finds or creates that child and rebuilds it whenever the table's
 * deal-number stamp differs from the one saved at the last build. Build reads column 1 in blocks
 * and groups row numbers under each value, and RowsOf looks one value up.
 */
#include "processing/deal_rows_index.h"

#include "data/document/raw_table.h"
#include "data/document/row_block_reader.h"
#include "data/document/table_batch.h"
#include "data/document/utf8_row.h"
#include "processing/cell_text.h"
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
    // A new index has m_built false, so its first use always builds it.
    if (!index->m_built || index->m_stamp != aTable.DealNumbersStamp()) index->Build();
    return *index;
    VM_PROC_END(QStringLiteral("DealRowsIndex"), QStringLiteral("Of"))
}

void DealRowsIndex::Build() {
    // Cleared first, so a build that stops early leaves the index marked unbuilt and the next Of
    // builds again.
    m_built = false;
    m_rows.clear();
    const int n = m_table.RowsCount();
    {
        // Column 1 alone, read ahead on the reader's thread; a row the table cannot give reads as
        // empty cells, as GetCell reads it.
        RowWalkEnd walkEnd(m_table);
        RowBlockReader reader(m_table, 1, n, 1024, nullptr, {1});
        QString deal;
        while (const RowBlockReader::Block* block = reader.Next())
            for (int i = 0; i < block->Count; ++i) {
                const std::string_view cell = block->Rows[size_t(i)].Cell(1);
                cellView::AssignTo(deal, cell);
                // Each row is appended under its value in the order the blocks are read.
                m_rows[cellText::ReadAsValue(deal)].push_back(block->FirstRow + i);
            }
    }
    m_stamp = m_table.DealNumbersStamp();
    m_built = true;
}

const std::vector<int32_t>& DealRowsIndex::RowsOf(const QString& aDealNumber) const {
    // A static empty list lets an unknown deal number still return a reference.
    static const std::vector<int32_t> kNone;
    const auto found = m_rows.constFind(aDealNumber);
    return found == m_rows.constEnd() ? kNone : *found;
}
