/*
 * Reads and writes table data as the first sheet of an Excel workbook, moving rows through fixed
 * blocks of kBlockRows. For reading, the sheet reader returns rows with their sheet row numbers.
 * NeedNextRowForReading puts each one into its slot in m_readBlock and holds back a row that
 * belongs to a later block in m_pendingRow and m_pendingCells. ReadRow and ReadRowUtf8 then hand
 * out the slots one at a time through AdvanceReading. For writing, StartNewRow and WriteCell fill
 * m_block with values and m_textBlock with UTF-8 texts; a full block, or closing, flushes them to
 * the writer cell by cell. Every open starts with CloseFile, and FinishFile always ends in
 * ResetState, so one adapter handles one file at a time.
 */
#include "data/files/excel_adapter.h"

#include "data/files/excel_sheet_reader.h"
#include "data/document/raw_row.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"


#include <algorithm>

namespace {

const QString kExcelAdapterModule = QStringLiteral("AdapterForExcel");
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");

// Maps a column type code to a number format: "m" gets two decimals, "im", "id" and "l" get whole
// numbers, and "d" gets the date format. Anything else, including an empty code, gets "@", which
// SetFormatOfColumn treats as a text column.
QString FormatOfTypeCode(const QString& code) {
    if (code == QLatin1String("m")) return QStringLiteral("0.00");
    if (code == QLatin1String("im") || code == QLatin1String("id") || code == QLatin1String("l"))
        return QStringLiteral("0");
    if (code == QLatin1String("d")) return kDateFormat;
    return QStringLiteral("@");
}

}  // namespace

AdapterForExcel::AdapterForExcel() = default;

AdapterForExcel::~AdapterForExcel() { ResetState(); }

bool AdapterForExcel::OpenFileForReading(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    VM_STEP(110);
    // A negative count becomes 0, so no columns are kept.
    m_colsCount = std::max(aColsCount, 0);
    try {
        m_reader = excel::OpenSheetReader(aFileName, m_colsCount);
    } catch (const ProgramError& e) {
        m_readFailure = e;
        throw;
    }
    VM_STEP(120);
    // CloseFile left every counter at its closed state; reading starts at sheet row 1.
    m_fileName = aFileName;
    m_blockFirstRow = 1;
    m_nextRow = 1;
    // Sized once; rows are placed by their offset from the block's first sheet row.
    m_readBlock.resize(size_t(kBlockRows));
    m_mode = Reading;
    return true;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("OpenFileForReading"))
}

bool AdapterForExcel::OpenFileForWriting(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    VM_STEP(110);
    QString message;
    // On failure the adapter stays closed, as CloseFile left it.
    if (!m_writer.Open(aFileName, QStringLiteral("Лист1"), message)) {
        mxGlobals::LastAdapterError() = message;
        return false;
    }
    VM_STEP(120);
    m_fileName = aFileName;
    m_colsCount = std::max(aColsCount, 0);
    m_blockFirstRow = 1;
    // A full-sized block with no row started means the first StartNewRowForWriting flushes nothing
    // and just moves to row 1.
    m_blockRows = kBlockRows;
    m_rowIndex = 0;
    m_colIndex = 0;
    // Row-major: with 3 columns, row 2 column 1 is index 3, as computed by BlockCell.
    m_block.assign(size_t(kBlockRows * m_colsCount), Value());
    m_textBlock.resize(size_t(kBlockRows));
    m_cellKinds = excel::CellKinds();
    m_kinds.assign(size_t(m_colsCount), ColumnKind::General);
    m_formats.assign(size_t(m_colsCount), nullptr);
    m_mode = Writing;
    return true;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("OpenFileForWriting"))
}

void AdapterForExcel::CloseFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString message;
    // Unlike CommitFile, a failure here raises instead of returning false.
    if (!FinishFile(message)) mErrorHandling::Raise(excel::kWorkbookErrorNumber, kExcelAdapterModule, message);
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("CloseFile"))
}

bool AdapterForExcel::CommitFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString message;
    if (FinishFile(message)) return true;
    mxGlobals::LastAdapterError() = message;
    return false;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("CommitFile"))
}

bool AdapterForExcel::FinishFile(QString& rMessage) {
    // Whatever happens below, the adapter ends up closed; an unfinished workbook is dropped.
    struct Reset {
        AdapterForExcel& adapter;
        ~Reset() { adapter.ResetState(); }
    } reset{*this};
    // When reading or already closed there is nothing to write; the reset below still runs.
    if (m_mode != Writing) return true;
    FlushWritingBuffer();
    return m_writer.Commit(rMessage, m_commitProgress);
}

QString AdapterForExcel::CommitWarning() const {
    // Places come from the writer zero-based and are shown one-based. Only the first
    // kNamedCellPlaces are named, and the total count goes along with them.
    const std::vector<XlsxFileWriter::CellPlace>& cut = m_writer.CellsCut();
    if (cut.empty()) return QString();
    std::vector<mxFileAdapters::CellPlace> named;
    for (size_t i = 0; i < cut.size() && i < mxFileAdapters::kNamedCellPlaces; ++i)
        named.push_back({cut[i].row + 1, cut[i].col + 1});
    return QStringLiteral("Таблица сохранена, но не все ячейки записаны в файл \"%1\" целиком: ячейка книги "
                          "Excel вмещает не более 32 767 знаков. В файле обрезаны (в таблице они остались "
                          "целыми): ")
               .arg(m_fileName) +
           mxFileAdapters::CellPlacesText(named, qint64(cut.size())) + QLatin1Char('.');
}

// m_fileName is left as it is, so CommitWarning can name the file after closing; shrink_to_fit
// frees the block memory between files.
void AdapterForExcel::ResetState() {
    m_mode = Closed;
    m_reader.reset();
    m_readFailure.reset();
    m_writer.Discard();
    m_colsCount = 0;
    m_blockFirstRow = 0;
    m_nextRow = 0;
    m_blockRows = 0;
    m_rowIndex = 0;
    m_colIndex = 0;
    m_lastRow = 0;
    m_progress = 0;
    m_pendingRow = 0;
    m_highestRow = 0;
    m_sheetEnded = false;
    m_pendingCells.Clear();
    m_block.clear();
    m_block.shrink_to_fit();
    m_readBlock.clear();
    m_readBlock.shrink_to_fit();
    m_textBlock.clear();
    m_textBlock.shrink_to_fit();
}

bool AdapterForExcel::NeedNextRowForReading() {
    VM_PROC_BEGIN
    if (m_rowIndex < m_blockRows) {
        ++m_rowIndex;
        return true;
    }
    VM_STEP(100);
    // Example: first = 129 gives blockEnd = 256. A sheet giving rows 1, 2 and 5 and then ending
    // fills slots 0, 1 and 4 of the first block, sets m_lastRow to 5 and makes a 5-row block. The
    // next call has first = 6 > last = 5 and returns false.
    const int first = m_nextRow;
    const int blockEnd = first + kBlockRows - 1;
    // Every slot is cleared, so rows the reader never returns read as empty.
    for (Utf8Row& row : m_readBlock) row.Clear();
    for (;;) {
        if (m_pendingRow == 0 && !m_sheetEnded) {
            VM_STEP(110);
            int row = 0;
            if (m_reader->NextRowUtf8(row, m_pendingCells)) {
                m_pendingRow = row;
                m_highestRow = row;
            } else {
                m_sheetEnded = true;
                m_lastRow = std::max(1, m_highestRow);  // an empty sheet still has its first row
            }
        }
        // A row past the block stays pending for the next call and ends the loop.
        if (m_pendingRow == 0 || m_pendingRow > blockEnd) break;
        VM_STEP(120);
        std::swap(m_readBlock[size_t(m_pendingRow - first)], m_pendingCells);
        m_pendingRow = 0;
    }
    // While the sheet has not ended, the loop only stops at a row past blockEnd, so every row up
    // to blockEnd is settled.
    const int last = m_sheetEnded ? std::min(blockEnd, m_lastRow) : blockEnd;
    if (first > last) {
        m_blockRows = 0;
        m_rowIndex = 0;
        return false;
    }
    m_blockFirstRow = first;
    m_nextRow = last + 1;
    m_blockRows = last - first + 1;
    m_rowIndex = 1;
    return true;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("NeedNextRowForReading"))
}

bool AdapterForExcel::NextRowKeepingFailure() {
    // A kept failure is raised again before the reader is touched.
    if (m_readFailure) throw *m_readFailure;
    try {
        return NeedNextRowForReading();
    } catch (const ProgramError& e) {
        m_readFailure = e;
        throw;
    }
}

int AdapterForExcel::AdvanceReading(int& rStatement) {
    if (m_readFailure) throw *m_readFailure;
    if (m_mode != Reading || !m_reader) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл не был открыт для чтения.");
        return ReadFailed;
    }
    // Once the end is known, the current sheet row (m_blockFirstRow + m_rowIndex - 1) at or past
    // m_lastRow means no more rows, without asking the reader.
    if (m_lastRow > 0 && m_blockFirstRow + m_rowIndex - 1 >= m_lastRow) return NoMoreRows;
    rStatement = 110;
    if (!NextRowKeepingFailure()) return NoMoreRows;
    rStatement = 120;
    const int current = m_blockFirstRow + m_rowIndex - 1;
    // With a known last row, progress is current / last: row 64 of 128 gives 0.5. Otherwise it
    // uses the row count the reader announces, if that is not below the current row, or else the
    // reader's consumed share.
    if (m_lastRow > 0) {
        m_progress = double(current) / m_lastRow;
    } else {
        const int announced = m_reader->AnnouncedLastRow();
        m_progress = announced >= current ? double(current) / announced : m_reader->ConsumedShare();
    }
    rStatement = 130;
    return RowRead;
}

int AdapterForExcel::ReadRow(RawRow& aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aRow.Clear();
    aRow.CurrColNum = 1;
    const int result = AdvanceReading(vmStatement_);
    if (result != RowRead) return result;
    // m_rowIndex is 1-based within the block.
    const Utf8Row& row = m_readBlock[size_t(m_rowIndex - 1)];
    for (int c = 1; c <= m_colsCount; ++c) {
        const std::string_view text = c <= Utf8Row::kColsCount ? row.Cell(c) : std::string_view();
        aRow.PushCell(utf8::ToQString(text));
    }
    return RowRead;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("ReadRow"))
}

int AdapterForExcel::ReadRowUtf8(Utf8Row& aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    aRow.Clear();
    const int result = AdvanceReading(vmStatement_);
    if (result != RowRead) return result;
    std::swap(aRow, m_readBlock[size_t(m_rowIndex - 1)]);  // each row of the block is read once
    // Set after the swap, because aRow now holds the block's row.
    aRow.CurrColNum = 1;
    return RowRead;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("ReadRow"))  // the same frame as the text form's
}

void AdapterForExcel::SkipRows(int aCount) {
    VM_PROC_BEGIN
    for (int i = 0; i < aCount && m_mode == Reading; ++i) {
        if (m_lastRow > 0 && m_blockFirstRow + m_rowIndex - 1 >= m_lastRow) break;
        if (!NextRowKeepingFailure()) break;
    }
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("SkipRows"))
}

double AdapterForExcel::ProgressRate() { return m_mode == Reading ? m_progress : 0.0; }

void AdapterForExcel::SetDataTypeOfColumns(const QStringList& aTypes) {
    VM_PROC_BEGIN
    if (m_mode != Writing) return;
    for (int i = 1; i <= m_colsCount; ++i)
        SetFormatOfColumn(i, FormatOfTypeCode(i - 1 < aTypes.size() ? aTypes[i - 1] : QString()));
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("SetDataTypeOfColumns"))
}

void AdapterForExcel::SetFormatOfColumn(int aColNum, const QString& aFormat) {
    VM_PROC_BEGIN
    ColumnKind kind = ColumnKind::Number;
    if (aFormat == QLatin1String("@")) kind = ColumnKind::Text;
    else if (aFormat == kDateFormat) kind = ColumnKind::Date;
    lxw_format* format = m_writer.NumberFormat(aFormat);
    m_writer.SetColumns(aColNum - 1, aColNum - 1, XlsxFileWriter::kDefaultColumnWidth, format);
    m_kinds[size_t(aColNum - 1)] = kind;
    m_formats[size_t(aColNum - 1)] = format;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("SetFormatOfColumn"))
}

void AdapterForExcel::StartNewRowForWriting() {
    VM_PROC_BEGIN
    if (m_mode != Writing) return;
    VM_STEP(100);
    // The block is full, so it goes out before a new row starts.
    if (m_blockRows > 0 && m_rowIndex >= m_blockRows) FlushWritingBuffer();
    VM_STEP(110);
    // After a flush the value and text slots are cleared, so no leftovers from the previous block
    // are written again.
    if (m_blockRows <= 0) {
        std::fill(m_block.begin(), m_block.end(), Value());
        for (Utf8Row& row : m_textBlock) row.Clear();
        m_blockRows = kBlockRows;
        m_rowIndex = 0;
    }
    ++m_rowIndex;
    m_colIndex = 0;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("StartNewRowForWriting"))
}

void AdapterForExcel::WriteCell(const Value& aData) {
    // Counted even when the cell is dropped: cells past the column count, or written before any
    // row was started, are ignored but still use up a position.
    ++m_colIndex;
    if (m_mode != Writing || m_colIndex > m_colsCount || m_rowIndex < 1) return;
    // Texts in columns up to Utf8Row::kColsCount go into the text block as UTF-8; other values,
    // and texts in later columns, stay in m_block.
    if (aData.isText() && m_colIndex <= Utf8Row::kColsCount) {
        m_scratch.clear();
        utf8::AppendUtf8(aData.text(), m_scratch);
        m_textBlock[size_t(m_rowIndex - 1)].SetCell(m_colIndex, m_scratch);
        return;
    }
    BlockCell(m_rowIndex, m_colIndex) = aData.isNull() ? Value() : aData;
}

void AdapterForExcel::WriteCellUtf8(std::string_view aUtf8) {
    ++m_colIndex;
    if (m_mode != Writing || m_colIndex > m_colsCount || m_rowIndex < 1) return;
    // Mirrors WriteCell: a later column gets its text as a Value in m_block.
    if (m_colIndex <= Utf8Row::kColsCount) m_textBlock[size_t(m_rowIndex - 1)].SetCell(m_colIndex, aUtf8);
    else BlockCell(m_rowIndex, m_colIndex) = Value(utf8::ToQString(aUtf8));
}

void AdapterForExcel::FlushWritingBuffer() {
    VM_PROC_BEGIN
    if (m_rowIndex <= 0) return;
    // Block row r goes to sheet row m_blockFirstRow + r - 1: in a block starting at 129, r = 3 is
    // sheet row 131, zero-based 130 for the writer.
    const int rows = m_rowIndex;
    for (int r = 1; r <= rows; ++r) {
        const Utf8Row& texts = m_textBlock[size_t(r - 1)];
        for (int c = 1; c <= m_colsCount; ++c) {
            const std::string_view text = c <= Utf8Row::kColsCount ? texts.Cell(c) : std::string_view();
            // A non-empty text slot wins over the value slot of the same cell.
            if (!text.empty()) WriteBlockText(m_blockFirstRow + r - 1, c, text);
            else WriteBlockCell(m_blockFirstRow + r - 1, c, BlockCell(r, c));
        }
    }
    // The next block continues right after the rows just written.
    m_blockFirstRow += rows;
    m_blockRows = 0;
    m_rowIndex = 0;
    m_colIndex = 0;
    VM_PROC_END(kExcelAdapterModule, QStringLiteral("FlushWritingBuffer"))
}

void AdapterForExcel::WriteBlockCell(int sheetRow, int col, const Value& v) {
    const int row0 = sheetRow - 1;
    const int col0 = col - 1;
    const ColumnKind kind = m_kinds[size_t(col0)];
    lxw_format* format = m_formats[size_t(col0)];
    double number = 0;
    switch (v.kind()) {
    case Value::Kind::Empty:
    // Empty and null cells are not written at all.
    case Value::Kind::Null: return;
    case Value::Kind::Number: m_writer.WriteNumber(row0, col0, v.number(), format); return;
    case Value::Kind::Date:
        // A date goes out as a sheet serial; outside a Date column it still gets the date format,
        // so it shows as a date.
        m_writer.WriteNumber(row0, col0, excel::SheetSerialFromDate(v.number()),
                             kind == ColumnKind::Date ? format : m_writer.NumberFormat(kDateFormat));
        return;
    case Value::Kind::Flag: m_writer.WriteBoolean(row0, col0, v.number() != 0, format); return;
    case Value::Kind::Text: break;
    }
    const QString& text = v.text();
    if (text.isEmpty()) return;
    // A text in a Number or Date column becomes a number only if TextAsNumber or TextAsDate
    // accepts it, since both require the value to convert back to the same text; otherwise it
    // stays text.
    if ((kind == ColumnKind::Number && excel::TextAsNumber(text, number)) ||
        (kind == ColumnKind::Date && excel::TextAsDate(text, number)))
        m_writer.WriteNumber(row0, col0, number, format);
    else
        m_writer.WriteText(row0, col0, text, format);
}

void AdapterForExcel::WriteBlockText(int sheetRow, int col, std::string_view text) {
    const ColumnKind kind = m_kinds[size_t(col - 1)];
    lxw_format* format = m_formats[size_t(col - 1)];
    double number = 0;
    // The same rule for UTF-8 texts, checked by m_cellKinds without building a QString.
    if ((kind == ColumnKind::Number && m_cellKinds.Number(text, number)) ||
        (kind == ColumnKind::Date && excel::CellKinds::Date(text, number)))
        m_writer.WriteNumber(sheetRow - 1, col - 1, number, format);
    else
        m_writer.WriteTextUtf8(sheetRow - 1, col - 1, text, format);
}
