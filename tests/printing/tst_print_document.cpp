// The printing operations of the table processor against a recording print module: the calls and
// their order, the warnings, and the temporary export, which never stays behind.
#include "../export/export_test_rows.h"
#include "data/dicts/dicts.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "faulty_device.h"
#include "processing/data_processor.h"
#include "printing/print_module.h"
#include "printing/recording_print_module.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "refused_look.h"
#include "sample_taxpayer.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace {

const QString kRecipient = QStringLiteral("Наименование налогового органа-получателя");

// The notification files in the private temporary folder.
QStringList TemporaryNotifications() {
    return QDir(mZvFilesOld::GetTempPath()).entryList({QStringLiteral("*.xml")}, QDir::Files);
}

}  // namespace

class TestPrintDocument : public QObject {
    Q_OBJECT
    RawTable t;
    QString templates;
    std::shared_ptr<PrintCallLog> log;
    int missingShown = 0;

    void Install(bool aWithModule) {
        log = std::make_shared<PrintCallLog>();
        mxPrintModule::Register({aWithModule ? RecordingPrintModule::FactoryFor(log) : mxPrintModule::Factory(),
                                 [this] { ++missingShown; }});
    }

    static exporttest::Cells Row() {
        exporttest::Cells row = exporttest::Deal(QStringLiteral("1"), QStringLiteral("цена"));
        exporttest::AddSubject(row, QStringLiteral("2"), QStringLiteral("Монтаж"), QStringLiteral("1"));
        exporttest::AddOrganisation(row, true);
        return row;
    }

    static OrgData Taxpayer(const QString& aOfficeName) {
        OrgData org = SampleTaxpayer(2019);
        org.EndImnsName = aOfficeName;
        return org;
    }

private slots:
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        templates = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Шаблоны"));
        QDir().mkpath(templates);
        QFile file(templates + QStringLiteral("/1110025_5.01000_01.tif"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        mxPrintModule::SetTemplatesFolder(templates);
    }

    void init() {
        exporttest::FillTable(t, {Row()});
        mxUtils::SaveOrgData(Taxpayer(QString()));
        testsupport::Ui().shown.clear();
        missingShown = 0;
        Install(true);
    }

    void cleanup() { QCOMPARE(TemporaryNotifications(), QStringList()); }

    // Each command: the templates folder, the recipient, one print call; the printed file was the
    // export of the document, and it is gone afterwards.
    void callsInOrder_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("officeName");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("print_doc by code") << "doc" << "" << "ИФНС 7701";
        QTest::newRow("print_doc by name") << "doc" << "ИФНС России № 1 по г. Москве" << "ИФНС России № 1 по г. Москве";
        QTest::newRow("print_pages by name") << "pages" << "ИФНС России № 1 по г. Москве"
                                             << "ИФНС России № 1 по г. Москве";
        QTest::newRow("print_xml always by code") << "xml" << "ИФНС России № 1 по г. Москве" << "ИФНС 7701";
    }
    void callsInOrder() {
        QFETCH(QString, command);
        QFETCH(QString, officeName);
        QFETCH(QString, recipient);
        mxUtils::SaveOrgData(Taxpayer(officeName));
        DataProcessor p;
        QString printed;
        if (command == QLatin1String("xml")) {
            printed = exporttest::ExportRows({Row()}, SampleTaxpayer(2019), testsupport::SandboxDir());
            p.PrintDocumentFile(printed);
        } else {
            p.Table = &t;
            if (command == QLatin1String("doc")) p.PrintDocument();
            else p.PrintPages(QStringLiteral("Office Printer"), QStringLiteral("abc"));
            QCOMPARE(p.ExportedFiles.size(), 1);
            printed = p.ExportedFiles[0];
            QVERIFY(printed.startsWith(mZvFilesOld::GetTempPath()));
            QVERIFY(!QFile::exists(printed));
            // The document's participant is in the printed file.
            QVERIFY(log->printedContent.contains("7702000002"));
        }
        const QString call = command == QLatin1String("pages")
                                 ? QStringLiteral("PrintFilePages|%1|abc|Office Printer|1").arg(printed)
                                 : QStringLiteral("PrintFile|%1|0").arg(printed);
        QCOMPARE(log->calls, QStringList({QStringLiteral("SetTemplatesFolder|") + templates,
                                          QStringLiteral("SetParameter|%1|%2").arg(kRecipient, recipient), call}));
        QVERIFY(log->printedFileExisted);
        QCOMPARE(testsupport::Ui().shown.size(), 0);
        if (command == QLatin1String("xml")) QVERIFY(QFile::remove(printed));
    }

    // The printed export is the program's own file: the module reads it whatever the process's mask
    // takes, the owner's writing or every bit.
    void printedUnderAnyMask_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("the owner's writing taken") << 0277;
        QTest::newRow("every bit taken") << 0777;
    }
    void printedUnderAnyMask() {
        QFETCH(int, mask);
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            const testsupport::ScopedMask masked(mask);
            DataProcessor p;
            p.Table = &t;
            p.PrintDocument();
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            QVERIFY(log->printedFileExisted);
            QVERIFY(log->printedContent.contains("7702000002"));
        }));
    }

    // Without the template only its warning: no module is made, nothing is exported.
    void missingTemplate() {
        mxPrintModule::SetTemplatesFolder(testsupport::SandboxDir() + QStringLiteral("/нет такой"));
        DataProcessor p;
        p.Table = &t;
        p.PrintDocument();
        p.PrintDocumentFile(QStringLiteral(VELMORA_SOURCE_DIR "/tests/export/data/export_mode0.xml"));
        mxPrintModule::SetTemplatesFolder(templates);
        QCOMPARE(log->created, 0);
        QVERIFY(p.ExportedFiles.isEmpty());
        QCOMPARE(testsupport::Ui().shown.size(), 2);
        for (const auto& s : testsupport::Ui().shown) {
            QCOMPARE(s.title, QStringLiteral("Печать"));
            QCOMPARE(s.text, QStringLiteral("Не найден файл шаблона %1/нет такой/1110025_5.01000_01.tif, необходимый "
                                            "для печати.")
                                 .arg(testsupport::SandboxDir()));
        }
    }

    // No module: the missing-module window, no export.
    void missingModule() {
        Install(false);
        DataProcessor p;
        p.Table = &t;
        p.PrintDocument();
        p.PrintPages(QStringLiteral("P"), QStringLiteral("1"));
        QCOMPARE(missingShown, 2);
        QVERIFY(p.ExportedFiles.isEmpty());
        QCOMPARE(testsupport::Ui().shown.size(), 0);
    }

    // The private temporary folder that cannot be had any more when the print comes (a file or a
    // folder the user may not write in its way): the print says which folder failed, the system's
    // reason and what to do, as the start says it, and exports and prints nothing.
    void noPrivateFolder_data() {
        QTest::addColumn<QString>("temporary");  // TMPDIR, in the sandbox unless absolute
        QTest::addColumn<QString>("what");       // what was not done, why
        QTest::addColumn<QString>("place");      // the place line after the reason
        QTest::addColumn<int>("reason");         // the system's errno told
        QTest::addColumn<QString>("remedy");
        const QString own = QStringLiteral("/velmora-%1").arg(::getuid());
        QTest::newRow("a file on the temporary folder's way")
            << "/dev/null/tmp" << "на месте папки рабочих данных программы стоит файл." << "Файл: \"/dev/null\""
            << int(ENOTDIR) << "Задайте для временных файлов папку (переменная окружения TMPDIR) и перезапустите программу.";
        QTest::newRow("a file at the private folder's name")
            << "с файлом" << "на месте папки рабочих данных программы стоит файл."
            << QStringLiteral("Файл: \"%1\"").arg(testsupport::SandboxDir() + QStringLiteral("/с файлом") + own)
            << int(ENOTDIR) << "Удалите или переименуйте этот файл и повторите действие.";
        QTest::newRow("a temporary folder the user may not write")
            << "только чтение" << "нет прав на запись рабочих данных программы (или диск доступен только для чтения)."
            << QStringLiteral("Папка рабочих данных: \"%1\"").arg(testsupport::SandboxDir() + QStringLiteral("/только чтение"))
            << int(EACCES) << "Разрешите запись в эту папку (или попросите об этом администратора) и повторите действие.";
    }
    void noPrivateFolder() {
        QFETCH(QString, temporary);
        QFETCH(QString, what);
        QFETCH(QString, place);
        QFETCH(int, reason);
        QFETCH(QString, remedy);
        const QString folder = temporary.startsWith(QLatin1Char('/')) ? temporary
                                                                       : testsupport::SandboxDir() + QLatin1Char('/') + temporary;
        if (!temporary.startsWith(QLatin1Char('/'))) {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
            if (place.startsWith(QStringLiteral("Файл")))
                QVERIFY(QFile(folder + QStringLiteral("/velmora-%1").arg(::getuid())).open(QIODevice::WriteOnly));
            else
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            DataProcessor p;
            p.Table = &t;
            std::optional<ProgramError> told;
            try {
                p.PrintDocument();
            } catch (const ProgramError& e) {
                told = e;
            }
            QVERIFY(told);
            QVERIFY(told->shortage() != ProgramError::Shortage::None);
            const QString text = mErrorHandling::ShortageText(*told, QStringLiteral("Печать"));
            QVERIFY2(text.startsWith(QStringLiteral("Действие \"Печать\" не выполнено: ") + what + QStringLiteral("\r\nПричина: ") +
                                     mApiErrors::SystemErrorText(reason) + QStringLiteral(".\r\n") + place +
                                     QStringLiteral("\r\n")) &&
                         text.endsWith(QStringLiteral("\r\n") + remedy),
                     qPrintable(text));
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            QVERIFY(p.ExportedFiles.isEmpty());
            QVERIFY(!log->calls.join(QLatin1Char(' ')).contains(QStringLiteral("Print")));
        }));
        qputenv("TMPDIR", tmp);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A failing print call is told in a warning and the command goes on: the file still goes.
    void failingPrintCall() {
        log->failPrintWith = QStringLiteral("Принтер не отвечает.");
        DataProcessor p;
        p.Table = &t;
        p.PrintPages(QStringLiteral("P"), QStringLiteral("1"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Ошибка модуля печати"));
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Ошибка модуля печати:\r\nПринтер не отвечает."));
        QVERIFY(log->printedFileExisted);
        QVERIFY(!QFile::exists(p.ExportedFiles.value(0)));
    }

    // Printing a chosen file passes a module failure up with its trace.
    void failingPrintOfAFile() {
        log->failPrintWith = QStringLiteral("Принтер не отвечает.");
        const QString file = exporttest::ExportRows({Row()}, SampleTaxpayer(2019), testsupport::SandboxDir());
        DataProcessor p;
        try {
            p.PrintDocumentFile(file);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY(e.description().contains(QStringLiteral("::DataProcessor.PrintDocumentFile (130)]")));
            QVERIFY(e.description().endsWith(QStringLiteral("Принтер не отвечает.")));
        }
        QFile::remove(file);
    }

    void fileNotFound() {
        DataProcessor p;
        p.PrintDocumentFile(QStringLiteral("/нет/такого.xml"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Файл /нет/такого.xml не найден."));
        QCOMPARE(log->created, 0);
    }

    // A look at the page template or at the file to print that the system refused (a failing disk, a
    // folder the user may list but not enter) is no missing file: it is raised for the command to tell
    // as the module's refused read, with the system's reason and the folder; nothing is exported or
    // printed.
    void refusedLooks_data() {
        QTest::addColumn<bool>("templateFile");  // the template's look; else the printed file's
        QTest::addColumn<bool>("rights");
        QTest::newRow("the template, a failing disk") << true << false;
        QTest::newRow("the template, a folder not to be entered") << true << true;
        QTest::newRow("the printed file, a failing disk") << false << false;
        QTest::newRow("the printed file, a folder not to be entered") << false << true;
    }
    void refusedLooks() {
        QFETCH(bool, templateFile);
        QFETCH(bool, rights);
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Закрытая"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString looked =
            folder + QLatin1Char('/') + (templateFile ? mxPrintModule::kTemplateFileName
                                                      : QStringLiteral("печать.xml"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/tests/export/data/export_mode0.xml"), looked));
        if (templateFile) mxPrintModule::SetTemplatesFolder(folder);
        QVERIFY(testsupport::WhileLookRefused(looked, rights, [&] {
            DataProcessor p;
            p.Table = &t;
            std::optional<ProgramError> told;
            try {
                if (templateFile) p.PrintDocument();
                else p.PrintDocumentFile(looked);
            } catch (const ProgramError& e) {
                told = e;
            }
            QVERIFY(told);
            QCOMPARE(told->userTitle(), QStringLiteral("Печать"));
            QCOMPARE(told->userText(),
                     QStringLiteral("Действие не выполнено: ") + testsupport::RefusedLookWords(looked, rights));
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            QCOMPARE(log->created, 0);
            QVERIFY(p.ExportedFiles.isEmpty());
        }));
        mxPrintModule::SetTemplatesFolder(templates);
        QVERIFY(QDir(folder).removeRecursively());
    }

    // An export that fails on writing passes the failure up and leaves no notification behind.
    void failingExport() {
        testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Rename);
        DataProcessor p;
        p.Table = &t;
        QVERIFY_THROWS_EXCEPTION(ProgramError, p.PrintDocument());
        QVERIFY(device.failures > 0);
        QVERIFY(!log->calls.join(QLatin1Char(' ')).contains(QStringLiteral("Print")));
    }
};

VELMORA_TEST_MAIN(TestPrintDocument)
#include "tst_print_document.moc"
