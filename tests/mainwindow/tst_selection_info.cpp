/*
 * Tests TSelectionInfo, which describes a grid selection by kind: 0 is a cell, 1 a block, 2 rows
 * and 3 columns, per the data. The kinds draw on corners, a total row count, 96 total columns and
 * a flags array. From these it gives range counts, selected row and column counts, the ranges
 * themselves through GetRangesTo, and the leftmost and topmost cells. A cell or block uses its
 * corners. For rows or columns the flags give one axis and the whole other axis is taken, from 1
 * to the total.
 */
#include "mainwindow/selection_info.h"
#include "test_sandbox.h"

namespace {

// "2-3,5-5" for the ranges (2, 3) and (5, 5); "-" for none.
QString rangesText(const SelRanges& ranges) {
    QStringList parts;
    for (const SelRange& r : ranges) parts << QStringLiteral("%1-%2").arg(r.first).arg(r.second);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(',');
}

// Flags at indices 1..n from "01101"; index 0 is a filler the descriptor must not read.
QByteArray flags(const char* bits) {
    // The filler is set to 1, so reading index 0 would show up as an extra row or column starting
    // at 0.
    QByteArray a(1, char(1));
    for (const char* p = bits; *p; ++p) a.append(char(*p == '1' ? 1 : 0));
    return a;
}

}  // namespace

class TestSelectionInfo : public QObject {
    Q_OBJECT
private slots:
    void newObject() {
        TSelectionInfo s;
        QCOMPARE(s.SelectionType, 0);
        // A fresh object has kind 0, 96 columns and no rows.
        QCOMPARE(s.TotalColsCount, 96);
        QCOMPARE(s.TotalRowsCount, 0);
    }

    void descriptor_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("corners");  // left, top, right, bottom
        QTest::addColumn<int>("totalRows");
        QTest::addColumn<QByteArray>("bits");
        QTest::addColumn<QList<int>>("counts");   // row ranges, col ranges, sel rows, sel cols
        QTest::addColumn<QString>("rows");        // ranges from GetRangesTo; "fail" when it fails
        QTest::addColumn<QString>("cols");
        QTest::addColumn<int>("leftmost");
        QTest::addColumn<int>("topmost");

        const QList<int> none{0, 0, 0, 0};
        QTest::newRow("cell ignores right and bottom")
            << 0 << QList<int>{7, 12, 1, 3} << 50 << QByteArray() << QList<int>{1, 1, 1, 1} << "12-12" << "7-7" << 7 << 12;
        QTest::newRow("cell in the row-number column")
            << 0 << QList<int>{0, 4, 0, 0} << 50 << QByteArray() << QList<int>{1, 1, 1, 1} << "4-4" << "0-0" << 0 << 4;
        QTest::newRow("block 3 x 2")
            << 1 << QList<int>{2, 5, 4, 6} << 50 << QByteArray() << QList<int>{1, 1, 2, 3} << "5-6" << "2-4" << 2 << 5;
        // An inverted block gives zero counts and fails GetRangesTo, yet leftmost and topmost
        // still report Left and Top.
        QTest::newRow("block right < left")
            << 1 << QList<int>{5, 5, 4, 6} << 50 << QByteArray() << QList<int>{0, 0, 0, 0} << "fail" << "fail" << 5 << 5;
        QTest::newRow("block bottom < top")
            << 1 << QList<int>{2, 7, 4, 6} << 50 << QByteArray() << QList<int>{0, 0, 0, 0} << "fail" << "fail" << 2 << 7;
        QTest::newRow("rows 2-3 and 5")
            << 2 << none << 50 << flags("01101") << QList<int>{2, 1, 3, 96} << "2-3,5-5" << "1-96" << 1 << 2;
        QTest::newRow("rows up to the last flag")
            << 2 << none << 50 << flags("0011") << QList<int>{1, 1, 2, 96} << "3-4" << "1-96" << 1 << 3;
        QTest::newRow("single row")
            << 2 << none << 50 << flags("00001") << QList<int>{1, 1, 1, 96} << "5-5" << "1-96" << 1 << 5;
        QTest::newRow("rows all zero")
            << 2 << none << 50 << flags("0000") << QList<int>{0, 0, 0, 0} << "fail" << "fail" << 1 << 0;
        QTest::newRow("columns 3 and 4")
            << 3 << none << 40 << flags("0011") << QList<int>{1, 1, 40, 2} << "1-40" << "3-4" << 3 << 1;
        QTest::newRow("columns 1, 4-5, 96")
            << 3 << none << 8 << flags("1001100000" "0000000000" "0000000000" "0000000000" "0000000000"
                                       "0000000000" "0000000000" "0000000000" "0000000000" "000001")
            << QList<int>{1, 3, 8, 4} << "1-8" << "1-1,4-5,96-96" << 1 << 1;
        QTest::newRow("columns in a table without rows")
            << 3 << none << 0 << flags("0011") << QList<int>{0, 0, 0, 0} << "fail" << "fail" << 3 << 1;
        QTest::newRow("unknown kind")
            << 7 << QList<int>{1, 1, 2, 2} << 50 << flags("11") << QList<int>{0, 0, 0, 0} << "fail" << "fail" << 0 << 0;
    }
    void descriptor() {
        QFETCH(int, kind);
        QFETCH(QList<int>, corners);
        QFETCH(int, totalRows);
        QFETCH(QByteArray, bits);
        QFETCH(QList<int>, counts);

        TSelectionInfo s;
        s.SelectionType = kind;
        s.Left = corners[0];
        s.Top = corners[1];
        s.Right = corners[2];
        s.Bottom = corners[3];
        s.TotalRowsCount = totalRows;
        // The count is size - 1 because index 0 is the filler.
        if (!bits.isEmpty()) s.SetSelectedFlagsArray(bits, int32_t(bits.size()) - 1);

        QCOMPARE(s.RowRangesCount(), counts[0]);
        QCOMPARE(s.ColRangesCount(), counts[1]);
        QCOMPARE(s.GetSelRowsCount(), counts[2]);
        QCOMPARE(s.GetSelColsCount(), counts[3]);
        // Both lists start with sentinel ranges, so a failure must leave them as they are, and a
        // success must replace them rather than append.
        SelRanges rows{SelRange(-9, -9)}, cols{SelRange(-8, -8)};
        const bool ok = s.GetRangesTo(rows, cols);
        QTEST(ok ? rangesText(rows) : QStringLiteral("fail"), "rows");
        QTEST(ok ? rangesText(cols) : QStringLiteral("fail"), "cols");
        if (!ok) {  // the lists stay as they were
            QCOMPARE(rangesText(rows), QStringLiteral("-9--9"));
            QCOMPARE(rangesText(cols), QStringLiteral("-8--8"));
        }
        QTEST(s.LeftmostCell(), "leftmost");
        QTEST(s.TopmostCell(), "topmost");
    }

    void flagsAreRebuiltNotAdded() {
        TSelectionInfo s;
        s.SelectionType = TSelectionInfo::kRows;
        // The second call replaces the first flags: rows 1..3 are gone, and the kind stays rows.
        s.SetSelectedFlagsArray(flags("111"), 3);
        s.SetSelectedFlagsArray(flags("0001"), 4);
        SelRanges rows, cols;
        QVERIFY(s.GetRangesTo(rows, cols));
        QCOMPARE(rangesText(rows), QStringLiteral("4-4"));
        QCOMPARE(s.SelectionType, TSelectionInfo::kRows);
    }

    void countBeyondTheArrayReadsNothingMore() {
        TSelectionInfo s;
        s.SelectionType = TSelectionInfo::kRows;
        // A count of 1000 past a 4-byte array reads only the flags present, giving 2.
        s.SetSelectedFlagsArray(flags("011"), 1000);
        QCOMPARE(s.GetSelRowsCount(), 2);
    }
};

VELMORA_TEST_MAIN(TestSelectionInfo)
#include "tst_selection_info.moc"
