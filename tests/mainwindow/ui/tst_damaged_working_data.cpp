// The window over a working file with a page overwritten on the disk (no system call fails: SQLite
// finds the content wrong). Whichever command meets the damage first tells it as a damage, not as the
// program's fault: a warning under the command's name (a save's under its own), naming the file that
// is damaged and its folder, with what it did not do and what the table still allows; rows whose read
// fails in a move or a paint show as unread (grey, no typing), never as empty values, and are told
// once: by the command during which they turned grey, else by the window once no command runs, never
// by a box opened inside a paint.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/working_damage.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "printing/print_module.h"
#include "printing/recording_print_module.h"
#include "shared/mx_globals.h"
#include "damaged_page.h"
#include "progress_pumping.h"
#include "refused_writes.h"
#include "window_on_refused_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// A leaf of the table's records aParts / 4 into them (4: the last), in the rows' file or the marks'
// file.
qint64 LeafAt(bool aMarks, int aParts = 2) {
    const QList<qint64> leaves =
        testsupport::LeafPages(mxUtils::WDB().RowsDataBase(), aMarks ? QStringLiteral("second") : QStringLiteral("main"),
                               aMarks ? QStringLiteral("ErrStorage") : QStringLiteral("RawRows"));
    return leaves.isEmpty() ? 0 : leaves[std::min(leaves.size() * aParts / 4, leaves.size() - 1)];
}

QString Quoted(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

// The damaged working file aFile named, with the folder it lies in, as every box names it.
QString DamagedFileWords(const QString& aFile) {
    return QStringLiteral("файл рабочих данных программы \"%1\" повреждён.\r\nПапка рабочих данных: \"%2\"\r\n")
        .arg(aFile, QDir::toNativeSeparators(QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath()));
}

// How a command's box begins when the damage of aFile kept it from being done.
QString DamageHead(const QString& aOperation, const QString& aFile) {
    return QStringLiteral("Действие \"%1\" не выполнено: ").arg(aOperation) + DamagedFileWords(aFile);
}

// A box that tells a damage: a warning, never the program's fault with its trace.
bool ToldAsDamage(const ScriptedUiService::Shown& aBox) {
    return aBox.icon == MsgIcon::Warning && aBox.title != QStringLiteral("Сбой программы") &&
           !aBox.text.contains(QStringLiteral("[Velmora::")) && !aBox.text.contains(QStringLiteral("[SQLite]"));
}

QByteArray ReadAll(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table a damage meets: typed in the window (no file of its own), opened (saved to a file, no
// change since), or changed since it was opened.
enum TableKind { Typed, Opened, Changed };

// The lines a damage's box ends with, by what the table in front of the user still allows.
namespace said {
const QString untouched = QStringLiteral(
    "Файл, из которого таблица открыта, не затронут: после перезапуска программы его можно открыть снова.");
const QString noChanges = QStringLiteral("Несохранённых изменений в таблице нет.");
const QString typedRows = QStringLiteral(
    "У таблицы нет своего файла, а её строки хранятся только в повреждённом файле рабочих данных программы. "
    "Сохраните таблицу в файл сейчас: если её строки не прочитаются, она не сохранится, и после перезапуска "
    "программы её придётся заполнить заново.");
const QString typedLost = QStringLiteral(
    "Своего файла, из которого таблицу можно открыть снова, у неё нет: после перезапуска программы её придётся "
    "заполнить заново.");
const QString changes = QStringLiteral(
    "Изменения таблицы после её последнего открытия или сохранения хранятся только в повреждённом файле "
    "рабочих данных программы. Сохраните таблицу сейчас: если её строки не прочитаются, она не сохранится, и "
    "эти изменения будут потеряны.");
const QString changesLost = QStringLiteral(
    "Изменения таблицы после её последнего открытия или сохранения не сохранятся: её файл хранит таблицу "
    "такой, какой она была до них.");
const QString rowsWhole = QStringLiteral("Строки таблицы целы: таблицу можно сохранить.");
const QString restart = QStringLiteral("Проверить таблицу можно будет только после перезапуска программы");
const QString grey = QStringLiteral(
    "Строки таблицы не удаётся прочитать из рабочих данных программы: их ячейки показаны серыми, без значений, "
    "и таблицу нельзя сохранить, выгрузить, напечатать или скопировать.");
}  // namespace said

}  // namespace

class TestDamagedWorkingData : public QObject {
    Q_OBJECT
    refusedwindow::Fixture m_fixture;
    TableEditorFrm* w = nullptr;

    RawTable& table() { return m_fixture.Table(); }

    // The table as saved to a file of its own, unchanged since.
    void keepAsOpened() {
        const QString own = testsupport::SandboxDir() + QStringLiteral("/own.csv");
        QString message;
        QVERIFY2(table().SaveToFile(own, message), qPrintable(message));
        table().FileName = own;
        table().SetModified(false);
    }
    // The fixture's table for aAction, opened from a file of its own.
    void resetOpened(const QString& aAction) {
        m_fixture.Reset(aAction);
        keepAsOpened();
    }
    // The check's table as aKind has it, with aRows rows more typed (or pasted) into the window, each
    // with a deal number and a text of aRepeats pieces.
    void resetAs(TableKind aKind, int aRows, int aRepeats) {
        // A typed table has no file; an opened one has, and a changed one was changed since.
        if (aKind == Typed) {
            m_fixture.Reset(QStringLiteral("check_data"));
            table().FileName.clear();
        } else {
            resetOpened(QStringLiteral("check_data"));
        }
        {
            TableBatch batch(table());
            const int first = table().RowsCount() + 1;
            table().AddNewLines(aRows);
            for (int r = first; r <= table().RowsCount(); ++r) {
                table().SetCell(r, 1, QString::number(r));
                table().SetCell(r, 37, QStringLiteral("строка %1 ").arg(r).repeated(aRepeats));
            }
            batch.Commit();
        }
        if (aKind == Opened) keepAsOpened();
        QCOMPARE(table().FileName.isEmpty(), aKind == Typed);
        QCOMPARE(table().Modified(), aKind != Opened);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_fixture.Start());
        w = &m_fixture.Window();
        // Commands meet the damage with the window's events run inside them, as a long command's
        // progress runs them, not only where the machine's clock happens to let it.
        testsupport::SetPumping(*w, testsupport::Pumping::AtEveryChange);
    }
    void cleanupTestCase() { m_fixture.Stop(); }
    void cleanup() {
        // The page is back, and no copy of the damaged one stays in the cache: the window reads what
        // the files hold again.
        m_fixture.CutPageCache(true);
        m_fixture.CutPageCache(false);
        w->ReadUnreadData();
        QVERIFY(!table().RowsUnread());
        QVERIFY(!table().errStorage()->IsStale());
        testsupport::Ui().shown.clear();
        testsupport::SetPumping(*w, testsupport::Pumping::AtEveryChange);
    }

    // The command's one box tells the damage under the command's name, and it names the file that is
    // damaged, not the other one of the connection.
    void commandNamesTheDamagedFile_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("marks");
        for (const auto& [action, operation] : {std::pair{"delete_sel_lines", "Удалить выделенные строки"},
                                                std::pair{"check_data", "Проверить данные"}})
            for (const bool marks : {true, false})
                QTest::addRow("%s, %s file", action, marks ? "marks'" : "rows'")
                    << QString::fromLatin1(action) << QString::fromUtf8(operation) << marks;
    }
    void commandNamesTheDamagedFile() {
        QFETCH(QString, action);
        QFETCH(QString, operation);
        QFETCH(bool, marks);
        resetOpened(action);
        const WorkingDataBase& wdb = mxUtils::WDB();
        const QString damaged = marks ? WorkingDataBase::kSecondFileName : WorkingDataBase::kRowsFileName;
        const QString whole = marks ? WorkingDataBase::kRowsFileName : WorkingDataBase::kSecondFileName;
        const testsupport::DamagedPage page(marks ? wdb.SecondDataBasePath() : wdb.RowsDataBasePath(), LeafAt(marks));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        tablecommands::Run(*w, action);
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(ToldAsDamage(shown.front()), qPrintable(shown.front().title + ": " + shown.front().text));
        QCOMPARE(shown.front().title, operation);
        QVERIFY2(shown.front().text.startsWith(DamageHead(operation, damaged)) && !shown.front().text.contains(Quoted(whole)),
                 qPrintable(shown.front().text));
        QVERIFY2(shown.front().text.count(mWorkingDamage::UntouchedSourceText()) == 1, qPrintable(shown.front().text));
        // What the window shows after the box is what the table holds.
        QCOMPARE(w->Grid()->model()->rowCount(), table().RowsCount());
        QCOMPARE(w->theStatusBar->theTextTotal->text(), QStringLiteral("Всего строк: %1").arg(table().RowsCount()));
    }

    // A command meeting a damaged page: one box, a warning that names the damaged file and its
    // folder, what the command left undone and only what is true of the table in front of the user,
    // by which file is damaged (the rows', or the marks' alone, which leaves the rows whole and a
    // check waiting for a restart), whether the table has a file of its own and whether it holds
    // changes not saved; the same words whichever command meets the damage first. A save tells it as
    // the save refused after an earlier command met the damage does, under its own title. What the
    // box says of a save holds: a save then writes every row, or is refused and writes nothing. The
    // rows' file is damaged a quarter into the rows (the check meets it before its findings reach
    // their limit). While the connection holds the rows in its cache only what reads beside it (the
    // check, the export) meets the page, and a save may still write them whole; when it does not, the
    // rows' list does not read either, and they show unread. "close" is the close question's save,
    // answered "Да"; "open, save" a save after an open that failed on the damage; "check, save" a save
    // after a check that stopped at its limit of findings before the damaged page (the table's last).
    void commandSaysWhatTheDamageLeft_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<bool>("cut");           // the files' pages not in the connection's cache
        QTest::addColumn<int>("savable");        // 1: a save writes every row, 0: none, -1: either
        QTest::addColumn<QStringList>("lines");  // the box's last lines, in order
        using namespace said;
        const QString check = QStringLiteral("Проверить данные");
        const QString save = QStringLiteral("Сохранить");
        const QString export_ = QStringLiteral("Сформировать файл XML");
        // A check lets the connection's cache go when it ends: its rows are read from the file then.
        QTest::newRow("typed, check") << "check_data" << check << int(Typed) << false << false << 0
                                      << QStringList{grey, typedLost};
        QTest::newRow("opened, check") << "check_data" << check << int(Opened) << false << false << 0
                                       << QStringList{grey, noChanges, untouched};
        QTest::newRow("changed, check") << "check_data" << check << int(Changed) << false << false << 0
                                        << QStringList{grey, changesLost, untouched};
        QTest::newRow("typed, export") << "export_xml" << export_ << int(Typed) << false << false << 1
                                       << QStringList{typedRows};
        QTest::newRow("opened, export") << "export_xml" << export_ << int(Opened) << false << false << 1
                                        << QStringList{noChanges, untouched};
        QTest::newRow("changed, export") << "export_xml" << export_ << int(Changed) << false << false << 1
                                         << QStringList{changes, untouched};
        QTest::newRow("typed, save as") << "file_save_as" << "Сохранить как" << int(Typed) << false << true << 0
                                        << QStringList{grey, typedLost};
        QTest::newRow("changed, the close question's save")
            << "close" << save << int(Changed) << false << true << 0 << QStringList{grey, changesLost, untouched};
        QTest::newRow("opened, save after a failed open")
            << "open, save" << save << int(Opened) << false << true << 0 << QStringList{noChanges, untouched};
        QTest::newRow("changed, save after a failed open")
            << "open, save" << save << int(Changed) << false << true << 0 << QStringList{changesLost, untouched};
        // The first to meet the damage: the pages are read from the file.
        QTest::newRow("changed, save after a check stopped before the damage")
            << "check, save" << save << int(Changed) << false << true << 0 << QStringList{grey, changesLost, untouched};
        QTest::newRow("typed, save after a check stopped before the damage")
            << "check, save" << save << int(Typed) << false << true << 0 << QStringList{grey, typedLost};
        QTest::newRow("changed, save as a workbook") << "save as workbook" << "Сохранить как" << int(Changed) << false
                                                     << true << 0 << QStringList{grey, changesLost, untouched};
        QTest::newRow("changed, print") << "print_doc" << "Печать" << int(Changed) << false << true << 0
                                        << QStringList{grey, changesLost, untouched};
        QTest::newRow("changed, union") << "union_deals" << "Объединить одинаковые предметы сделок" << int(Changed)
                                        << false << true << 0 << QStringList{grey, changesLost, untouched};
        QTest::newRow("changed, sums")
            << "summ_by_deal" << "Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером"
            << int(Changed) << false << true << 0 << QStringList{grey, changesLost, untouched};
        QTest::newRow("changed, copy") << "cb_copy" << "Копировать" << int(Changed) << false << true << 0
                                       << QStringList{grey, changesLost, untouched};
        QTest::newRow("marks' file, typed")
            << "check_data" << check << int(Typed) << true << true << 1
            << QStringList{rowsWhole,
                           restart + QStringLiteral(": сохраните её в файл, перезапустите программу и откройте этот файл.")};
        QTest::newRow("marks' file, opened") << "check_data" << check << int(Opened) << true << true << 1
                                             << QStringList{rowsWhole, untouched, restart + QLatin1Char('.')};
        QTest::newRow("marks' file, changed")
            << "check_data" << check << int(Changed) << true << true << 1
            << QStringList{rowsWhole, untouched,
                           restart + QStringLiteral(": сохраните её, перезапустите программу и откройте её файл снова.")};
    }
    void commandSaysWhatTheDamageLeft() {
        QFETCH(QString, action);
        QFETCH(QString, operation);
        QFETCH(int, kind);
        QFETCH(bool, marks);
        QFETCH(bool, cut);
        QFETCH(int, savable);
        QFETCH(QStringList, lines);
        // Rows enough for the check and the export to read them beside the connection; for a check
        // that stops at its limit of findings, rows enough after the place where it stops.
        const bool checkFirst = action == QLatin1String("check, save");
        resetAs(TableKind(kind), checkFirst ? 6000 : 3000, 8);
        const int rows = table().RowsCount();
        const QByteArray own = ReadAll(table().FileName);
        const testsupport::DamagedPage page(marks ? mxUtils::WDB().SecondDataBasePath() : mxUtils::WDB().RowsDataBasePath(),
                                            LeafAt(marks, checkFirst ? 4 : marks ? 2 : 1));
        QVERIFY(page.Done());
        const QString saved = testsupport::SandboxDir() + QStringLiteral("/saved-as.csv");
        const QString workbook = testsupport::SandboxDir() + QStringLiteral("/saved-as.xlsx");
        QFile::remove(saved);
        QFile::remove(workbook);
        if (cut) m_fixture.CutPageCache(true);
        int boxes = 1;
        // The file a save writes: the table's own, else the one its dialog is given.
        QString target = table().FileName;
        if (action == QLatin1String("file_save_as") || action == QLatin1String("save as workbook") ||
            (checkFirst && target.isEmpty())) {
            target = action == QLatin1String("save as workbook") ? workbook : saved;
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({target}, 1));
        }
        if (action == QLatin1String("file_save_as") || action == QLatin1String("save as workbook")) {
            tablecommands::Run(*w, QStringLiteral("file_save_as"));
        } else if (action == QLatin1String("close")) {
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
            boxes = 2;  // the question, then what became of its save
        } else if (action == QLatin1String("open, save")) {
            tablecommands::Run(*w, QStringLiteral("file_open"));
            tablecommands::Run(*w, QStringLiteral("file_save"));
            boxes = 3;  // the question to replace the rows, the open's box, the save's
        } else if (checkFirst) {
            tablecommands::Run(*w, QStringLiteral("check_data"));
            QCoreApplication::processEvents();
            // The check stopped at its limit and never met the damage: the save is the first.
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QVERIFY2(testsupport::Ui().shown.front().text.contains(QStringLiteral("превысило 10 000")),
                     qPrintable(testsupport::Ui().shown.front().text));
            QVERIFY(!table().RowsUnread());
            tablecommands::Run(*w, QStringLiteral("file_save"));
            boxes = 2;  // the check's limit, the save's
        } else if (action == QLatin1String("print_doc")) {
            // A module and its page template: the print gets as far as its export.
            const QString templates = testsupport::SandboxDir() + QStringLiteral("/templates");
            QDir().mkpath(templates);
            QFile(templates + QLatin1Char('/') + mxPrintModule::kTemplateFileName).open(QIODevice::WriteOnly);
            mxPrintModule::SetTemplatesFolder(templates);
            const auto printed = std::make_shared<PrintCallLog>();
            const mxPrintModule::Registration before = mxPrintModule::Register({RecordingPrintModule::FactoryFor(printed), [] {}});
            tablecommands::Run(*w, action);
            mxPrintModule::Register(before);
            QVERIFY2(!printed->calls.join(QLatin1Char(' ')).contains(QStringLiteral("Print")),
                     qPrintable(printed->calls.join(QLatin1Char(' '))));
        } else {
            // The copy takes every row.
            if (action == QLatin1String("cb_copy")) w->Grid()->Selection().SetRowSelectionRange(1, rows, true);
            tablecommands::Run(*w, action);
        }
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), boxes);
        const QString text = shown.back().text;
        const QString damaged = marks ? WorkingDataBase::kSecondFileName : WorkingDataBase::kRowsFileName;
        QVERIFY2(ToldAsDamage(shown.back()), qPrintable(shown.back().title + ": " + text));
        if (operation == QStringLiteral("Сохранить") || operation == QStringLiteral("Сохранить как")) {
            // A save is refused before it writes, and says why and what is left, as after any
            // command that met the damage before it.
            QCOMPARE(shown.back().title, QStringLiteral("Сохранить файл"));
            QVERIFY2(text.startsWith(QStringLiteral("Таблица не сохранена, файл \"%1\" не изменён.\r\n\r\nСтроки таблицы после "
                                                    "сбоя не удалось прочитать из рабочих данных программы: ")
                                         .arg(target) +
                                     DamagedFileWords(damaged)),
                     qPrintable(text));
        } else {
            QCOMPARE(shown.back().title, operation);
            QVERIFY2(text.startsWith(DamageHead(operation, damaged)), qPrintable(text));
        }
        // Every line that is true of this table, and no other.
        QVERIFY2(text.endsWith(QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"))), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("диск")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Файл, из которого таблица открыта")), kind == Typed ? 0 : 1);
        QVERIFY(!QFileInfo::exists(saved));
        QVERIFY(!QFileInfo::exists(workbook));
        QCOMPARE(table().RowsCount(), rows);
        // The table's own file is as it was.
        QCOMPARE(ReadAll(table().FileName), own);
        // Told once: the window does not tell the rows that turned grey again.
        w->ReadUnreadData();
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));

        // What the box said of a save holds.
        if (savable < 0) return;
        QString message;
        QCOMPARE(table().SaveToFile(saved, message), savable == 1);
        QCOMPARE(QFileInfo::exists(saved), savable == 1);
        if (savable == 1) QCOMPARE(ReadAll(saved).count('\n'), rows);
    }

    // A check over rows the connection still holds in its cache while the page of the file under them
    // is damaged (the table's root page overwritten, as a stray write over the file's second page
    // leaves it): the check reads every row from the cache, but the file no longer gives them. It
    // claims no result over rows that cannot be read: its one box tells the damage with the rows shown
    // unread and what the table still allows, its findings are not kept, and the window's own reading
    // after it (a paint, the retry timer) tells nothing more. So also where the check's progress ran
    // the window's events (paints, whose reads keep pages of the cache in use) on the way.
    void checkOverCachedPagesTellsTheDamage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");  // the box's last lines, in order
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pumping");
        using namespace said;
        for (const auto pumping : {testsupport::Pumping::Never, testsupport::Pumping::AtEveryChange}) {
            const char* events = pumping == testsupport::Pumping::Never ? "no events run" : "events run";
            // Few rows are read through the connection; many by readers aside, from the file.
            QTest::addRow("typed, %s", events) << int(Typed) << QStringList{grey, typedLost} << 120 << int(pumping);
            QTest::addRow("opened, %s", events)
                << int(Opened) << QStringList{grey, noChanges, untouched} << 120 << int(pumping);
            QTest::addRow("changed, %s", events)
                << int(Changed) << QStringList{grey, changesLost, untouched} << 120 << int(pumping);
            QTest::addRow("changed, read aside, %s", events)
                << int(Changed) << QStringList{grey, changesLost, untouched} << 2500 << int(pumping);
        }
    }
    void checkOverCachedPagesTellsTheDamage() {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        QFETCH(int, rows);
        QFETCH(int, pumping);
        testsupport::SetPumping(*w, testsupport::Pumping(pumping));
        resetAs(TableKind(kind), rows, 60);
        rows = table().RowsCount();
        const int marks = table().errStorage()->ErrorsCount();
        const QByteArray own = ReadAll(table().FileName);
        const testsupport::DamagedPage page(
            mxUtils::WDB().RowsDataBasePath(),
            testsupport::RootPage(mxUtils::WDB().RowsDataBase(), QStringLiteral("main"), QStringLiteral("RawRows")));
        QVERIFY(page.Done());
        // The cache hides the damage: the rows still read.
        QVERIFY(table().GetCell(rows - 1, 37).startsWith(QStringLiteral("строка %1 ").arg(rows - 1)));

        tablecommands::Run(*w, QStringLiteral("check_data"));
        QCoreApplication::processEvents();
        // The window reads the rows again behind the box: a paint, then its retry.
        w->Grid()->grab();
        QCoreApplication::processEvents();
        w->ReadUnreadData();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        const QString text = shown.front().text;
        QVERIFY2(ToldAsDamage(shown.front()), qPrintable(shown.front().title + ": " + text));
        QVERIFY2(text.startsWith(DamageHead(QStringLiteral("Проверить данные"), WorkingDataBase::kRowsFileName)),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"))), qPrintable(text));
        // What the box says of the rows is what the window shows.
        QVERIFY(table().RowsUnread());
        QVERIFY(w->Grid()->model()->index(rows - 1, 37).data(GridModel::kUnreadRole).toBool());
        QCOMPARE(table().errStorage()->ErrorsCount(), marks);
        QCOMPARE(table().RowsCount(), rows);
        QCOMPARE(ReadAll(table().FileName), own);
    }

    // Rows the disk refused to read (grey, nothing lost: they read again once it answers), then a
    // damaged marks' file met by a command: its box says of the rows only what their refusal says
    // (no save lost, no table to fill again, no save possible now), then what the marks' damage
    // leaves: the user's file untouched, a check after a restart.
    void refusedRowsWithDamagedMarks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");  // the box's last lines, in order
        using namespace said;
        QTest::newRow("typed") << int(Typed)
                               << QStringList{restart + QStringLiteral(": сохраните её в файл, перезапустите "
                                                                       "программу и откройте этот файл.")};
        QTest::newRow("opened") << int(Opened) << QStringList{untouched, restart + QLatin1Char('.')};
        QTest::newRow("changed") << int(Changed)
                                 << QStringList{untouched, restart + QStringLiteral(": сохраните её, перезапустите "
                                                                                    "программу и откройте её файл снова.")};
    }
    void refusedRowsWithDamagedMarks() {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        resetAs(TableKind(kind), 20, 8);
        const qint64 marksLeaf = LeafAt(true);
        m_fixture.CutPageCache(true);
        {
            // The disk answers again before the window's next try: the rows are still shown unread
            // when the command runs.
            const testsupport::RefusedWrites refusal(WorkingDataBase::kRowsFileName,
                                                     testsupport::RefusedWrites::Files::FileOnly, 0, -1,
                                                     testsupport::RefusedWrites::Read);
            for (const int row : {2, 3, table().RowsCount()}) {
                w->SetCurrentRow(row);
                QCoreApplication::processEvents();
            }
            QVERIFY(refusal.refused() > 0);
        }
        QVERIFY(table().RowsUnread());
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        const testsupport::DamagedPage page(mxUtils::WDB().SecondDataBasePath(), marksLeaf);
        QVERIFY(page.Done());

        tablecommands::Run(*w, QStringLiteral("workbook"));
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        const QString text = shown.front().text;
        QVERIFY2(ToldAsDamage(shown.front()) &&
                     text.contains(QStringLiteral("\" не выполнено: ") + DamagedFileWords(WorkingDataBase::kSecondFileName)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Значения не потеряны: таблица будет прочитана снова, как только диск "
                                              "ответит, а до тех пор её нельзя сохранить")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"))), qPrintable(text));
        for (const QString& untrue : {said::changesLost, said::typedLost, said::rowsWhole, said::grey})
            QVERIFY2(!text.contains(untrue), qPrintable(text));
    }

    // The marks' texts on a damaged page, asked for by a move of the cursor onto a marked row: the
    // errors pane says they cannot be read, in words that blame no disk, and no box opens; the next
    // command tells the damage.
    void damagedMarksOnAMove() {
        m_fixture.Reset(QStringLiteral("check_data"));
        w->SetSplitting(1);
        w->SetCurrentRow(2);
        const testsupport::DamagedPage page(mxUtils::WDB().SecondDataBasePath(), LeafAt(true));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        for (const int row : {1, 2, 3}) {
            w->SetCurrentRow(row);
            QCoreApplication::processEvents();
        }
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        QVERIFY(w->theErrors->ErrorsUnread());
        const QString note = w->theErrors->findChild<QLabel*>(QStringLiteral("theUnreadNote"))->text();
        QVERIFY2(note.contains(QStringLiteral("может быть повреждён")) && !note.contains(QStringLiteral("диск ")),
                 qPrintable(note));

        tablecommands::Run(*w, QStringLiteral("check_data"));
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(ToldAsDamage(shown.front()), qPrintable(shown.front().text));
        QVERIFY2(shown.front().text.startsWith(DamageHead(QStringLiteral("Проверить данные"), WorkingDataBase::kSecondFileName)),
                 qPrintable(shown.front().text));
    }

    // Rows on a damaged page, reached by moving the cursor over the table and painting it while no
    // command runs: shown as unread and closed to typing, and told once by the window, after the
    // paint (never from inside it), with what the table still allows; its retries tell nothing more.
    // The next command that needs the rows says that it was not done, and what the grid shows of them.
    void damagedRowsShowUnread() {
        resetOpened(QStringLiteral("delete_sel_lines"));
        {
            // Rows enough for many pages.
            TableBatch batch(table());
            const int first = table().RowsCount() + 1;
            table().AddNewLines(300);
            for (int r = first; r <= table().RowsCount(); ++r)
                table().SetCell(r, 37, QStringLiteral("строка %1 ").arg(r).repeated(100));
            batch.Commit();
        }
        w->RefreshVisibleCells();
        const int rows = table().RowsCount();
        const testsupport::DamagedPage page(mxUtils::WDB().RowsDataBasePath(), LeafAt(false));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        for (int r = 1; r <= rows; r += 10) {
            w->SetCurrentRow(r);
            w->SetCurrentCol(37);
            w->Grid()->grab();
            QCoreApplication::processEvents();
        }
        QVERIFY(table().RowsUnread());
        const QModelIndex cell = w->Grid()->model()->index(rows - 1, 37);
        QVERIFY(cell.data(GridModel::kUnreadRole).toBool());
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        {
            const auto told = std::exchange(testsupport::Ui().shown, {});
            QCOMPARE(told.size(), 1);
            QVERIFY2(ToldAsDamage(told.front()), qPrintable(told.front().text));
            QCOMPARE(told.front().title, mxGlobals::kProgramName);
            const QString& text = told.front().text;
            QString file = DamagedFileWords(WorkingDataBase::kRowsFileName);
            file[0] = file[0].toUpper();
            QVERIFY2(text.startsWith(file + said::grey + QStringLiteral("\r\n")) &&
                         text.endsWith(QStringLiteral("\r\n") + said::changesLost + QStringLiteral("\r\n") + said::untouched) &&
                         !text.contains(QStringLiteral("не выполнено")) && !text.contains(QStringLiteral("диск")),
                     qPrintable(text));
        }
        // Tried again on the window's timer while it stays damaged, painted again: still unread, told
        // no more.
        w->ReadUnreadData();
        w->Grid()->grab();
        QCoreApplication::processEvents();
        QVERIFY(table().RowsUnread());
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));

        tablecommands::PrepareView(*w, QStringLiteral("delete_sel_lines"));
        tablecommands::Run(*w, QStringLiteral("delete_sel_lines"));
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(ToldAsDamage(shown.front()), qPrintable(shown.front().text));
        QCOMPARE(shown.front().title, QStringLiteral("Удалить выделенные строки"));
        QVERIFY2(shown.front().text.startsWith(DamageHead(shown.front().title, WorkingDataBase::kRowsFileName)) &&
                     shown.front().text.contains(QStringLiteral("их ячейки показаны серыми")) &&
                     shown.front().text.count(mWorkingDamage::UntouchedSourceText()) == 1 &&
                     !shown.front().text.contains(QStringLiteral("диск")),
                 qPrintable(shown.front().text));
        QCOMPARE(table().RowsCount(), rows);
        QVERIFY(table().RowsUnread());
    }
};

VELMORA_TEST_MAIN(TestDamagedWorkingData)
#include "tst_damaged_working_data.moc"
