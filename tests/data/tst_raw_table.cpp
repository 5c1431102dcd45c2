#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_database.h"
#include "shared/program_error.h"
#include "refused_writes.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace rawtabletest;

namespace {
// Whether a step raised the program's error.
template <class Step>
bool RaisesProgramError(Step&& aStep) {
    try {
        aStep();
    } catch (const ProgramError&) {
        return true;
    }
    return false;
}

// Rows whose cell 1 holds "r<n>" and cell 96 "e<n>".
void fillRows(RawTable& t, int n) {
    t.AddNewLines(n);
    for (int r = 1; r <= n; ++r) {
        t.SetCell(r, 1, QStringLiteral("r%1").arg(r));
        t.SetCell(r, 96, QStringLiteral("e%1").arg(r));
    }
}
QString firstCells(RawTable& t) {
    QStringList l;
    for (int r = 1; r <= t.RowsCount(); ++r)
        l << t.GetCell(r, 1);
    return l.join(',');
}
// The records the working database holds.
int recordCount() {
    return int(mxUtils::WDB().RowsDataBase().OpenSelect(QStringLiteral("select count(*) from RawRows"))->GetValue(0).number());
}
QByteArray ReadAll(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
QList<int> ids(const RawTable& t) {
    QList<int> l;
    for (int r = 1; r <= t.RowsCount(); ++r)
        l << t.RowNumToRowID(r);
    return l;
}
} // namespace

class TestRawTable : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    // Before the working databases are made: they open on the refusing file layer.
    void initTestCase() { testsupport::RefusedWrites::Install(); }
    void init() { t.Initialize(); }

    void initializeStartsEmptyAndUnmodified() {
        EventLog log(t);
        fillRows(t, 3);
        QVERIFY(t.Modified());
        t.Initialize();
        QCOMPARE(t.RowsCount(), 0);
        QCOMPARE(t.ColsCount(), 96);
        QVERIFY(!t.Modified());
        QCOMPARE(log.events.last(), QStringLiteral("1"));
        t.AddNewLines(1);
        QCOMPARE(t.RowNumToRowID(1), 1);
    }

    void cellsOutsideTheTable() {
        fillRows(t, 2);
        QCOMPARE(t.GetCell(7, 0), QStringLiteral("7"));
        QCOMPARE(t.GetCell(-3, 0), QStringLiteral("-3"));
        QCOMPARE(t.GetCell(3, 1), QString());
        QCOMPARE(t.GetCell(0, 1), QString());
        QCOMPARE(t.GetCell(1, 97), QString());
        QCOMPARE(t.RowNumToRowID(0), 0);
        QCOMPARE(t.RowNumToRowID(3), 0);
        t.SetModified(false);
        t.SetCell(3, 1, "x");
        t.SetCell(1, 0, "x");
        t.SetCell(1, 97, "x");
        QVERIFY(!t.Modified());
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("r1"));
    }

    // Pushing fills from CurrColNum on and drops what lies past column 96; a row whose filler forgot
    // to start at column 1 fails instead of losing its first value unseen.
    void pushCell_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pushes");
        QTest::addColumn<bool>("raises");
        QTest::newRow("100 from 1") << 1 << 100 << false;
        QTest::newRow("from 96") << 96 << 2 << false;
        QTest::newRow("from 0") << 0 << 1 << true;
        QTest::newRow("from -5") << -5 << 1 << true;
    }
    void pushCell() {
        QFETCH(int, start);
        QFETCH(int, pushes);
        QFETCH(bool, raises);
        RawRow row;
        QCOMPARE(row.CurrColNum, 0);
        row.CurrColNum = start;
        try {
            for (int i = 0; i < pushes; ++i)
                row.PushCell(QString::number(start + i));
            QVERIFY(!raises);
        } catch (const ProgramError& e) {
            QVERIFY(raises);
            QCOMPARE(e.number(), 9);
            QCOMPARE(row.CurrColNum, start);
            QVERIFY(row.IsRowEmpty());
            return;
        }
        QCOMPARE(row.CurrColNum, start + pushes);
        QCOMPARE(row.Cell(96), QStringLiteral("96"));
        QCOMPARE(row.Cell(start), QString::number(start));
    }

    void cellsKeepTheirValues() {
        fillRows(t, 3);
        const QString longText(5000, QChar(0x0429));
        t.SetCell(2, 37, longText);
        t.SetCell(2, 61, QStringLiteral("ООО \"Ромашка\"; филиал"));
        // Reading other rows in between must not mix up the cached row.
        QCOMPARE(t.GetCell(1, 37), QString());
        QCOMPARE(t.GetCell(2, 37), longText);
        QCOMPARE(t.GetCell(3, 1), QStringLiteral("r3"));
        QCOMPARE(t.GetCell(2, 61), QStringLiteral("ООО \"Ромашка\"; филиал"));
        QCOMPARE(t.GetCell(2, 96), QStringLiteral("e2"));
        RawRow row;
        QVERIFY(t.GetRow(2, row));
        QCOMPARE(row.Cell(37), longText);
        QVERIFY(!t.GetRow(4, row));
    }

    void setCellMarksModifiedOnce() {
        fillRows(t, 1);
        t.SetModified(false);
        EventLog log(t);
        t.SetCell(1, 2, "a");
        t.SetCell(1, 2, "a");
        QCOMPARE(log.events, QStringList{"1"});
        QVERIFY(t.Modified());
    }

    // Scattered cells of one row in one write; the cached row follows; the deal numbers' stamp moves
    // only when column 1 is among them, and with every change of the rows.
    void scatteredCellsOfARow() {
        fillRows(t, 3);
        QCOMPARE(t.GetCell(2, 40), QString());  // row 2 cached
        t.SetModified(false);
        uint64_t stamp = t.DealNumbersStamp();
        const int cols[] = {40, 2, 57};
        const QString values[] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        t.SetCellsAt(2, cols, values, 3);
        QCOMPARE(t.GetCell(2, 40) + t.GetCell(2, 2) + t.GetCell(2, 57), QStringLiteral("xyz"));
        QCOMPARE(t.GetCell(1, 40) + t.GetCell(3, 2), QString());
        QVERIFY(t.Modified());
        QCOMPARE(t.DealNumbersStamp(), stamp);
        t.SetCellsAt(4, cols, values, 3);  // no such row
        const int first[] = {1};
        t.SetCellsAt(3, first, values, 1);
        QCOMPARE(t.GetCell(3, 1), QStringLiteral("x"));
        QVERIFY(t.DealNumbersStamp() != stamp);
        stamp = t.DealNumbersStamp();
        t.SetCell(1, 2, QStringLiteral("q"));
        QCOMPARE(t.DealNumbersStamp(), stamp);
        t.InsertNewLines(1, 1);
        QVERIFY(t.DealNumbersStamp() != stamp);
    }

    void duplicatingARowLeavesTheOriginal() {
        fillRows(t, 3);
        RawRow row;
        QVERIFY(t.GetRow(2, row));
        t.InsertNewLines(2, 1);
        for (int c = 1; c <= 96; ++c)
            t.SetCell(2, c, row.Cell(c));
        QCOMPARE(firstCells(t), QStringLiteral("r1,r2,r2,r3"));
        QCOMPARE(t.GetCell(3, 96), QStringLiteral("e2"));
        QCOMPARE(t.GetCell(2, 96), QStringLiteral("e2"));
    }

    void identifiersAfterInsertsAndDeletes() {
        fillRows(t, 3);
        QCOMPARE(ids(t), (QList<int>{1, 2, 3}));
        t.DeleteRows(2, 1);
        t.InsertNewLines(2, 1);
        QCOMPARE(ids(t), (QList<int>{1, 4, 3}));
        QCOMPARE(firstCells(t), QStringLiteral("r1,,r3"));
        t.InsertNewLines(1, 2);
        QCOMPARE(ids(t), (QList<int>{5, 6, 1, 4, 3}));
        t.InsertNewLines(99, 1); // beyond the end: appended
        QCOMPARE(ids(t), (QList<int>{5, 6, 1, 4, 3, 7}));
        t.DeleteRows(1, 3);
        QCOMPARE(ids(t), (QList<int>{4, 3, 7}));
        QCOMPARE(firstCells(t), QStringLiteral(",r3,"));
        QCOMPARE(t.GetCell(2, 96), QStringLiteral("e3"));
    }

    void manyRowsMoveAsBlocks() {
        fillRows(t, 3000);
        t.InsertNewLines(1500, 1000);
        QCOMPARE(t.RowsCount(), 4000);
        QCOMPARE(t.GetCell(1499, 1), QStringLiteral("r1499"));
        QCOMPARE(t.GetCell(2500, 1), QStringLiteral("r1500"));
        QCOMPARE(t.GetCell(4000, 96), QStringLiteral("e3000"));
        t.DeleteRows(1500, 1000);
        QCOMPARE(t.RowsCount(), 3000);
        for (int r : {1, 1499, 1500, 3000})
            QCOMPARE(t.GetCell(r, 1), QStringLiteral("r%1").arg(r));
    }

    void deleteRows_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("events");
        QTest::newRow("cut to the end") << 5 << 10 << "r1,r2,r3,r4" << 1;
        QTest::newRow("middle") << 2 << 3 << "r1,r5,r6,r7,r8" << 1;
        QTest::newRow("beyond the end") << 9 << 1 << "r1,r2,r3,r4,r5,r6,r7,r8" << 0;
        QTest::newRow("row 0") << 0 << 2 << "r1,r2,r3,r4,r5,r6,r7,r8" << 0;
        QTest::newRow("no count") << 3 << 0 << "r1,r2,r3,r4,r5,r6,r7,r8" << 0;
    }
    void deleteRows() {
        QFETCH(int, from);
        QFETCH(int, count);
        QFETCH(QString, left);
        QFETCH(int, events);
        fillRows(t, 8);
        EventLog log(t);
        t.DeleteRows(from, count);
        QCOMPARE(firstCells(t), left);
        QCOMPARE(log.events.count("3"), events);
        log.clear();
        t.DeleteRows(1, 1, true);
        QVERIFY(!log.events.contains("3"));
    }

    void deleteRowRanges() {
        fillRows(t, 8);
        EventLog log(t);
        t.DeleteRowRanges({{3, 5}, {2, 3}, {8, 8}});
        QCOMPARE(firstCells(t), QStringLiteral("r1,r6,r7"));
        QCOMPARE(log.events.count("3"), 1);
        QCOMPARE(ids(t), (QList<int>{1, 6, 7}));
        QVERIFY2(RaisesProgramError([&] { t.DeleteRowRanges({{1, 1}, {2, 9}}); }), "a range beyond the table must fail");
        QCOMPARE(firstCells(t), QStringLiteral("r1,r6,r7"));
    }

    void deleteRowsByFlags() {
        fillRows(t, 6);
        EventLog log(t);
        t.DeleteRowsByFlags(QByteArray("\1\0\1\0\0\1\0\1\1\1", 10)); // element 0 and 7.. are not rows
        QCOMPARE(firstCells(t), QStringLiteral("r1,r3,r4,r6"));
        QCOMPARE(log.events.count("3"), 1);
        t.DeleteRowsByFlags(QByteArray(3, '\0'));
        QCOMPARE(log.events.count("3"), 1);
    }

    // Flags of every shape over 20 rows: the rows left keep their order and identifiers, the
    // records of the others are gone, and one count event comes when any row went.
    void deleteRowsByFlagPatterns_data() {
        QTest::addColumn<QString>("pattern");  // row r goes where character r-1 is 'x'
        QTest::newRow("none") << "....................";
        QTest::newRow("all") << "xxxxxxxxxxxxxxxxxxxx";
        QTest::newRow("first") << "x...................";
        QTest::newRow("last") << "...................x";
        QTest::newRow("alternating") << "x.x.x.x.x.x.x.x.x.x.";
        QTest::newRow("runs") << ".xxx..xxxxx.x..xxxxx";
    }
    void deleteRowsByFlagPatterns() {
        QFETCH(QString, pattern);
        fillRows(t, 20);
        t.SetModified(false);
        QByteArray flags(21, '\0');
        QStringList left;
        QList<int> leftIds;
        for (int r = 1; r <= 20; ++r) {
            flags[r] = pattern[r - 1] == QLatin1Char('x') ? 1 : 0;
            if (!flags[r]) {
                left << QStringLiteral("r%1").arg(r);
                leftIds << r;
            }
        }
        EventLog log(t);
        t.DeleteRowsByFlags(flags);
        QCOMPARE(t.RowsCount(), int(leftIds.size()));
        QCOMPARE(firstCells(t), left.join(','));
        QCOMPARE(ids(t), leftIds);
        QCOMPARE(recordCount(), int(leftIds.size()));
        for (int r = 1; r <= t.RowsCount(); ++r) QCOMPARE(t.GetCell(r, 96), QStringLiteral("e%1").arg(leftIds[r - 1]));
        const bool any = leftIds.size() < 20;
        QCOMPARE(log.events, any ? (QStringList{"1", "3"}) : QStringList());
    }

    // A deletion the database refuses (no room for its journal) raises and leaves every row, its
    // record and its error where they were; the next one goes through.
    void refusedDeletionLeavesTheRows() {
        fillRows(t, 3000);
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("ошибка"));
        QByteArray flags(3001, '\0');
        for (int r = 2; r <= 3000; r += 2) flags[r] = 1;
        EventLog log(t);
        bool raised = false;
        {
            FileSizeLimit limit(8 * 1024);
            QVERIFY(limit.isSet());
            raised = RaisesProgramError([&] { t.DeleteRowsByFlags(flags); });
        }
        QVERIFY(raised);
        QVERIFY(!log.events.contains("3"));
        QCOMPARE(t.RowsCount(), 3000);
        QCOMPARE(recordCount(), 3000);
        QCOMPARE(t.GetCell(2, 1), QStringLiteral("r2"));
        QCOMPARE(t.GetCell(3000, 96), QStringLiteral("e3000"));
        QVERIFY(t.errStorage()->RowHasErrors(t.RowNumToRowID(2)));
        QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), 0);
        t.DeleteRowsByFlags(flags);
        QCOMPARE(t.RowsCount(), 1500);
        QCOMPARE(recordCount(), 1500);
        QCOMPARE(t.GetCell(1500, 1), QStringLiteral("r2999"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
    }

    // A step inside another joins it: the inner one's deletion and marks last only with the outer
    // commit, and an inner step that failed (its error passed over on the way) fails the whole step.
    void innerStepJoinsTheOuterOne_data() {
        QTest::addColumn<bool>("innerFails");
        QTest::newRow("inner step done") << false;
        QTest::newRow("inner step failed") << true;
    }
    void innerStepJoinsTheOuterOne() {
        QFETCH(bool, innerFails);
        fillRows(t, 4);
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("ошибка"));
        t.SetModified(false);
        const int depth = mxUtils::WDB().RowsDataBase().TransactionDepth();
        bool raised = false;
        try {
            TableWriteBatch outer(t);
            t.SetCell(1, 1, QStringLiteral("changed"));
            try {
                TableWriteBatch inner(t);
                // No level of its own: it takes no copy of the pages the outer step changed.
                QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), depth + 1);
                t.DeleteRows(2, 1);
                if (innerFails) throw std::runtime_error("the inner step failed");
                inner.Commit();
            } catch (const std::runtime_error&) {
            }
            outer.Commit();
        } catch (const ProgramError&) {
            raised = true;
        }
        QCOMPARE(raised, innerFails);
        QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), depth);
        QCOMPARE(firstCells(t), innerFails ? QStringLiteral("r1,r2,r3,r4") : QStringLiteral("changed,r3,r4"));
        QCOMPARE(recordCount(), innerFails ? 4 : 3);
        QCOMPARE(t.errStorage()->ErrorsCount(), innerFails ? 1 : 0);
        QCOMPARE(t.Modified(), !innerFails);
    }

    // A failed step tells the views the rows the files hold as a change from what they were last
    // told. Split on purpose (at synchronous OFF the files commit one after the other), a deletion
    // lasts in the rows' file when the marks' file refuses the end of its commit; the deletion had
    // told the views nothing yet.
    void failedStepTellsTheViewsWhatTheyHaveNotSeen() {
        fillRows(t, 4);
        t.errStorage()->AddRowError(t.RowNumToRowID(3), QStringLiteral("ошибка"));
        int shown = t.RowsCount();  // a view's rows: the count at its last news of them
        QObject view;
        connect(&t, &RawTable::OnRowsCountChanged, &view, [&] { shown = t.RowsCount(); });
        struct SynchronousOff {
            SynchronousOff() { Set(QStringLiteral("OFF")); }
            ~SynchronousOff() { Set(QStringLiteral("NORMAL")); }
            static void Set(const QString& aLevel) {
                for (const char* file : {"main", "second"})
                    mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA %1.synchronous = %2").arg(file, aLevel));
            }
        };
        {
            const SynchronousOff split;
            const testsupport::RefusedWrites refused(WorkingDataBase::kSecondFileName,
                                                     testsupport::RefusedWrites::Files::JournalOnly, 0, 1,
                                                     testsupport::RefusedWrites::Truncate);
            QVERIFY(RaisesProgramError([&] { t.DeleteRows(3, 1); }));
            QCOMPARE(refused.refused(), 1);
        }
        QCOMPARE(recordCount(), 3);
        QCOMPARE(t.RowsCount(), 3);
        QCOMPARE(shown, 3);
    }

    void deletedRowsLoseTheirErrors() {
        fillRows(t, 5);
        ErrStorage& errs = *t.errStorage();
        for (int r = 1; r <= 5; ++r) {
            errs.AddCellError(t.RowNumToRowID(r), 3, QStringLiteral("ошибка %1").arg(r));
            errs.AddRowError(t.RowNumToRowID(r), QStringLiteral("строка %1").arg(r));
        }
        const int id2 = t.RowNumToRowID(2), id4 = t.RowNumToRowID(4), id5 = t.RowNumToRowID(5);
        EventLog log(t);
        t.DeleteRowRanges({{2, 2}, {4, 4}});
        QVERIFY(!errs.RowHasErrors(id2));
        QVERIFY(!errs.RowHasErrors(id4));
        QVERIFY(errs.RowHasErrors(t.RowNumToRowID(3)));
        QCOMPARE(errs.ErrorsCount(), 6);
        QVERIFY(log.events.contains("9"));
        t.DeleteRows(3, 1);
        QVERIFY(!errs.RowHasErrors(id5));
        t.DeleteRowsByFlags(QByteArray("\0\1", 2));
        QCOMPARE(errs.ErrorsCount(), 2);
    }

    void columns() {
        fillRows(t, 300);
        t.SetCell(1, 50, "x");
        EventLog log(t);
        t.InsertColumn(1);
        QCOMPARE(t.GetCell(1, 1), QString());
        QCOMPARE(t.GetCell(1, 2), QStringLiteral("r1"));
        QCOMPARE(t.GetCell(1, 51), QStringLiteral("x"));
        QCOMPARE(t.GetCell(300, 96), QString()); // column 96 is lost
        QCOMPARE(log.events, (QStringList{"5:Вставка столбца...", "6", "6", "7", "4"}));
        QCOMPARE(log.rates, (QList<double>{128.0 / 300, 256.0 / 300}));
        log.clear();
        t.SetCell(2, 96, "last");
        t.DeleteColumn(96);
        QCOMPARE(t.GetCell(2, 96), QString());
        QCOMPARE(t.GetCell(2, 2), QStringLiteral("r2"));
        t.DeleteColumn(1);
        QCOMPARE(t.GetCell(2, 1), QStringLiteral("r2"));
        QCOMPARE(t.GetCell(1, 50), QStringLiteral("x"));
        QCOMPARE(log.events.first(), QStringLiteral("5:Удаление столбца..."));
        log.clear();
        t.DeleteColumn(0);
        t.InsertColumn(97);
        QVERIFY(log.events.isEmpty());
    }

    void newRowsWhoseCommitFailsAreNotCounted() {
        fillRows(t, 2);
        bool raised = false;
        {
            // More new records than the disk takes, all in the page cache until the commit.
            FileSizeLimit limit(QFileInfo(mxUtils::WDB().RowsDataBasePath()).size() + 64 * 1024);
            QVERIFY(limit.isSet());
            raised = RaisesProgramError([&] { t.InsertNewLines(2, 40000); });
        }
        QVERIFY(raised);
        QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), 0);
        QCOMPARE(firstCells(t), QStringLiteral("r1,r2"));
        t.AddNewLines(1);
        t.SetCell(3, 1, "r3");
        QCOMPARE(firstCells(t), QStringLiteral("r1,r2,r3"));
    }

    // A step whose commit and rollback the disk refuses leaves files that cannot be read until the
    // disk takes writes again (SQLite puts them back from their journals then). Meanwhile the table
    // shows the rows and marks it had, no save writes the table file, and no step starts; once the
    // files can be read, they are, and what they hold is shown and saved.
    void rowsUnreadAfterAFailureAreReadBeforeTheirNextUse() {
        fillRows(t, 600);
        ErrStorage& marks = *t.errStorage();
        for (const int r : {1, 3, 400}) marks.AddRowError(t.RowNumToRowID(r), QStringLiteral("ошибка"));
        t.SetModified(false);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.csv"));
        QString message;
        QVERIFY2(t.SaveToFile(target, message), qPrintable(message));
        const QByteArray saved = ReadAll(target);
        QCOMPARE(saved.count('\n'), 600);
        {
            // The pages reach the rows' file only at the commit: from then on, nothing is written.
            const testsupport::RefusedWrites refused(WorkingDataBase::kRowsFileName,
                                                     testsupport::RefusedWrites::Files::FileOnly, 0, -1);
            QVERIFY(RaisesProgramError([&] { t.DeleteRows(2, 300); }));
            QVERIFY(testsupport::RefusedWrites::Refused() > 1);
            QVERIFY(t.RowsUnread());
            // What the failed step says of the rows is its own report's; a quiet try again leaves
            // nothing for the next one, a required reading says it again.
            QVERIFY(mErrorHandling::TakeNotedOutcome().contains(QStringLiteral("показаны серыми")));
            QVERIFY(!t.ReadRowsAgain());
            QCOMPARE(mErrorHandling::TakeNotedOutcome(), QString());
            QVERIFY(RaisesProgramError([&] { t.RequireRowsRead(); }));
            QVERIFY(mErrorHandling::TakeNotedOutcome().contains(QStringLiteral("показаны серыми")));
            QCOMPARE(t.RowsCount(), 600);
            QCOMPARE(marks.ErrorsCount(), 3);
            for (const int r : {1, 3, 400}) QVERIFY(marks.RowHasErrors(t.RowNumToRowID(r)));
            QVERIFY(!t.Modified());
            QVERIFY(!t.SaveToFile(target, message));
            QVERIFY2(message.contains(QStringLiteral("не изменён")) && message.contains(QStringLiteral("после сбоя")),
                     qPrintable(message));
            QCOMPARE(mErrorHandling::TakeNotedOutcome(), QString());
            QCOMPARE(ReadAll(target), saved);
            QVERIFY(RaisesProgramError([&] { t.DeleteRows(2, 1); }));
            QCOMPARE(t.RowsCount(), 600);
        }
        QVERIFY(t.ReadRowsAgain());
        QVERIFY(!t.RowsUnread());
        QVERIFY2(t.SaveToFile(target, message), qPrintable(message));
        QCOMPARE(ReadAll(target), saved);
        QCOMPARE(recordCount(), 600);
        QCOMPARE(marks.ErrorsCount(), 3);
        t.DeleteRows(2, 300);
        QCOMPARE(firstCells(t).section(',', 0, 1), QStringLiteral("r1,r302"));
        QCOMPARE(marks.ErrorsCount(), 2);
    }

    // A save never writes fewer rows than the table shows: a row whose record is gone fails it, and
    // the file stays as it was.
    void rowWithoutItsRecordFailsTheSave() {
        fillRows(t, 3);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.csv"));
        QString message;
        QVERIFY2(t.SaveToFile(target, message), qPrintable(message));
        const QByteArray saved = ReadAll(target);
        mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("DELETE FROM RawRows WHERE ID = ?1"), {t.RowNumToRowID(2)});
        QVERIFY(!t.SaveToFile(target, message));
        QVERIFY2(message.contains(QStringLiteral("Строка 2 ")), qPrintable(message));
        QCOMPARE(ReadAll(target), saved);
    }

    void errorCountIsRelayed() {
        fillRows(t, 1);
        EventLog log(t);
        t.errStorage()->AddCellError(t.RowNumToRowID(1), 1, "x");
        QCOMPARE(log.events, QStringList{"9"});
    }
};

VELMORA_TEST_MAIN(TestRawTable)
#include "tst_raw_table.moc"
