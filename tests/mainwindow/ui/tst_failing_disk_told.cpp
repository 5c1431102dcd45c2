// The window's commands on a disk that refuses the working data: a full disk (ENOSPC) or a failing
// one (EIO) under the rows' file or the marks' file, once or for good (the undoing refused too, so
// the file cannot be read until the disk answers). Each refused command gives exactly one box: the
// plain warning under the command's name, with the system's reason, the working-data folder and what
// the table holds now, waiting for what its cause needs (room, the right to write, an answer). A read
// refused without a box leaves the window showing what a run on a sound disk shows. The status bar
// and the errors pane count the marks the file holds, a move of the cursor or a paint raises no box,
// rows that cannot be read show as unread (not as blank cells), and once the disk answers the window
// reads everything again and shows the table as it was.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "mainwindow/command_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/files.h"
#include "refused_writes.h"
#include "shown_error_counts.h"
#include "window_on_refused_writes.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QFileInfo>

#include <cerrno>
#include <memory>

namespace {

using testsupport::RefusedWrites;

// The name the command's warning carries: the command's own, or the follow-up's of an edit.
QString TitleOf(const QString& aAction) {
    if (aAction == QLatin1String("recheck")) return QStringLiteral("Проверка редактируемой строки");
    if (aAction == QLatin1String("copy")) return QStringLiteral("Изменение данных других строк с одинаковым номером сделки");
    return commandtable::OperationName(aAction);
}

// The marks the marks' file holds, read through the working connection (which plays back what a
// refused undoing left, once the disk takes writes again): their count and the rows they mark.
struct StoredMarks {
    int count = 0;
    QList<int32_t> rows;
};
StoredMarks ReadMarks(dbe::Database& aDb) {
    StoredMarks marks;
    for (auto rs = aDb.OpenSelect(QStringLiteral("SELECT SrcType, RowID FROM ErrStorage ORDER BY RowID")); !rs->Eof();
         rs->MoveNext()) {
        ++marks.count;
        const int32_t row = int32_t(rs->GetValue(1).number());
        if (int(rs->GetValue(0).number()) != ErrStorage::kTableError && !marks.rows.contains(row)) marks.rows << row;
    }
    return marks;
}
StoredMarks ReadStoredMarks() { return ReadMarks(mxUtils::WDB().SecondDataBase()); }

// The marks the marks' file holds at this moment, read apart from the window while the disk still
// refuses: the file's bytes are copied aside by the system's own calls (no refusal sees them, no
// rule counts them) and read there by a connection of their own. An undoing the disk refused
// leaves those bytes as the step found them (the refused write was the file's first), which is
// what the file reads back as once its journal is played back. A count of -1: the copy could not
// be made or read.
StoredMarks MarksInFileNow() {
    const QString copy = testsupport::SandboxDir() + QStringLiteral("/marks-now.mdb");
    QFile::remove(copy);
    StoredMarks marks{-1, {}};
    try {
        if (QFile::copy(mxUtils::WDB().SecondDataBasePath(), copy))
            marks = ReadMarks(*dbe::Database::OpenDatabase(copy, false, true));
    } catch (...) {
    }
    QFile::remove(copy);
    return marks;
}

}  // namespace

class TestFailingDiskTold : public QObject {
    Q_OBJECT
    refusedwindow::Fixture m_fixture;
    TableEditorFrm* w = nullptr;

    RawTable& table() { return m_fixture.Table(); }

    void reset(const QString& aAction) {
        m_fixture.Reset(aAction);
        w->SetSplitting(1);
        // A check again over the marks of the last one: it finds as many as the table holds, and
        // clears them before it does.
        if (aAction == QLatin1String("check_data")) {
            tablecommands::Run(*w, aAction);
            tablecommands::PrepareView(*w, aAction);
            testsupport::Ui().shown.clear();
        }
    }

    // The table as the command starts it, with the edited row re-checked alone (what an edit's
    // follow-ups leave when only the re-check runs after them).
    QMap<QString, QStringList> m_reChecked;
    QStringList reCheckedState(const QString& aAction) {
        if (!m_reChecked.contains(aAction)) {
            m_fixture.Reset(aAction);
            w->DoReCheckRow(aAction == QLatin1String("copy") ? 3 : 1);
            m_reChecked.insert(aAction, bulkedit::DocumentState(table()));
            testsupport::Ui().shown.clear();
        }
        return m_reChecked.value(aAction);
    }

    // The table as the command leaves it when every call goes through: as the files hold it, and as
    // the window shows it.
    struct Done {
        QStringList held, shown;
    };
    QMap<QString, Done> m_done;
    const Done& done(const QString& aAction) {
        if (!m_done.contains(aAction)) {
            reset(aAction);
            tablecommands::Run(*w, aAction);
            QCoreApplication::processEvents();
            m_done.insert(aAction, {bulkedit::DocumentState(table()), shownState()});
            testsupport::Ui().shown.clear();
        }
        return m_done[aAction];
    }

    // The rows the grid paints as marked.
    QList<int32_t> shownMarkedRows() {
        QList<int32_t> rows;
        for (int r = 1; r <= table().RowsCount(); ++r)
            if (table().errStorage()->RowHasErrors(table().RowNumToRowID(r))) rows << table().RowNumToRowID(r);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The table as the window shows it: each row's cells as the grid gives them (none for rows shown
    // unread), the rows painted as marked and the marks' texts, the count in the status bar and over
    // the pane, and the modified flag in the caption.
    QStringList shownState() {
        QStringList state;
        const QAbstractItemModel& grid = *w->Grid()->model();
        for (int r = 0; r < grid.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.columnCount(); ++c) cells << grid.index(r, c).data().toString();
            state << cells.join(QLatin1Char('|'));
        }
        QStringList marked;
        for (const int32_t id : shownMarkedRows()) marked << QString::number(table().RowIDToRowNum(id));
        state << QStringLiteral("marked: ") + marked.join(QLatin1Char(','));
        if (w->theErrors->ErrorsUnread())
            state << QStringLiteral("marks unread");
        else
            state << bulkedit::Errors(table());
        state << QStringLiteral("errors: %1, %2").arg(shownerrors::InStatusBar(*w)).arg(shownerrors::OverThePane(*w));
        state << QStringLiteral("modified: %1").arg(w->windowTitle().endsWith(QStringLiteral(" *")));
        return state;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_fixture.Start());
        w = &m_fixture.Window();
    }
    void cleanupTestCase() { m_fixture.Stop(); }

    void refusedCommandIsToldOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("count");
        const QString rows = WorkingDataBase::kRowsFileName, marks = WorkingDataBase::kSecondFileName;
        // Each command with each file it writes: the duplicated row and the column fill write no
        // marks, every other command writes both files but the check and the re-check, which write
        // the marks alone.
        const struct {
            const char* action;
            bool rows, marks;
        } commands[] = {{"check_data", false, true},   {"recheck", false, true},         {"union_deals", true, true},
                        {"summ_by_deal", true, true},  {"group_sr", true, false},        {"delete_sel_lines", true, true},
                        {"dublicate_line", true, false}, {"copy", true, true},           {"file_open", true, true}};
        for (const auto& c : commands)
            for (const QString& file : {rows, marks}) {
                if (!(file == rows ? c.rows : c.marks)) continue;
                for (const auto& [call, why] : {std::pair{RefusedWrites::Write, "full"}, {RefusedWrites::WriteError, "failing"}})
                    for (const int count : {1, -1})
                        QTest::addRow("%s, %s file %s %s", c.action, file == rows ? "rows'" : "marks'", why,
                                      count == 1 ? "once" : "for good")
                            << QString::fromLatin1(c.action) << file << int(call) << count;
            }
        // Reads the disk refuses (EIO), of pages not in the cache: each command with each file it
        // reads.
        const struct {
            const char* action;
            bool rows, marks;
        } readers[] = {{"check_data", true, true},    {"recheck", true, true},        {"union_deals", true, true},
                       {"summ_by_deal", true, true},  {"group_sr", true, false},       {"delete_sel_lines", true, true},
                       {"dublicate_line", true, false}, {"copy", true, true},          {"file_open", true, true}};
        for (const auto& c : readers)
            for (const QString& file : {rows, marks}) {
                if (!(file == rows ? c.rows : c.marks)) continue;
                for (const int count : {1, -1})
                    QTest::addRow("%s, %s file unreadable %s", c.action, file == rows ? "rows'" : "marks'",
                                  count == 1 ? "once" : "for good")
                        << QString::fromLatin1(c.action) << file << int(RefusedWrites::Read) << count;
            }
    }
    void refusedCommandIsToldOnce() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(int, call);
        QFETCH(int, count);
        const QString folder = QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath();
        // An edit's follow-up refused: the edit itself stays in the table.
        const bool followUp = action == QLatin1String("recheck") || action == QLatin1String("copy");
        bool copyLasted = false;  // the deal copy went through, the edit's own re-check was refused
        // A single read refused: each read the command makes of the file in turn. One the command
        // does without (a reader beside the working connection that cannot open leaves the reading
        // to the connection) is told by no box; every other is told as above, and never as the
        // program's fault (a view that read the table in the middle of a step and had its read
        // refused leaves the step's transaction given up by SQLite: the step tells that refusal).
        const bool eachRead = call == RefusedWrites::Read && count == 1;
        // What a run may end with, worked out before the runs: each of them starts the table afresh.
        const Done whenDone = done(action);
        const QStringList reChecked = followUp ? reCheckedState(action) : QStringList();
        int toldReads = 0;
        for (int skip = 0;; ++skip) {
            reset(action);
            const QStringList before = bulkedit::DocumentState(table());
            {
                // A read reaches the disk only for a page not in the cache.
                if (call == RefusedWrites::Read) m_fixture.CutPageCache(true);
                const RefusedWrites refusal(file, RefusedWrites::Files::FileOnly, skip, count, call);
                shownerrors::CountsBehindBoxes counts(*w, [] { return MarksInFileNow().count; });
                UiService::install(&counts);
                // A paint would read the rows before the command: the refused reads are the command's.
                if (call == RefusedWrites::Read) w->Grid()->setUpdatesEnabled(false);
                tablecommands::Run(*w, action);
                const bool refusedInCommand = refusal.refused() > 0;
                w->Grid()->setUpdatesEnabled(true);
                QCoreApplication::processEvents();
                UiService::install(&testsupport::Ui());
                if (eachRead && refusal.seen() <= skip) {
                    // The command made no more reads of the file: each one was tried.
                    testsupport::Ui().shown.clear();
                    m_fixture.CutPageCache(false);
                    QVERIFY2(toldReads > 0, "no read of the command was told");
                    break;
                }
                QVERIFY2(refusal.refused() > 0, "the command made no such call of the refused file");

                // One box: the plain warning under the command's name.
                QList<ScriptedUiService::Shown> told;
                for (const auto& box : std::exchange(testsupport::Ui().shown, {}))
                    if (box.icon == MsgIcon::Warning || box.icon == MsgIcon::Critical) told << box;
                if (eachRead && told.isEmpty()) {
                    m_fixture.CutPageCache(false);
                    // A read refused in the paint after the command leaves the rows shown unread
                    // until the window reads them again, by itself.
                    if (!refusedInCommand) QCoreApplication::processEvents();
                    // Told to nobody: the command read on and ended as on a disk that answers, and
                    // the window shows that.
                    QCOMPARE(shownState(), whenDone.shown);
                    continue;
                }
                ++toldReads;
                QCOMPARE(told.size(), 1);
                const ScriptedUiService::Shown& box = told.front();
                // After the deal copy, the edit's re-check may be the follow-up refused.
                copyLasted = action == QLatin1String("copy") && box.title == TitleOf(QStringLiteral("recheck"));
                const QString title = copyLasted ? box.title : TitleOf(action);
                QCOMPARE(box.icon, MsgIcon::Warning);
                QCOMPARE(box.title, title);
                const bool rowsUnread = table().RowsUnread();
                // A refusal for good refuses the undoing too, or the reading after it: the file is
                // left to be read once the disk answers.
                if (count < 0)
                    QVERIFY(file == WorkingDataBase::kRowsFileName ? rowsUnread : table().errStorage()->IsStale());
                // The box says what the window showed behind it.
                const bool unreadBehind = counts.rowsUnread.back();
                const int error = call == RefusedWrites::Write ? ENOSPC : EIO;
                QVERIFY2(box.text.startsWith(QStringLiteral("Действие \"%1\" не выполнено: ").arg(title)) &&
                             box.text.contains(QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error)) &&
                             box.text.contains(QStringLiteral("\r\nПапка рабочих данных: \"%1\"\r\n").arg(folder)) &&
                             !box.text.contains(QStringLiteral("повреждён")) &&
                             box.text.contains(QStringLiteral("их ячейки показаны серыми")) == unreadBehind &&
                             box.text.contains(followUp ? QStringLiteral("\r\nЗначение, введённое в ячейку, сохранено в таблице.")
                                               : unreadBehind ? QStringLiteral("их ячейки показаны серыми")
                                                              : QStringLiteral("\r\nТаблица не изменена.\r\n")),
                         qPrintable(box.text));

                // The counts agree with the marks the window holds, whether they could be read or
                // not, and with the marks the marks' file holds, behind the box (over the pane: the
                // status bar shows the command's progress) and after it, each time at the same
                // moment: the window's own retry may read the marks again in between.
                QCOMPARE(counts.counts.back().second, counts.held.back());
                QCOMPARE(counts.counts.back().second, counts.inFile.back());
                const int shownCount = table().errStorage()->ErrorsCount();
                const StoredMarks inFile = MarksInFileNow();
                QCOMPARE(shownerrors::InStatusBar(*w), shownCount);
                QCOMPARE(shownerrors::OverThePane(*w), shownCount);
                QCOMPARE(shownCount, inFile.count);
                QCOMPARE(shownMarkedRows(), inFile.rows);
                QCOMPARE(w->theErrors->ErrorsUnread(), table().errStorage()->IsStale());
                // The pane's note says why in words that fit the cause: a full disk has no room.
                if (w->theErrors->ErrorsUnread())
                    QCOMPARE(w->theErrors->findChild<QLabel*>(QStringLiteral("theUnreadNote"))->text(),
                             ErrorsList::UnreadNote(call == RefusedWrites::Write ? ProgramError::Shortage::Room
                                                                                 : ProgramError::Shortage::Failure));

                // Rows that cannot be read show as such, and take no typing.
                const QModelIndex cell = w->Grid()->model()->index(0, 5);
                QCOMPARE(cell.data(GridModel::kUnreadRole).toBool(), rowsUnread);
                QCOMPARE(bool(cell.flags() & Qt::ItemIsEditable), !rowsUnread);

                // Moving over every row and painting raise no box while the disk still refuses.
                for (int r = 1; r <= table().RowsCount(); ++r) {
                    w->SetCurrentRow(r);
                    w->SetCurrentCol(5);
                }
                w->Grid()->grab();
                QCoreApplication::processEvents();
                QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
            }
            if (call == RefusedWrites::Read) m_fixture.CutPageCache(false);
            // The disk answers: the window shows what the files hold, and reads them again. Both are
            // taken together, with no event between them.
            const int shownCount = table().errStorage()->ErrorsCount();
            const QList<int32_t> shownRows = shownMarkedRows();
            const StoredMarks stored = ReadStoredMarks();
            QCOMPARE(shownCount, stored.count);
            QCOMPARE(shownRows, stored.rows);
            QCOMPARE(shownerrors::InStatusBar(*w), stored.count);
            w->ReadUnreadData();
            QVERIFY(!table().RowsUnread());
            QVERIFY(!table().errStorage()->IsStale());
            QVERIFY(!w->theErrors->ErrorsUnread());
            QVERIFY(!w->Grid()->model()->index(0, 5).data(GridModel::kUnreadRole).toBool());
            // An edit's re-check that the disk refused has run once it answered: the row's marks
            // are those of its re-check.
            QCOMPARE(bulkedit::DocumentState(table()), copyLasted ? whenDone.held
                                                       : followUp ? reChecked
                                                                  : before);
            const int held = ReadStoredMarks().count;
            QCOMPARE(shownerrors::InStatusBar(*w), held);
            QCOMPARE(shownerrors::OverThePane(*w), held);
            QVERIFY(testsupport::Ui().shown.isEmpty());
            if (!eachRead) break;
        }
    }

    // What the box says the table waits for is what its cause needs: room on a full disk, the right to
    // write on a read-only one, an answer from a failing one; the errors pane says the same.
    void wordsFitTheCause_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QString>("sentence");
        const QString edit = QStringLiteral("Отметки ошибок строки будут обновлены, когда %1.");
        const QString rows = QStringLiteral("таблица будет прочитана снова, как только %1, а до тех пор");
        const struct {
            const char* name;
            RefusedWrites::Call call;
            const char* clause;
        } causes[] = {{"room", RefusedWrites::Write, "на диске освободится место"},
                      {"rights", RefusedWrites::WriteDenied, "запись снова будет разрешена"},
                      {"failing disk", RefusedWrites::WriteError, "диск ответит"}};
        for (const auto& c : causes) {
            const QString clause = QString::fromUtf8(c.clause);
            QTest::addRow("edit kept, %s", c.name) << QStringLiteral("recheck") << WorkingDataBase::kSecondFileName
                                                   << int(c.call) << clause << edit.arg(clause);
            QTest::addRow("rows unread, %s", c.name) << QStringLiteral("delete_sel_lines")
                                                     << WorkingDataBase::kRowsFileName << int(c.call) << clause
                                                     << rows.arg(clause);
        }
    }
    void wordsFitTheCause() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(int, call);
        QFETCH(QString, clause);
        QFETCH(QString, sentence);
        reset(action);
        QString note;
        {
            // For good: the undoing is refused too, so the file is left unread.
            const RefusedWrites refusal(file, RefusedWrites::Files::FileOnly, 0, -1, call);
            tablecommands::Run(*w, action);
            QCoreApplication::processEvents();
            QVERIFY(refusal.refused() > 0);
            if (w->theErrors->ErrorsUnread())
                note = w->theErrors->findChild<QLabel*>(QStringLiteral("theUnreadNote"))->text();
        }
        const QList<ScriptedUiService::Shown> shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        const QString& text = shown.front().text;
        QVERIFY2(text.contains(sentence), qPrintable(text));
        for (const char* other : {"на диске освободится место", "запись снова будет разрешена", "диск ответит"})
            if (QString::fromUtf8(other) != clause) QVERIFY2(!text.contains(QString::fromUtf8(other)), qPrintable(text));
        // The marks' file left unread: the pane waits for the same.
        if (file == WorkingDataBase::kSecondFileName)
            QVERIFY2(note.endsWith(QStringLiteral("как только ") + clause + QLatin1Char('.')), qPrintable(note));
        w->ReadUnreadData();
        QVERIFY(!table().RowsUnread());
        QVERIFY(!w->theErrors->ErrorsUnread());
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // Once a command has read back what a refusal left unread, nothing is left for the retry timer:
    // it stops (it ticked on for the rest of the run).
    void retryTimerStopsWhenACommandReadTheDataBack() {
        reset(QStringLiteral("delete_sel_lines"));
        {
            const RefusedWrites refusal(WorkingDataBase::kRowsFileName, RefusedWrites::Files::FileOnly, 0, -1,
                                        RefusedWrites::Write);
            tablecommands::Run(*w, QStringLiteral("delete_sel_lines"));
            QVERIFY(table().RowsUnread());
            QVERIFY(w->theUnreadDataTimer->isActive());
        }
        testsupport::Ui().shown.clear();
        // The same command again reads the rows before its step, itself.
        tablecommands::PrepareView(*w, QStringLiteral("delete_sel_lines"));
        tablecommands::Run(*w, QStringLiteral("delete_sel_lines"));
        QVERIFY(!table().RowsUnread());
        QVERIFY(testsupport::Ui().shown.isEmpty());
        QVERIFY(!w->theUnreadDataTimer->isActive());
    }

    // A save while the rows cannot be read is refused in the words of every other refusal of the
    // disk: what, the system's reason, the working-data folder, what the table shows, what to do.
    void saveWhileRowsUnreadIsTheDisksRefusal_data() {
        QTest::addColumn<int>("call");
        QTest::newRow("full disk") << int(RefusedWrites::Write);
        QTest::newRow("failing disk") << int(RefusedWrites::WriteError);
    }
    void saveWhileRowsUnreadIsTheDisksRefusal() {
        QFETCH(int, call);
        reset(QStringLiteral("delete_sel_lines"));
        const QString folder = QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath();
        const QString target = testsupport::SandboxDir() + QStringLiteral("/saved while unread.csv");
        QFile::remove(target);
        QString message;
        {
            const RefusedWrites refusal(WorkingDataBase::kRowsFileName, RefusedWrites::Files::FileOnly, 0, -1, call);
            tablecommands::Run(*w, QStringLiteral("delete_sel_lines"));
            testsupport::Ui().shown.clear();
            QVERIFY(table().RowsUnread());
            QVERIFY(!table().SaveToFile(target, message));
        }
        const int error = call == RefusedWrites::Write ? ENOSPC : EIO;
        QVERIFY2(message.startsWith(QStringLiteral("Таблица не сохранена, файл \"%1\" не изменён.\r\n\r\nДействие ").arg(target)) &&
                     message.contains(QStringLiteral(" не выполнено: ") +
                                      (call == RefusedWrites::Write ? QStringLiteral("на диске недостаточно места")
                                                                    : QStringLiteral("диск не смог прочитать"))) &&
                     message.contains(QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error) +
                                      QStringLiteral(".\r\nПапка рабочих данных: \"") + folder + QStringLiteral("\"\r\n")) &&
                     message.contains(QStringLiteral("их ячейки показаны серыми")),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY2(table().SaveToFile(target, message), qPrintable(message));
        QVERIFY(!table().RowsUnread());
    }
};

VELMORA_TEST_MAIN(TestFailingDiskTold)
#include "tst_failing_disk_told.moc"
