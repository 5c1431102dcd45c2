// The main window's export commands: the taxpayer warning before the dialog, the export folder
// command's texts, and the two commands on a chosen XML file.
#include "sample_taxpayer.h"
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "export/schema_check.h"
#include "export/ui/export_frm.h"
#include "data/document/raw_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/data_processor.h"
#include "shared/files.h"
#include "shared/processes.h"
#include "shared/registry_params.h"
#include "as_ordinary_user.h"
#include "faulty_device.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QPushButton>
#include <QTextEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <optional>

namespace {

// Takes the desktop's place: it records every URL it is asked to open and reports failure while
// refuse is set.
class RecordingOpener : public DesktopOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return !refuse;
    }
    // Each requested URL in call order, cleared by init.
    QList<QUrl> opened;
    bool refuse = false;  // a desktop without a program for the document
};



}  // namespace

class TestExportCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    // Installed as the desktop opener for the whole run, so it lives as long as the test object.
    RecordingOpener opener;

private slots:
    void initTestCase() { DesktopOpener::install(&opener); }
    // Uninstalled so that no pointer to this object stays installed after the tests end.
    void cleanupTestCase() { DesktopOpener::install(nullptr); }

    void init() {
        // Recorded message boxes and file dialog requests are cleared so each test counts only its
        // own.
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
        opener.opened.clear();
        opener.refuse = false;
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        // The starting-actions timer is stopped so its actions do not fire during the test.
        w->theStartingActionsTimer->stop();
        w->DataStorageNeed();
    }
    void cleanup() { w.reset(); }

    // A title page without KPP stops the export before the dialog, with the check's own text.
    void taxpayerWarning() {
        // The sample record is saved with its KPP cleared; CheckOrgData on it fails, and its text
        // must appear verbatim in the warning.
        OrgData record = SampleTaxpayer(2023, QStringLiteral("46.90"));
        record.Kpp.clear();
        mxUtils::SaveOrgData(record);
        QString checkText;
        QVERIFY(!mxUtils::CheckOrgData(record, checkText));
        // Counts dialogs closed while open; zero means the export dialog never appeared.
        const testsupport::ClosesWhenOpen<QWidget> dialogs;
        w->DoExportToXml();
        QCOMPARE(dialogs.Closed(), 0);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& box = testsupport::Ui().shown[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("Формирование файла XML"));
        // The warning is a fixed heading line, the check's text, then the menu hint after a blank
        // line.
        QCOMPARE(box.text, QStringLiteral("Ошибка в сведениях о налогоплательщике, сдающем отчетность:\r\n") + checkText +
                               QStringLiteral("\r\n\r\nВоспользуйтесь пунктом меню \"Правка\"/\"Титульный лист...\", "
                                              "чтобы заполнить сведения о налогоплательщике, отчетном периоде и т.п."));
        // No processor was created.
        QVERIFY(w->fProcessor == nullptr);
    }

    // remembered is the saved OutFolder; warning is the expected text, empty when the folder
    // should simply open.
    void exportFolder_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("warning");
        QTest::newRow("never exported") << QString()
                                        << "Папка не указана, файлы XML ещё не формировались данной программой";
        QTest::newRow("deleted since") << "/nonexistent/Выгрузка" << "Папка /nonexistent/Выгрузка не найдена.";
        // The sandbox path is known only at run time, so a marker is used here and replaced in the
        // test.
        QTest::newRow("exists") << QString::fromLatin1("<sandbox>") << QString();
    }
    void exportFolder() {
        QFETCH(QString, remembered);
        QFETCH(QString, warning);
        if (remembered == QLatin1String("<sandbox>")) remembered = testsupport::SandboxDir();
        // The saved OutFolder is the folder that DoOpenExportFolder acts on.
        mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"),
                                                        remembered);
        w->DoOpenExportFolder();
        if (warning.isEmpty()) {
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            // An existing folder is handed to the desktop as a local file URL, with no message.
            QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(remembered)});
        } else {
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            // These warnings carry the program's title rather than the command's.
            QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Корван-2: ВЕнДР"));
            QCOMPARE(testsupport::Ui().shown[0].text, warning);
            QVERIFY(opener.opened.isEmpty());
        }
    }

    // Every way to a written file or the export folder tells the user, naming it, when the desktop has
    // no program to open it.
    void desktopWithoutAProgramSaysSo_data() {
        // way names the route to the opener; folder says whether the message must speak of a
        // folder or of a file.
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("folder");
        QTest::newRow("menu: export folder") << "openexportfolder" << true;
        QTest::newRow("log page: folder button") << "folder button" << true;
        QTest::newRow("log page: file button") << "file button" << false;
        QTest::newRow("menu: file in the XML editor") << "open_xml_for_edit" << false;
    }
    void desktopWithoutAProgramSaysSo() {
        QFETCH(QString, way);
        QFETCH(bool, folder);
        // A folder name with a blank, an ampersand and Cyrillic letters, which must reach the
        // message unchanged.
        const QString dir = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка & копии"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = QDir(dir).filePath(QStringLiteral("UT_UVKNRSD_1.xml"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Every route reaches the opener, which then reports that it failed.
        opener.refuse = true;
        if (way == QLatin1String("openexportfolder")) {
            mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"), dir);
            w->HandleActionCommand(way);
        } else if (way == QLatin1String("folder button")) {
            w->theErrors->SetExportFolder(dir);
            w->theErrors->theOpenExportFolder->click();
        } else if (way == QLatin1String("file button")) {
            w->theErrors->AddExportedFile(file);
            w->theErrors->theOpenExportedFile->click();
        } else {
            // For the XML editor command the file dialog's answer is queued before the command
            // asks for it.
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({file}));
            w->HandleActionCommand(way);
        }
        // The opener was asked exactly once, and its failure gives a single warning titled Ошибка.
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& box = testsupport::Ui().shown[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("Ошибка"));
        // The folder message quotes the folder path, the file message the file path.
        QCOMPARE(box.text, folder ? QStringLiteral("Не удалось открыть папку \"%1\": не найдена программа для "
                                                   "просмотра папок.").arg(dir)
                                  : QStringLiteral("Не удалось открыть файл \"%1\": не найдена программа, "
                                                   "которая его открывает.").arg(file));
    }

    // An export folder the system will not let be looked at (behind a folder the user may not enter)
    // is not said to be missing: both ways to it tell the refusal with its reason and the folder.
    void refusedFolderIsNotMissing_data() {
        // The menu route shows the program's title, the log page's button shows Ошибка.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("title");
        QTest::newRow("menu") << "openexportfolder" << "Корван-2: ВЕнДР";
        QTest::newRow("log page: folder button") << "folder button" << "Ошибка";
    }
    void refusedFolderIsNotMissing() {
        QFETCH(QString, way);
        QFETCH(QString, title);
        const QString closed = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("закрытая"));
        const QString dir = closed + QStringLiteral("/Выгрузка");
        QVERIFY(QDir().mkpath(dir));
        // Taking the owner's execute bit off closed keeps anything inside it from being reached,
        // so dir exists but cannot be opened.
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
        // The steps run through AsOrdinaryUser, and its result is checked only after the
        // permissions are restored.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            if (way == QLatin1String("openexportfolder")) {
                mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"), dir);
                w->HandleActionCommand(way);
            } else {
                w->theErrors->SetExportFolder(dir);
                w->theErrors->theOpenExportFolder->click();
            }
            QVERIFY(opener.opened.isEmpty());
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown[0].title, title);
            // The message names dir in its first line, gives the system's text for EACCES as the
            // reason and quotes closed as the folder, then the remedy.
            QCOMPARE(testsupport::Ui().shown[0].text,
                     QStringLiteral("Не удалось открыть папку %1: система не дала к ней доступа.\r\nПричина: %2.\r\n"
                                    "Папка: \"%3\"\r\nРазрешите доступ к этой папке (или попросите об этом "
                                    "администратора) и повторите действие.")
                         .arg(dir, mApiErrors::SystemErrorText(EACCES), closed));
        });
        // Execute is given back before the result is checked so the sandbox can be cleaned
        // whatever the outcome.
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(passed);
    }

    // The check of a chosen file asks with its own title and filter, empties the log first, shows its
    // lines on the log page and releases its processor.
    void checkXmlFile() {
        // An old log line on page 1 lets the test show that the check empties the log and turns to
        // page 2.
        w->theErrors->LogExport(0, QStringLiteral("прежняя строка\r\n"));
        w->theErrors->SetCurrPage(1);
        // A small test schema; the path is reset afterwards so later tests do not inherit it.
        mxSchemaCheck::SetSchemaPath(QStringLiteral(VELMORA_TEST_DATA "/schema_check/mini.xsd"));
        // The queued dialog answer chooses a file that is valid against that schema.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({QStringLiteral(VELMORA_TEST_DATA "/schema_check/valid.xml")}));
        w->DoCheckXmlFile();
        const QString log = w->theErrors->theExportLog->toPlainText();
        QVERIFY(!log.contains(QStringLiteral("прежняя строка")));
        QVERIFY(log.contains(QStringLiteral("Расширенная проверка по xsd-схеме файла ")));
        QVERIFY(log.contains(QStringLiteral("Ошибок не найдено.")));
        QCOMPARE(w->theErrors->CurrPage(), 2);
        mxSchemaCheck::SetSchemaPath(QString());
        QCOMPARE(testsupport::Ui().fileRequests.size(), 1);
        const FileDialogRequest& r = testsupport::Ui().fileRequests[0];
        QCOMPARE(r.title, QStringLiteral("Укажите файл для проверки"));
        QVERIFY(!r.save);
        QVERIFY(r.fileMustExist);
        // An open dialog, not a save dialog, for an existing file, with two name filters.
        QCOMPARE(r.nameFilters.size(), 2);
        QVERIFY(w->fProcessor == nullptr);
        QCOMPARE(testsupport::Ui().shown.size(), 0);
    }

    // An export whose check found errors and was answered Yes: the log page in front, the pane shown,
    // the file written.
    void exportShowsLogPage() {
        mxUtils::SaveOrgData(SampleTaxpayer(2023, QStringLiteral("46.90")));
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка команды"));
        // The folder is removed first so that exactly one file is counted after the export.
        QDir(folder).removeRecursively();
        mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"), folder);
        // CheckBeforeExport 2 with CheckXsd 0, together with the one-line table below, makes the
        // check find errors and ask whether to go on; the queued Yes answers.
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckBeforeExport"), 2);
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckXsd"), 0);
        w->Table()->AddNewLines(1);
        w->Table()->SetCell(1, 1, QStringLiteral("1"));
        // Splitting 0 hides the pane; the export must set it back to 1.
        w->SetSplitting(0);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        // When ExportFrm opens, its theOK button is clicked, accepting the dialog.
        const auto dialog = testsupport::WhenOpen<ExportFrm>(
            [](ExportFrm& f) { f.findChild<QPushButton*>(QStringLiteral("theOK"))->click(); });
        w->DoExportToXml();
        QVERIFY(w->fProcessor == nullptr);
        QCOMPARE(w->theErrors->CurrPage(), 2);
        QCOMPARE(w->IsSplitting(), 1);
        QVERIFY(w->theErrors->theExportLog->toPlainText().contains(
            QStringLiteral("Формирование файла XML продолжено несмотря на ошибки.")));
        // The log page now knows the export folder and enables the button for the written file.
        QCOMPARE(w->theErrors->ExportFolder(), folder);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QVERIFY(w->theErrors->theOpenExportedFile->isEnabled());
    }

    // An export the disk refuses (no room left, a read-only disk, a failing one) is one plain warning
    // under the command's name: the notification file not written, the system's reason, the folder,
    // that no file was made, what to do; never the program-failure box. The folder's files stay.
    void exportRefusedByTheDiskIsAPlainWarning_data() {
        QTest::addColumn<QString>("disk");  // "full", "read-only" (real disks) or "failing"
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("remedy");
        // cause holds %1 where the quoted file name goes.
        QTest::newRow("no room left") << "full" << ENOSPC << "на диске недостаточно места для файла %1"
                                      << "Освободите место на этом диске и повторите действие.";
        QTest::newRow("a read-only disk")
            << "read-only" << EROFS
            << "нет прав на запись в папку, в которой создаётся файл %1 (или диск доступен только для чтения)"
            << "Разрешите запись в эту папку (или попросите об этом администратора) и повторите действие.";
        QTest::newRow("a failing disk") << "failing" << EIO << "диск не смог записать файл %1"
                                        << "Проверьте диск, на котором лежит эта папка, и повторите действие.";
    }
    void exportRefusedByTheDiskIsAPlainWarning() {
        QFETCH(QString, disk);
        QFETCH(int, error);
        QFETCH(QString, cause);
        QFETCH(QString, remedy);
        mxUtils::SaveOrgData(SampleTaxpayer(2023, QStringLiteral("46.90")));
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка на диск"));
        QVERIFY(QDir().mkpath(folder));
        // full and read-only need a tmpfs mounted on the folder; the test is skipped where none
        // can be mounted.
        std::optional<testsupport::TempFolderDisk> small;
        if (disk != QLatin1String("failing")) {
            small.emplace(folder);
            if (!small->IsMounted()) QSKIP("no tmpfs can be mounted here");
        }
        {
            // An older export file that must survive the failed run.
            QFile old(folder + QStringLiteral("/UT_UVKNRSD_OLD.XML"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("<Файл/>");
        }
        mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"), folder);
        // No check before export and no xsd check, so the command goes straight to writing.
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckBeforeExport"), 0);
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckXsd"), 0);
        w->Table()->AddNewLines(1);
        w->Table()->SetCell(1, 1, QStringLiteral("1"));
        std::optional<testsupport::FaultyDevice> device;
        // The fault is set only now, after the old file and the settings are in place.
        if (disk == QLatin1String("full")) small->Fill();
        else if (disk == QLatin1String("read-only")) small->SetReadOnly(true);
        else device.emplace(testsupport::FaultyDevice::Fault::Sync, EIO, QStringLiteral("/.UT_UVKNRSD_"));
        const auto dialog = testsupport::WhenOpen<ExportFrm>(
            [](ExportFrm& f) { f.findChild<QPushButton*>(QStringLiteral("theOK"))->click(); });
        w->HandleActionCommand(QStringLiteral("export_xml"));
        // The fault and the read-only state are lifted right after the command so the folder can
        // be cleaned.
        device.reset();
        if (small) small->SetReadOnly(false);
        QVERIFY(dialog.Driven());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& box = testsupport::Ui().shown[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("Сформировать файл XML"));
        // Captures the generated file name, which must appear once in the cause and once in the
        // no-file line.
        const QString name = QStringLiteral("\"(UT_UVKNRSD_[^\"]+\\.XML)\"");
        // The whole text is matched from start to end: command name, cause, the system's text for
        // the error, the native folder, the no-file line and the remedy.
        const QRegularExpression expected(
            QStringLiteral("^Действие \"Сформировать файл XML\" не выполнено: ") +
            QRegularExpression::escape(cause).replace(QStringLiteral("%1"), name) +
            QRegularExpression::escape(QStringLiteral(".\r\nПричина: %1.\r\nПапка: \"%2\"\r\nФайл ")
                                           .arg(mApiErrors::SystemErrorText(error), QDir::toNativeSeparators(folder))) +
            name + QRegularExpression::escape(QStringLiteral(" не создан.\r\n") + remedy) + QStringLiteral("$"));
        const QRegularExpressionMatch match = expected.match(box.text);
        QVERIFY2(match.hasMatch(), qPrintable(box.text));
        // Both mentions must name the same file.
        QCOMPARE(match.captured(1), match.captured(2));
        // Of the names containing UT_UVKNRSD_, hidden ones included, only the old file remains:
        // the failed run left nothing.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("UT_UVKNRSD_")),
                 QStringList{QStringLiteral("UT_UVKNRSD_OLD.XML")});
    }

    // No file answer is queued, so both dialogs come back empty and neither command goes further.
    void cancelledChoicesDoNothing() {
        w->DoCheckXmlFile();
        w->DoOpenXmlForEdit();
        QCOMPARE(testsupport::Ui().fileRequests.size(), 2);
        QCOMPARE(testsupport::Ui().fileRequests[1].title, QStringLiteral("Укажите файл XML"));
        QCOMPARE(testsupport::Ui().shown.size(), 0);
        QVERIFY(opener.opened.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestExportCommands)
#include "tst_export_commands.moc"
