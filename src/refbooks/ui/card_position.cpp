/*
 * Keeps a card's top-left corner, in twips, under the card's settings key through CommonHelper's
 * setting reads and writes and screenunits' conversions. Restore reads both coordinates with a
 * sentinel default, converts them to pixels and moves the card only if a rectangle of the card's
 * frame size at that place touches some screen's available area. Store converts the card's current
 * position back to twips and writes both values.
 */
#include "refbooks/ui/card_position.h"

#include "shared/common_helper.h"
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace cardposition {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
// The read default that marks a coordinate absent; a stored value equal to it is treated as absent
// too.
constexpr int32_t kMissing = std::numeric_limits<int32_t>::min();

bool OnSomeScreen(const QRect& aRect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (aRect.intersects(screen->availableGeometry())) return true;
    return false;
}

}  // namespace

void Restore(QWidget& aCard, const QString& aKeyPath) {
    try {
        const CommonHelper& ch = CommonHelper::instance();
        const int32_t left = ch.ReadSettingLong(aKeyPath, kLeft, kMissing);
        const int32_t top = ch.ReadSettingLong(aKeyPath, kTop, kMissing);
        // Both coordinates are needed: a lone Left or Top leaves the card at Qt's place.
        if (left == kMissing || top == kMissing) return;
        const QPoint place(screenunits::TwipsToPixelsX(left), screenunits::TwipsToPixelsY(top));
        // Overlapping a screen by a single pixel is enough; a card lying wholly off every screen
        // stays where Qt put it.
        if (OnSomeScreen(QRect(place, aCard.frameGeometry().size()))) aCard.move(place);
    } catch (...) {
        // The card opens at Qt's place.
    }
}

void Store(const QWidget& aCard, const QString& aKeyPath) {
    const CommonHelper& ch = CommonHelper::instance();
    const QPoint place = aCard.pos();
    ch.WriteSettingValue(aKeyPath, kLeft, Value(int32_t(screenunits::PixelsToTwipsX(place.x()))));
    ch.WriteSettingValue(aKeyPath, kTop, Value(int32_t(screenunits::PixelsToTwipsY(place.y()))));
}

}  // namespace cardposition
