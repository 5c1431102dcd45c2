// Dialogs and forms with a place stored on a larger screen open inside the available area of the
// screen they land on, frame included; a resizable form larger than that area opens smaller.
#include "shared/common_helper.h"
#include "shared/forms/ui/form_position.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include "offscreen_screens.h"
#include "test_sandbox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

// A laptop's screen and a netbook's beside it.
const QList<QRect> kScreens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1024, 600)};

const QString& Key() {
    static const QString key = SettingsKeys::Sub(QStringLiteral("ScreenAreaTest"));
    return key;
}

void Store(const QString& aName, int aTwips) {
    CommonHelper::instance().WriteSettingValue(Key(), aName, Value(int32_t(aTwips)));
}

}  // namespace

class TestScreenArea : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::ClearUserSettings(); }

    void storedOnALargerScreen_data() {
        QTest::addColumn<bool>("resizable");  // its whole placement kept, else its place
        QTest::addColumn<QRect>("stored");    // pixels: a fixed dialog's frame, a form's client area
        QTest::addColumn<int>("screen");      // of kScreens
        QTest::newRow("dialog below the screen's bottom") << false << QRect(1200, 600, 700, 500) << 0;
        QTest::newRow("dialog above the screen's top") << false << QRect(300, -200, 700, 500) << 0;
        QTest::newRow("dialog past the netbook's right edge") << false << QRect(2000, 300, 700, 500) << 1;
        QTest::newRow("form larger than the screen") << true << QRect(60, 40, 1800, 1000) << 0;
        QTest::newRow("form larger than the netbook") << true << QRect(1400, 40, 1200, 900) << 1;
    }
    void storedOnALargerScreen() {
        QFETCH(bool, resizable);
        QFETCH(QRect, stored);
        QFETCH(int, screen);
        const QRect twips = screenunits::PixelsToTwips(stored);
        Store(QStringLiteral("Left"), twips.left());
        Store(QStringLiteral("Top"), twips.top());
        Store(QStringLiteral("Width"), twips.width());
        Store(QStringLiteral("Height"), twips.height());
        QDialog dialog;
        if (resizable) {
            dialog.setMinimumSize(300, 200);
            formposition::RestorePlacement(dialog, Key());
        } else {
            dialog.setFixedSize(stored.size());
            formposition::Restore(dialog, Key());
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }
};

VELMORA_TEST_MAIN_PREPARED(TestScreenArea, testsupport::UseOffscreenScreens(kScreens))
#include "tst_screen_area.moc"
