// The main window's stored placement: defaults, states and screens, and what an exit writes.
#include "shared/common_helper.h"
#include "shared/forms/window_placement.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"

using namespace windowplacement;

namespace {

const QString kKey = QStringLiteral("Software\\Quorixa\\Velmora");
const QSize kScreen(1000 * 15, 800 * 15);
const QList<QRect> kScreens = {QRect(QPoint(0, 0), kScreen)};

void Store(const QString& name, int value) {
    CommonHelper::instance().WriteSettingValue(kKey, name, Value(int32_t(value)));
}
void ClearStore() {
    for (const char* name : {"Left", "Top", "Width", "Height", "WindowState"})
        mRegistryTools::DeleteRegistryValue(RegRoot::CurrentUser, kKey, QString::fromLatin1(name));
}
int Stored(const QString& name) { return CommonHelper::instance().ReadSettingLong(kKey, name, Value(int32_t(-999))); }

}  // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearStore(); }

    void missingValuesGiveShares() {
        const Placement p = ReadPlacement(kScreen, kScreens);
        QCOMPARE(p.rect, QRect(150 * 15, 120 * 15, 700 * 15, 560 * 15));
        QCOMPARE(p.state, int(kNormal));
        QCOMPARE(DefaultPlacement(kScreen).rect, p.rect);
    }

    void storedValues_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("expectedState");
        QTest::newRow("normal") << 0 << int(kNormal);
        QTest::newRow("maximised") << 2 << int(kMaximised);
        QTest::newRow("minimised reads as normal") << 1 << int(kNormal);
        QTest::newRow("unknown reads as normal") << 7 << int(kNormal);
    }
    void storedValues() {
        QFETCH(int, state);
        QFETCH(int, expectedState);
        Store("Left", 300);
        Store("Top", 450);
        Store("Width", 9000);
        Store("Height", 6000);
        Store("WindowState", state);
        const Placement p = ReadPlacement(kScreen, kScreens);
        QCOMPARE(p.rect, QRect(300, 450, 9000, 6000));
        QCOMPARE(p.state, expectedState);
    }

    // A placement from a screen that is gone opens where the user can see it.
    void outsideEveryScreenGivesTheDefault() {
        Store("Left", 20000 * 15);
        Store("Top", 100);
        Store("Width", 9000);
        Store("Height", 6000);
        Store("WindowState", 2);
        const Placement p = ReadPlacement(kScreen, kScreens);
        QCOMPARE(p.rect, DefaultPlacement(kScreen).rect);
        QCOMPARE(p.state, int(kMaximised));
        // A second screen to the right makes it reachable again.
        const Placement two = ReadPlacement(kScreen, kScreens + QList<QRect>{QRect(19500 * 15, 0, kScreen.width(), kScreen.height())});
        QCOMPARE(two.rect.left(), 20000 * 15);
    }

    void saving() {
        const QRect rect(100, 200, 3000, 4000);
        SavePlacement(ShownAs::Minimised, rect);
        SavePlacement(ShownAs::Hidden, rect);
        QCOMPARE(Stored("WindowState"), -999);
        QCOMPARE(Stored("Left"), -999);

        SavePlacement(ShownAs::Normal, rect);
        QCOMPARE(Stored("WindowState"), 0);
        QCOMPARE(QRect(Stored("Left"), Stored("Top"), Stored("Width"), Stored("Height")), rect);

        // Maximised: only the state; the normal edges of the last exit stay.
        SavePlacement(ShownAs::Maximised, QRect(0, 0, 15000, 12000));
        QCOMPARE(Stored("WindowState"), 2);
        QCOMPARE(QRect(Stored("Left"), Stored("Top"), Stored("Width"), Stored("Height")), rect);
        const Placement p = ReadPlacement(kScreen, kScreens);
        QCOMPARE(p.rect, rect);
        QCOMPARE(p.state, int(kMaximised));
    }

    void bottomPaneShare() {
        using namespace panesplit;
        QCOMPARE(RatioOnHide(0.25, 150, 600), 0.25 * 1.0);
        QCOMPARE(RatioOnHide(0.25, 200, 600), 200.0 / 600);
        QCOMPARE(RatioOnHide(0.3, 10, 600), 0.3);   // pane too small to remember
        QCOMPARE(RatioOnHide(0.3, 40, 50), 0.3);    // splitter too small
        QCOMPARE(BottomHeightOnShow(0.25, 600, 600), 150);
        QCOMPARE(BottomHeightOnShow(0.0, 700, 700), 200);  // main ÷ 3.5 when nothing was remembered
        QCOMPARE(BottomHeightOnShow(0.25, 10, 10), -1);
    }
};

VELMORA_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
