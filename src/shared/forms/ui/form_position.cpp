/*
 * Connects Qt forms to the placement rules of windowplacement. Each entry point converts between
 * pixels and twips, collects every screen's available area in twips, and lets windowplacement read
 * or write the settings under the form's key. Restore and StoredPlace share ReadPosition, which
 * offers the form's centred frame as the default, so a missing or off-screen position falls back
 * to the middle. RestorePlacement and StorePlacement handle the whole rectangle of resizable
 * forms. The store functions pass the form's shown state so that windowplacement can skip hidden
 * or minimised forms.
 */
#include "shared/forms/ui/form_position.h"

#include "shared/forms/window_placement.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace formposition {

using screenunits::PixelsToTwips;
using screenunits::TwipsToPixels;

namespace {

windowplacement::ShownAs ShownAsOf(const QWidget& aForm) {
    using windowplacement::ShownAs;
    // Hidden is checked first, so a hidden form that is also minimised counts as hidden and stores
    // nothing.
    if (!aForm.isVisible()) return ShownAs::Hidden;
    if (aForm.isMinimized()) return ShownAs::Minimised;
    if (aForm.isMaximized()) return ShownAs::Maximised;
    return ShownAs::Normal;
}

// The stored position in pixels, or the form centred where none is stored on a present screen (stored
// false).
windowplacement::Placement ReadPosition(const QWidget& aForm, const QString& aKeyPath, bool* rStored = nullptr) {
    // The default is the centred rectangle grown by the frame margins, in twips, so that
    // windowplacement compares it with twip screen areas.
    const QRect centred = PixelsToTwips(QRect(screenarea::Centred(aForm), aForm.size().grownBy(screenarea::FrameOf(aForm))));
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens()) screens << PixelsToTwips(s->availableGeometry());
    windowplacement::Placement p = windowplacement::ReadFormPosition(aKeyPath, centred, screens);
    // Whether a place was stored is judged by whether the result differs from the default, so a
    // stored place equal to the centred one also reads as not stored.
    if (rStored) *rStored = p.rect != centred;
    p.rect = TwipsToPixels(p.rect);
    return p;
}

}  // namespace

std::optional<QPoint> StoredPlace(const QWidget& aForm, const QString& aKeyPath) {
    bool stored = false;
    const QPoint place = ReadPosition(aForm, aKeyPath, &stored).rect.topLeft();
    if (!stored) return std::nullopt;
    return place;
}

void Restore(QWidget& aForm, const QString& aKeyPath) {
    const windowplacement::Placement p = ReadPosition(aForm, aKeyPath);
    screenarea::PlaceFrameInside(aForm, p.rect.topLeft());
    // The maximised flag is added to the current state, so other state flags already set on the
    // form stay.
    if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
}

void Store(QWidget& aForm, const QString& aKeyPath) {
    const windowplacement::ShownAs shown = ShownAsOf(aForm);
    // pos() is the top-left corner of the frame, the same corner that Restore places through
    // PlaceFrameInside.
    const QPoint topLeft = aForm.pos();
    windowplacement::SaveFormPosition(
        aKeyPath, shown, QPoint(screenunits::PixelsToTwipsX(topLeft.x()), screenunits::PixelsToTwipsY(topLeft.y())));
}

void RestorePlacement(QWidget& aForm, const QString& aKeyPath) {
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, the default placement is taken as a share of 1024 by 768
        // pixels.
        const QSize screenTwips = PixelsToTwips(screen ? screen->size() : QSize(1024, 768));
        QList<QRect> screens;
        for (QScreen* s : QGuiApplication::screens()) screens << PixelsToTwips(s->availableGeometry());
        const windowplacement::Placement p = windowplacement::ReadPlacement(screenTwips, screens, aKeyPath);
        screenarea::PlaceInside(aForm, TwipsToPixels(p.rect));
        if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
    } catch (...) {
        // A placement that cannot be read leaves the form at its design size: it still opens.
    }
}

void StorePlacement(const QWidget& aForm, const QString& aKeyPath) {
    windowplacement::SavePlacement(ShownAsOf(aForm), PixelsToTwips(aForm.geometry()), aKeyPath);
}

}  // namespace formposition
