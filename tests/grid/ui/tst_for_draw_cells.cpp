// The colours of the grids' data cells, computed from the system colours.
#include "grid/ui/for_draw_cells.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QPalette>

namespace {

using mForDrawCells::Colour;

// Packs red into the low byte, then green, then blue, the layout of a Windows COLORREF.
Colour C(int r, int g, int b) { return Colour(r) | Colour(g) << 8 | Colour(b) << 16; }

}  // namespace

class TestForDrawCells : public QObject {
    Q_OBJECT

private slots:
    // A fixed palette makes the computed colours independent of the system theme; CalculateColors
    // must run after setPalette to pick it up.
    void initTestCase() {
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
        pal.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(pal);
        mForDrawCells::CalculateColors();
    }

    void colourTable() {
        const auto& c = mForDrawCells::ColorTable();
        QCOMPARE(c[0], C(255, 255, 255));
        QCOMPARE(c[2], C(255, 226, 226));
        QCOMPARE(c[4], C(255, 185, 185));
        QCOMPARE(c[6], C(255, 255, 226));
        QCOMPARE(c[8], C(255, 229, 204));
        QCOMPARE(c[10], C(255, 191, 170));
        // At column 40 with the second flag set, the third flag moves the index from 8 to 10, and
        // the first flag adds one more to reach 11.
        QCOMPARE(mForDrawCells::ColorIndex(false, true, false, 40), 8);
        QCOMPARE(mForDrawCells::ColorIndex(false, true, true, 40), 10);
        QCOMPARE(mForDrawCells::ColorIndex(true, true, true, 40), 11);
        // With no flags set, these edge columns give index 0 and the next list gives 6.
        for (int col : {59, 66, 92, 96, 35}) QCOMPARE(mForDrawCells::ColorIndex(false, false, false, col), 0);
        for (int col : {36, 58, 67, 91}) QCOMPARE(mForDrawCells::ColorIndex(false, false, false, col), 6);
    }
};

VELMORA_TEST_MAIN(TestForDrawCells)
#include "tst_for_draw_cells.moc"
