// The printing commands of the main window with the page dialog and the missing-module window,
// and the program's own module printing a table through "print_pages" into a PDF file.
#include "../../export/export_test_rows.h"
#include "data/dicts/dicts.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "printing/print_module.h"
#include "printing/recording_print_module.h"
#include "printing/ui/no_taxdoc_form.h"
#include "printing/ui/own_print_module.h"
#include "printing/ui/print_pages_form.h"
#include "sample_taxpayer.h"
#include "shared/files.h"
#include "shared/registry_params.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "faulty_device.h"
#include "pdf_text.h"
#include "refused_look.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>

#include <memory>
#include <optional>

// Exercises the main window's printing commands and the two print windows, driving them through
// HandleActionCommand and testsupport helpers. WhenOpen scripts PrintPagesForm as it opens, and
// Ui() queues file-dialog answers and records the messages shown. init resets the printer source,
// the remembered dialog values and the message list before each slot; cleanup destroys the window
// and registers an empty module entry so no slot's module carries over. Slots that print register
// a factory for OwnPrintModule or RecordingPrintModule, build the window with openWithDeals, and
// then check the PDF, the messages and the stored dialog settings.
class TestPrintCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    // The main window over a table of 40 deals, a few pages long.
    void openWithDeals() {
        w = std::make_unique<TableEditorFrm>();
        // Form_Load must succeed. The start-up timer is stopped before it fires, so only the
        // commands the test sends run.
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        w->DataStorageNeed();
        QList<exporttest::Cells> rows;
        // Forty deals of the same shape, each with a person participant, fill several pages, so
        // the "1,3" lists refer to a real third page.
        for (int d = 1; d <= 40; ++d) {
            exporttest::Cells row = exporttest::Deal(QString::number(d), QStringLiteral("цена"));
            exporttest::AddSubject(row, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
            exporttest::AddPerson(row, false);
            rows << row;
        }
        exporttest::FillTable(*w->Table(), rows);
    }

private slots:
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        // The sample taxpayer is saved once, for every slot's print.
        mxUtils::SaveOrgData(SampleTaxpayer(2019));
    }

    void init() {
        // Two fake printers stand in for the system's queues in every slot; pagesToThePdfOutput
        // replaces the list per row.
        PrintPagesForm::SetPrinterSource([] { return QStringList{QStringLiteral("Office A"), QStringLiteral("Office B")}; });
        // Both remembered dialog values are cleared, so no slot starts with another slot's choice.
        mZvRegistryParams::SetDialogValueSetting_String(PrintPagesForm::kDialogName, PrintPagesForm::kPrinterName,
                                                        QString());
        mZvRegistryParams::SetDialogValueSetting_String(PrintPagesForm::kDialogName, PrintPagesForm::kPagesList,
                                                        QString());
        // Slots count the messages shown, so the record starts empty.
        testsupport::Ui().shown.clear();
    }
    void cleanup() {
        w.reset();
        // Registering an empty entry drops the factory this slot registered.
        mxPrintModule::Register({});
    }

    // The remembered printer is found whatever its letter case; the choice is remembered.
    void pageDialogRemembers() {
        // Stored in lower case, yet the dialog must select "Office B".
        mZvRegistryParams::SetDialogValueSetting_String(PrintPagesForm::kDialogName, PrintPagesForm::kPrinterName,
                                                        QStringLiteral("office b"));
        mZvRegistryParams::SetDialogValueSetting_String(PrintPagesForm::kDialogName, PrintPagesForm::kPagesList,
                                                        QStringLiteral("1,3"));
        // The callback checks the initial state when the dialog opens, then changes both fields
        // and clicks OK.
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([](PrintPagesForm& f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Печать отдельных страниц документа"));
            QCOMPARE(f.thePrinters->currentText(), QStringLiteral("Office B"));
            QCOMPARE(f.thePages->text(), QStringLiteral("1,3"));
            f.thePrinters->setCurrentIndex(0);
            f.thePages->setText(QStringLiteral("2-5"));
            f.theOK->click();
        });
        QString printer, pages;
        // Execute returns true on OK and fills printer and pages from the dialog.
        QVERIFY(PrintPagesForm::Execute(nullptr, printer, pages));
        QCOMPARE(printer, QStringLiteral("Office A"));
        QCOMPARE(pages, QStringLiteral("2-5"));
        QCOMPARE(mZvRegistryParams::GetDialogValueSetting_String(PrintPagesForm::kDialogName,
                                                                 PrintPagesForm::kPagesList, QString()),
                 QStringLiteral("2-5"));
        QCOMPARE(mZvRegistryParams::GetDialogValueSetting_String(PrintPagesForm::kDialogName,
                                                                 PrintPagesForm::kPrinterName, QString()),
                 QStringLiteral("Office A"));
    }

    // A remembered printer that is gone leaves the first one chosen; Cancel stores nothing.
    void pageDialogCancel() {
        // "Old" is not among the listed printers, so the first one must be selected.
        mZvRegistryParams::SetDialogValueSetting_String(PrintPagesForm::kDialogName, PrintPagesForm::kPrinterName,
                                                        QStringLiteral("Old"));
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([](PrintPagesForm& f) {
            QCOMPARE(f.thePrinters->currentText(), QStringLiteral("Office A"));
            f.thePages->setText(QStringLiteral("7"));
            f.theCancel->click();
        });
        QString printer, pages;
        // Cancel makes Execute return false. The pages list keeps the empty value init stored; "7"
        // is not saved.
        QVERIFY(!PrintPagesForm::Execute(nullptr, printer, pages));
        QCOMPARE(mZvRegistryParams::GetDialogValueSetting_String(PrintPagesForm::kDialogName,
                                                                 PrintPagesForm::kPagesList, QString()),
                 QString());
    }

    // The pages go to the PDF output as the whole print can, with or without a printer queue: the
    // dialog lists it after the printers, and the module asks for the file, proposing the document's
    // name in the home folder; the choice is remembered.
    void pagesToThePdfOutput_data() {
        QTest::addColumn<QStringList>("printers");
        QTest::newRow("no printer queue") << QStringList();
        QTest::newRow("two printers") << QStringList{QStringLiteral("Office A"), QStringLiteral("Office B")};
    }
    void pagesToThePdfOutput() {
        QFETCH(QStringList, printers);
        PrintPagesForm::SetPrinterSource([printers] { return printers; });
        // The module is made without a fixed output file and the second member is empty, so the
        // module must ask for the PDF file through the file dialog.
        mxPrintModule::Register({[] { return std::make_unique<OwnPrintModule>(); }, {}});
        openWithDeals();
        const QString pdf = testsupport::SandboxDir() + QStringLiteral("/Страницы.pdf");
        QFile::remove(pdf);
        // One chosen-file answer is queued, and the requests made are recorded so the proposed
        // name can be checked.
        testsupport::Ui().fileRequests.clear();
        FileDialogResult answer;
        answer.outcome = DialogOutcome::Chosen;
        answer.files << pdf;
        testsupport::Ui().pushFileAnswer(answer);
        QStringList listed;
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([&listed](PrintPagesForm& f) {
            for (int i = 0; i < f.thePrinters->count(); ++i) listed << f.thePrinters->itemText(i);
            // The last entry is the PDF output, which the dialog lists after the printers.
            f.thePrinters->setCurrentIndex(f.thePrinters->count() - 1);
            f.thePages->setText(QStringLiteral("1,3"));
            f.theOK->click();
        });
        w->HandleActionCommand(QStringLiteral("print_pages"));
        QVERIFY(dialog.Driven());
        QCOMPARE(listed, printers + QStringList{QStringLiteral("Печать в файл (PDF)")});
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        QCOMPARE(testsupport::Ui().fileRequests.size(), 1);
        const FileDialogRequest& request = testsupport::Ui().fileRequests[0];
        // A save dialog with overwrite confirmation, proposing the fixed document name in the home
        // folder.
        QVERIFY(request.save && request.confirmOverwrite);
        QCOMPARE(request.fileName, QDir::home().filePath(QStringLiteral("Уведомление о контролируемых сделках.pdf")));
        // "1,3" gives two pages, which keep their numbers 1 and 3.
        QCOMPARE(testsupport::PdfPages(pdf), 2);
        const QString text = testsupport::PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Стр. 1")) && text.contains(QStringLiteral("Стр. 3")));
        QCOMPARE(mZvRegistryParams::GetDialogValueSetting_String(PrintPagesForm::kDialogName,
                                                                 PrintPagesForm::kPrinterName, QString()),
                 QStringLiteral("Печать в файл (PDF)"));
    }

    // The download button shows only when its address is set.
    void downloadButton() {
        const QString key = SettingsKeys::Sub(QStringLiteral("NoTaxdocForm"));
        {
            // The first form lives only in this block and is built while no address is stored.
            NoTaxdocForm form;
            QVERIFY(form.theDownload->isHidden());
            QCOMPARE(form.windowTitle(), QStringLiteral("Печать документа"));
        }
        // With the address stored, a newly built form shows the button.
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, key, QStringLiteral("DownloadAddress"),
                                                QStringLiteral("https://example.org/print.zip"));
        NoTaxdocForm form;
        QVERIFY(!form.theDownload->isHidden());
        // The value is deleted so later runs start without an address.
        mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, key, QStringLiteral("DownloadAddress"));
    }

    // "print_pages" without a module: the page dialog first, then the missing-module window; no export.
    void pagesWithoutModule() {
        int missing = 0;
        // An empty Factory with a callback that counts how often the missing-module window would
        // appear.
        mxPrintModule::Register({mxPrintModule::Factory(), [&missing] { ++missing; }});
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([&missing](PrintPagesForm& f) {
            // Still zero when the dialog opens, which proves the page dialog comes before the
            // missing-module window.
            QCOMPARE(missing, 0);
            f.theOK->click();
        });
        w->HandleActionCommand(QStringLiteral("print_pages"));
        QVERIFY(dialog.Driven());
        // OK leads to the missing-module window exactly once.
        QCOMPARE(missing, 1);
    }

    // "print_pages" into a PDF file on a disk that refuses it (no room left, a failing disk): one plain
    // warning under the command's name with the file, the system's reason, the folder, that the earlier
    // file stayed and what to do; never the program-failure box. The earlier file stays as it was.
    void pagesIntoPdfRefusedByTheDisk_data() {
        QTest::addColumn<bool>("full");  // a real disk with no room left; else a failing one
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("Действие \"Печать отдельных страниц\" не выполнено: ");
        // The tail shared by both rows holds the native folder path and the note that the earlier
        // file stayed; each row adds its own cause and remedy.
        const QString tail = QStringLiteral("\r\nПапка: \"%1\"\r\nПрежний файл \"pages.pdf\" остался без изменений.\r\n")
                                 .arg(QDir::toNativeSeparators(testsupport::SandboxDir() + QStringLiteral("/Печать на диск")));
        QTest::newRow("no room left")
            << true
            << head + QStringLiteral("на диске недостаточно места для файла \"pages.pdf\".\r\nПричина: %1.").arg(mApiErrors::SystemErrorText(ENOSPC)) +
                   tail + QStringLiteral("Освободите место на этом диске и повторите действие.");
        QTest::newRow("a failing disk")
            << false
            << head + QStringLiteral("диск не смог записать файл \"pages.pdf\".\r\nПричина: %1.").arg(mApiErrors::SystemErrorText(EIO)) +
                   tail + QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
    }
    void pagesIntoPdfRefusedByTheDisk() {
        QFETCH(bool, full);
        QFETCH(QString, expected);
        const QString folder = testsupport::SandboxDir() + QStringLiteral("/Печать на диск");
        QVERIFY(QDir().mkpath(folder));
        std::optional<testsupport::TempFolderDisk> disk;
        if (full) {
            disk.emplace(folder);
            // The tmpfs is mounted before the earlier file is written, so the file lies on it; the
            // row is skipped where none can be mounted.
            if (!disk->IsMounted()) QSKIP("no tmpfs can be mounted here");
        }
        const QString pdf = folder + QStringLiteral("/pages.pdf");
        {
            // An earlier file with known bytes, compared after the failed print.
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the earlier file");
        }
        // A factory fixed to pdf, so no file dialog is involved.
        mxPrintModule::Register({[pdf] { return std::make_unique<OwnPrintModule>(pdf); }, {}});
        openWithDeals();
        std::optional<testsupport::FaultyDevice> device;
        if (disk) disk->Fill();
        else device.emplace(testsupport::FaultyDevice::Fault::Sync, EIO, QStringLiteral(".pages.pdf."));
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([](PrintPagesForm& f) { f.theOK->click(); });
        w->HandleActionCommand(QStringLiteral("print_pages"));
        // The fault is dropped right after the command, before the kept file is read back below.
        device.reset();
        QVERIFY(dialog.Driven());
        // Exactly one Warning titled with the command's name, carrying the row's full text.
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Печать отдельных страниц"));
        QCOMPARE(testsupport::Ui().shown[0].text, expected);
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the earlier file"));
        // Among files whose names contain "pages", only pages.pdf may remain, so no hidden
        // temporary file is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("pages")), QStringList{"pages.pdf"});
    }

    // "print_xml" of a file whose look the system refused (here a failing disk): one plain warning
    // under the command's name with the system's reason and the folder; no module is made.
    void printedFileWhoseLookIsRefused() {
        // The log counts the modules the recording factory creates.
        const auto log = std::make_shared<PrintCallLog>();
        mxPrintModule::Register({RecordingPrintModule::FactoryFor(log), {}});
        openWithDeals();
        const QString file = exporttest::ExportRows({exporttest::Deal(QStringLiteral("1"), QStringLiteral("цена"))},
                                                    SampleTaxpayer(2019), testsupport::SandboxDir());
        QVERIFY(!file.isEmpty());
        // The file dialog answers with the exported file, which the command then tries to look at.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({file}));
        // The command runs while the system refuses the look at that file; the helper's result
        // must be true.
        QVERIFY(testsupport::WhileLookRefused(file, false, [&] { w->HandleActionCommand(QStringLiteral("print_xml")); }));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Печать ранее сформированного файла XML"));
        QCOMPARE(testsupport::Ui().shown[0].text,
                 QStringLiteral("Действие \"Печать ранее сформированного файла XML\" не выполнено: ") +
                     testsupport::RefusedLookWords(file, false));
        // No module was created, since the refusal stopped the command first.
        QCOMPARE(log->created, 0);
        // The exported file is removed so it does not stay in the sandbox.
        QFile::remove(file);
    }

    // "print_pages" through our module into a PDF file: the pages asked for, nothing left behind.
    void pagesIntoPdf() {
        const QString pdf = testsupport::SandboxDir() + QStringLiteral("/pages.pdf");
        mxPrintModule::Register({[pdf] { return std::make_unique<OwnPrintModule>(pdf); }, {}});
        openWithDeals();
        const auto dialog = testsupport::WhenOpen<PrintPagesForm>([](PrintPagesForm& f) {
            f.thePages->setText(QStringLiteral("1,3"));
            f.theOK->click();
        });
        // The factory is fixed to pdf, so only the page dialog is answered.
        w->HandleActionCommand(QStringLiteral("print_pages"));
        // No message may be shown on success.
        QCOMPARE(testsupport::Ui().shown.size(), 0);
        QCOMPARE(testsupport::PdfPages(pdf), 2);
        const QString text = testsupport::PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Стр. 1")) && text.contains(QStringLiteral("Стр. 3")));
        // No *.xml may remain in the temporary folder after the print.
        QCOMPARE(QDir(mZvFilesOld::GetTempPath()).entryList({QStringLiteral("*.xml")}, QDir::Files), QStringList());
    }
};

VELMORA_TEST_MAIN(TestPrintCommands)
#include "tst_print_commands.moc"
