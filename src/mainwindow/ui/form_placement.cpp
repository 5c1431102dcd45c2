/*
 * Converts between the form's pixel geometry and the twips that windowplacement reads and stores.
 * Restore collects the primary screen's size and every screen's available area in twips, lets
 * ReadPlacement choose the rectangle and state, and applies both. Store classifies the form's
 * visibility and hands its geometry in twips to SavePlacement.
 */
#include "mainwindow/ui/form_placement.h"

#include "mainwindow/window_placement.h"
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace formplacement {

namespace {

QRect ToTwips(const QRect& r) {
    return {screenunits::PixelsToTwipsX(r.left()), screenunits::PixelsToTwipsY(r.top()),
            screenunits::PixelsToTwipsX(r.width()), screenunits::PixelsToTwipsY(r.height())};
}

QRect ToPixels(const QRect& r) {
    return {screenunits::TwipsToPixelsX(r.left()), screenunits::TwipsToPixelsY(r.top()),
            screenunits::TwipsToPixelsX(r.width()), screenunits::TwipsToPixelsY(r.height())};
}

}  // namespace

void Restore(QWidget& aForm, const QString& aKeyPath) {
    // Any exception while reading or applying the placement is swallowed, so a bad stored value
    // never stops the form from opening.
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, a 1024 by 768 pixel screen is assumed.
        const QSize pixels = screen ? screen->size() : QSize(1024, 768);
        const QSize screenTwips(screenunits::PixelsToTwipsX(pixels.width()), screenunits::PixelsToTwipsY(pixels.height()));
        QList<QRect> screens;
        for (QScreen* s : QGuiApplication::screens()) screens << ToTwips(s->availableGeometry());
        const windowplacement::Placement p = windowplacement::ReadPlacement(screenTwips, screens, aKeyPath);
        aForm.setGeometry(ToPixels(p.rect));
        if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
    } catch (...) {
        // The form keeps its design size.
    }
}

void Store(const QWidget& aForm, const QString& aKeyPath) {
    using windowplacement::ShownAs;
    ShownAs shown = ShownAs::Normal;
    // Hidden is tested first, so an invisible form counts as Hidden whatever its minimised or
    // maximised state.
    if (!aForm.isVisible()) shown = ShownAs::Hidden;
    else if (aForm.isMinimized()) shown = ShownAs::Minimised;
    else if (aForm.isMaximized()) shown = ShownAs::Maximised;
    windowplacement::SavePlacement(shown, ToTwips(aForm.geometry()), aKeyPath);
}

}  // namespace formplacement
