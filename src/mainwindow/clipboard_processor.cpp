/*
 * Moves cell text between a RawTable and the clipboard. Copying walks the selection's row and
 * column ranges into tab-separated lines ended by CRLF. Pasting reads the clipboard into m_block
 * and keeps the table, the destination and both sizes in members for the call's length. It then
 * picks one strategy from the block's size (m_R, m_C) against the selection's (m_r, m_c) and
 * writes inside one TableWriteBatch. The pasted block is selected afterwards through signals.
 * Clearing writes empty strings over the selected cells in one batch.
 */
#include "mainwindow/clipboard_processor.h"

#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/working_damage.h"
#include "mainwindow/clipboard_processor_text.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"

#include <algorithm>
#include <utility>

using mZvCommonCalc::MinLong;

namespace {

const QString kPasteCaption = QStringLiteral("Вставка");
const QString kCrLf = QStringLiteral("\r\n");


// Values in order over a row's column ranges (the k-th value to the k-th column), one write per range;
// a column beyond the table or the values running out ends the row.
void WriteOverRanges(RawTable& t, int32_t aRow, const SelRanges& aCols, const QString* aValues, int32_t aCount) {
    int32_t k = 0;
    for (const SelRange& cr : aCols) {
        if (k >= aCount || cr.first > t.ColsCount()) break;
        // Each range takes as many values as it has columns, fewer when the values or the table
        // end. Example: ranges {2-3, 6-6} and five values write values 0–1 to columns 2–3 and
        // value 2 to column 6, then the ranges run out.
        const int32_t len = MinLong(MinLong(cr.second - cr.first + 1, aCount - k), t.ColsCount() - cr.first + 1);
        t.SetCells(aRow, cr.first, aValues + k, len);
        k += len;
    }
}

int32_t RangesLength(const SelRanges& aRanges) {
    // The number of columns the ranges cover, e.g. {2-3, 6-6} gives 3. It sizes the value buffers
    // so each selected column gets one value.
    int32_t n = 0;
    for (const SelRange& r : aRanges) n += r.second - r.first + 1;
    return n;
}

}  // namespace

ClipboardProcessor::ClipboardProcessor(ClipboardText& aClipboard, QObject* parent)
    : QObject(parent), m_clipboard(aClipboard) {}

// Copy -------------------------------------------------------------------------------------------

QString ClipboardProcessor::BlockText(RawTable& aData, const TSelectionInfo& aSel) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString text;
    // With nothing selected only the current cell is copied, as one line.
    if (aSel.SelectionType == TSelectionInfo::kNone) {
        ClipboardBlock::AppendCell(text, aData.GetCell(aSel.Top, aSel.Left));
        return text + kCrLf;
    }
    VM_STEP(110);
    const int32_t r = aSel.GetSelRowsCount();
    const int32_t c = aSel.GetSelColsCount();
    SelRanges rows, cols;
    // Returning a null QString tells CopyBlockToClipboard that there is nothing to copy.
    if (r <= 0 || c <= 0 || !aSel.GetRangesTo(rows, cols)) return QString();
    VM_STEP(120);
    bool reserved = false;
    for (const SelRange& rr : rows) {
        for (int32_t row = rr.first; row <= rr.second; ++row) {
            const qsizetype lineStart = text.size();
            bool first = true;
            for (const SelRange& cr : cols) {
                for (int32_t col = cr.first; col <= cr.second; ++col) {
                    if (!first) text += QChar(u'\t');
                    first = false;
                    ClipboardBlock::AppendCell(text, aData.GetCell(row, col));
                }
            }
            text += kCrLf;
            // The first line tells the size of the others well enough to grow the buffer once.
            if (!reserved) {
                reserved = true;
                // The estimate covers all r rows plus a tenth. Example: a 40-character first line
                // and r = 100 reserve 40·100·1.1 + 16 = 4416 characters.
                text.reserve(qsizetype(double(text.size() - lineStart) * r * 1.1) + 16);
            }
        }
    }
    return text;
    VM_PROC_END("ClipboardProcessor", "BlockText")
}

void ClipboardProcessor::CopyBlockToClipboard(RawTable& aData, const TSelectionInfo& aSel) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A block loaded by an earlier paste is dropped, since it would no longer match the clipboard
    // after this write.
    ClearLoadedText();
    // Rows a failure left unread are read first: no copy of cells that are not known now.
    aData.RequireRowsRead();
    const QString text = BlockText(aData, aSel);
    // A null text leaves the clipboard as it was.
    if (text.isNull()) return;
    VM_STEP(110);
    m_clipboard.WriteText(text);
    VM_PROC_END("ClipboardProcessor", "CopyBlockToClipboard")
}

// Loading ----------------------------------------------------------------------------------------

bool ClipboardProcessor::LoadTextFromClipboard() {
    VM_PROC_BEGIN
    VM_STEP(100);
    ClearLoadedText();
    QString text;
    // When no text can be read the block stays cleared, so a later dimensions query fails.
    if (!m_clipboard.ReadText(text)) return false;
    m_block.Load(text);
    return true;
    VM_PROC_END("ClipboardProcessor", "LoadTextFromClipboard")
}

void ClipboardProcessor::ClearLoadedText() { m_block.Clear(); }

bool ClipboardProcessor::GetClipboardBlockDimensions(int32_t& rRowsCount, int32_t& rColsCount) const {
    return m_block.Dimensions(rRowsCount, rColsCount);
}

bool ClipboardProcessor::ClipboardHasDataToPaste() const { return m_clipboard.HasText(); }

ClipboardProcessor::EditorPaste ClipboardProcessor::LoadForCellEditor(QString& rValue) {
    VM_PROC_BEGIN
    VM_STEP(100);
    rValue.clear();
    int32_t rows = 0, cols = 0;
    // NoText covers both a clipboard without text and a block whose size cannot be determined. Any
    // block other than 1×1 is reported as Block and leaves rValue empty.
    if (!LoadTextFromClipboard() || !GetClipboardBlockDimensions(rows, cols)) return EditorPaste::NoText;
    if (rows != 1 || cols != 1) return EditorPaste::Block;
    rValue = m_block.FirstCell();
    return EditorPaste::OneValue;
    VM_PROC_END("ClipboardProcessor", "LoadForCellEditor")
}

// Paste ------------------------------------------------------------------------------------------

void ClipboardProcessor::PasteFromClipboard(RawTable& aData, const TSelectionInfo* aDestSel) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!LoadTextFromClipboard()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Буфер обмена не содержит текста."), kPasteCaption);
        return;
    }
    VM_STEP(110);
    // m_R and m_C are the clipboard block's rows and columns; the lower-case m_r and m_c below are
    // the destination selection's.
    if (!GetClipboardBlockDimensions(m_R, m_C)) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Ошибка определения содержимого буфера обмена."), kPasteCaption);
        return;
    }
    VM_STEP(120);
    m_table = &aData;
    m_dest = aDestSel;
    // The guard runs on every way out of this call, early returns and unwinding included. It
    // leaves no pointer to aData or aDestSel in the members. It restores the stored selection only
    // while a preview is still marked shown; SelectPasted clears that mark.
    struct Release {
        ClipboardProcessor* p;
        ~Release() {
            // A paste that did not last leaves the selection as it was before its preview.
            if (p->m_previewShown) emit p->OnRestoreSelection();
            p->m_table = nullptr;
            p->m_dest = nullptr;
            p->m_pasted.reset();
            p->m_previewShown = false;
        }
    } release{this};
    // A paste lasts whole or not at all: the rows it adds and every cell it writes; the pasted block
    // is selected once it has lasted.
    if (aData.RowsCount() <= 0) {
        TableWriteBatch batch(aData);
        Paste_ToEmptyTable();
        batch.Commit();
        SelectPasted();
        return;
    }
    // On a table with rows, a null destination pastes nothing.
    if (!aDestSel) return;
    VM_STEP(130);
    const TSelectionInfo& sel = *aDestSel;
    m_r = sel.GetSelRowsCount();
    m_c = sel.GetSelColsCount();
    m_leftmost = sel.LeftmostCell();
    m_topmost = sel.TopmostCell();
    // m_singleRange is true for the current cell or a block. For rows or columns it is true only
    // when there is one contiguous range. Any other selection type returns without writing.
    switch (sel.SelectionType) {
    case TSelectionInfo::kNone:
    case TSelectionInfo::kBlock: m_singleRange = true; break;
    case TSelectionInfo::kRows: m_singleRange = sel.RowRangesCount() == 1; break;
    case TSelectionInfo::kColumns: m_singleRange = sel.ColRangesCount() == 1; break;
    default: return;
    }
    // Example: a 5-column block at leftmost column 95 of a 97-column table gives 5 + 95 − 1 = 99 >
    // 97, so m_fitsCols is false.
    m_fitsCols = m_C + m_leftmost - 1 <= aData.ColsCount();
    m_fitsRows = m_R + m_topmost - 1 <= aData.RowsCount();
    VM_STEP(140);
    TableWriteBatch batch(aData);
    switch (ChooseStrategy(sel)) {
    case Strategy::OneCell: Paste_OneCell(); break;
    case Strategy::EqualRegions: Paste_EqualRegions(); break;
    case Strategy::ResizeNoAsking: Paste_ResizeNoAsking(); break;
    case Strategy::DuplicateCell: Paste_DuplicateCell(); break;
    case Strategy::DuplicateRow: Paste_DuplicateRow(); break;
    case Strategy::DuplicateCol: Paste_DuplicateCol(); break;
    case Strategy::ResizeWithAsking: Paste_ResizeWithAsking(); break;
    }
    batch.Commit();
    SelectPasted();
    VM_PROC_END("ClipboardProcessor", "PasteFromClipboard")
}

// The first matching rule wins. Example: a 3×1 block over a column selection of 50 rows and 2
// columns skips every earlier rule and reaches the kColumns rule, giving DuplicateCol. A block
// that fits and is no larger than the selection is pasted at its top-left without asking.
ClipboardProcessor::Strategy ClipboardProcessor::ChooseStrategy(const TSelectionInfo& aSel) const {
    if (m_r == 1 && m_c == 1 && m_R == 1 && m_C == 1) return Strategy::OneCell;
    if (m_R == m_r && m_C == m_c) return Strategy::EqualRegions;
    if (aSel.SelectionType == TSelectionInfo::kNone) return Strategy::ResizeNoAsking;
    if (m_R == 1 && m_C == 1) return Strategy::DuplicateCell;
    if (m_R == 1 && m_C == m_c) return Strategy::DuplicateRow;
    if (m_R == m_r && m_C == 1) return Strategy::DuplicateCol;
    if (aSel.SelectionType == TSelectionInfo::kColumns && m_C == 1) return Strategy::DuplicateCol;
    if (m_fitsRows && m_fitsCols && m_R <= m_r && m_C <= m_c) return Strategy::ResizeNoAsking;
    if (m_fitsRows && m_fitsCols && m_R == m_r && m_c == 1) return Strategy::ResizeNoAsking;
    return Strategy::ResizeWithAsking;
}

void ClipboardProcessor::Paste_ToEmptyTable() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A block without rows or columns leaves the empty table as it is.
    if (m_R < 1 || m_C < 1) return;
    m_table->AddNewLines(m_R);
    VM_STEP(110);
    // Columns beyond the table's last are dropped.
    const int32_t rows = MinLong(m_R, m_table->RowsCount());
    const int32_t cols = MinLong(m_C, m_table->ColsCount());
    int32_t written = 0, writtenCols = 0;
    IntPasteToPreparedTable(1, 1, rows, cols, written, writtenCols);
    // The selected block is as high as the rows actually read and as wide as the clipped column
    // count.
    m_pasted = BlockSelection(1, 1, written, cols);
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_ToEmptyTable")
}

void ClipboardProcessor::Paste_OneCell() {
    VM_PROC_BEGIN
    VM_STEP(100);
    SelRanges rows, cols;
    // The single value goes to the first cell of the first row range and first column range.
    if (!m_dest->GetRangesTo(rows, cols)) return;
    m_table->SetCell(rows.first().first, cols.first().first, m_block.FirstCell());
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_OneCell")
}

void ClipboardProcessor::Paste_EqualRegions() {
    VM_PROC_BEGIN
    VM_STEP(100);
    SelRanges rows, cols;
    if (m_R <= 0 || m_C <= 0 || !m_dest->GetRangesTo(rows, cols)) return;
    // Rewinding makes ReadRow start at the block's first line, so selected row k gets block line
    // k.
    m_block.Rewind();
    {
        TableBatch batch(*m_table);
        int32_t n = 0;
        bool done = false;
        for (const SelRange& rr : rows) {
            for (int32_t row = rr.first; row <= rr.second && !done; ++row) {
                // Writing stops at the first row past the table's end or when the block has no
                // more lines. With non-contiguous columns, each line's values are spread across
                // the ranges in order.
                if (row > m_table->RowsCount() || !m_block.ReadRow(m_cells, n, 0)) {
                    done = true;
                    break;
                }
                WriteOverRanges(*m_table, row, cols, m_cells.data(), n);
            }
            if (done) break;
        }
        batch.Commit();
    }
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_EqualRegions")
}

void ClipboardProcessor::Paste_DuplicateCell() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_R != 1 || m_C != 1) return;
    SelRanges rows, cols;
    if (!m_dest->GetRangesTo(rows, cols)) return;
    // The block's one value is repeated once per selected column and written to every selected row
    // that exists in the table.
    const std::vector<QString> values(size_t(RangesLength(cols)), m_block.FirstCell());
    {
        TableBatch batch(*m_table);
        for (const SelRange& rr : rows)
            for (int32_t row = rr.first; row <= rr.second && row <= m_table->RowsCount(); ++row)
                WriteOverRanges(*m_table, row, cols, values.data(), int32_t(values.size()));
        batch.Commit();
    }
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_DuplicateCell")
}

void ClipboardProcessor::Paste_DuplicateRow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Only a row selection or a single range can take a duplicated row; anything else shows the
    // mismatch advice and writes nothing.
    if (m_dest->SelectionType != TSelectionInfo::kRows && !m_singleRange) {
        MismatchMessage(true);
        return;
    }
    const int32_t left = m_leftmost;
    int32_t n = 0;
    m_block.Rewind();
    SelRanges rows, cols;
    // The row is read up to the table's last column from the leftmost selected one. It is written
    // to consecutive columns from there rather than over the column ranges. Example: a 4-value row
    // over a block of rows 3–7 and columns 2–5 fills columns 2–5 of each of those rows.
    if (!m_block.ReadRow(m_cells, n, m_table->ColsCount() - left + 1) || !m_dest->GetRangesTo(rows, cols)) {
        PasteError();
        return;
    }
    VM_STEP(110);
    {
        TableBatch batch(*m_table);
        for (const SelRange& rr : rows)
            for (int32_t row = rr.first; row <= rr.second && row <= m_table->RowsCount(); ++row)
                m_table->SetCells(row, left, m_cells.data(), n);
        batch.Commit();
    }
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_DuplicateRow")
}

void ClipboardProcessor::Paste_DuplicateCol() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Only a column selection or a single range can take a duplicated column.
    if (m_dest->SelectionType != TSelectionInfo::kColumns && !m_singleRange) {
        MismatchMessage(false);
        return;
    }
    std::vector<QString> values;
    int32_t n = 0;
    SelRanges rows, cols;
    if (!m_block.ReadFirstColumn(values, n, 0) || !m_dest->GetRangesTo(rows, cols)) {
        PasteError();
        return;
    }
    VM_STEP(110);
    {
        TableBatch batch(*m_table);
        std::vector<QString> line(size_t(RangesLength(cols)));
        int32_t k = 0;
        for (const SelRange& rr : rows)
            for (int32_t row = rr.first; row <= rr.second && k < n; ++row, ++k) {
                if (row > m_table->RowsCount()) continue;
                std::fill(line.begin(), line.end(), values[size_t(k)]);
                WriteOverRanges(*m_table, row, cols, line.data(), int32_t(line.size()));
            }
        batch.Commit();
    }
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_DuplicateCol")
}

void ClipboardProcessor::AddRowsFor(int32_t aTop) {
    // Example: top 8 and a 5-row block need 12 rows, so a 10-row table gets 2 new lines; rows are
    // only ever added.
    const int32_t needed = aTop + m_R - 1;
    if (m_table->RowsCount() < needed) m_table->AddNewLines(needed - m_table->RowsCount());
}

void ClipboardProcessor::Paste_ResizeNoAsking() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_R <= 0 || m_C <= 0) return;
    const int32_t left = m_leftmost, top = m_topmost;
    AddRowsFor(top);
    VM_STEP(110);
    // After AddRowsFor the rows normally all fit. The columns are clipped, so a block running past
    // the last column loses its right part without a question.
    const int32_t rows = MinLong(m_R, m_table->RowsCount() - top + 1);
    const int32_t cols = MinLong(m_C, m_table->ColsCount() - left + 1);
    int32_t wr = 0, wc = 0;
    const bool ok = IntPasteToPreparedTable(top, left, rows, cols, wr, wc);
    WrittenBlock(ok, top, left, wr, wc);
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_ResizeNoAsking")
}

void ClipboardProcessor::Paste_ResizeWithAsking() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const int32_t left = m_leftmost, top = m_topmost;
    // These are taken before any row is added, for the question's wording and the preview.
    // Example: 10 rows, top 8 and a 5-row block give newRows true and a 3-row preview, since only
    // existing rows can be shown selected.
    const bool newRows = m_table->RowsCount() < top + m_R - 1;
    const int32_t previewRows = newRows ? m_table->RowsCount() - top + 1 : m_R;
    const bool droppedCols = m_table->ColsCount() < left + m_C - 1;
    const int32_t cols = droppedCols ? m_table->ColsCount() - left + 1 : m_C;

    QString text = QStringLiteral(
        "Выделенная область не соответствует данным, которые находятся в буфере обмена. Чтобы осуществить "
        "вставку, границы выделения придется изменить.");
    if (newRows && droppedCols)
        text += QStringLiteral(
            " Кроме того, будут добавлены новые строки. Часть столбцов из вставляемых даных будет отброшена, "
            "поскольку не помещается в область редактирования.");
    else if (newRows)
        text += QStringLiteral(" Кроме того, будут добавлены новые строки.");
    else if (droppedCols)
        text += QStringLiteral(
            " Кроме того, часть столбцов из вставляемых даных будет отброшена, поскольку не помещается в область "
            "редактирования.");
    text += kCrLf + kCrLf + QStringLiteral("Осуществлять вставку?");

    VM_STEP(110);
    // The selection is stored before the preview so it can be restored, here on No or by the
    // Release guard while m_previewShown is still set.
    emit OnStoreSelection();
    m_previewShown = true;
    emit OnSetSelection(BlockSelection(top, left, previewRows, cols));
    if (!mZvCommonCalc::AskYesNo(text, kPasteCaption, 0)) {
        m_previewShown = false;
        emit OnRestoreSelection();
        return;
    }
    VM_STEP(120);
    AddRowsFor(top);
    // The rows are recounted after AddRowsFor; the columns keep the count clipped for the preview.
    const int32_t rows = MinLong(m_R, m_table->RowsCount() - top + 1);
    int32_t wr = 0, wc = 0;
    const bool ok = IntPasteToPreparedTable(top, left, rows, cols, wr, wc);
    WrittenBlock(ok, top, left, wr, wc);
    emit OnRefreshVisible();
    VM_PROC_END("ClipboardProcessor", "Paste_ResizeWithAsking")
}

bool ClipboardProcessor::IntPasteToPreparedTable(int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols,
                                                 int32_t& rRows, int32_t& rCols) {
    VM_PROC_BEGIN
    VM_STEP(100);
    rRows = rCols = 0;
    RawTable& t = *m_table;
    // The size must be positive and the top-left cell inside the table; otherwise nothing is
    // written and the counts stay 0, which WrittenBlock turns into the error message.
    if (!(aRows > 0 && aCols > 0 && aTop > 0 && aLeft > 0 && aLeft <= t.ColsCount() && aTop <= t.RowsCount()))
        return false;
    const int32_t rows = MinLong(aRows, t.RowsCount() - aTop + 1);
    const int32_t cols = MinLong(aCols, t.ColsCount() - aLeft + 1);
    VM_STEP(110);
    m_block.Rewind();
    TableBatch batch(t);
    int32_t n = 0;
    // Lines are written in the block's order until it runs out; rRows counts the written lines.
    // rCols is the clipped width even when a line held fewer values.
    for (int32_t i = 1; i <= rows; ++i) {
        if (!m_block.ReadRow(m_cells, n, cols)) break;
        t.SetCells(aTop + i - 1, aLeft, m_cells.data(), n);
        ++rRows;
    }
    batch.Commit();
    rCols = cols;
    return true;
    VM_PROC_END("ClipboardProcessor", "IntPasteToPreparedTable")
}

void ClipboardProcessor::WrittenBlock(bool aOk, int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols) {
    if (aOk)
        m_pasted = BlockSelection(aTop, aLeft, aRows, aCols);
    else
        PasteError();
}

TSelectionInfo ClipboardProcessor::BlockSelection(int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols) {
    // Example: top 3, left 2, 2 rows and 4 columns give Block(3, 2, 4, 5). A single cell is
    // described as the current cell (kNone) instead of a 1×1 block.
    if (aRows != 1 || aCols != 1) return TSelectionInfo::Block(aTop, aLeft, aTop + aRows - 1, aLeft + aCols - 1);
    TSelectionInfo sel;
    sel.SelectionType = TSelectionInfo::kNone;
    sel.Left = sel.Right = aLeft;
    sel.Top = sel.Bottom = aTop;
    return sel;
}

void ClipboardProcessor::SelectPasted() {
    m_previewShown = false;
    // Clearing the preview mark first keeps the Release guard from restoring the old selection
    // over the pasted one. Exchanging empties m_pasted, so the selection is sent once.
    if (m_pasted) emit OnSetSelection(*std::exchange(m_pasted, std::nullopt));
}

void ClipboardProcessor::PasteError() { mZvCommonCalc::ShowWarning(QStringLiteral("Ошибка вставки."), kPasteCaption); }

void ClipboardProcessor::MismatchMessage(bool aRows) {
    // The last suggestion names rows for a duplicated row and columns for a duplicated column.
    const QStringList lines{
        QStringLiteral("Данные не могут быть вставлены из-за несоответствия области копирования и области вставки. "
                       "Попробуйте сделать следующее:"),
        QString(),
        QStringLiteral("   - выбрать одну клетку;"),
        QStringLiteral("   - выбрать непрерывную прямоугольную область;"),
        aRows ? QStringLiteral("   - выбрать несколько нужных строк (не обязательно следующих друг за другом).")
              : QStringLiteral("   - выбрать несколько нужных колонок (не обязательно следующих друг за другом)."),
    };
    mZvCommonCalc::ShowWarning(lines.join(kCrLf), kPasteCaption);
}

// Clear ------------------------------------------------------------------------------------------

void ClipboardProcessor::ClearSelectedCells(RawTable& aData, const TSelectionInfo& aSel) {
    VM_PROC_BEGIN
    VM_STEP(100);
    SelRanges rows, cols;
    // A selection that cannot be turned into ranges clears nothing.
    if (!aSel.GetRangesTo(rows, cols)) return;
    VM_STEP(110);
    {
        // Every selected cell is cleared, or none.
        TableWriteBatch batch(aData);
        // One empty string per selected column; the first selected row past the table's end ends
        // the clearing.
        const std::vector<QString> empty(size_t(RangesLength(cols)));
        bool done = false;
        for (const SelRange& rr : rows) {
            for (int32_t row = rr.first; row <= rr.second; ++row) {
                if (row > aData.RowsCount()) {
                    done = true;
                    break;
                }
                WriteOverRanges(aData, row, cols, empty.data(), int32_t(empty.size()));
            }
            if (done) break;
        }
        batch.Commit();
    }
    emit OnRefreshVisible();
    VM_PROC_REPORT_TABLE(&aData, "ClipboardProcessor", "ClearSelectedCells")
}
