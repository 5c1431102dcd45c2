// File commands: open, import, save, save as, exit, and the recent-files list.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "mainwindow/command_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/recent_files.h"
#include "mainwindow/ui/care_overwrite_form.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/busy_pointer.h"
#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QAction>
#include <QTimer>

namespace {

const QString kTableEditorFrmFileCmdsModule = QStringLiteral("TableEditorFrm");
const QString kOpenTitle = QStringLiteral("Укажите открываемый файл");
const QString kOpenCaption = QStringLiteral("Открыть файл");
const QString kXmlCaption = QStringLiteral("Загрузка данных из XML-файла формата ФНС");
const QString kSaveCaption = QStringLiteral("Сохранить файл");
constexpr int32_t kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;

QString Quoted(const QString& aPath) { return QStringLiteral("\"") + aPath + QStringLiteral("\""); }

}  // namespace

QString TableEditorFrm::AskTableFileName() {
    return mFileOpenSaveDialog::AskFileNameForOpening(
        kOpenTitle,
        QStringLiteral("Все поддерживаемые форматы|*.xls;*.xlsx;*.csv|Документ Excel|*.xls;*.xlsx|Файл CSV|*.csv|"
                       "Все файлы|*"),
        QString(), 0, kOpenFlags, QString());
}

// Command "file_open" and the recent files: opens a table file; an empty path asks for one.
void TableEditorFrm::DoOpenFileEx(const QString& aPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = aPath.isEmpty() ? AskTableFileName() : aPath;
    if (path.isEmpty()) return;
    VM_STEP(110);
    repaint();
    DataStorageNeed();
    bool append = false;
    if (fTable->RowsCount() > 0) {
        const int32_t answer = mZvCommonCalc::AskYesNoCancel(
            QStringLiteral("Внимание! У вас уже есть данные в таблице. Заменить их?\r\n"
                           "\"Да\" - данные из файла заменят имеющиеся в таблице,\r\n"
                           "\"Нет\" - данные из файла будут добавлены в конец таблицы."),
            mxGlobals::kProgramTitle);
        if (answer == int32_t(MsgAnswer::Cancel)) return;
        append = answer == int32_t(MsgAnswer::No);
    }
    VM_STEP(120);
    QString message;
    bool ok = false;
    {
        BusyPointer busy;
        ok = fTable->LoadFromFile(path, message, append);
    }
    VM_STEP(130);
    if (!ok) {
        // A file that has gone keeps its recent-files entry: the message says what happened.
        mZvCommonCalc::ShowWarning(
            message.isEmpty() ? QStringLiteral("Ошибка чтения файла ") + Quoted(path) + QStringLiteral(".") : message,
            kOpenCaption);
        return;
    }
    ModifyHistoryFiles(path);
    ShowDocumentErrorsCount();
    RefreshStatusBarStats();
    fCareOverwrite = true;
    FocusGrid();
    VM_STEP(140);
    // The rows are in; the taxpayer file beside them was not taken.
    if (!append && !fTable->TitlePageMessage().isEmpty())
        mZvCommonCalc::ShowWarning(QStringLiteral("Титульный лист не загружен из файла \"Velmora.xml\", "
                                                  "находящегося рядом с таблицей, и остался прежним.\r\n\r\n") +
                                       fTable->TitlePageMessage(),
                                   kOpenCaption);
    VM_PROC_END(kTableEditorFrmFileCmdsModule, QStringLiteral("DoOpenFileEx"))
}

// Command "load_from_xml": imports a notification XML file; an empty path asks for one.
void TableEditorFrm::DoLoadFromXML(const QString& aPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = aPath.isEmpty() ? mFileOpenSaveDialog::AskFileNameForOpening(
                                               kOpenTitle, QStringLiteral("Документ в формате ФНС|*.xml|Все файлы|*"),
                                               QString(), 0, kOpenFlags, QString())
                                         : aPath;
    if (path.isEmpty()) return;
    VM_STEP(110);
    repaint();
    DataStorageNeed();
    // The import replaces every row and the title page: unsaved edits are offered for saving first, also
    // when no row is left (a deletion of all rows is an edit too).
    if (!AskToSaveChanges()) return;
    VM_STEP(120);
    QString message;
    bool ok = false;
    {
        BusyPointer busy;
        ok = fTable->LoadFromXMLFile(path, message);
    }
    VM_STEP(130);
    if (!ok) {
        mZvCommonCalc::ShowWarning(
            message.isEmpty() ? QStringLiteral("Ошибка чтения файла ") + Quoted(path) + QStringLiteral(".") : message,
            kXmlCaption);
        return;
    }
    ShowDocumentErrorsCount();
    RefreshStatusBarStats();
    fCareOverwrite = true;
    FocusGrid();
    VM_STEP(140);
    // The rows are in; the file's title page was not stored.
    if (!fTable->TitlePageMessage().isEmpty())
        mZvCommonCalc::ShowWarning(QStringLiteral("Титульный лист из файла ") + Quoted(path) +
                                       QStringLiteral(" не сохранён, в программе остался прежний.\r\n\r\n") +
                                       fTable->TitlePageMessage(),
                                   kXmlCaption);
    } catch (...) {
        // The import may have started the progress display.
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmFileCmdsModule, QStringLiteral("DoLoadFromXML"),
                               vmStatement_);
        OnProgressStop();
    }
}

void TableEditorFrm::ShowDocumentErrorsCount() {
    if (theErrors && fTable) theErrors->SetErrorsCount(fTable->errStorage()->ErrorsCount(), true);
}

// Command "file_save": true when the document was written.
bool TableEditorFrm::DoSaveFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable) return false;
    if (fTable->FileName.isEmpty()) return DoSaveFileAs();
    VM_STEP(110);
    QString target = fTable->FileName;
    if (fCareOverwrite) {
        target = CareOverwriteForm::Execute(target, this);
        if (target.isEmpty()) return false;
    }
    VM_STEP(120);
    return WriteDocumentTo(target);
    VM_PROC_END(kTableEditorFrmFileCmdsModule, QStringLiteral("DoSaveFile"))
}

// Command "file_save_as": true when the document was written under a newly chosen name.
bool TableEditorFrm::DoSaveFileAs() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable) return false;
    const QString target = CareOverwriteForm::AskSaveName(fTable->FileName, this);
    if (target.isEmpty()) return false;
    VM_STEP(110);
    return WriteDocumentTo(target);
    VM_PROC_END(kTableEditorFrmFileCmdsModule, QStringLiteral("DoSaveFileAs"))
}

// Both saves: write, warn on failure, and on success the document is that file, unmodified unless
// the file could not take every cell whole (told by the save's warning): what it lacks is still a
// change that the close question must offer to keep.
bool TableEditorFrm::WriteDocumentTo(const QString& target) {
    if (!WriteTableFile(target)) return false;
    fCareOverwrite = false;
    fTable->FileName = target;
    fTable->SetModified(!fTable->SavedWhole());
    ModifyHistoryFiles(target);
    return true;
}

bool TableEditorFrm::WriteTableFile(const QString& target) {
    QString message;
    bool ok = false;
    {
        BusyPointer busy;
        ok = fTable->SaveToFile(target, message);
    }
    if (!ok) {
        // A save refused for rows it could not read says what the grid shows of them: the window
        // does not tell that fault again.
        if (fTable->RowsUnread() && fTable->RowsFault()) fRowsFaultTold = true;
        mZvCommonCalc::ShowWarning(message.isEmpty() ? QStringLiteral("Ошибка сохранения файла ") + Quoted(target) +
                                                           QStringLiteral(".")
                                                     : message,
                                   kSaveCaption);
        return false;
    }
    if (!fTable->SaveWarning().isEmpty()) mZvCommonCalc::ShowWarning(fTable->SaveWarning(), kSaveCaption);
    return true;
}

// Command "file_close": the close is handled after the dispatcher has finished (the save question).
void TableEditorFrm::DoCloseApp() {
    QTimer::singleShot(0, this, [this] { close(); });
}

// A non-empty path goes first in the recent files; the nine tools show the stored paths.
void TableEditorFrm::ModifyHistoryFiles(const QString& aPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!aPath.isEmpty()) RecentFiles::Add(aPath);
    VM_STEP(110);
    const QStringList paths = RecentFiles::Read();
    for (int n = 1; n <= commandtable::kHistoryCount; ++n) {
        QAction* tool = Tool(commandtable::HistoryKey(n));
        if (!tool) continue;
        const QString path = paths.value(n - 1);
        // "&" would mark a mnemonic in a menu: a path shows as it is.
        tool->setText(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        tool->setVisible(!path.isEmpty());
    }
    VM_PROC_END(kTableEditorFrmFileCmdsModule, QStringLiteral("ModifyHistoryFiles"))
}
