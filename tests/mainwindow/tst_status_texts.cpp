// Status bar texts and the progress bar's geometry.
#include "mainwindow/statusbar/status_texts.h"
#include "test_sandbox.h"

class TestStatusTexts : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        using namespace statustexts;
        // Russian plural forms are checked: 1 and 21 take one form, 2 to 4 another, and 11, 14 and
        // 25 a third.
        QTest::newRow("rows") << TotalText(125) << "Всего строк: 125";
        // Zero rows give an empty text, while a negative count is printed as it is.
        QTest::newRow("no rows") << TotalText(0) << "";
        QTest::newRow("negative rows") << TotalText(-3) << "Всего строк: -3";
        QTest::newRow("cell") << CurCellText(5, 12, 34) << "Строка 12, кол. 34";
        // The first argument is the row count; when it is 0, every text below is empty, whatever
        // the other values.
        QTest::newRow("cell without rows") << CurCellText(0, 12, 34) << "";
        QTest::newRow("block") << SelectionText(5, 1, 3, 10) << "3 x 10";
        QTest::newRow("rows 21") << SelectionText(5, 2, 21, 0) << "21 строка";
        QTest::newRow("rows 3") << SelectionText(5, 2, 3, 0) << "3 строки";
        QTest::newRow("rows 11") << SelectionText(5, 2, 11, 0) << "11 строк";
        QTest::newRow("columns 14") << SelectionText(5, 3, 14, 0) << "14 колонок";
        QTest::newRow("columns 2") << SelectionText(5, 3, 2, 0) << "2 колонки";
        // Only kinds 1, 2 and 3 (block, rows, columns) give a text; 0 and an unknown 7 give none.
        QTest::newRow("no selection") << SelectionText(5, 0, 3, 10) << "";
        QTest::newRow("unknown kind") << SelectionText(5, 7, 3, 10) << "";
        QTest::newRow("selection without rows") << SelectionText(0, 1, 3, 10) << "";
        QTest::newRow("errors 4") << ErrorsText(5, 4) << "4 ошибки";
        QTest::newRow("errors 25") << ErrorsText(5, 25) << "25 ошибок";
        QTest::newRow("errors 1") << ErrorsText(5, 1) << "1 ошибка";
        QTest::newRow("no errors") << ErrorsText(5, 0) << "";
        QTest::newRow("errors without rows") << ErrorsText(0, 4) << "";
    }
    void texts() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void barEdge_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("c0");
        QTest::addColumn<int>("expected");
        // 200 pixels of 15 twips: a = 3000 - c0.
        QTest::newRow("half") << 0.0 << 100.0 << 50.0 << 0 << 1500;
        QTest::newRow("min 20 max 120") << 20.0 << 120.0 << 70.0 << 0 << 1500;
        // Values at or below min give 0, and a value at max gives the whole 3000.
        QTest::newRow("at min") << 0.0 << 100.0 << 0.0 << 0 << 0;
        QTest::newRow("below min") << 0.0 << 100.0 << -5.0 << 0 << 0;
        QTest::newRow("at max") << 0.0 << 100.0 << 100.0 << 0 << 3000;
        // Equal min and max with a value above them give the full 3000; min above max gives 0.
        QTest::newRow("min equals max, above") << 50.0 << 50.0 << 51.0 << 0 << 3000;
        QTest::newRow("min above max") << 80.0 << 20.0 << 50.0 << 0 << 0;
        // 0.25 of 200 pixels is 50; 0.0025 of 200 is a half pixel, going to the even neighbour 0.
        QTest::newRow("quarter") << 0.0 << 100.0 << 25.0 << 0 << 750;
        QTest::newRow("half a pixel rounds to even") << 0.0 << 100.0 << 0.25 << 0 << 0;
        // 0.75 of 200 pixels is 1.5, rounded to the even 2, times 15 twips is 30.
        QTest::newRow("one and a half pixels rounds to even") << 0.0 << 100.0 << 0.75 << 0 << 30;
        // With c0 = 60 the bar spans from 60 to 2940, which is 2880 twips or 192 pixels; half is
        // 96 pixels, 1440 twips, counted from c0.
        QTest::newRow("clearance") << 0.0 << 100.0 << 50.0 << 60 << 60 + 1440;
    }
    void barEdge() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(int, c0);
        QFETCH(int, expected);
        QCOMPARE(progressgeometry::BarRightEdge(min, max, value, c0, 3000 - c0, 15), expected);
    }

    void textPosition() {
        using namespace progressgeometry;
        // A first argument of 0 puts the text at the margin, 60; 1 ends it at the margin from the
        // right, 3000 − 60 − 900 = 2040; 2 centres it, (3000 − 900) / 2 = 1050; 5 gives 0.
        QCOMPARE(TextLeft(0, 0, 3000, 60, 900), 60);
        QCOMPARE(TextLeft(1, 0, 3000, 60, 900), 2040);
        QCOMPARE(TextLeft(2, 0, 3000, 60, 900), 1050);
        QCOMPARE(TextLeft(2, 0, 3000, 60, 3901), -450);  // wider than the bar: starts left of it
        QCOMPARE(TextLeft(5, 0, 3000, 60, 900), 0);
        // Centred vertically: (315 − 195) / 2 = 60.
        QCOMPARE(TextTop(315, 195), 60);
    }
};

VELMORA_TEST_MAIN(TestStatusTexts)
#include "tst_status_texts.moc"
