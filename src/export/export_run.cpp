// The export run of the table processor: check policy, folder, normalising, writing, schema check.
#include "export/export_run.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "export/export_options.h"
#include "export/schema_check.h"
#include "export/schema_check_processor.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "shared/files.h"
#include "shared/pending_messages.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {

const QString kCrLf = QStringLiteral("\r\n");


}  // namespace

void DataProcessor::ExportToXml(const ExportOptions& aOptions) {
    // Once the check before the export is done, its findings stay marked whatever comes after.
    bool checked = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    fExportOptions = std::make_shared<ExportOptions>(aOptions);
    fSuppressLog = aOptions.SuppressLog;
    const ExportOptions& options = *fExportOptions;

    VM_STEP(110);
    if (options.CheckBeforeExport != 0) {
        CheckData();
        checked = true;
        VM_STEP(120);
        if (Table->errStorage()->HasAnyErrors()) {
            QString outcome;
            bool stop = false;
            switch (options.CheckBeforeExport) {
            case 1:
                outcome = QStringLiteral(" Согласно выбранным настройкам, формирование файла XML продолжено несмотря на "
                                         "ошибки.");
                break;
            case 2:
                LetPendingMessagesRun();
                if (mZvCommonCalc::AskYesNo(mxExportRun::kChecksFoundErrors + kCrLf + kCrLf +
                                                QStringLiteral("Продолжать формирование?"),
                                            mxExportRun::kCaption)) {
                    outcome = QStringLiteral(" Формирование файла XML продолжено несмотря на ошибки.");
                    LetPendingMessagesRun();
                } else {
                    outcome = QStringLiteral(" Формирование файла XML остановлено.");
                    stop = true;
                }
                break;
            case 3:
                outcome = QStringLiteral(" Согласно выбранным настройкам, формирование файла XML остановлено.");
                stop = true;
                break;
            default:
                break;
            }
            if (!outcome.isEmpty())
                WriteExportLog(ExportLogKind::Error, mxExportRun::kChecksFoundErrors + outcome + kCrLf);
            if (stop) {
                fSuppressLog = false;
                return;
            }
        }
        WriteExportLog(ExportLogKind::Text, kCrLf);
    }

    VM_STEP(130);
    emit OnProgressStart(QStringLiteral("Формирование файла XML..."));
    const QString folder = options.ExportFolder;
    QString failure;
    if (folder.trimmed().isEmpty()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Папка выгрузки не указана."), mxExportRun::kCaption);
    } else if (!mZvFilesOld::CreateFolderWithAnyDeep(folder, failure)) {
        mZvCommonCalc::ShowWarning(failure, mxExportRun::kCaption);
    } else {
        VM_STEP(140);
        AnnounceExportFolder(folder);
        VM_STEP(150);
        ParseTableForExport();
        VM_STEP(160);
        mxExportRun::ExportParsedData(*this);
        VM_STEP(170);
        if (options.CheckByXsd != 0) mxSchemaCheck::DoXsdChecking(*this, ExportedFiles, options.CheckByXsd, kCrLf);
    }
    VM_STEP(180);
    emit OnProgressStop();
    fSuppressLog = false;
    }
    catch (ProgramError& e) {
        if (checked && e.shortage() != ProgramError::Shortage::None)
            e.setOutcome(QStringLiteral("Данные таблицы не изменены; ошибки в ней отмечены по результатам проверки, "
                                        "выполненной перед формированием файла."));
        mErrorHandling::ReRaiseWithTrace("DataProcessor", "ExportToXml", vmStatement_);
    }
    catch (...) {
        mErrorHandling::ReRaiseWithTrace("DataProcessor", "ExportToXml", vmStatement_);
    }
}
