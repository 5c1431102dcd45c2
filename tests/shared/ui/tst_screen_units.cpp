/*
 * Checks the screen-unit helpers against the running screen and palette. Twips per pixel come from
 * the primary screen's logical DPI. Colours pack with red in the low byte, and the system value
 * the test names maps to the palette's active Base colour. Combo lookups go by item data through a
 * QComboBoxList that wraps a QComboBox.
 */
#include "shared/ui/combo_list.h"
#include "shared/ui/screen_units.h"
#include "test_sandbox.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

class TestScreenUnits : public QObject {
    Q_OBJECT
private slots:
    void twipsFollowTheScreen() {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        // Twips per pixel is 1440 divided by the logical DPI, rounded to the nearest whole number:
        // 96 DPI gives 15, and 120 DPI gives exactly 12.
        QCOMPARE(mZvCommonCalc::GetTwipsPerPixelX(), int(std::lround(1440 / dpi)));
        QCOMPARE(mZvCommonCalc::GetTwipsPerPixelY(),
                 int(std::lround(1440 / QGuiApplication::primaryScreen()->logicalDotsPerInchY())));
        // Exact values are checked only at 96 DPI, where 1500 twips divided by 15 gives 100
        // pixels, and 100 pixels give 1500 twips back.
        if (dpi == 96) {
            QCOMPARE(mZvCommonCalc::GetTwipsPerPixelX(), 15);
            QCOMPARE(screenunits::TwipsToPixelsX(1500), 100);
            QCOMPARE(screenunits::PixelsToTwipsY(100), 1500);
        }
        // Whatever the DPI, 3000 twips must survive the trip to pixels and back; at 96 DPI the
        // trip passes through 200 pixels.
        QCOMPARE(screenunits::PixelsToTwipsX(screenunits::TwipsToPixelsX(3000)), 3000);
    }

    void systemColours() {
        const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
        // Red goes in the low byte, green in the second and blue in the third, so QColor(1, 2, 3)
        // packs to 0x030201, as checked below.
        const uint32_t expected = uint32_t(base.red()) | uint32_t(base.green()) << 8 | uint32_t(base.blue()) << 16;
        QCOMPARE(mZvCommonCalc::ResolveSystemColor(0x80000005u), expected);
        QCOMPARE(mZvCommonCalc::ResolveSystemColor(255u), 255u);  // pure red stays
        QCOMPARE(screenunits::ToQColor(255u), QColor(255, 0, 0));
        QCOMPARE(screenunits::ToQColor(0x80000005u), base.toRgb());
        QCOMPARE(screenunits::FromQColor(QColor(1, 2, 3)), 0x030201u);
    }

    void comboBoxLookups() {
        QComboBox box;
        box.addItem(QStringLiteral("Первый"), 10);
        box.addItem(QStringLiteral("Второй"), 20);
        QComboBoxList list(box);
        mZvCommonCalc::SelectComboItemByData(list, 20, -1);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(mZvCommonCalc::GetComboSelectedData(list, -1), 20);
        // Data that no item carries clears the selection rather than leaving item 1 selected, and
        // the getter then gives back its default, -1.
        mZvCommonCalc::SelectComboItemByData(list, 30, -1);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(mZvCommonCalc::GetComboSelectedData(list, -1), -1);
    }
};

VELMORA_TEST_MAIN(TestScreenUnits)
#include "tst_screen_units.moc"
