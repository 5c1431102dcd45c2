/*
 * Checks that ColumnErrorMarks moves the table's cell error marks with the columns when a column
 * is inserted or deleted, and that the table moves cell values the same way. init builds three
 * rows with cell marks at columns 3 and 40 of row 1 and at 41 and 96 of row 2, plus a row error on
 * row 2. Each test runs the table's InsertColumn or DeleteColumn before the matching Shift call,
 * then reads the marks back through errors().
 */
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/column_error_marks.h"
#include "test_sandbox.h"

namespace {
// Every error as "src:row:col:text", in store order.
QStringList errors(RawTable& t) {
    QStringList l;
    // Cell marks come out with kind 1, and the row error comes out with kind 2 and column 0.
    t.errStorage()->ForEachError([&](int32_t s, int32_t r, int32_t c, const QString& x) {
        l << QStringLiteral("%1:%2:%3:%4").arg(s).arg(r).arg(c).arg(x);
    });
    return l;
}
}  // namespace

class TestColumnErrorMarks : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    void init() {
        t.Initialize();
        t.AddNewLines(3);
        ErrStorage& e = *t.errStorage();
        const int id1 = t.RowNumToRowID(1), id2 = t.RowNumToRowID(2);
        e.AddCellError(id1, 3, "c3");
        e.AddCellError(id1, 40, "c40");
        e.AddCellError(id2, 41, "c41");
        e.AddCellError(id2, 96, "c96");
        e.AddRowError(id2, "row");
    }

    void insertMovesMarksRight() {
        t.InsertColumn(40);
        // Marks at column 40 and above move one right: c40 goes to 41 and c41 to 42, while c96
        // would pass column 96 and is dropped, so four marks remain.
        ColumnErrorMarks::ShiftForInsert(t, 40);
        QCOMPARE(errors(t), (QStringList{"1:1:3:c3", "1:1:41:c40", "1:2:42:c41", "2:2:0:row"}));
        QCOMPARE(t.errStorage()->ErrorsCount(), 4);
        QVERIFY(t.errStorage()->CellHasErrors(t.RowNumToRowID(1), 41));
        QVERIFY(!t.errStorage()->CellHasErrors(t.RowNumToRowID(1), 40));
    }

    void deleteDropsTheColumnAndMovesLeft() {
        int counts = 0;
        connect(t.errStorage(), &ErrStorage::OnErrorsCountChanged, this, [&] { ++counts; });
        t.DeleteColumn(40);
        ColumnErrorMarks::ShiftForDelete(t, 40);
        // c40 sat on the deleted column and goes; c41 and c96 move left to 40 and 95.
        QCOMPARE(errors(t), (QStringList{"1:1:3:c3", "1:2:40:c41", "1:2:95:c96", "2:2:0:row"}));
        QCOMPARE(counts, 1);
        // The lambda holds counts by reference, so it is disconnected before counts goes out of
        // scope.
        disconnect(t.errStorage(), nullptr, this, nullptr);
    }

    void valuesMoveInRowsOfAnyHistory() {
        // Rows deleted and inserted before: records no longer in row order.
        t.Initialize();
        t.AddNewLines(5);
        for (int r = 1; r <= 5; ++r) t.SetCell(r, 1, QStringLiteral("r%1").arg(r));
        // After these steps the rows read new, r1, r3, r4, r5, and the insert of column 1 must
        // shift values in each of them and push column 96 of row 1 out.
        t.DeleteRows(2, 1);
        t.InsertNewLines(1, 1);
        t.SetCell(1, 1, QStringLiteral("new"));
        t.SetCell(1, 96, QStringLiteral("gone"));
        t.InsertColumn(1);
        QStringList l;
        for (int r = 1; r <= t.RowsCount(); ++r) l << t.GetCell(r, 1) + "|" + t.GetCell(r, 2);
        QCOMPARE(l, (QStringList{"|new", "|r1", "|r3", "|r4", "|r5"}));
        QCOMPARE(t.GetCell(1, 96), QString());
        t.DeleteColumn(1);
        QCOMPARE(t.GetCell(4, 1), QStringLiteral("r4"));
    }

    void marksLeftOfThePlaceStay() {
        // Inserting at 97 and deleting at 0 leave all five marks; a mark at column 2 stays where
        // it is when column 5 goes.
        ColumnErrorMarks::ShiftForInsert(t, 97);
        ColumnErrorMarks::ShiftForDelete(t, 0);
        QCOMPARE(errors(t).size(), 5);
        t.errStorage()->ClearAllArrors();
        t.errStorage()->AddCellError(t.RowNumToRowID(1), 2, "c2");
        ColumnErrorMarks::ShiftForDelete(t, 5);
        QCOMPARE(errors(t), QStringList{"1:1:2:c2"});
    }
};

VELMORA_TEST_MAIN(TestColumnErrorMarks)
#include "tst_column_error_marks.moc"
