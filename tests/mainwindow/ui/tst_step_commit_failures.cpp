// Every step that changes the rows or their error marks, with one call of the working files refused
// wherever it falls in the step or its commit: a write, a failing write or a truncation of the rows'
// file, the marks' file or either journal, once or from then on (the rollback refused too), and the
// reads of the journals that put the files back. Each step ends with its full result or leaves the
// document exactly as it was, and the document is what the files hold: its rows are the records of
// the rows' file and its marks those of the marks' file, read back, and a save writes the table the
// document shows. A failure is told; a step that lasted is not told as failed.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/program_error.h"
#include "refused_writes.h"
#include "window_on_refused_writes.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>

#include <memory>

namespace {

using testsupport::RefusedWrites;

enum Role { kRowsFile, kRowsJournal, kMarksFile, kMarksJournal, kSuperJournal };
const char* const kRoles[] = {"rows' file", "rows' journal", "marks' file", "marks' journal", "super-journal"};

std::unique_ptr<RefusedWrites> Refuse(int aRole, int aSkip, int aCount, int aCall) {
    const QString file = aRole == kMarksFile || aRole == kMarksJournal ? WorkingDataBase::kSecondFileName
                                                                        : WorkingDataBase::kRowsFileName;
    const RefusedWrites::Files files = aRole == kSuperJournal                            ? RefusedWrites::Files::SuperJournal
                                       : aRole == kRowsJournal || aRole == kMarksJournal ? RefusedWrites::Files::JournalOnly
                                                                                          : RefusedWrites::Files::FileOnly;
    return std::make_unique<RefusedWrites>(file, files, aSkip, aCount, aCall);
}

// The calls of the working files a command makes, as (role, call): it writes the files it changes
// and their journals and truncates the journals at its commit; the check and the re-check change
// the marks alone. No other call comes: the super-journal lives in memory above the tests' file
// layer, the working files' layer syncs nothing, the files and their journals are made at the start
// and kept (a journal is truncated, not removed), and no commit shrinks a database file.
QList<QPair<int, int>> CallsMade(const QString& aAction) {
    const bool rows = aAction != QLatin1String("check_data") && aAction != QLatin1String("recheck");
    QList<QPair<int, int>> calls;
    for (const int file : {kRowsFile, kMarksFile}) {
        if (file == kRowsFile && !rows) continue;
        for (const int call : {RefusedWrites::Write, RefusedWrites::WriteError}) {
            calls << qMakePair(file, call);
            calls << qMakePair(file + 1, call);
        }
        calls << qMakePair(file + 1, int(RefusedWrites::Truncate));
    }
    return calls;
}

QString RecordsDiffer(RawTable& t) {
    QHash<int32_t, QStringList> records;
    for (auto rs = mxUtils::WDB().RowsDataBase().OpenSelect(QStringLiteral("SELECT * FROM RawRows")); !rs->Eof();
         rs->MoveNext()) {
        QStringList cells;
        for (int c = 1; c <= RawRow::kColsCount; ++c) cells << rs->GetText(QStringLiteral("F%1").arg(c));
        records.insert(int32_t(rs->GetValue(QStringLiteral("ID")).number()), cells);
    }
    if (records.size() != t.RowsCount())
        return QStringLiteral("%1 records for %2 rows").arg(records.size()).arg(t.RowsCount());
    RawRow row;
    for (int r = 1; r <= t.RowsCount(); ++r) {
        const auto it = records.constFind(t.RowNumToRowID(r));
        if (it == records.constEnd()) return QStringLiteral("row %1 has no record").arg(r);
        QStringList cells;
        if (t.GetRow(r, row))
            for (int c = 1; c <= RawRow::kColsCount; ++c) cells << row.Cell(c);
        if (cells != *it) return QStringLiteral("row %1 differs from its record").arg(r);
    }
    ErrStorage& marks = *t.errStorage();
    int count = 0;
    QSet<int32_t> marked;
    for (auto rs = mxUtils::WDB().SecondDataBase().OpenSelect(QStringLiteral("SELECT SrcType, RowID, ColNum FROM ErrStorage"));
         !rs->Eof(); rs->MoveNext()) {
        ++count;
        const int32_t src = int32_t(rs->GetValue(0).number()), id = int32_t(rs->GetValue(1).number());
        if (src == ErrStorage::kCellError && !marks.CellHasErrors(id, int32_t(rs->GetValue(2).number())))
            return QStringLiteral("a cell mark of record %1 is not shown").arg(id);
        if (src != ErrStorage::kTableError) marked.insert(id);
    }
    if (count != marks.ErrorsCount()) return QStringLiteral("%1 marks stored, %2 counted").arg(count).arg(marks.ErrorsCount());
    for (int r = 1; r <= t.RowsCount(); ++r)
        if (marks.RowHasErrors(t.RowNumToRowID(r)) != marked.contains(t.RowNumToRowID(r)))
            return QStringLiteral("row %1 is marked otherwise than stored").arg(r);
    return QString();
}

// Why the working files cannot be read; empty when both can.
QString FilesUnread() {
    try {
        mxUtils::WDB().RowsDataBase().OpenSelect(QStringLiteral("SELECT count(*) FROM RawRows"))->GetValue(0);
        mxUtils::WDB().SecondDataBase().OpenSelect(QStringLiteral("SELECT count(*) FROM ErrStorage"))->GetValue(0);
    } catch (const ProgramError& e) {
        return QStringLiteral("the files cannot be read: ") + e.description();
    }
    return QString();
}

// Where the document and its files differ: the records of the rows' file against the rows (their
// identifiers and cells), the marks' file against the marks the grid paints and their count. Empty
// when they agree.
QString FilesDiffer(RawTable& t) {
    try {
        return RecordsDiffer(t);
    } catch (const ProgramError& e) {
        return QStringLiteral("the files cannot be read: ") + e.description();
    }
}

// The document's state, and the table file a save of it writes.
struct Outcome {
    QStringList state;
    QByteArray saved;
    bool operator==(const Outcome& o) const { return state == o.state && saved == o.saved; }
};

}  // namespace

class TestStepCommitFailures : public QObject {
    Q_OBJECT
    refusedwindow::Fixture m_fixture;
    // Per command: the document before it and after it ran with every call going through.
    QHash<QString, std::pair<Outcome, Outcome>> m_reference;

    TableEditorFrm& window() { return m_fixture.Window(); }
    RawTable& table() { return m_fixture.Table(); }

    Outcome outcome() {
        const QString path = testsupport::SandboxDir() + QStringLiteral("/saved.csv");
        QFile::remove(path);
        QString message;
        if (!table().SaveToFile(path, message)) return {{QStringLiteral("not saved: ") + message}, {}};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {{QStringLiteral("saved file unreadable")}, {}};
        return {bulkedit::DocumentState(table()), file.readAll()};
    }

    void reset(const QString& aAction) { m_fixture.Reset(aAction); }

    const std::pair<Outcome, Outcome>& reference(const QString& aAction) {
        if (!m_reference.contains(aAction)) {
            reset(aAction);
            const Outcome before = outcome();
            tablecommands::Run(window(), aAction);
            QCoreApplication::processEvents();
            const Outcome after = outcome();
            m_reference.insert(aAction, {before, after});
        }
        return m_reference[aAction];
    }

    // Per command, each call it makes of the working files (CallsMade), refused once and, for writes,
    // from then on; and, where it changes both files, a write of either refused at its commit with
    // the reads of both journals refused from then on, so that the undoing fails and leaves the
    // journals to be played back at the files' next use.
    static void addRows(std::initializer_list<const char*> aActions) {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("journalsUnread");  // every read of both journals refused as well
        for (const char* action : aActions) {
            const QString name = QString::fromLatin1(action);
            for (const auto& [role, call] : CallsMade(name)) {
                const char* what = CallName(call);
                QTest::addRow("%s, %s: %s refused once", action, kRoles[role], what) << name << role << call << 1 << false;
                // Refused from then on, the rollback's writes too, as a disk that has filled up.
                if (call == RefusedWrites::Write)
                    QTest::addRow("%s, %s: every %s refused", action, kRoles[role], what)
                        << name << role << call << -1 << false;
            }
            // A commit over both files: the journals name their super-journal.
            if (!CallsMade(name).contains(qMakePair(int(kRowsFile), int(RefusedWrites::Write)))) continue;
            for (const int file : {kRowsFile, kMarksFile})
                QTest::addRow("%s, %s: write refused, then the journals' reads", action, kRoles[file])
                    << name << file << int(RefusedWrites::Write) << 1 << true;
        }
    }

    static const char* CallName(int aCall) {
        for (const auto& [call, name] : RefusedWrites::Calls())
            if (call == aCall) return name;
        return "call";
    }

    // The command, with the chosen call refused at each place it comes in turn.
    void stepEndsWholeOrAsBefore() {
        QFETCH(QString, action);
        QFETCH(int, role);
        QFETCH(int, call);
        QFETCH(int, count);
        QFETCH(bool, journalsUnread);
        const auto [before, after] = reference(action);
        QVERIFY(before.state != after.state);
        for (int skip = 0;; ++skip) {
            reset(action);
            int seen = 0, refused = 0, readsRefused = 0;
            {
                const auto refusal = Refuse(role, skip, count, call);
                std::unique_ptr<RefusedWrites> journalReads[2];
                if (journalsUnread)
                    for (const int journal : {0, 1})
                        journalReads[journal] = Refuse(journal ? kMarksJournal : kRowsJournal, 0, -1, RefusedWrites::Read);
                tablecommands::Run(window(), action);
                // An edit's re-check that the disk refused is tried again by a timer, later; these
                // cases look at the step alone (tst_failing_disk_told follows the re-check).
                window().theUnreadDataTimer->stop();
                seen = refusal->seen();
                refused = refusal->refused();
                for (const auto& r : journalReads)
                    if (r) readsRefused += r->refused();
            }
            const QString where = QStringLiteral("refused call %1: ").arg(skip);
            // A row whose call never comes would pass by construction.
            QVERIFY2(skip > 0 || seen > 0, "the step made no such call");
            QVERIFY2(!journalsUnread || refused == 0 || readsRefused > 0, qPrintable(where + QStringLiteral("no journal read back")));
            // The disk takes every call again: the files read at the first try, SQLite playing back
            // what a failed undoing left in the journals (and opening each journal the
            // super-journal names, to see whether that one is still needed). The document's walk
            // through the rows ends first: after a failed journal truncation SQLite holds the file
            // in its error state while a statement keeps pages of it.
            table().EndRowWalk();
            const QString unread = FilesUnread();
            QVERIFY2(unread.isEmpty(), qPrintable(where + unread));
            QCoreApplication::processEvents();
            const QString differ = FilesDiffer(table());
            QVERIFY2(differ.isEmpty(), qPrintable(where + differ));
            QCOMPARE(window().Grid()->model()->rowCount(), table().RowsCount());
            bool told = false;
            QStringList boxes;
            for (const auto& box : testsupport::Ui().shown) {
                boxes << box.title + QStringLiteral(": ") + box.text;
                told = told || box.icon == MsgIcon::Warning || box.icon == MsgIcon::Critical;
            }
            const Outcome now = outcome();
            if (now == after) {
                // The edit's own re-check after the deal copy (which re-checked the row already) may
                // fail on its own and say so; no step that lasted is told as failed.
                QVERIFY2(!told || action == QLatin1String("copy"), qPrintable(where + boxes.join(QLatin1Char('\n'))));
            } else {
                QVERIFY2(now == before, qPrintable(where + now.state.join(QLatin1Char('\n'))));
                QVERIFY2(told, qPrintable(where + QStringLiteral("the table stayed as it was, untold")));
            }
            if (seen <= skip) break;  // the step made no more such calls: it went through untouched
        }
    }

    static void addActions(std::initializer_list<const char*> aActions) {
        QTest::addColumn<QString>("action");
        for (const char* action : aActions) QTest::newRow(action) << QString::fromLatin1(action);
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.Start()); }
    void cleanupTestCase() { m_fixture.Stop(); }

    // Each command makes the calls its rows refuse (CallsMade) and no other: none of the
    // super-journal, no sync, creation or removal, no truncation of a database file.
    void callsMade_data() {
        addActions({"delete_sel_lines", "group_sr", "insert_col", "file_open", "append_lines_from_file", "load_from_xml",
                    "union_deals", "summ_by_deal", "copy", "check_data", "recheck"});
    }
    void callsMade() {
        QFETCH(QString, action);
        reset(action);
        std::vector<std::pair<QString, std::unique_ptr<RefusedWrites>>> watched;
        for (int role = kRowsFile; role <= kSuperJournal; ++role)
            for (const auto& [call, name] : RefusedWrites::Calls())
                watched.emplace_back(QString::fromLatin1(kRoles[role]) + QStringLiteral(": ") + QString::fromLatin1(name),
                                     Refuse(role, 0, 0, call));
        tablecommands::Run(window(), action);
        QStringList made, expected;
        for (const auto& [name, watch] : watched)
            if (watch->seen() > 0) made << name;
        for (const auto& [role, call] : CallsMade(action))
            expected << QString::fromLatin1(kRoles[role]) + QStringLiteral(": ") + QString::fromLatin1(CallName(call));
        made.sort();
        expected.sort();
        QCOMPARE(made, expected);
    }

    void rowCommands_data() { addRows({"delete_sel_lines", "group_sr", "insert_col"}); }
    void rowCommands() { stepEndsWholeOrAsBefore(); }
    void loads_data() { addRows({"file_open", "append_lines_from_file", "load_from_xml"}); }
    void loads() { stepEndsWholeOrAsBefore(); }
    void unionAndSums_data() { addRows({"union_deals", "summ_by_deal"}); }
    void unionAndSums() { stepEndsWholeOrAsBefore(); }
    void editsAndChecks_data() { addRows({"copy", "check_data", "recheck"}); }
    void editsAndChecks() { stepEndsWholeOrAsBefore(); }
};

VELMORA_TEST_MAIN(TestStepCommitFailures)
#include "tst_step_commit_failures.moc"
