// The window's commands on a disk that refuses the working data: a full disk (ENOSPC) or a failing
// one (EIO) under the rows' file or the marks' file, once or for good (the undoing refused too, so
// the file cannot be read until the disk answers). Each refused command gives exactly one box: the
// plain warning under the command's name, with the system's reason, the working-data folder and what
// the table holds now. The status bar and the errors pane count the marks the file holds, a move of
// the cursor or a paint raises no box, rows that cannot be read show as unread (not as blank cells),
// and once the disk answers the window reads everything again and shows the table as it was.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "mainwindow/command_table.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/files.h"
#include "refused_writes.h"
#include "shown_error_counts.h"
#include "window_on_refused_writes.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QCoreApplication>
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
StoredMarks ReadStoredMarks() {
    StoredMarks marks;
    for (auto rs = mxUtils::WDB().SecondDataBase().OpenSelect(
             QStringLiteral("SELECT SrcType, RowID FROM ErrStorage ORDER BY RowID"));
         !rs->Eof(); rs->MoveNext()) {
        ++marks.count;
        const int32_t row = int32_t(rs->GetValue(1).number());
        if (rs->GetValue(0).number() != ErrStorage::kTableError && !marks.rows.contains(row)) marks.rows << row;
    }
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

    // The rows the grid paints as marked.
    QList<int32_t> shownMarkedRows() {
        QList<int32_t> rows;
        for (int r = 1; r <= table().RowsCount(); ++r)
            if (table().errStorage()->RowHasErrors(table().RowNumToRowID(r))) rows << table().RowNumToRowID(r);
        std::sort(rows.begin(), rows.end());
        return rows;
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
    }
    void refusedCommandIsToldOnce() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(int, call);
        QFETCH(int, count);
        reset(action);
        const QStringList before = bulkedit::DocumentState(table());
        const QString folder = QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath();
        int shownCount = 0;
        QList<int32_t> shownRows;
        bool rowsUnread = false;
        {
            const RefusedWrites refusal(file, RefusedWrites::Files::FileOnly, 0, count, call);
            shownerrors::CountsBehindBoxes counts(*w);
            UiService::install(&counts);
            tablecommands::Run(*w, action);
            QCoreApplication::processEvents();
            UiService::install(&testsupport::Ui());
            QVERIFY2(RefusedWrites::Refused() > 0, "the command wrote nothing to the refused file");

            // One box: the plain warning under the command's name.
            QList<ScriptedUiService::Shown> told;
            for (const auto& box : std::exchange(testsupport::Ui().shown, {}))
                if (box.icon == MsgIcon::Warning || box.icon == MsgIcon::Critical) told << box;
            QCOMPARE(told.size(), 1);
            const ScriptedUiService::Shown& box = told.front();
            const QString title = TitleOf(action);
            QCOMPARE(box.icon, MsgIcon::Warning);
            QCOMPARE(box.title, title);
            rowsUnread = table().RowsUnread();
            // A refusal for good refuses the undoing too: the file is left to be read once the disk answers.
            if (count < 0)
                QVERIFY(file == WorkingDataBase::kRowsFileName ? rowsUnread : table().errStorage()->IsStale());
            const int error = call == RefusedWrites::Write ? ENOSPC : EIO;
            QVERIFY2(box.text.startsWith(QStringLiteral("Действие \"%1\" не выполнено: ").arg(title)) &&
                         box.text.contains(QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error)) &&
                         box.text.contains(QStringLiteral("\r\nПапка рабочих данных: \"%1\"\r\n").arg(folder)) &&
                         box.text.contains(rowsUnread ? QStringLiteral("их ячейки показаны серыми")
                                                      : QStringLiteral("\r\nТаблица не изменена.\r\n")),
                     qPrintable(box.text));

            // The counts agree with the marks the window holds, whether they could be read or not,
            // behind the box and after it.
            shownCount = table().errStorage()->ErrorsCount();
            QCOMPARE(counts.counts.back().second, shownCount);
            shownRows = shownMarkedRows();
            QCOMPARE(shownerrors::InStatusBar(*w), shownCount);
            QCOMPARE(shownerrors::OverThePane(*w), shownCount);
            QCOMPARE(w->theErrors->ErrorsUnread(), table().errStorage()->IsStale());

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
        // The disk answers: the window showed what the files hold, and reads them again.
        const StoredMarks stored = ReadStoredMarks();
        QCOMPARE(shownCount, stored.count);
        QCOMPARE(shownRows, stored.rows);
        w->ReadUnreadData();
        QVERIFY(!table().RowsUnread());
        QVERIFY(!table().errStorage()->IsStale());
        QVERIFY(!w->theErrors->ErrorsUnread());
        QVERIFY(!w->Grid()->model()->index(0, 5).data(GridModel::kUnreadRole).toBool());
        QCOMPARE(bulkedit::DocumentState(table()), before);
        QCOMPARE(shownerrors::InStatusBar(*w), stored.count);
        QCOMPARE(shownerrors::OverThePane(*w), stored.count);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestFailingDiskTold)
#include "tst_failing_disk_told.moc"
