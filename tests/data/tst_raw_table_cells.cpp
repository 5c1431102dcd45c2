// A few cells per row for passes over many rows: reads of chosen columns, and the same values
// written into many rows at once (on a working database in the short-fields mode, which keeps every
// value whole).
#include "data/document/raw_table.h"
#include "data/document/utf8_row.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"

#include <QSignalSpy>

#include <vector>

class TestRawTableCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Read once, when the working database is made.
        QVERIFY(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, "Software\\Quorixa\\Velmora",
                                                      "DataBaseUseMemoMode", 2));
    }

    void chosenCellsOfARow() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(3);
        t.SetCell(2, 37, QStringLiteral("ООО «Вега»"));
        t.SetCell(2, 58, QStringLiteral("01.02.2021"));
        const int cols[] = {58, 0, 37, 97, 58};
        QString cells[5];
        QVERIFY(t.GetCells(2, cols, 5, cells));
        QCOMPARE(cells[0], QStringLiteral("01.02.2021"));
        QCOMPARE(cells[1], QString());
        QCOMPARE(cells[2], QStringLiteral("ООО «Вега»"));
        QCOMPARE(cells[3], QString());
        // The row the document has at hand, edited since it was read.
        t.GetCell(3, 1);
        t.SetCell(3, 37, QStringLiteral("новое"));
        QVERIFY(t.GetCells(3, cols + 2, 1, cells));
        QCOMPARE(cells[0], QStringLiteral("новое"));
        QVERIFY(!t.GetCells(4, cols, 1, cells));
        QVERIFY(!t.GetCells(0, cols, 1, cells));
    }

    // More rows than one write takes, some out of range; values whole, also beyond a column's width.
    void sameValuesIntoManyRows() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(300);
        std::vector<int> rows{0, 301};
        for (int r = 1; r <= 300; r += 2) rows.push_back(r);
        rows.push_back(300);
        t.GetCell(299, 2);  // a written row the document has at hand
        t.SetModified(false);
        const int cols[] = {92, 2};
        const QString values[] = {QStringLiteral("заполнено"), QStringLiteral("ab")};
        t.SetCellsInRows(rows.data(), int(rows.size()), cols, values, 2);
        QVERIFY(t.Modified());
        for (int r = 1; r <= 300; ++r) {
            const bool written = r % 2 == 1 || r == 300;
            QCOMPARE(t.GetCell(r, 92), written ? QStringLiteral("заполнено") : QString());
            QCOMPARE(t.GetCell(r, 2), written ? QStringLiteral("ab") : QString());
        }
        t.SetModified(false);
        t.SetCellsInRows(rows.data(), 0, cols, values, 2);
        const int outside[] = {0, 400};
        t.SetCellsInRows(outside, 2, cols, values, 2);
        QVERIFY(!t.Modified());
    }

    // Values of their own per row in one write, some rows sharing values, some out of range; values
    // whole; the row at hand read again.
    void ownValuesIntoManyRows() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(5);
        t.GetCell(4, 2);
        t.SetModified(false);
        const int rows[] = {0, 1, 2, 4, 6};
        const int32_t valueOf[] = {0, 1, 0, 1, 1};
        const int cols[] = {92, 2};
        const QString values[] = {QStringLiteral("первое"), QStringLiteral("xy"), QStringLiteral("второе"),
                                  QString()};
        t.SetCellsOfRows(rows, valueOf, 5, cols, values, 2);
        QVERIFY(t.Modified());
        const QStringList expected92{"второе", "первое", "", "второе", ""};
        const QStringList expected2{"", "xy", "", "", ""};
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(t.GetCell(r, 92), expected92[r - 1]);
            QCOMPARE(t.GetCell(r, 2), expected2[r - 1]);
        }
    }

    // More columns than one statement takes, rows in no order, a row named twice (its last values
    // hold): every cell lands in its own row and column.
    void ownValuesIntoManyColumns() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(4);
        t.DeleteRows(1, 1);  // row numbers no longer match identifiers
        t.AddNewLines(1);
        const int rows[] = {4, 1, 3, 1};
        const int32_t valueOf[] = {0, 1, 1, 0};
        constexpr int kCols = 9;  // a statement of eight, then one of one
        int cols[kCols];
        QString values[2 * kCols];
        for (int k = 0; k < kCols; ++k) {
            cols[k] = 90 - 9 * k;
            values[k] = QChar(u'a' + k);
            values[kCols + k] = QChar(u'б' + k);
        }
        t.SetCellsOfRows(rows, valueOf, 4, cols, values, kCols);
        for (int k = 0; k < kCols; ++k) {
            QCOMPARE(t.GetCell(1, cols[k]), values[k]);
            QCOMPARE(t.GetCell(2, cols[k]), QString());
            QCOMPARE(t.GetCell(3, cols[k]), values[kCols + k]);
            QCOMPARE(t.GetCell(4, cols[k]), values[k]);
        }
    }

    // Rows read with chosen cells only: those as stored, every other one empty.
    void rowsWithChosenCells() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(3);
        for (int r = 1; r <= 3; ++r)
            for (const int c : {1, 35, 96}) t.SetCell(r, c, QStringLiteral("я%1.%2").arg(r).arg(c));
        Utf8Row row;
        for (const int r : {1, 3, 2}) {
            QVERIFY(t.GetRowUtf8(r, {35, 1}, row));
            QCOMPARE(QString::fromStdString(std::string(row.Cell(1))), QStringLiteral("я%1.1").arg(r));
            QCOMPARE(QString::fromStdString(std::string(row.Cell(35))), QStringLiteral("я%1.35").arg(r));
            QVERIFY(row.Cell(96).empty());
        }
        QVERIFY(!t.GetRowUtf8(4, {1}, row));
        t.EndRowWalk();
    }
};

VELMORA_TEST_MAIN(TestRawTableCells)
#include "tst_raw_table_cells.moc"
