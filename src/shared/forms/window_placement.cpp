/*
 * Reads and writes window placements in twips in the per-user settings through CommonHelper, and
 * holds the arithmetic for a splitter's bottom pane. The readers start from a default, which is
 * either a share of the screen or a rectangle the caller supplies. They take each stored value
 * over that default and go back to it when the rectangle meets no screen or a read throws. The
 * writers skip hidden and minimised windows and write only the state for a maximised one, all
 * inside one settings batch that is committed at the end.
 */
#include "shared/forms/window_placement.h"

#include "shared/common_helper.h"
#include "shared/settings_file.h"
#include "shared/settings_keys.h"

#include <cmath>

namespace windowplacement {

namespace {

// Rounds to the nearest integer: 15 % of 1366 is 204.9, which gives 205.
int Share(int length, double factor) { return int(std::lround(length * factor)); }

// So little of the window shows that the user could not grab it.
bool OutsideEveryScreen(const QRect& rect, const QList<QRect>& screens) {
    // QRect::intersects needs a shared area, so a rectangle that only touches a screen's edge
    // counts as outside. With no screens at all, every rectangle is outside and the reader falls
    // back to the default.
    for (const QRect& screen : screens)
        if (rect.intersects(screen)) return false;
    return true;
}

}  // namespace

Placement DefaultPlacement(const QSize& screen) {
    // Example: for a 15360 by 11520 twip screen this gives left 2304, top 1728, width 10752 and
    // height 8064.
    return {QRect(Share(screen.width(), 0.15), Share(screen.height(), 0.15), Share(screen.width(), 0.7),
                  Share(screen.height(), 0.7)),
            kNormal};
}

Placement ReadPlacement(const QSize& screen, const QList<QRect>& screens, const QString& aKeyPath) {
    const Placement fallback = DefaultPlacement(screen);
    try {
        const CommonHelper& ch = CommonHelper::instance();
        Placement p;
        const int left = ch.ReadSettingLong(aKeyPath, QStringLiteral("Left"), fallback.rect.left());
        const int top = ch.ReadSettingLong(aKeyPath, QStringLiteral("Top"), fallback.rect.top());
        const int width = ch.ReadSettingLong(aKeyPath, QStringLiteral("Width"), fallback.rect.width());
        const int height = ch.ReadSettingLong(aKeyPath, QStringLiteral("Height"), fallback.rect.height());
        p.rect = QRect(left, top, width, height);
        const int state = ch.ReadSettingLong(aKeyPath, QStringLiteral("WindowState"), 0);
        p.state = state == kMaximised ? kMaximised : kNormal;
        // Only the rectangle falls back here; the state read above is kept, so a stored maximised
        // window that lies off every screen still opens maximised.
        if (width <= 0 || height <= 0 || OutsideEveryScreen(p.rect, screens)) p.rect = fallback.rect;
        return p;
    } catch (...) {
        return fallback;
    }
}

void SavePlacement(ShownAs shown, const QRect& rect, const QString& aKeyPath) {
    if (shown == ShownAs::Hidden || shown == ShownAs::Minimised) return;
    const CommonHelper& ch = CommonHelper::instance();
    const bool maximised = shown == ShownAs::Maximised;
    mSettingsFile::Batch batch; // the placement is written in one go
    // For a maximised window only the state is written, which keeps the edges of its last normal
    // placement for the next restore.
    ch.WriteSettingValue(aKeyPath, QStringLiteral("WindowState"), Value(int32_t(maximised ? kMaximised : kNormal)));
    if (!maximised) {
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Left"), Value(int32_t(rect.left())));
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Top"), Value(int32_t(rect.top())));
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Width"), Value(int32_t(rect.width())));
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Height"), Value(int32_t(rect.height())));
    }
    batch.Commit();
}

Placement ReadFormPosition(const QString& aKeyPath, const QRect& aDefault, const QList<QRect>& screens) {
    Placement p{aDefault, kNormal};
    try {
        const CommonHelper& ch = CommonHelper::instance();
        const int left = ch.ReadSettingLong(aKeyPath, QStringLiteral("Left"), aDefault.left());
        const int top = ch.ReadSettingLong(aKeyPath, QStringLiteral("Top"), aDefault.top());
        const int state = ch.ReadSettingLong(aKeyPath, QStringLiteral("WindowState"), 0);
        p.state = state == kMaximised ? kMaximised : kNormal;
        // The stored corner takes aDefault's size, because a form's size is not stored.
        const QRect stored(QPoint(left, top), aDefault.size());
        if (!OutsideEveryScreen(stored, screens)) p.rect = stored;
    } catch (...) {
        // A failing read also drops a state that was already read.
        p = {aDefault, kNormal};
    }
    return p;
}

void SaveFormPosition(const QString& aKeyPath, ShownAs shown, const QPoint& aTopLeft) {
    if (shown == ShownAs::Hidden || shown == ShownAs::Minimised) return;
    const CommonHelper& ch = CommonHelper::instance();
    const bool maximised = shown == ShownAs::Maximised;
    mSettingsFile::Batch batch;  // the position is written in one go
    ch.WriteSettingValue(aKeyPath, QStringLiteral("WindowState"), Value(int32_t(maximised ? kMaximised : kNormal)));
    if (!maximised) {
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Left"), Value(int32_t(aTopLeft.x())));
        ch.WriteSettingValue(aKeyPath, QStringLiteral("Top"), Value(int32_t(aTopLeft.y())));
    }
    batch.Commit();
}

}  // namespace windowplacement

namespace panesplit {

double RatioOnHide(double previousRatio, int bottomPixels, int splitterPixels) {
    // Example: a bottom pane of 200 in a splitter of 600 gives 0.333. A splitter of 50 or less, or
    // a pane of 10 or less, keeps the previous ratio.
    if (splitterPixels > 50 && bottomPixels > 10) return double(bottomPixels) / splitterPixels;
    return previousRatio;
}

int BottomHeightOnShow(double ratio, int mainPixels, int splitterPixels) {
    if (mainPixels <= 10) return -1;
    // With no ratio yet (0 or less), the pane takes mainPixels / 3.5, so a main pane of 700 gives
    // 200. With a ratio of 0.25 and a splitter of 800, it also gives 200.
    return int(std::lround(ratio > 0 ? ratio * splitterPixels : mainPixels / 3.5));
}

}  // namespace panesplit
