// The export run of the table processor: check policies and their lines, folder handling, the
// optional cleanup, suppressed logs and the order of the events a full run raises.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "export/export_options.h"
#include "export/schema_check.h"
#include "as_ordinary_user.h"
#include "faulty_device.h"
#include "file_bits.h"
#include "processing/data_processor.h"
#include "sample_taxpayer.h"
#include "shared/program_error.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

#include <map>

namespace {

// The line end every logged line carries; a logged line that is only kCrLf is the blank line a run
// logs after its check.
const QString kCrLf = QStringLiteral("\r\n");
// The opening sentence of the check's finding; both the kind-2 log line and the question dialog
// start with it, followed by a tail that depends on the policy.
const QString kFound = QStringLiteral("Проверка выявила наличие ошибок в выгружаемых данных.");


// Every event of the processor as one line of text, in the order raised.
struct EventLog {
    // Each signal becomes one string whose first word names its kind ("start", "change", "log",
    // "stop", "folder", "file", "errors changed"), so count and indexOf can match it by prefix.
    QStringList events;
    // The kind and full text of each OnExportLog, kept beside its "log k" entry in events, so
    // tests can compare texts while events records only the order.
    QList<QPair<int32_t, QString>> lines;

    // The lambdas hold this log's address, so the log must stay alive while the processor raises
    // signals; a connection ends when either the processor or context is destroyed.
    void attach(DataProcessor& p, QObject* context) {
        QObject::connect(&p, &DataProcessor::OnProgressStart, context,
                         [this](const QString& t) { events << QStringLiteral("start ") + t; });
        QObject::connect(&p, &DataProcessor::OnProgressChange, context,
                         [this](double r) { events << QStringLiteral("change %1").arg(r); });
        QObject::connect(&p, &DataProcessor::OnProgressStop, context, [this] { events << QStringLiteral("stop"); });
        QObject::connect(&p, &DataProcessor::OnExportLog, context, [this](int32_t k, const QString& m) {
            events << QStringLiteral("log %1").arg(k);
            lines.append({k, m});
        });
        QObject::connect(&p, &DataProcessor::OnSetExportFolder, context,
                         [this](const QString& f) { events << QStringLiteral("folder ") + f; });
        QObject::connect(&p, &DataProcessor::OnAddExportedFile, context,
                         [this](const QString&) { events << QStringLiteral("file"); });
        QObject::connect(&p, &DataProcessor::OnErrorsChanged, context,
                         [this] { events << QStringLiteral("errors changed"); });
    }
    // Matches by prefix, so "start " counts every progress start and "log" counts every log line
    // whatever its kind.
    int count(const QString& prefix) const {
        return int(std::count_if(events.begin(), events.end(), [&](const QString& e) { return e.startsWith(prefix); }));
    }
    // Returns the first entry at or after from that starts with prefix, or -1; eventOrder passes
    // the previous find as from so each search moves forward.
    int indexOf(const QString& prefix, int from = 0) const {
        for (int i = from; i < events.size(); ++i)
            if (events[i].startsWith(prefix)) return i;
        return -1;
    }
};

}  // namespace

// t is reset by init before each test function, and folder is recomputed there, so no test sees
// another's table or export folder.
class TestExportRun : public QObject {
    Q_OBJECT
    RawTable t;
    QString folder;

    // checkBefore goes to CheckBeforeExport; the rows below use 0 for no check, 1 to log and go
    // on, 2 to ask and 3 to stop. Any non-zero checkXsd adds the schema check after the file is
    // written.
    ExportOptions Options(int checkBefore, int checkXsd = 0) const {
        ExportOptions o;
        o.ExportFolder = folder;
        o.CheckBeforeExport = checkBefore;
        o.CheckByXsd = checkXsd;
        return o;
    }

private slots:
    // Runs once for all test functions: init does not reset the dictionaries, the saved taxpayer
    // or the schema path.
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        mxUtils::SaveOrgData(SampleTaxpayer(2023));
        mxSchemaCheck::SetSchemaPath(QStringLiteral(VELMORA_SOURCE_DIR "/data/schema/UT_UVKNRSD_1_531_00_05_01_04.xsd"));
    }

    // A one-row table whose row lacks most required values, so every check finds errors.
    void init() {
        t.Initialize();
        t.AddNewLines(1);
        t.SetCell(1, 1, QStringLiteral("1"));
        // The folder is named after the current test function, so each test writes into its own
        // folder under the sandbox.
        folder = QDir(testsupport::SandboxDir()).filePath(QStringLiteral("Выгрузка/%1").arg(QTest::currentTestFunction()));
        // Removed first so a folder left by an earlier run cannot hide a run that never creates
        // it; the stopping rows of policies check that it does not exist.
        QDir(folder).removeRecursively();
        // Cleared so shown.size() counts only the dialogs of this test.
        testsupport::Ui().shown.clear();
    }

    // answer 0 queues no dialog answer; a null line means no finding line is expected; goesOn says
    // whether the file is written.
    void policies_data() {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("log and go on") << 1 << 0
                                       << " Согласно выбранным настройкам, формирование файла XML продолжено несмотря на ошибки."
                                       << true;
        QTest::newRow("ask, yes") << 2 << int(MsgAnswer::Yes)
                                  << " Формирование файла XML продолжено несмотря на ошибки." << true;
        QTest::newRow("ask, no") << 2 << int(MsgAnswer::No) << " Формирование файла XML остановлено." << false;
        QTest::newRow("stop") << 3 << 0 << " Согласно выбранным настройкам, формирование файла XML остановлено."
                              << false;
        // A policy the processor does not know still runs the check and logs the blank line, but
        // logs no finding line and writes the file.
        QTest::newRow("other value") << 7 << 0 << QString() << true;
    }
    void policies() {
        QFETCH(int, policy);
        QFETCH(int, answer);
        QFETCH(QString, line);
        QFETCH(bool, goesOn);
        // The answer is queued before the run so the question dialog raised during the check takes
        // it.
        if (answer) testsupport::Ui().pushAnswer(MsgAnswer(answer));
        DataProcessor p;
        p.Table = &t;
        EventLog log;
        log.attach(p, this);
        p.ExportToXml(Options(policy));

        // Every row runs the check, so the findings stay in the table's error storage even when
        // the file is written.
        QVERIFY(t.errStorage()->HasAnyErrors());
        if (answer) {
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Question);
            QCOMPARE(testsupport::Ui().shown[0].buttons, MsgButtons::YesNo);
            QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Формирование файла XML"));
            QCOMPARE(testsupport::Ui().shown[0].text, kFound + QStringLiteral("\r\n\r\nПродолжать формирование?"));
        }
        QList<QPair<int32_t, QString>> expected;
        // The finding line is kind 2: kFound, then the row's tail, then kCrLf.
        if (!line.isNull()) expected.append({2, kFound + line + kCrLf});
        // A run that goes on logs the kind-0 blank line next; a stopped run does not.
        if (goesOn) expected.append({0, kCrLf});
        // Only the leading lines are compared, because the writer's own lines follow them.
        QCOMPARE(log.lines.mid(0, expected.size()), expected);
        // "start Формирование" matches only the writing phase; the check phase starts with a
        // different title (see eventOrder), so a stopped run counts 0 here.
        QCOMPARE(log.count(QStringLiteral("start Формирование")), goesOn ? 1 : 0);
        QCOMPARE(log.count(QStringLiteral("file")), goesOn ? 1 : 0);
        if (!goesOn) {
            // A stopped run logs just its finding line, names no file and never creates the export
            // folder.
            QCOMPARE(log.lines.size(), 1);
            QVERIFY(p.ExportedFiles.isEmpty());
            QVERIFY(!QDir(folder).exists());
        } else {
            QCOMPARE(p.ExportedFiles.size(), 1);
            QVERIFY(QFile::exists(p.ExportedFiles[0]));
        }
        // fSuppressLog is false after every row's run.
        QVERIFY(!p.fSuppressLog);
    }

    // A check that finds nothing leaves one blank line before the writer's lines; the file written
    // from a clean table passes the schema check.
    void cleanCheck() {
        // Keys are column numbers of row 1; the values fill the row so that the check finds
        // nothing, and columns not listed stay empty.
        const std::map<int, QString> cells = {
            {1, "1"}, {2, "1"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"},
            {11, "0"}, {12, "1"}, {13, "001"}, {14, "002"}, {15, "1"}, {16, "цена"}, {17, "1"}, {19, "03"},
            {21, "1"}, {22, "0"}, {23, "1"}, {24, "0"}, {25, "1"}, {26, "0"}, {27, "1"}, {28, "0"}, {29, "1"},
            {30, "2"}, {32, "1500000"}, {33, "700"}, {34, "0"}, {36, "2"}, {37, "Монтаж"}, {40, "46.90"},
            {49, "643"}, {50, "77"}, {51, "Москва"}, {41, "1"}, {42, "Д-1"}, {43, "15.01.2023"}, {54, "796"},
            {55, "3"}, {56, "500000"}, {57, "1500000"}, {58, "20.02.2023"}, {59, "1"}, {60, "643"},
            {61, "АО Вектор"}, {62, "7702000002"}, {63, "770201001"}};
        for (const auto& [col, text] : cells) t.SetCell(1, col, text);
        DataProcessor p;
        p.Table = &t;
        EventLog log;
        log.attach(p, this);
        // Policy 3 stops only on errors, so a clean table is still written; the second argument
        // turns on the schema check.
        p.ExportToXml(Options(3, 1));
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        // The kind-4 "no errors found" line stands second to last, which is where the schema
        // check's result appears when the written file passes.
        QCOMPARE(log.lines.at(log.lines.size() - 2),
                 qMakePair(int32_t(4), QStringLiteral("Ошибок не найдено.\r\n")));
        QVERIFY(log.lines.size() >= 2);
        // The clean check still logs its kind-0 blank line first, and the next line is the
        // writer's, not a second blank line.
        QCOMPARE(log.lines[0], qMakePair(int32_t(0), kCrLf));
        QVERIFY(log.lines[1].second != kCrLf);
        QCOMPARE(p.ExportedFiles.size(), 1);
    }

    // Without the check nothing checks, and no blank line comes before the writer's line.
    void noCheck() {
        DataProcessor p;
        p.Table = &t;
        EventLog log;
        log.attach(p, this);
        p.ExportToXml(Options(0));
        // With policy 0 the only progress phase is the writing one, so exactly one start is
        // raised.
        QCOMPARE(log.count(QStringLiteral("start ")), 1);
        QCOMPARE(log.events.first(), QStringLiteral("start Формирование файла XML..."));
        // Without a check the error storage is never touched, so no "errors changed" is raised.
        QCOMPARE(log.count(QStringLiteral("errors changed")), 0);
        QVERIFY(!log.lines.isEmpty());
        QVERIFY(log.lines.first().second != kCrLf);
        // Without a schema check the writer's line is the last one.
        QCOMPARE(log.events.at(log.events.size() - 3), QStringLiteral("log %1").arg(log.lines.last().first));
        // Two events follow the writer's last log line, and the run ends with stop.
        QCOMPARE(log.events.last(), QStringLiteral("stop"));
    }

    void folderCannotBeHad_data() {
        QTest::addColumn<QString>("exportFolder");
        QTest::addColumn<QString>("warning");
        // A folder made only of blanks counts as not given and gets a fixed warning text.
        QTest::newRow("blanks") << "   " << "Папка выгрузки не указана.";
        // A path under /dev/null cannot be created; the warning's wording comes from the failure,
        // so that row only checks that the text is not empty.
        QTest::newRow("under a file") << "/dev/null/Выгрузка" << QString();
    }
    void folderCannotBeHad() {
        QFETCH(QString, exportFolder);
        QFETCH(QString, warning);
        DataProcessor p;
        p.Table = &t;
        // Filled beforehand to show that a run refused for its folder leaves the earlier list as
        // it was.
        p.ExportedFiles = QStringList{QStringLiteral("/earlier.xml")};
        EventLog log;
        log.attach(p, this);
        ExportOptions o = Options(0);
        o.ExportFolder = exportFolder;
        p.ExportToXml(o);
        // Only the progress start and stop are raised: no log line, no folder announcement and no
        // file.
        QCOMPARE(log.events, (QStringList{QStringLiteral("start Формирование файла XML..."), QStringLiteral("stop")}));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Формирование файла XML"));
        if (!warning.isEmpty()) QCOMPARE(testsupport::Ui().shown[0].text, warning);
        else QVERIFY(!testsupport::Ui().shown[0].text.isEmpty());
        QCOMPARE(p.ExportedFiles, QStringList{QStringLiteral("/earlier.xml")});
    }

    // The folder the export makes is one its user can enter and write under any mask (the group's
    // and others' bits follow the mask), so the notification is written into it.
    void madeFolderTakesTheFileUnderAnyMask_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("0177") << 0177;
        QTest::newRow("0277") << 0277;
        QTest::newRow("0777") << 0777;
        QTest::newRow("0022") << 0022;
    }
    void madeFolderTakesTheFileUnderAnyMask() {
        QFETCH(int, mask);
        const QString made = folder + QStringLiteral("/новая");
        // The body runs as an ordinary user, where the folder's permission bits take effect; its
        // result is checked at the end of the test.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            // Sets the process umask for the body's scope only.
            const testsupport::ScopedMask scoped(mask);
            DataProcessor p;
            p.Table = &t;
            ExportOptions o = Options(0);
            o.ExportFolder = made;
            p.ExportToXml(o);
            QCOMPARE(testsupport::Ui().shown.size(), 0);
            QCOMPARE(p.ExportedFiles.size(), 1);
            // The owner always gets 0700; group and others keep what the mask allows. For mask
            // 0022 that is 0700 | (0077 & 0755) = 0755; for 0277 it is 0700, so the owner keeps
            // write access the mask would remove.
            QCOMPARE(testsupport::FileBits(made), 0700 | (0077 & ~mask));
            QVERIFY(testsupport::FileBits(p.ExportedFiles[0]) >= 0);
        });
        QVERIFY(passed);
    }

    // A suppressed run raises progress only; the next run of the same processor logs again.
    void suppressedLog() {
        DataProcessor p;
        p.Table = &t;
        EventLog log;
        log.attach(p, this);
        // Policy 1 with the schema check would log in both phases, so suppression has lines from
        // each of them to remove.
        ExportOptions o = Options(1, 1);
        o.SuppressLog = true;
        p.ExportToXml(o);
        QCOMPARE(log.count(QStringLiteral("log")), 0);
        QCOMPARE(log.count(QStringLiteral("folder")), 0);
        QCOMPARE(log.count(QStringLiteral("file")), 0);
        QCOMPARE(log.count(QStringLiteral("start Формирование")), 1);
        QCOMPARE(log.events.last(), QStringLiteral("stop"));
        // Suppression hides the logging only; the file is still written.
        QCOMPARE(p.ExportedFiles.size(), 1);
        // The flag is cleared when the run ends, so a later run of the same processor logs again
        // without anyone resetting it.
        QVERIFY(!p.fSuppressLog);

        // Only events is cleared; count reads events, so the lines of the first run do not matter.
        log.events.clear();
        p.ExportToXml(Options(0));
        QVERIFY(log.count(QStringLiteral("log")) > 0);
        QCOMPARE(log.count(QStringLiteral("folder")), 1);
    }

    void cleanupBeforeWriting() {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        // Of these, only UT_UVKNRSD_OLD.XML is both a notification name and directly in the
        // folder, so it is the only one the cleanup may remove.
        for (const char* name : {"a.xml", "UT_UVKNRSD_OLD.XML", "b.txt", "sub/UT_UVKNRSD_y.xml"}) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        DataProcessor p;
        p.Table = &t;
        ExportOptions o = Options(0);
        o.CleanupExportFolder = true;
        p.ExportToXml(o);
        // Cleanup comes before writing, so the new file itself is not removed.
        QCOMPARE(p.ExportedFiles.size(), 1);
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QStringList expected{QStringLiteral("a.xml"), QStringLiteral("b.txt"), QStringLiteral("sub"),
                             QFileInfo(p.ExportedFiles[0]).fileName()};
        // Both lists are sorted the same way, so only their contents are compared.
        expected.sort();
        left.sort();
        QCOMPARE(left, expected);
    }

    // The earlier notifications go only once the new one is complete: a write that fails keeps them.
    // What a killed export left half-written goes either way.
    void cleanupOnlyAfterAWholeFile() {
        QVERIFY(QDir().mkpath(folder));
        // An earlier notification, and a hidden half-written file of the kind a killed export
        // leaves, both with some content.
        for (const char* name : {"UT_UVKNRSD_OLD.XML", ".UT_UVKNRSD_KILLED.XML.Ab12Cd"}) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<Файл");
        }
        DataProcessor p;
        p.Table = &t;
        ExportOptions o = Options(0);
        o.CleanupExportFolder = true;
        QString failure;
        {
            // Only for the scope of this block, writes to paths containing "/.UT_UVKNRSD_" (the
            // leftover's name shape) fail at the final flush with ENOSPC, so the fault reaches the
            // file being written and not the earlier notification.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::ShortFinalFlush, ENOSPC,
                                             QStringLiteral("/.UT_UVKNRSD_"));
            try {
                p.ExportToXml(o);
            } catch (const ProgramError& e) {
                failure = e.description();
            }
        }
        // The failure is reported as a ProgramError whose description says the disk lacks space
        // for the file.
        QVERIFY2(failure.contains(QStringLiteral("на диске недостаточно места для файла")), qPrintable(failure));
        // QDir::Hidden lists dot files too: the hidden leftover and the failed file are both gone,
        // and the earlier notification stays.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"UT_UVKNRSD_OLD.XML"});
        // Run again without the fault: now the earlier notification goes, and only the new file is
        // left.
        p.ExportToXml(o);
        QCOMPARE(p.ExportedFiles.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(p.ExportedFiles[0]).fileName()});
    }

    // A full run with the check and the schema check, in the order the main window receives it.
    void eventOrder() {
        DataProcessor p;
        p.Table = &t;
        EventLog log;
        log.attach(p, this);
        p.ExportToXml(Options(1, 1));
        const QStringList& e = log.events;
        // The check phase opens the run, so its start is the first event.
        int i = log.indexOf(QStringLiteral("start Проверка данных..."));
        QCOMPARE(i, 0);
        i = log.indexOf(QStringLiteral("stop"), i);
        QVERIFY(i > 0);
        // Order after the check's stop: errors changed, the kind-2 finding line, the kind-0 blank
        // line, then the writing phase's start and the folder announcement.
        QCOMPARE(e.at(++i), QStringLiteral("errors changed"));
        QCOMPARE(e.at(++i), QStringLiteral("log 2"));
        QCOMPARE(e.at(++i), QStringLiteral("log 0"));
        QCOMPARE(e.at(++i), QStringLiteral("start Формирование файла XML..."));
        QCOMPARE(e.at(++i), QStringLiteral("folder ") + folder);
        // A change to 0.5 is raised during writing, before the file is added.
        const int half = log.indexOf(QStringLiteral("change 0.5"), i);
        QVERIFY(half > i);
        const int file = log.indexOf(QStringLiteral("file"), half);
        QVERIFY(file > half);
        // After the file come the writer's line, a change to 0.9, a blank line and the kind-5
        // heading of the schema check.
        QVERIFY(e.at(file + 1).startsWith(QStringLiteral("log ")));
        QCOMPARE(e.at(file + 2), QStringLiteral("change 0.9"));
        QCOMPARE(e.at(file + 3), QStringLiteral("log 0"));
        QCOMPARE(e.at(file + 4), QStringLiteral("log 5"));
        // The run ends with a change to 1 and stop; two stops in all, one for the check and one
        // for the writing.
        QCOMPARE(e.at(e.size() - 2), QStringLiteral("change 1"));
        QCOMPARE(e.last(), QStringLiteral("stop"));
        QCOMPARE(log.count(QStringLiteral("stop")), 2);
        const auto heading = std::find_if(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.first == 5; });
        QVERIFY(heading != log.lines.end());
        // The schema-check heading names the full path of the file just written and ends with a
        // colon and kCrLf.
        QCOMPARE(heading->second, QStringLiteral("Расширенная проверка по xsd-схеме файла ") + p.ExportedFiles[0] +
                              QStringLiteral(":\r\n"));
        // The schema check's output ends with a blank line.
        QCOMPARE(log.lines.last(), qMakePair(int32_t(0), kCrLf));
    }

    // The working data refused after the check before the export has marked its findings: the
    // failure tells that the table's data did not change and that its errors are the check's.
    void refusedAfterTheCheckSaysWhatStayed() {
        DataProcessor p;
        p.Table = &t;
        // The second database of the working data; making it query-only when the folder is
        // announced makes the export's writes into the working tables fail.
        dbe::Database& second = mxUtils::WDB().SecondDataBase();
        // The folder is announced right before the table is normalised into the working tables.
        QObject::connect(&p, &DataProcessor::OnSetExportFolder, this,
                         [&second] { second.Execute(QStringLiteral("PRAGMA query_only = 1")); });
        // Starts at None, so a run that throws nothing fails the comparison below.
        ProgramError::Shortage shortage = ProgramError::Shortage::None;
        QString outcome;
        try {
            p.ExportToXml(Options(1));
        } catch (const ProgramError& e) {
            shortage = e.shortage();
            outcome = e.outcome();
        }
        // Read-write is restored before any comparison, so a failing check cannot leave the shared
        // working database query-only for the following tests.
        second.Execute(QStringLiteral("PRAGMA query_only = 0"));
        // Refused writes are reported as a shortage of rights.
        QCOMPARE(int(shortage), int(ProgramError::Shortage::Rights));
        QCOMPARE(outcome, QStringLiteral("Данные таблицы не изменены; ошибки в ней отмечены по результатам проверки, "
                                         "выполненной перед формированием файла."));
        // The findings of the check made before the failure stay marked in the table.
        QVERIFY(t.errStorage()->HasAnyErrors());
    }
};

VELMORA_TEST_MAIN(TestExportRun)
#include "tst_export_run.moc"
