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
#include "shared/processes.h"
#include "shared/registry_params.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QPushButton>
#include <QTextEdit>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <memory>

namespace {

class RecordingOpener : public DesktopOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return !refuse;
    }
    QList<QUrl> opened;
    bool refuse = false;  // a desktop without a program for the document
};



}  // namespace

class TestExportCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    RecordingOpener opener;

private slots:
    void initTestCase() { DesktopOpener::install(&opener); }
    void cleanupTestCase() { DesktopOpener::install(nullptr); }

    void init() {
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
        opener.opened.clear();
        opener.refuse = false;
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        w->DataStorageNeed();
    }
    void cleanup() { w.reset(); }

    // A title page without KPP stops the export before the dialog, with the check's own text.
    void taxpayerWarning() {
        OrgData record = SampleTaxpayer(2023, QStringLiteral("46.90"));
        record.Kpp.clear();
        mxUtils::SaveOrgData(record);
        QString checkText;
        QVERIFY(!mxUtils::CheckOrgData(record, checkText));
        const testsupport::ClosesWhenOpen<QWidget> dialogs;
        w->DoExportToXml();
        QCOMPARE(dialogs.Closed(), 0);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& box = testsupport::Ui().shown[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("Формирование файла XML"));
        QCOMPARE(box.text, QStringLiteral("Ошибка в сведениях о налогоплательщике, сдающем отчетность:\r\n") + checkText +
                               QStringLiteral("\r\n\r\nВоспользуйтесь пунктом меню \"Правка\"/\"Титульный лист...\", "
                                              "чтобы заполнить сведения о налогоплательщике, отчетном периоде и т.п."));
        QVERIFY(w->fProcessor == nullptr);
    }

    void exportFolder_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("warning");
        QTest::newRow("never exported") << QString()
                                        << "Папка не указана, файлы XML ещё не формировались данной программой";
        QTest::newRow("deleted since") << "/nonexistent/Выгрузка" << "Папка /nonexistent/Выгрузка не найдена.";
        QTest::newRow("exists") << QString::fromLatin1("<sandbox>") << QString();
    }
    void exportFolder() {
        QFETCH(QString, remembered);
        QFETCH(QString, warning);
        if (remembered == QLatin1String("<sandbox>")) remembered = testsupport::SandboxDir();
        mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"),
                                                        remembered);
        w->DoOpenExportFolder();
        if (warning.isEmpty()) {
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(remembered)});
        } else {
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Корван-2: ВЕнДР"));
            QCOMPARE(testsupport::Ui().shown[0].text, warning);
            QVERIFY(opener.opened.isEmpty());
        }
    }

    // Every way to a written file or the export folder tells the user, naming it, when the desktop has
    // no program to open it.
    void desktopWithoutAProgramSaysSo_data() {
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
        const QString dir = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка & копии"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = QDir(dir).filePath(QStringLiteral("UT_UVKNRSD_1.xml"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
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
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({file}));
            w->HandleActionCommand(way);
        }
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& box = testsupport::Ui().shown[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("Ошибка"));
        QCOMPARE(box.text, folder ? QStringLiteral("Не удалось открыть папку \"%1\": не найдена программа для "
                                                   "просмотра папок.").arg(dir)
                                  : QStringLiteral("Не удалось открыть файл \"%1\": не найдена программа, "
                                                   "которая его открывает.").arg(file));
    }

    // The check of a chosen file asks with its own title and filter, empties the log first, shows its
    // lines on the log page and releases its processor.
    void checkXmlFile() {
        w->theErrors->LogExport(0, QStringLiteral("прежняя строка\r\n"));
        w->theErrors->SetCurrPage(1);
        mxSchemaCheck::SetSchemaPath(QStringLiteral(VELMORA_TEST_DATA "/schema_check/mini.xsd"));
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
        QCOMPARE(r.nameFilters.size(), 2);
        QVERIFY(w->fProcessor == nullptr);
        QCOMPARE(testsupport::Ui().shown.size(), 0);
    }

    // An export whose check found errors and was answered Yes: the log page in front, the pane shown,
    // the file written.
    void exportShowsLogPage() {
        mxUtils::SaveOrgData(SampleTaxpayer(2023, QStringLiteral("46.90")));
        const QString folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка команды"));
        QDir(folder).removeRecursively();
        mZvRegistryParams::SetDialogValueSetting_String(QStringLiteral("Velmora"), QStringLiteral("OutFolder"), folder);
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckBeforeExport"), 2);
        mZvRegistryParams::SetDialogValueSetting_Long(QStringLiteral("Velmora"), QStringLiteral("CheckXsd"), 0);
        w->Table()->AddNewLines(1);
        w->Table()->SetCell(1, 1, QStringLiteral("1"));
        w->SetSplitting(0);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        const auto dialog = testsupport::WhenOpen<ExportFrm>(
            [](ExportFrm& f) { f.findChild<QPushButton*>(QStringLiteral("theOK"))->click(); });
        w->DoExportToXml();
        QVERIFY(w->fProcessor == nullptr);
        QCOMPARE(w->theErrors->CurrPage(), 2);
        QCOMPARE(w->IsSplitting(), 1);
        QVERIFY(w->theErrors->theExportLog->toPlainText().contains(
            QStringLiteral("Формирование файла XML продолжено несмотря на ошибки.")));
        QCOMPARE(w->theErrors->ExportFolder(), folder);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QVERIFY(w->theErrors->theOpenExportedFile->isEnabled());
    }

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
