#include "shared/ui/painted_icon.h"

#include <QPainter>
#include <QPixmap>

// For aCanvas 16 the pixmaps are 16 and 32 pixels; the scale of 1 and 2 lets aDraw always draw in
// canvas units.
QIcon PaintedIcon(int aCanvas, const std::function<void(QPainter&)>& aDraw) {
    QIcon icon;
    for (int size : {aCanvas, 2 * aCanvas}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(double(size) / aCanvas, double(size) / aCanvas);
        aDraw(p);
        // Painting ends before the pixmap is added.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
