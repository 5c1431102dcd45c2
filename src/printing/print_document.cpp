// Printing the notification through the print module: the document through a temporary export, or
// a notification file the user picks.
#include "data/taxpayer/org_data.h"
#include "export/export_options.h"
#include "printing/print_module.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

const QString kPrintDocumentModule = QStringLiteral("DataProcessor");
const QString kCaption = QStringLiteral("Печать");

// The module, set up for printing: the templates folder, then the recipient.
std::unique_ptr<IPrintModule> PreparedModule(const QString& aRecipient) {
    std::unique_ptr<IPrintModule> module = mxPrintModule::Create();
    if (!module)
        mErrorHandling::Raise(mxPrintModule::kPrintModuleError, kPrintDocumentModule,
                              QStringLiteral("Не удалось запустить модуль печати."));
    module->SetTemplatesFolder(mxPrintModule::TemplatesFolder());
    module->SetParameter(mxPrintModule::kRecipientParameter, aRecipient);
    return module;
}

QString RecipientByCode() { return QStringLiteral("ИФНС ") + mxUtils::OrgData()->EndImns; }

// The temporary export holds the taxpayer's data: its files go however the printing ends.
class ExportedFilesRemover {
public:
    explicit ExportedFilesRemover(const QStringList& aFiles) : m_files(aFiles) {}
    ~ExportedFilesRemover() {
        for (const QString& file : m_files) mZvFilesOld::DeleteFile(file, true);
    }
    ExportedFilesRemover(const ExportedFilesRemover&) = delete;
    ExportedFilesRemover& operator=(const ExportedFilesRemover&) = delete;

private:
    const QStringList& m_files;
};

// A look at a file of the print the system refused (a folder the user may not enter, a failing disk):
// raised as the module raises a refused read of it, for the command to tell.
[[noreturn]] void RaiseRefusedPrintLook(const QString& aPath, int aErrno) {
    mFileRefusal::Raise(mxPrintModule::kPrintModuleError, kPrintDocumentModule, kCaption, mFileRefusal::Access::Read,
                        aPath, aErrno);
}

}  // namespace

bool DataProcessor::CheckGnivzPrintModule() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString templatePath =
        mZvCommonCalc::ConcatenatePaths(mxPrintModule::TemplatesFolder(), mxPrintModule::kTemplateFileName);
    // A template that is there but may not be read, a folder or a pipe at its name, is told by the
    // module as a refused read.
    const fileLook::Look look = fileLook::Through(templatePath);
    if (look.IsAbsent()) {
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Не найден файл шаблона ") + templatePath + QStringLiteral(", необходимый для печати."),
            kCaption);
        return false;
    }
    if (look.IsRefused()) RaiseRefusedPrintLook(templatePath, look.error);
    VM_STEP(110);
    if (!mxPrintModule::Create()) {
        mxPrintModule::ShowMissing();
        return false;
    }
    return true;
    VM_PROC_END(kPrintDocumentModule, QStringLiteral("CheckGnivzPrintModule"))
}

void DataProcessor::PrintExportedDocument(const std::function<void(IPrintModule&, const QString&)>& aPrint) {
    if (!CheckGnivzPrintModule()) return;
    ExportedFiles.clear();
    const ExportedFilesRemover remover(ExportedFiles);

    ExportOptions options;
    errno = 0;
    options.ExportFolder = mZvFilesOld::GetTempPath();
    // The private temporary folder may be gone since the start, or stood in: said as the start says it.
    if (options.ExportFolder.isEmpty()) {
        const int error = errno;
        mxRunFolder::RaiseNotMade(76, QStringLiteral("Нет личной временной папки пользователя для файла печати."),
                                  mxRunFolder::WhyNoPrivateFolder(error));
    }
    options.CheckBeforeExport = 0;
    options.CheckByXsd = 0;
    options.CleanupExportFolder = false;
    options.SuppressLog = true;
    // The module reads it back whatever the process's mask; it holds the taxpayer's data.
    options.NewFileMode = 0600;
    ExportToXml(options);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (ExportedFiles.isEmpty()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("XML-файл не был сформирован. Печать невозможна."), kCaption);
        return;
    }
    const auto org = mxUtils::OrgData();
    const std::unique_ptr<IPrintModule> module =
        PreparedModule(org->EndImnsName.isEmpty() ? RecipientByCode() : org->EndImnsName);
    try {
        aPrint(*module, ExportedFiles.first());
    } catch (...) {
        const ProgramError e = mErrorHandling::CurrentError();
        // A refusal of the disk (the PDF file, the template) is the user's to mend and says so itself.
        if (!e.userText().isEmpty())
            mZvCommonCalc::ShowWarning(e.userText(), e.userTitle());
        else
            mZvCommonCalc::ShowWarning(QStringLiteral("Ошибка модуля печати:\r\n") + e.description(),
                                       QStringLiteral("Ошибка модуля печати"));
    }
}

void DataProcessor::PrintDocument() {
    VM_PROC_BEGIN
    PrintExportedDocument([](IPrintModule& rModule, const QString& aFile) { rModule.PrintFile(aFile, 0); });
    VM_PROC_END(kPrintDocumentModule, QStringLiteral("PrintDocument"))
}

void DataProcessor::PrintPages(const QString& aPrinterName, const QString& aPagesList) {
    VM_PROC_BEGIN
    PrintExportedDocument([&](IPrintModule& rModule, const QString& aFile) {
        rModule.PrintFilePages(aFile, aPagesList, aPrinterName, 1);
    });
    VM_PROC_END(kPrintDocumentModule, QStringLiteral("PrintPages"))
}

void DataProcessor::PrintDocumentFile(const QString& aFileName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A folder or a pipe picked is told by the module's reader.
    const fileLook::Look look = fileLook::Through(aFileName);
    if (look.IsAbsent()) {
        mZvCommonCalc::ShowWarning(QStringLiteral("Файл ") + aFileName + QStringLiteral(" не найден."), kCaption);
        return;
    }
    if (look.IsRefused()) RaiseRefusedPrintLook(aFileName, look.error);
    VM_STEP(110);
    if (!CheckGnivzPrintModule()) return;
    VM_STEP(120);
    const std::unique_ptr<IPrintModule> module = PreparedModule(RecipientByCode());
    VM_STEP(130);
    module->PrintFile(aFileName, 0);
    VM_PROC_END(kPrintDocumentModule, QStringLiteral("PrintDocumentFile"))
}
