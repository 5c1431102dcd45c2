#include "shared/forms/ui/form_position.h"

#include "shared/forms/window_placement.h"
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace formposition {

using screenunits::PixelsToTwips;
using screenunits::TwipsToPixels;

namespace {

windowplacement::ShownAs ShownAsOf(const QWidget& aForm) {
    using windowplacement::ShownAs;
    if (!aForm.isVisible()) return ShownAs::Hidden;
    if (aForm.isMinimized()) return ShownAs::Minimised;
    if (aForm.isMaximized()) return ShownAs::Maximised;
    return ShownAs::Normal;
}

}  // namespace

void Restore(QWidget& aForm, const QString& aKeyPath) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenTwips = screen ? PixelsToTwips(screen->geometry()) : QRect(0, 0, 1024 * 15, 768 * 15);
    const QRect formTwips = PixelsToTwips(QRect(QPoint(), aForm.frameGeometry().size()));
    // A form larger than the screen keeps its title bar on it.
    const QRect centred(screenTwips.left() + std::max(0, (screenTwips.width() - formTwips.width()) / 2),
                        screenTwips.top() + std::max(0, (screenTwips.height() - formTwips.height()) / 2),
                        formTwips.width(), formTwips.height());
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens()) screens << PixelsToTwips(s->availableGeometry());
    const windowplacement::Placement p = windowplacement::ReadFormPosition(aKeyPath, centred, screens);
    aForm.move(screenunits::TwipsToPixelsX(p.rect.left()), screenunits::TwipsToPixelsY(p.rect.top()));
    if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
}

void Store(QWidget& aForm, const QString& aKeyPath) {
    const windowplacement::ShownAs shown = ShownAsOf(aForm);
    const QPoint topLeft = aForm.pos();
    windowplacement::SaveFormPosition(
        aKeyPath, shown, QPoint(screenunits::PixelsToTwipsX(topLeft.x()), screenunits::PixelsToTwipsY(topLeft.y())));
}

void RestorePlacement(QWidget& aForm, const QString& aKeyPath) {
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenTwips = PixelsToTwips(screen ? screen->size() : QSize(1024, 768));
        QList<QRect> screens;
        for (QScreen* s : QGuiApplication::screens()) screens << PixelsToTwips(s->availableGeometry());
        const windowplacement::Placement p = windowplacement::ReadPlacement(screenTwips, screens, aKeyPath);
        aForm.setGeometry(TwipsToPixels(p.rect));
        if (p.state == windowplacement::kMaximised) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
    } catch (...) {
        // A placement that cannot be read leaves the form at its design size: it still opens.
    }
}

void StorePlacement(const QWidget& aForm, const QString& aKeyPath) {
    windowplacement::SavePlacement(ShownAsOf(aForm), PixelsToTwips(aForm.geometry()), aKeyPath);
}

}  // namespace formposition
