// The grids' 97 columns from the catalog: captions, widths, input limits and picker buttons.
#include "data/document/column_catalog.h"
#include "grid/grid_columns.h"
#include "test_sandbox.h"

class TestGridColumns : public QObject {
    Q_OBJECT

private slots:
    // A non-empty code is appended after CR LF in parentheses; an empty code leaves the short name
    // alone.
    void captionsAndInputLimits() {
        QCOMPARE(gridcols::ColumnCaption(QStringLiteral("Дата"), QString()), QStringLiteral("Дата"));
        QCOMPARE(gridcols::ColumnCaption(QStringLiteral("Дата"), QStringLiteral("150")),
                 QStringLiteral("Дата\r\n(150)"));
        // Column 0 is the row number, 750 twips wide with no button. Columns 1 to 96 take width,
        // caption and picker button from the catalog entry of the same number. Argument 2 applies
        // DataWidth as the input limit, while 1 and 3 apply none.
        const auto free = gridcols::BuildColumns(1);
        const auto sized = gridcols::BuildColumns(2);
        QCOMPARE(int(free.size()), 97);
        QCOMPARE(free[0].caption, QStringLiteral("№ строки"));
        QCOMPARE(free[0].widthTwips, 750);
        QVERIFY(!free[0].hasButton());
        int limited = 0, buttons = 0;
        for (int c = 1; c <= 96; ++c) {
            const ColumnProps* p = mxBigData::GetColumnProps(c);
            QCOMPARE(free[size_t(c)].widthTwips, p->Width);
            QCOMPARE(free[size_t(c)].maxLength, 0);
            QCOMPARE(sized[size_t(c)].maxLength, p->DataWidth);
            QCOMPARE(free[size_t(c)].hasButton(), p->DictType != 0);
            QCOMPARE(free[size_t(c)].caption, gridcols::ColumnCaption(p->ShortName, p->ColCode));
            limited += p->DataWidth > 0;
            buttons += p->DictType != 0;
        }
        // Guards against a catalog where every column is unlimited or buttonless, which would let
        // the loop above pass without checking either case.
        QVERIFY(limited > 0);
        QVERIFY(buttons > 0);
        QCOMPARE(gridcols::BuildColumns(3)[1].maxLength, 0);
    }
};

VELMORA_TEST_MAIN(TestGridColumns)
#include "tst_grid_columns.moc"
