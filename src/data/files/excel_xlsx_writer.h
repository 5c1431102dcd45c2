#pragma once
// One-sheet .xlsx workbook written row by row in constant memory. The workbook is built in this
// run's own temporary folder and replaces the target only when it is complete and reads back as
// written (renamed, or copied beside the target through the checked writer when the target lies on
// another file system).
#include "data/files/excel_xlsx_read_back.h"

#include <QHash>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxFileWriter {
public:
    static constexpr double kDefaultColumnWidth = 8.43;

    XlsxFileWriter() = default;
    // Without Commit the temporary file is removed and the target stays as it was.
    ~XlsxFileWriter();
    XlsxFileWriter(const XlsxFileWriter&) = delete;
    XlsxFileWriter& operator=(const XlsxFileWriter&) = delete;

    // Reserves the workbook's file in this run's folder. False with rErrorMessage when the target
    // cannot be replaced (a read-only file or folder, a folder in its place). Removes what killed
    // saves left beside the target: ".<name>.XXXXXX" of workbooks that nobody writes. This run's
    // folder lacking room or rights for the workbook raises the working data's shortage (as Commit).
    // aNewFileMode: the workbook's bits where there was no file (as for CheckedFile: -1 a document's,
    // following the process's mask; 0600 a file of the program's own).
    bool Open(const QString& aFileName, const QString& aSheetName, QString& rErrorMessage, int aNewFileMode = -1);
    bool IsOpen() const { return m_workbook != nullptr; }

    // Cell formats, made once per number format ("@", "0.00", ...; empty for the general format).
    lxw_format* NumberFormat(const QString& numFormat);
    lxw_format* HeaderFormat();
    // Columns 0-based; width in characters.
    void SetColumns(int firstCol, int lastCol, double width, lxw_format* format);
    // The first row stays in view and offers a filter over columns 0..lastCol down to lastRow.
    void FreezeHeader(int lastRow, int lastCol);

    // Rows and columns 0-based, rows in ascending order, each cell once. Failures raise the program
    // error, a refused write of the sheet's rows into this run's folder as the working data's
    // shortage. A text longer than a cell holds (32 767 units as a reader gives it back) is cut
    // between whole characters and its cell noted (CellsCut). An empty text writes no cell (a blank
    // one with a format). A reader gives back the text written (half a surrogate pair as U+FFFD).
    void WriteText(int row, int col, const QString& text, lxw_format* format);
    // The same for UTF-8; texts that need no escape and no cut go as they are.
    void WriteTextUtf8(int row, int col, std::string_view text, lxw_format* format);
    void WriteNumber(int row, int col, double number, lxw_format* format);
    void WriteBoolean(int row, int col, bool flag, lxw_format* format);

    // Completes the workbook and puts it in the target's place once the program's reader has read
    // every cell back as written; on failure false with rErrorMessage, and the target stays as it was. The packing runs on a worker thread while aProgress, when
    // given, is called on this thread with the share done (0..1) every tenth of a second. Packing
    // that fails for want of room or rights in this run's folder is the working data's failure, not
    // the target's: it raises the shortage naming that folder.
    bool Commit(QString& rErrorMessage, const std::function<void(double)>& aProgress = {});
    // Drops what was written.
    void Discard();

    // The cells written since Open whose texts were longer than a cell holds, 0-based, in the order
    // written; kept after Commit and Discard.
    struct CellPlace {
        int row;
        int col;
    };
    const std::vector<CellPlace>& CellsCut() const { return m_cellsCut; }

private:
    QString FailureText(const QString& reason) const;
    // The finished package is checked (excel_xlsx_verify.h) before it replaces anything.
    bool VerifyPackage(QString& rReason) const;
    // The package read back through the program's reader holds every cell written (excel_xlsx_read_back.h);
    // aProgress from aFrom on.
    bool ReadBack(QString& rReason, const std::function<void(double)>& aProgress, double aFrom);
    [[noreturn]] void Fail(const QString& reason);
    // Raises the shortage of aFolder, where the workbook is built, when a failure there with aErrno
    // shows one (the workbook is dropped first); returns otherwise.
    void RaiseShortageOfBuildFolder(int aErrno, const QString& aFolder, const QString& aMessage);
    void Check(int lxwError);
    // One text cell as libxlsxwriter takes it (UTF-8 ended by a zero byte), counted when it writes
    // one; aShown: what a reader is to give back.
    void PutString(int row, int col, const char* utf8, std::string_view aShown, lxw_format* format);
    // A write of the sheet's rows into their scratch file that the system refused fails the save
    // now: libxlsxwriter goes on writing past it and would lose a block of the rows.
    void CheckRowsFile();

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_target;
    int m_newFileMode = -1;
    QString m_tempPath;   // the workbook being built, in this run's folder
    QByteArray m_tempDir; // libxlsxwriter's scratch files go there too
    QHash<QString, lxw_format*> m_formats;
    qint64 m_cellsWritten = 0;
    excel::SheetDigest m_written;              // what the sheet is to give back
    std::vector<lxw_format*> m_columnFormats;  // by column, as SetColumns gave them
    std::vector<lxw_format*> m_dateFormats;    // the formats that show numbers as dates
    std::string m_text;  // the text cell being written, ended by a zero byte
    std::vector<CellPlace> m_cellsCut;
    lxw_format* m_header = nullptr;
};
