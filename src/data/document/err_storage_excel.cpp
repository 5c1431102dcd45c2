/*
 * Writes the error store as an xlsx workbook into the run's temporary folder and opens it with the
 * desktop's viewer. WriteErrorsWorkbook lays out a five-column header, then one numbered line per
 * stored error in the order ForEachError gives, turning row identifiers into visible row numbers
 * through the caller's RowNumberOf. ExportToExcel calls it and turns a failed save into a shortage
 * raised for the folder, when the folder has one, and a warning box. When no viewer opens the
 * file, it hands the path to OfferCopy. The RawTable overload builds the identifier-to-row map
 * from the table's current rows and passes the table's file name on.
 */
#include "data/document/err_storage_excel.h"

#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_writer.h"
#include "shared/checked_file.h"
#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

namespace errstorage {

namespace {
const QString kErrStorageExcelModule = QStringLiteral("ErrStorage");
const QString kFileName = QStringLiteral("Результаты проверки.xlsx");
const QString kCopyTitle = QStringLiteral("Список ошибок");

// Nothing could show the workbook, and the run's folder goes with the program: the user may keep a
// copy, offered in the table's folder first.
void OfferCopy(const QString& aPath, const QString& aTableFileName) {
    // The question comes first; a "no" returns at once and the temporary file is left as it is.
    if (!mZvCommonCalc::AskYesNo(
            QStringLiteral("Список ошибок записан во временный файл \"%1\", но открыть его не удалось: не найдена "
                           "программа для просмотра книг Excel. Временный файл будет удалён при завершении "
                           "программы.\r\n\r\nСохранить копию списка ошибок в другой файл?")
                .arg(aPath),
            kCopyTitle))
        return;
    // The save dialog starts in the table's folder under the default name, or with the bare name
    // when the table has no file name.
    const QString start =
        aTableFileName.isEmpty() ? kFileName : QFileInfo(aTableFileName).absoluteDir().filePath(kFileName);
    const QString target = mFileOpenSaveDialog::AskFileNameForSaving(
        QStringLiteral("Сохранить список ошибок"), QStringLiteral("Книги Excel|*.xlsx|Все файлы|*.*"), start, 0,
        OFN_OVERWRITEPROMPT | OFN_LONGNAMES | OFN_ENABLESIZING, QStringLiteral("xlsx"));
    // An empty name means the dialog was cancelled: nothing is copied and nothing is told.
    if (target.isEmpty()) return;
    QString error;
    // A failed copy only warns; the temporary workbook stays where it was written.
    if (!CopyFileChecked(aPath, target, error))
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Не удалось сохранить список ошибок в файл \"%1\": %2").arg(target, error), kCopyTitle);
}

}  // namespace

QString WriteErrorsWorkbook(ErrStorage& aErrors, const RowNumberOf& aRowNumberOf, QString& rErrorMessage) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // This run's folder: the workbook holds the taxpayer's data and goes when the program ends.
    const QString folder = mxRunFolder::Path();
    // Without a run folder nothing is written: the message is set and the empty path tells the
    // caller it failed.
    if (folder.isEmpty()) {
        rErrorMessage = QStringLiteral("Не удалось подготовить временную папку пользователя.");
        return QString();
    }
    const QString path = folder + kFileName;
    XlsxFileWriter book;
    // A file of the program's own: its owner's alone, whatever the mask, for the viewer to open.
    if (!book.Open(path, QStringLiteral("Ошибки"), rErrorMessage, 0600)) return QString();

    VM_STEP(110);
    // Title and width of each of the five sheet columns, used in order for columns 0 to 4.
    static const struct {
        const char* title;
        double width;
    } kColumns[] = {{"№", 7}, {"Строка", 9}, {"Столбец", 9}, {"Наименование столбца", 45}, {"Описание ошибки", 90}};
    // Column c gets its width and, in sheet row 0, its title in the header format.
    for (int c = 0; c < 5; ++c) {
        book.SetColumns(c, c, kColumns[c].width, nullptr);
        book.WriteText(0, c, QString::fromUtf8(kColumns[c].title), book.HeaderFormat());
    }

    VM_STEP(120);
    // The running line count doubles as the sheet row and the line's number: the first error lands
    // in row 1 with number 1.
    int row = 0;
    aErrors.ForEachError([&](int32_t srcType, int32_t rowId, int32_t colNum, const QString& text) {
        ++row;
        book.WriteNumber(row, 0, row, nullptr);
        // The row the user sees, not the identifier the store keeps; a table error has none.
        const int32_t rowNum = srcType == ErrStorage::kTableError ? 0 : aRowNumberOf(rowId);
        // A table error shows 0 in the "Строка" column, while an error whose row is gone
        // (aRowNumberOf gave 0) leaves that cell blank.
        if (rowNum > 0 || srcType == ErrStorage::kTableError) book.WriteNumber(row, 1, rowNum, nullptr);
        // The column number and its input column name are written only for colNum 1 or more;
        // otherwise both cells stay empty.
        if (colNum >= 1) {
            book.WriteNumber(row, 2, colNum, nullptr);
            book.WriteText(row, 3, mxBigData::GetInputColumnName(colNum), nullptr);
        }
        book.WriteText(row, 4, text, nullptr);
    });
    book.FreezeHeader(row, 4);

    VM_STEP(130);
    // A failed Commit gives the empty path, and rErrorMessage is filled by the writer.
    return book.Commit(rErrorMessage) ? path : QString();
    VM_PROC_END(kErrStorageExcelModule, QStringLiteral("ExportBigErrorsToExcel"))
}

void ExportToExcel(ErrStorage& aErrors, const RowNumberOf& aRowNumberOf, const QString& aTableFileName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString message;
    const QString path = WriteErrorsWorkbook(aErrors, aRowNumberOf, message);
    if (path.isEmpty()) {
        // The workbook is working data of this run: a full or read-only disk there is told as such.
        QString folder = mxRunFolder::Path();
        if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        const ProgramError::Shortage shortage = FolderShortage(folder);
        // A full or read-only folder is raised as a shortage under the workbook error number, with
        // the writer's message and the folder.
        if (shortage != ProgramError::Shortage::None)
            mErrorHandling::RaiseShortage(excel::kWorkbookErrorNumber, QString(), message, shortage, folder);
        mZvCommonCalc::ShowWarning(QStringLiteral("Невозможно сохранить список ошибок в файл Excel.\r\n") + message,
                                   QStringLiteral("Ошибка"));
        return;
    }
    VM_STEP(110);
    // A false answer from the opener means nothing could show the file, so the user is offered a
    // copy.
    if (!DesktopOpener::instance().openUrl(QUrl::fromLocalFile(path))) OfferCopy(path, aTableFileName);
    VM_PROC_END(kErrStorageExcelModule, QStringLiteral("ExportToExcel"))
}

void ExportToExcel(RawTable& aTable) {
    // Built once for the whole export so each error's lookup is a hash probe rather than a search
    // of the rows.
    QHash<int32_t, int32_t> rowOfId;
    rowOfId.reserve(aTable.RowsCount());
    // Example: identifiers [5, 9] give 5→1 and 9→2.
    for (int r = 1; r <= aTable.RowsCount(); ++r) rowOfId.insert(aTable.RowNumToRowID(r), r);
    // value(id, 0) gives 0 for an identifier no longer in the table (say 7 in the example above),
    // as RowNumberOf requires.
    ExportToExcel(*aTable.errStorage(), [&](int32_t id) { return rowOfId.value(id, 0); }, aTable.FileName);
}

}  // namespace errstorage
