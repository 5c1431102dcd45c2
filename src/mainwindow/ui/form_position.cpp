/*
 * Restores and stores only a form's position, never its size. Restore works out where the form
 * would sit centred on the primary screen, in twips, and passes that to ReadFormPosition as the
 * default. It then moves the form to the chosen top-left and maximises it if stored so. Store
 * converts the top-left to twips and saves it with the form's state.
 */
#include "mainwindow/ui/form_position.h"

#include "mainwindow/window_placement.h"
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace formposition {

namespace {

QRect ToTwips(const QRect& r) {
    return {screenunits::PixelsToTwipsX(r.left()), screenunits::PixelsToTwipsY(r.top()),
            screenunits::PixelsToTwipsX(r.width()), screenunits::PixelsToTwipsY(r.height())};
}

}  // namespace

void Restore(QWidget& aForm, const QString& aKeyPath) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the fallback is 1024 by 768 pixels at 15 twips each.
    const QRect screenTwips = screen ? ToTwips(screen->geometry()) : QRect(0, 0, 1024 * 15, 768 * 15);
    // The frame geometry includes the title bar and borders, so centring uses the outer size. Only
    // the size is kept, placed at the origin.
    const QRect formTwips = ToTwips(QRect(QPoint(), aForm.frameGeometry().size()));
    // Example: a screen of 18000 by 12000 twips at the origin and a form of 6000 by 4000 twips
    // give a left of 6000 and a top of 4000.
    const QRect centred(screenTwips.left() + (screenTwips.width() - formTwips.width()) / 2,
                        screenTwips.top() + (screenTwips.height() - formTwips.height()) / 2, formTwips.width(),
                        formTwips.height());
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens()) screens << ToTwips(s->availableGeometry());
    const windowplacement::Placement p = windowplacement::ReadFormPosition(aKeyPath, centred, screens);
    // Only the top-left is applied; the form keeps the size it already has.
    aForm.move(screenunits::TwipsToPixelsX(p.rect.left()), screenunits::TwipsToPixelsY(p.rect.top()));
    if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
}

void Store(QWidget& aForm, const QString& aKeyPath) {
    using windowplacement::ShownAs;
    ShownAs shown = ShownAs::Normal;
    // Hidden is tested before minimised and maximised, so an invisible form never stores as
    // either.
    if (!aForm.isVisible())
        shown = ShownAs::Hidden;
    else if (aForm.isMinimized())
        shown = ShownAs::Minimised;
    else if (aForm.isMaximized())
        shown = ShownAs::Maximised;
    const QPoint topLeft = aForm.pos();
    windowplacement::SaveFormPosition(
        aKeyPath, shown, QPoint(screenunits::PixelsToTwipsX(topLeft.x()), screenunits::PixelsToTwipsY(topLeft.y())));
}

}  // namespace formposition
