// Export commands and the commands on XML files written earlier.
#include "mainwindow/ui/table_editor_frm.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/working_damage.h"
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "export/export_options.h"
#include "export/ui/export_frm.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/ui/command_processor.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/files.h"
#include "shared/mx_globals.h"
#include "shared/pending_messages.h"
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/xml_editor.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmExportCmdsModule = QStringLiteral("TableEditorFrm");
const QString kExportCaption = QStringLiteral("Формирование файла XML");
const QString kXmlFilter = QStringLiteral("Файлы XML|*.xml|Все файлы|*.*");
constexpr int32_t kXmlOpenFlags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

// The export log page of the errors panel: emptied with its folder and files before a run, and
// brought to the front with the document's new error count after an export.
void ClearExportLog(TableEditorFrm& rWindow) { rWindow.theErrors->ClearExportProtocol(); }
void ShowExportLogPage(TableEditorFrm& rWindow, int32_t aErrorsCount) {
    rWindow.theErrors->SetErrorsCount(aErrorsCount, true);
    rWindow.theErrors->SetCurrPage(2);
}


}  // namespace

// Command "export_xml".
void TableEditorFrm::DoExportToXml() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable) return;
    VM_STEP(110);
    QString problem;
    if (!mxUtils::CheckOrgData(*mxUtils::OrgData(), problem)) {
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Ошибка в сведениях о налогоплательщике, сдающем отчетность:\r\n") + problem +
                QStringLiteral("\r\n\r\nВоспользуйтесь пунктом меню \"Правка\"/\"Титульный лист...\", чтобы заполнить "
                               "сведения о налогоплательщике, отчетном периоде и т.п."),
            kExportCaption);
        return;
    }
    VM_STEP(120);
    const std::optional<ExportOptions> options = ExportFrm::Execute(this);
    if (!options) return;
    VM_STEP(130);
    ClearExportLog(*this);
    repaint();
    VM_STEP(140);
    {
        CommandProcessor processor(*this);
        processor->Table = fTable.get();
        processor->ExportToXml(*options);
        VM_STEP(150);
        if (fTable->errStorage()->HasAnyErrors() && options->CheckBeforeExport == 2) SetSplitting(1);
    }
    VM_STEP(160);
    ShowExportLogPage(*this, fTable->errStorage()->ErrorsCount());
    }
    catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmExportCmdsModule,
                               QStringLiteral("DoExportToXml"), vmStatement_);
        OnProgressStop();
    }
}

// Command "openexportfolder".
void TableEditorFrm::DoOpenExportFolder() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString folder = ExportDialogValues::RememberedOutFolder();
    VM_STEP(110);
    if (folder.isEmpty())
        mZvCommonCalc::ShowWarning(QStringLiteral("Папка не указана, файлы XML ещё не формировались данной программой"),
                                   mxGlobals::kProgramName);
    else
        mZvShellAndWeb::OpenFolderWindowOrTell(folder, mxGlobals::kProgramName);
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmExportCmdsModule, QStringLiteral("DoOpenExportFolder"))
}

// Command "check_xml_file": the schema check of a file the user picks.
void TableEditorFrm::DoCheckXmlFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString file = mFileOpenSaveDialog::AskFileNameForOpening(
        QStringLiteral("Укажите файл для проверки"), kXmlFilter, QString(), quintptr(winId()), kXmlOpenFlags, QString());
    if (file.isEmpty()) return;
    VM_STEP(110);
    ClearExportLog(*this);
    LetPendingMessagesRun();
    VM_STEP(120);
    CommandProcessor processor(*this);
    processor->CheckFileBySchema(file);
    }
    catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmExportCmdsModule,
                               QStringLiteral("DoCheckXmlFile"), vmStatement_);
        OnProgressStop();
    }
}

// Command "open_xml_for_edit": a written file in the XML editor.
void TableEditorFrm::DoOpenXmlForEdit() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString file = mFileOpenSaveDialog::AskFileNameForOpening(QStringLiteral("Укажите файл XML"), kXmlFilter,
                                                                    QString(), quintptr(winId()), kXmlOpenFlags,
                                                                    QString());
    if (file.isEmpty()) return;
    VM_STEP(110);
    LetPendingMessagesRun();
    mxUtils::OpenXmlFileInExternalEditor(file);
    VM_PROC_END(kTableEditorFrmExportCmdsModule, QStringLiteral("DoOpenXmlForEdit"))
}
