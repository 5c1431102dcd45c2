// Every step that changes the rows or their error marks, with one call of the working files refused
// wherever it falls in the step or its commit: a write, a truncation, a sync, a creation or a
// removal of the rows' file, the marks' file, either journal or the super-journal of their commit,
// once or from then on (the rollback refused too). Each step ends with its full result or leaves the
// document exactly as it was, and the document is what the files hold: its rows are the records of
// the rows' file and its marks those of the marks' file, read back, and a save writes the table the
// document shows. A failure is told; a step that lasted is not told as failed.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/processes.h"
#include "main_window_shown.h"
#include "refused_writes.h"
#include "table_commands_driver.h"
#include "test_sandbox.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <memory>

namespace {

using testsupport::RefusedWrites;

enum Role { kRowsFile, kRowsJournal, kMarksFile, kMarksJournal, kSuperJournal };

std::unique_ptr<RefusedWrites> Refuse(int aRole, int aSkip, int aCount, int aCall) {
    const QString file = aRole == kMarksFile || aRole == kMarksJournal ? WorkingDataBase::kSecondFileName
                                                                        : WorkingDataBase::kRowsFileName;
    const RefusedWrites::Files files = aRole == kSuperJournal                            ? RefusedWrites::Files::SuperJournal
                                       : aRole == kRowsJournal || aRole == kMarksJournal ? RefusedWrites::Files::JournalOnly
                                                                                          : RefusedWrites::Files::FileOnly;
    return std::make_unique<RefusedWrites>(file, files, aSkip, aCount, aCall);
}

// Where the document and its files differ: the records of the rows' file against the rows (their
// identifiers and cells), the marks' file against the marks the grid paints and their count. Empty
// when they agree.
QString FilesDiffer(RawTable& t) {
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

class OpensNothing : public DesktopOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

// The document's state, and the table file a save of it writes.
struct Outcome {
    QStringList state;
    QByteArray saved;
    bool operator==(const Outcome& o) const { return state == o.state && saved == o.saved; }
};

}  // namespace

class TestStepCommitFailures : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    OpensNothing opener;
    // Per command: the document before it and after it ran with every call going through.
    QHash<QString, std::pair<Outcome, Outcome>> m_reference;
    QString m_settingsFor;  // the command the settings are prepared for

    RawTable& table() { return *w->Table(); }

    Outcome outcome() {
        const QString path = testsupport::SandboxDir() + QStringLiteral("/saved.csv");
        QFile::remove(path);
        QString message;
        if (!table().SaveToFile(path, message)) return {{QStringLiteral("not saved: ") + message}, {}};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {{QStringLiteral("saved file unreadable")}, {}};
        return {bulkedit::DocumentState(table()), file.readAll()};
    }

    void reset(const QString& aAction) {
        if (m_settingsFor != aAction) {
            testsupport::ClearUserSettings();
            tablecommands::PrepareSettings(aAction);
            m_settingsFor = aAction;
        }
        table().Initialize();
        tablecommands::FillTable(*w);
        tablecommands::PrepareView(*w, aAction);
        testsupport::Ui().shown.clear();
    }

    const std::pair<Outcome, Outcome>& reference(const QString& aAction) {
        if (!m_reference.contains(aAction)) {
            reset(aAction);
            const Outcome before = outcome();
            tablecommands::Run(*w, aAction);
            QCoreApplication::processEvents();
            const Outcome after = outcome();
            m_reference.insert(aAction, {before, after});
        }
        return m_reference[aAction];
    }

    static void addRows(std::initializer_list<const char*> aActions) {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("count");
        const char* roles[] = {"rows' file", "rows' journal", "marks' file", "marks' journal", "super-journal"};
        for (const char* action : aActions)
            for (int role = kRowsFile; role <= kSuperJournal; ++role)
                for (const auto& [call, name] : RefusedWrites::Calls()) {
                    QTest::addRow("%s, %s: %s refused once", action, roles[role], name)
                        << QString::fromLatin1(action) << role << int(call) << 1;
                    // Refused from then on, the rollback's writes too, as a disk that has filled up.
                    if (call == RefusedWrites::Write)
                        QTest::addRow("%s, %s: every %s refused", action, roles[role], name)
                            << QString::fromLatin1(action) << role << int(call) << -1;
                }
    }

    // The command, with the chosen call refused at each place it comes in turn.
    void stepEndsWholeOrAsBefore() {
        QFETCH(QString, action);
        QFETCH(int, role);
        QFETCH(int, call);
        QFETCH(int, count);
        const auto [before, after] = reference(action);
        QVERIFY(before.state != after.state);
        for (int skip = 0;; ++skip) {
            reset(action);
            int seen = 0;
            {
                const auto refusal = Refuse(role, skip, count, call);
                tablecommands::Run(*w, action);
                seen = RefusedWrites::Seen();
            }
            QCoreApplication::processEvents();
            const QString where = QStringLiteral("refused call %1: ").arg(skip);
            const QString differ = FilesDiffer(table());
            QVERIFY2(differ.isEmpty(), qPrintable(where + differ));
            QCOMPARE(w->Grid()->model()->rowCount(), table().RowsCount());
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

private slots:
    void initTestCase() {
        // Before the working databases are made: they open on the refusing file layer.
        RefusedWrites::Install();
        DesktopOpener::install(&opener);
        QVERIFY(testsupport::ShowMainWindow(w));
    }
    void cleanupTestCase() {
        tablecommands::ForgetAnswers();
        w.reset();
        DesktopOpener::install(nullptr);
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
