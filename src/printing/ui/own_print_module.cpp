#include "printing/ui/own_print_module.h"

#include "printing/notification_print_reader.h"
#include "printing/ui/no_taxdoc_form.h"
#include "printing/ui/notification_pages.h"
#include "printing/ui/painter_page_canvas.h"
#include "printing/ui/pdf_page_canvas.h"
#include "shared/busy_pointer.h"
#include "shared/checked_read.h"
#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"
#include "shared/ui/print_file_name.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

const QString kSource = QStringLiteral("OwnPrintModule");
const QString kDocumentName = QStringLiteral("Уведомление о контролируемых сделках");

[[noreturn]] void Fail(const QString& aDescription) {
    mErrorHandling::Raise(mxPrintModule::kPrintModuleError, kSource, aDescription);
}

// A file of the print (the notification, the template) whose read the system refused: the user's to
// mend, told as every refused read.
[[noreturn]] void FailRead(const QString& aPath, int aErrno) {
    mFileRefusal::Raise(mxPrintModule::kPrintModuleError, kSource, QStringLiteral("Печать"), mFileRefusal::Access::Read,
                        aPath, aErrno);
}

// The notification read for printing failed: a refused read, or a file that is no notification.
[[noreturn]] void FailNotification(const QString& aFile, const QString& aError, int aUnread) {
    if (aUnread != 0) FailRead(aFile, aUnread);
    Fail(aError);
}

// The page template, read through the checked reader: a refused read is told as that.
QImage ReadTemplate(const QString& aPath) {
    QByteArray bytes;
    int unread = 0;
    if (!ReadFileChecked(aPath, bytes, unread)) FailRead(aPath, unread);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull()) Fail(QStringLiteral("Не удалось прочитать файл шаблона %1: %2.").arg(aPath, reader.errorString()));
    return image;
}

// The file of the PDF output, proposed where the print dialog proposes its own: the document's name
// in the home folder. Empty when the user cancels.
QString AskPdfFile() {
    return mFileOpenSaveDialog::AskFileNameForSaving(
        mxPrintModule::kPdfOutput, QStringLiteral("Файлы PDF|*.pdf"),
        QDir::home().filePath(kDocumentName + QStringLiteral(".pdf")), 0,
        OFN_OVERWRITEPROMPT | OFN_LONGNAMES | OFN_ENABLESIZING, QStringLiteral("pdf"));
}

}  // namespace

OwnPrintModule::OwnPrintModule(QString aPdfFile) : m_pdfFile(std::move(aPdfFile)) {}

void OwnPrintModule::SetTemplatesFolder(const QString& aFolder) { m_templatesFolder = aFolder; }

void OwnPrintModule::SetParameter(const QString& aName, const QString& aValue) {
    if (aName == mxPrintModule::kRecipientParameter) m_recipient = aValue;
}

bool OwnPrintModule::ParsePages(const QString& aPages, QPageRanges& rRanges) {
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    QPageRanges ranges;
    if (!aPages.trimmed().isEmpty()) {
        for (const QString& part : aPages.split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = item.match(part);
            if (!m.hasMatch()) return false;
            const int from = m.captured(1).toInt();
            const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
            if (from < 1 || to < from) return false;
            ranges.addRange(from, to);
        }
    }
    rRanges = ranges;
    return true;
}

void OwnPrintModule::PrintFile(const QString& aFile, int32_t aFlag) { Print(aFile, QString(), QPageRanges(), aFlag == 0); }

void OwnPrintModule::PrintFilePages(const QString& aFile, const QString& aPages, const QString& aPrinter,
                                    int32_t aFlag) {
    QPageRanges pages;
    if (!ParsePages(aPages, pages)) Fail(QStringLiteral("Неверный список страниц: %1.").arg(aPages));
    Print(aFile, aPrinter, pages, aFlag == 0);
}

void OwnPrintModule::Print(const QString& aFile, const QString& aPrinter, const QPageRanges& aPages, bool aDialog) {
    m_laidOut = m_printed = 0;
    const QString templatePath =
        mZvCommonCalc::ConcatenatePaths(m_templatesFolder, mxPrintModule::kTemplateFileName);
    const QImage templateImage = ReadTemplate(templatePath);
    QPrinter printer(QPrinter::HighResolution);
    QString pdfFile = m_pdfFile;
    if (pdfFile.isEmpty() && aPrinter == mxPrintModule::kPdfOutput) {
        pdfFile = AskPdfFile();
        if (pdfFile.isEmpty()) return;
    }
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (!aPrinter.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(aPrinter);
        if (info.isNull()) Fail(QStringLiteral("Принтер \"%1\" не найден.").arg(aPrinter));
        printer.setPrinterName(info.printerName());
    }
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setDocName(kDocumentName);
    QPageRanges pages = aPages;
    if (aDialog && pdfFile.isEmpty()) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Печать"));
        LookAtPrintFileNameBeforeClosing(dialog);
        if (dialog.exec() != QDialog::Accepted) return;
        if (printer.printRange() == QPrinter::PageRange) pages = printer.pageRanges();
        if (printer.outputFormat() == QPrinter::PdfFormat) pdfFile = printer.outputFileName();
    }
    const auto wanted = [&pages](int aPage) { return pages.isEmpty() || pages.contains(aPage); };
    if (pdfFile.isEmpty()) {
        // A printer cannot take back pages it has got: the file is read through once before, so a
        // file that cannot be printed whole prints nothing. A PDF file is simply not replaced.
        QString error;
        int unread = 0;
        if (!mxNotificationPrint::ReadBlocks(aFile, m_recipient, [](const PrintBlock&) {}, error, &unread))
            FailNotification(aFile, error, unread);
        PainterPageCanvas canvas(printer, printer.resolution(), printer.printerName(), templateImage);
        NotificationPages layout(canvas, wanted);
        Lay(aFile, layout);
        return;
    }
    // A PDF file is ours to write, through the checked writer: only a complete file replaces an
    // earlier one.
    PdfPageCanvas canvas(pdfFile, templateImage, kDocumentName);
    NotificationPages layout(canvas, wanted);
    Lay(aFile, layout);
}

void OwnPrintModule::Lay(const QString& aFile, NotificationPages& rLayout) {
    // Printing a large notification takes a while: the pointer says so, and the windows repaint
    // every few pages (user input waits).
    const BusyPointer busy;
    int pumped = 0;
    QString error;
    int unread = 0;
    const bool read = mxNotificationPrint::ReadBlocksAhead(
        aFile, m_recipient,
        [&rLayout, &pumped](const PrintBlock& aBlock) {
            rLayout.Add(aBlock);
            if (rLayout.PageCount() >= pumped + 25) {
                pumped = rLayout.PageCount();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        },
        error, &unread);
    if (!read) FailNotification(aFile, error, unread);
    rLayout.Finish();
    m_laidOut = rLayout.PageCount();
    m_printed = rLayout.PrintedCount();
}

void RegisterPrintModule() {
    // Without a GUI application there is no printing system to talk to: no module then.
    mxPrintModule::Register({[]() -> std::unique_ptr<IPrintModule> {
                                 if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
                                 return std::make_unique<OwnPrintModule>();
                             },
                             [] { NoTaxdocForm::Execute(QApplication::activeWindow()); }});
}
