/*
 * Tests RawTable's text search and its search for rows with errors on one table shared by all
 * slots. initTestCase fills six rows with a few cells. Find walks cell by cell from a start cell
 * in the given direction and writes the match back through row and col. FindErrorRow picks a row
 * holding errors by a direction code and gives a message when none fits. Each error case clears
 * and refills the error store first, so the cases do not depend on one another.
 */
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "test_sandbox.h"

class TestRawTableFind : public QObject {
    Q_OBJECT
    RawTable t;

private slots:
    void initTestCase() {
        t.Initialize();
        // Six rows give Find rows 1 to 6 to walk; the cells set below are the only texts a
        // non-empty needle can match.
        t.AddNewLines(6);
        t.SetCell(2, 5, QStringLiteral("ООО «Ромашка»"));
        t.SetCell(4, 96, QStringLiteral("ромашка полевая"));
        // This cell and the next sit on both sides of a row boundary, so the search must step from
        // column 96 of one row to column 1 of the next and back.
        t.SetCell(5, 96, QStringLiteral("Ёлка"));
        t.SetCell(6, 1, QStringLiteral("ёЛКА"));
        t.SetCell(6, 50, QStringLiteral("last"));
    }

    void find_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("foundRow");
        QTest::addColumn<int>("foundCol");
        // Case is ignored: the upper-case needle finds the mixed-case cell at row 2, column 5.
        QTest::newRow("forward, other case") << "РОМАШКА" << 1 << 1 << 1 << true << 2 << 5;
        // The search begins after the start cell, so the match at row 2, column 5 itself is passed
        // over.
        QTest::newRow("start cell is skipped") << "ромашка" << 1 << 2 << 5 << true << 4 << 96;
        QTest::newRow("backward") << "Ромашка" << -1 << 4 << 96 << true << 2 << 5;
        QTest::newRow("backward from column 1") << "ёлка" << -1 << 6 << 1 << true << 5 << 96;
        QTest::newRow("forward from column 96") << "ЁЛКА" << 1 << 5 << 96 << true << 6 << 1;
        // There is no wrap-around: forward from the last match nothing is found.
        QTest::newRow("no wrap forward") << "ромашка" << 1 << 4 << 96 << false << 4 << 96;
        QTest::newRow("no wrap backward") << "last" << -1 << 6 << 49 << false << 6 << 49;
        // Row 6, column 96 is the last cell, so even empty text, which matches any cell, finds
        // nothing after it.
        QTest::newRow("from the last cell") << "" << 1 << 6 << 96 << false << 6 << 96;
        // Empty text matches the very next cell: one step forward from (3, 7) is (3, 8).
        QTest::newRow("empty text finds the next cell") << "" << 1 << 3 << 7 << true << 3 << 8;
        // Backward from column 1 goes to column 96 of the row above: (3, 1) gives (2, 96).
        QTest::newRow("empty text backward") << "" << -1 << 3 << 1 << true << 2 << 96;
        QTest::newRow("absent") << "нет такого" << 1 << 1 << 1 << false << 1 << 1;
    }
    void find() {
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, found);
        QFETCH(int, foundRow);
        QFETCH(int, foundCol);
        // Find returns whether it matched; row and col are only checked on a match.
        QCOMPARE(t.Find(text, step, row, col), found);
        if (found) {
            QCOMPARE(row, foundRow);
            QCOMPARE(col, foundCol);
        }
    }

    void findErrorRow_data() {
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        // Direction 1 gives the first row with errors whatever the current row: row 2 here, though
        // the current row is 5.
        QTest::newRow("first") << 1 << 5 << 2 << "";
        QTest::newRow("down") << 3 << 2 << 5 << "";
        QTest::newRow("up") << 2 << 6 << 5 << "";
        // With no error row above or below the current one, the result is 0 and the message names
        // the direction.
        QTest::newRow("above the first") << 2 << 2 << 0 << "Выше ошибочных строк не найдено.";
        QTest::newRow("below the last") << 3 << 5 << 0 << "Ниже ошибочных строк не найдено.";
        // A direction other than 1, 2 or 3 gives 0 and an empty message while error rows exist.
        QTest::newRow("unknown direction") << 4 << 1 << 0 << "";
    }
    void findErrorRow() {
        QFETCH(int, dir);
        QFETCH(int, current);
        QFETCH(int, row);
        QFETCH(QString, message);
        ErrStorage& errs = *t.errStorage();
        // Rows 2 and 5 get errors; the table error belongs to no row and is never returned.
        errs.ClearAllArrors();
        errs.AddCellError(t.RowNumToRowID(2), 4, "a");
        errs.AddRowError(t.RowNumToRowID(5), "b");
        errs.AddTableError("c");
        QString msg;
        QCOMPARE(t.FindErrorRow(dir, current, msg), row);
        QCOMPARE(msg, message);
    }

    void findErrorRowWithoutErrors() {
        t.errStorage()->ClearAllArrors();
        // With no errors at all, every direction, 4 included, gives 0 and the same message.
        for (int dir : {1, 2, 3, 4}) {
            QString msg;
            QCOMPARE(t.FindErrorRow(dir, 3, msg), 0);
            QCOMPARE(msg, QStringLiteral("Строки, содержащие ошибки, отсутствуют."));
        }
        // Only a table error: no row has errors.
        t.errStorage()->AddTableError("c");
        QString msg;
        QCOMPARE(t.FindErrorRow(1, 0, msg), 0);
        QCOMPARE(msg, QStringLiteral("Строки, содержащие ошибки, отсутствуют."));
    }
};

VELMORA_TEST_MAIN(TestRawTableFind)
#include "tst_raw_table_find.moc"
