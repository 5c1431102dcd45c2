#pragma once
// Table files as Excel workbooks: the first sheet, no header row, sheet row k = table row k,
// sheet column k = table column k. Rows travel in blocks of 128.
#include "data/document/utf8_row.h"
#include "data/files/excel_cell_kinds.h"
#include "data/files/file_adapter.h"
#include "data/files/excel_xlsx_writer.h"
#include "shared/program_error.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ExcelSheetReader;

class AdapterForExcel : public IFileAdapter {
public:
    static constexpr int kBlockRows = 128;

    AdapterForExcel();
    // Without CloseFile a workbook being written is dropped and its target stays as it was.
    ~AdapterForExcel() override;

    // Any of .xlsx, .xlsm, .xls, told by content. Failures to read the workbook raise, at the opening or
    // at the read that meets them, and again at every read after it.
    bool OpenFileForReading(const QString& aFileName, int aColsCount);
    // Always writes .xlsx content, whatever the extension. False (with LastAdapterError) when the
    // target cannot be replaced.
    bool OpenFileForWriting(const QString& aFileName, int aColsCount);
    // One code per column from column 1: "m", "im", "id", "l", "d"; others (and missing ones) text.
    void SetDataTypeOfColumns(const QStringList& aTypes);
    void SkipRows(int aCount);
    void StartNewRowForWriting();

    // Writing: the block goes out, then the workbook replaces the target; a failure raises.
    void CloseFile() override;
    // The same, but a workbook that cannot be completed gives false with LastAdapterError.
    bool CommitFile() override;
    // Packing the workbook and reading it back take most of a save.
    double CommitShare() const override { return 0.65; }
    void SetCommitProgress(std::function<void(double)> aProgress) override {
        m_commitProgress = std::move(aProgress);
    }
    // The cells cut at what a workbook's cell holds, by table row and column.
    QString CommitWarning() const override;
    int ReadRow(RawRow& aRow) override;
    // The cells' texts as the sheet reader gives them, without a QString per cell.
    int ReadRowUtf8(Utf8Row& aRow) override;
    double ProgressRate() override;
    void StartNewRow() override { StartNewRowForWriting(); }
    void WriteCell(const Value& aData) override;
    // Texts are kept as UTF-8 and go to the sheet without a QString where nothing needs escaping.
    void WriteCellUtf8(std::string_view aUtf8) override;

private:
    enum Mode { Closed = 0, Reading = 1, Writing = 2 };
    // How texts written into a column are stored.
    enum class ColumnKind { General, Text, Number, Date };

    // Writes out the rest and puts the workbook in place; false with rMessage when that fails.
    bool FinishFile(QString& rMessage);
    void ResetState();
    bool NeedNextRowForReading();
    // The same; a failure is kept and raised again by every read after it.
    bool NextRowKeepingFailure();
    // Moves reading to the next row of the block (m_rowIndex); RowRead, NoMoreRows or ReadFailed.
    // rStatement follows the steps for the error's frame of the caller.
    int AdvanceReading(int& rStatement);
    void FlushWritingBuffer();
    void SetFormatOfColumn(int aColNum, const QString& aFormat);
    void WriteBlockCell(int sheetRow, int col, const Value& v);
    void WriteBlockText(int sheetRow, int col, std::string_view text);
    Value& BlockCell(int row, int col) { return m_block[size_t((row - 1) * m_colsCount + (col - 1))]; }

    Mode m_mode = Closed;
    QString m_fileName;
    int m_colsCount = 0;
    int m_blockFirstRow = 0;
    int m_nextRow = 0;
    int m_blockRows = 0;
    int m_rowIndex = 0;
    int m_colIndex = 0;
    int m_lastRow = 0;  // reading: 0 until the end of the sheet was met
    double m_progress = 0;
    std::vector<Value> m_block;  // writing: rows 1..128 by columns 1..column count, texts aside
    std::vector<Utf8Row> m_textBlock;  // writing: the texts of columns 1..96 of rows 1..128
    std::string m_scratch;             // writing: a text cell's UTF-8 on its way into the block
    std::vector<Utf8Row> m_readBlock;  // reading: rows 1..128 as their cells show

    std::unique_ptr<ExcelSheetReader> m_reader;
    std::optional<ProgramError> m_readFailure;  // what stopped the reading (a refused read, a broken sheet)
    int m_pendingRow = 0;  // a row already read from the sheet that belongs to a later block
    Utf8Row m_pendingCells;
    bool m_sheetEnded = false;
    int m_highestRow = 0;

    XlsxFileWriter m_writer;
    std::function<void(double)> m_commitProgress;
    std::vector<ColumnKind> m_kinds;
    std::vector<lxw_format*> m_formats;
    excel::CellKinds m_cellKinds;
};
