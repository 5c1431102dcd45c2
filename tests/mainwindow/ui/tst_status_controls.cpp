// The bordered frame, the progress bar and the status bar, checked on their pixels and texts.
#include "mainwindow/statusbar/ui/d_frame.h"
#include "mainwindow/statusbar/ui/d_progress_bar.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "test_sandbox.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Unpacks a value whose low byte is red, next byte green and third byte blue. For example, kS0 =
// 0x000000FF gives pure red (255, 0, 0), kS2 = 0x00FF0000 gives pure blue, and kS3 = 0x0000FFFF
// gives yellow (red plus green).
QColor Rgb(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Distinct colours so every pixel tells which call painted it.
constexpr uint32_t kBack = 0x00FFFFFF, kS0 = 0x000000FF, kS1 = 0x0000FF00, kS2 = 0x00FF0000, kS3 = 0x0000FFFF;

// Renders the widget off-screen and converts the result to a QImage, so single pixels can be read
// with pixelColor without showing a window.
QImage Grab(QWidget& w) { return w.grab().toImage(); }

}  // namespace

class TestStatusControls : public QObject {
    Q_OBJECT

    void Paint(DFrame& f, int width, int type) {
        // With a 20 by 10 size, the data rows can name exact edge pixels: (19, 0) is the top-right
        // corner and (19, 9) the bottom-right. Each of the four shadow slots gets its own colour,
        // so the expected colour of a row says which slot painted that pixel.
        f.resize(20, 10);
        f.SetBackColor(kBack);
        f.SetShadowColor(0, kS0);
        f.SetShadowColor(1, kS1);
        f.SetShadowColor(2, kS2);
        f.SetShadowColor(3, kS3);
        f.SetBorderType(type);
        f.SetBorderWidth(width);
    }

private slots:
    void frameBorders_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<uint>("colour");
        // Sunken one-pixel edge: shadow top and left, highlight right and bottom, which own the corners.
        QTest::newRow("1/2 top left") << 1 << 2 << QPoint(0, 0) << uint(kS1);
        QTest::newRow("1/2 top") << 1 << 2 << QPoint(5, 0) << uint(kS1);
        // For type 2 the top-right and bottom-left corners take slot 3, not slot 1. Rows 173 and
        // 174 show that type 3 swaps these, giving slot 1 at top right and slot 3 at top left.
        QTest::newRow("1/2 top right") << 1 << 2 << QPoint(19, 0) << uint(kS3);
        QTest::newRow("1/2 bottom left") << 1 << 2 << QPoint(0, 9) << uint(kS3);
        QTest::newRow("1/2 bottom right") << 1 << 2 << QPoint(19, 9) << uint(kS3);
        QTest::newRow("1/2 face") << 1 << 2 << QPoint(1, 1) << uint(kBack);
        QTest::newRow("1/3 top right") << 1 << 3 << QPoint(19, 0) << uint(kS1);
        QTest::newRow("1/3 top left") << 1 << 3 << QPoint(0, 0) << uint(kS3);
        // Types 0 and 1 at width 1 both paint the bottom-right corner in slot 0.
        QTest::newRow("1/0 box") << 1 << 0 << QPoint(19, 9) << uint(kS0);
        QTest::newRow("1/1 box") << 1 << 1 << QPoint(19, 9) << uint(kS0);
        // At width 2 a second ring sits one pixel inside the first, so the face starts at (2, 2):
        // the face inset equals the border width.
        QTest::newRow("2/2 inner top left") << 2 << 2 << QPoint(1, 1) << uint(kS0);
        QTest::newRow("2/2 inner bottom") << 2 << 2 << QPoint(5, 8) << uint(kS2);
        QTest::newRow("2/2 face") << 2 << 2 << QPoint(2, 2) << uint(kBack);
        // At width 2, type 0 gives the outermost bottom-right pixel slot 3, while the top-right
        // corner column (19, 0) takes slot 2.
        QTest::newRow("2/0 outer bottom right") << 2 << 0 << QPoint(19, 9) << uint(kS3);
        QTest::newRow("2/0 corner line") << 2 << 0 << QPoint(19, 0) << uint(kS2);
        QTest::newRow("3/2 corner square") << 3 << 2 << QPoint(18, 1) << uint(kS2);
        QTest::newRow("4/1 outer top left") << 4 << 1 << QPoint(0, 0) << uint(kS3);
    }
    // Each row paints a fresh frame and checks one pixel, so rows cannot affect each other.
    void frameBorders() {
        QFETCH(int, width);
        QFETCH(int, type);
        QFETCH(QPoint, pixel);
        QFETCH(uint, colour);
        DFrame f;
        Paint(f, width, type);
        QCOMPARE(Grab(f).pixelColor(pixel), Rgb(colour));
    }

    // Widths outside 1..4 paint nothing, not even the face.
    void frameOutOfRangeWidthPaintsNothing_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("0") << 0;
        QTest::newRow("5") << 5;
    }
    // The holder fills its background with (1, 2, 3), a colour no setter uses. The child frame
    // lies at (0, 0) and the holder is resized to the frame's size, so any pixel the frame paints,
    // even its face, would change one of the three sampled points. The holder owns the frame and
    // deletes it.
    void frameOutOfRangeWidthPaintsNothing() {
        QFETCH(int, width);
        QWidget holder;
        holder.setAutoFillBackground(true);
        QPalette pal = holder.palette();
        pal.setColor(QPalette::Window, QColor(1, 2, 3));
        holder.setPalette(pal);
        auto* f = new DFrame(&holder);
        Paint(*f, width, 2);
        holder.resize(20, 10);
        const QImage image = Grab(holder);
        for (QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(19, 9)}) QCOMPARE(image.pixelColor(p), QColor(1, 2, 3));
    }

    void frameSuspension() {
        DFrame f;
        f.resize(20, 10);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The frame must be shown and exposed first; counting starts from the paints that exposure
        // already caused.
        const int start = f.PaintCount();
        f.SuspendUpdate();
        f.SuspendUpdate();
        f.SetBackColor(kBack);
        // The suspensions nest: the first release leaves one suspension open, so the colour change
        // made while suspended is not painted yet.
        f.UnsuspendUpdate(false);
        QCOMPARE(f.PaintCount(), start);
        f.UnsuspendUpdate(false);
        // The second release paints exactly once for the change requested during the suspension.
        QCOMPARE(f.PaintCount(), start + 1);
        // Nothing asked for, nothing painted; an unmatched release changes nothing.
        f.SuspendUpdate();
        f.UnsuspendUpdate(false);
        f.UnsuspendUpdate(false);
        QCOMPARE(f.PaintCount(), start + 1);
        QVERIFY(!f.IsUpdateSuspended());
        // Refresh paints even while suspended, and leaves the suspension as it was.
        f.SuspendUpdate();
        // Refresh paints one extra time even though one suspension is open.
        f.Refresh();
        QCOMPARE(f.PaintCount(), start + 2);
        QVERIFY(f.IsUpdateSuspended());
        f.UnsuspendUpdate(true);
        QVERIFY(!f.IsUpdateSuspended());
    }

    // The test expects a 200-pixel bar at value 50 to cover columns 0 to 99. It samples row 1, and
    // the bar colour 0x000000FF reads back as red through the same byte order Rgb uses.
    void progressBarSplitsAtTheEdge() {
        DProgressBar bar;
        bar.resize(200, 20);
        bar.SetBarColor(0x000000FF);
        bar.SetTextOverBarColor(0x00FFFFFF);
        bar.SetTextOverBackColor(0x00000000);
        bar.SetTextAlignment(2);
        // Twelve wide letters make the text long enough to cross the edge at column 100, so both
        // text colours appear within 40 pixels on either side.
        bar.SetText(QStringLiteral("ММММММММММММ"));
        bar.SetValue(50);
        const QImage image = Grab(bar);
        QCOMPARE(image.pixelColor(99, 1), QColor(255, 0, 0));
        QVERIFY(image.pixelColor(100, 1) != QColor(255, 0, 0));
        // Text left of the edge is white on the bar, right of it black on the face.
        bool white = false, black = false, redRight = false;
        for (int y = 0; y < 20; ++y) {
            for (int x = 60; x < 100; ++x) white = white || image.pixelColor(x, y) == Qt::white;
            for (int x = 100; x < 140; ++x) {
                black = black || image.pixelColor(x, y) == Qt::black;
                redRight = redRight || image.pixelColor(x, y) == QColor(255, 0, 0);
            }
        }
        QVERIFY(white);
        QVERIFY(black);
        // No red right of the edge shows that the bar stops at the split and does not run under
        // the text.
        QVERIFY(!redRight);
    }

    void progressBarLimits_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("coveredUpTo");  // first pixel column not in the bar colour
        QTest::newRow("empty") << 0.0 << 100.0 << 0.0 << 0;
        QTest::newRow("full") << 0.0 << 100.0 << 100.0 << 200;
        // The covered width is (value − min) / (max − min) × 200. Here (70 − 20) / (120 − 20) =
        // 0.5, which gives 100 columns.
        QTest::newRow("min 20 max 120") << 20.0 << 120.0 << 70.0 << 100;
    }
    void progressBarLimits() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(int, coveredUpTo);
        DProgressBar bar;
        bar.resize(200, 20);
        bar.SetBarColor(0x000000FF);
        bar.SetMin(min);
        bar.SetMax(max);
        bar.SetValue(value);
        const QImage image = Grab(bar);
        // The guards skip checks that would fall outside the image: "empty" has no covered column
        // to test, and "full" has no uncovered column at 200.
        if (coveredUpTo > 0) QCOMPARE(image.pixelColor(coveredUpTo - 1, 10), QColor(255, 0, 0));
        if (coveredUpTo < 200) QVERIFY(image.pixelColor(coveredUpTo, 10) != QColor(255, 0, 0));
    }

    void progressBarIgnoresTinyChanges() {
        DProgressBar bar;
        bar.resize(200, 20);
        bar.SetValue(10);
        const int draws = bar.DrawCount();
        // The 0.0005 change is dropped entirely: the value stays 10 and nothing is redrawn. The
        // 0.002 change below is kept and drawn once. So the threshold lies between these two
        // steps.
        bar.SetValue(10.0005);
        QCOMPARE(bar.Value(), 10.0);
        QCOMPARE(bar.DrawCount(), draws);
        bar.SetValue(10.002);
        QCOMPARE(bar.Value(), 10.002);
        QCOMPARE(bar.DrawCount(), draws + 1);
    }

    void statusTextsFollowTheRows() {
        DealStatusBar bar;
        bar.resize(600, bar.height());
        bar.SetCurCell(12, 34);
        bar.SetSelectionInfo(1, 3, 10);
        bar.SetErrorsCount(4);
        bar.SetEndText(QStringLiteral("2024 (0) / 7701000000"));
        // Values set before SetTotalLines are held back, and the labels stay empty until there is
        // a nonzero row count. The end text is the exception and shows at once.
        QCOMPARE(bar.theTextTotal->text(), QString());
        QCOMPARE(bar.theTextCurCell->text(), QString());
        QCOMPARE(bar.theTextSelected->text(), QString());
        QCOMPARE(bar.theTextErrors->text(), QString());
        QCOMPARE(bar.theEndText->text(), QStringLiteral("2024 (0) / 7701000000"));
        bar.SetTotalLines(5);
        QCOMPARE(bar.theTextTotal->text(), QStringLiteral("Всего строк: 5"));
        QCOMPARE(bar.theTextCurCell->text(), QStringLiteral("Строка 12, кол. 34"));
        QCOMPARE(bar.theTextSelected->text(), QStringLiteral("3 x 10"));
        // The count words follow Russian plural forms: 4 gives "ошибки", and 21 takes the singular
        // "строка".
        QCOMPARE(bar.theTextErrors->text(), QStringLiteral("4 ошибки"));
        bar.SetSelectionInfo(2, 21);
        QCOMPARE(bar.theTextSelected->text(), QStringLiteral("21 строка"));
        bar.SetSelectionInfo(0);
        QCOMPARE(bar.theTextSelected->text(), QString());
        // An equal call leaves the label alone; a forced one rewrites it.
        bar.theTextCurCell->setText(QStringLiteral("x"));
        bar.SetCurCell(12, 34);
        QCOMPARE(bar.theTextCurCell->text(), QStringLiteral("x"));
        bar.SetCurCell(12, 34, true);
        QCOMPARE(bar.theTextCurCell->text(), QStringLiteral("Строка 12, кол. 34"));
        // Setting a count of zero clears the current-cell and error labels again.
        bar.SetTotalLines(0);
        QCOMPARE(bar.theTextCurCell->text(), QString());
        QCOMPARE(bar.theTextErrors->text(), QString());
        QCOMPARE(bar.theEndText->toolTip(), QStringLiteral("Год (уточнение) / ИНН / КПП / Наименование"));
    }

    void progressMode() {
        DealStatusBar bar;
        bar.resize(600, bar.height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.StartProgress(QStringLiteral("Проверка данных..."), 100);
        // Progress mode reports 1, and normal mode reports 0.
        QCOMPARE(bar.Mode(), 1);
        QVERIFY(bar.theProgressPanel->isVisible());
        QVERIFY(!bar.thePanelTotal->isVisible());
        QVERIFY(!bar.theAbort->isVisible());
        QCOMPARE(bar.theProgress->Text(), QStringLiteral("Проверка данных..."));
        QCOMPARE(bar.theProgress->Value(), 0.0);
        bar.SetProgressValue(90);
        bar.IncrementProgressValue(30);
        // The value is clamped to the range: 90 + 30 = 120 is held at the maximum of 100, and
        // below, 20 − 50 = −30 is held at 0.
        QCOMPARE(bar.theProgress->Value(), 100.0);
        bar.SetProgressValue(20);
        bar.IncrementProgressValue(-50);
        QCOMPARE(bar.theProgress->Value(), 0.0);
        bar.StopProgress();
        QCOMPARE(bar.Mode(), 0);
        QVERIFY(bar.thePanelTotal->isVisible());
        QVERIFY(!bar.theProgressPanel->isVisible());
        bar.StopProgress();  // outside progress mode: nothing
        QCOMPARE(bar.Mode(), 0);
    }

    // Six- and seven-digit counts fit their panels whatever the font: a designed width cut
    // "Всего строк: 100000" to "Всего строк: 1000".
    void panelsFitTheirTexts() {
        DealStatusBar bar;
        QFont big = bar.font();
        // A font enlarged by half, together with seven-digit counts, tests that panel widths
        // follow the text rather than a fixed width.
        big.setPointSizeF(big.pointSizeF() * 1.5);
        bar.setFont(big);
        bar.resize(1600, bar.height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.SetTotalLines(1234567);
        bar.SetCurCell(1234567, 96);
        bar.SetSelectionInfo(2, 1234567);
        bar.SetErrorsCount(1234567);
        for (QLabel* label : {bar.theTextTotal, bar.theTextCurCell, bar.theTextSelected, bar.theTextErrors}) {
            QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
            // The text's horizontal advance in the label's own font must fit within the label's
            // width.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName() + QStringLiteral(": ") + label->text()));
            QVERIFY(label->geometry().right() < label->parentWidget()->width());
        }
        // QRect::right() is x + width − 1, so adding 1 gives the first pixel after the panel, and
        // adding 2 more gives the 2-pixel gap.
        QCOMPARE(bar.thePanelCurCell->x(), bar.thePanelTotal->geometry().right() + 1 + 2);
        QCOMPARE(bar.theEndPanel->x(), bar.thePanelErrors->geometry().right() + 1 + 2);
    }

    // Panels 2 pixels apart; the end panel stops 2 pixels before the right edge.
    void normalLayout() {
        DealStatusBar bar;
        bar.resize(800, bar.height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.thePanelCurCell->x(), bar.thePanelTotal->geometry().right() + 1 + 2);
        QCOMPARE(bar.theEndPanel->x(), bar.thePanelErrors->geometry().right() + 1 + 2);
        // With a bar 800 pixels wide, the end panel's last column is 797, leaving columns 798 and
        // 799 free.
        QCOMPARE(bar.theEndPanel->geometry().right() + 1, 800 - 2);
        // The text label is inset 4 pixels on every side of its panel, so it is 8 pixels narrower
        // and 8 pixels shorter. The test expects the panel to span the bar's full height.
        QCOMPARE(bar.theTextTotal->geometry(), QRect(4, 4, bar.thePanelTotal->width() - 8, bar.height() - 8));
    }
};

VELMORA_TEST_MAIN(TestStatusControls)
#include "tst_status_controls.moc"
