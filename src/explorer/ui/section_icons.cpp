/*
 * Draws the section tree's icons with QPainter into transparent 16 x 16 pixmaps and caches each
 * one the first time its key is asked for. A key ending in 's' gets a folder with a shrunken
 * picture of one member drawn over it. The start of the key picks that picture.
 */
#include "explorer/ui/section_icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace explorericons {

namespace {

// A sheet of paper with lines: a deal.
void Sheet(QPainter& p, const QColor& fill) {
    // The outline is drawn in the dark pen, and the ruled lines at y = 4, 7 and 10 in a lighter
    // grey.
    p.setPen(QColor(70, 70, 70));
    p.setBrush(fill);
    p.drawRect(3, 1, 10, 13);
    p.setPen(QColor(110, 110, 110));
    for (int y = 4; y <= 11; y += 3) p.drawLine(5, y, 11, y);
}

// A box: a subject of a deal.
void Box(QPainter& p) {
    p.setPen(QColor(120, 80, 20));
    p.setBrush(QColor(230, 180, 90));
    p.drawRect(2, 5, 11, 9);
    p.drawLine(2, 5, 5, 2);
    p.drawLine(13, 5, 15, 2);
    p.drawLine(5, 2, 15, 2);
    p.drawLine(7, 5, 7, 14);
}

// A building: an organisation.
void Building(QPainter& p) {
    p.setPen(QColor(40, 60, 110));
    p.setBrush(QColor(120, 150, 210));
    p.drawRect(3, 2, 10, 12);
    // The windows have no outline: with no pen, each 2 x 2 rectangle is just white fill, three
    // rows of two.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int y = 4; y <= 10; y += 3)
        for (int x = 5; x <= 10; x += 3) p.drawRect(x, y, 2, 2);
}

// A head and shoulders: a natural person.
void Person(QPainter& p) {
    p.setPen(QColor(40, 100, 40));
    p.setBrush(QColor(120, 190, 110));
    p.drawEllipse(5, 1, 6, 6);
    p.drawRoundedRect(2, 8, 12, 7, 3, 3);
}

// A folder behind the picture of one member: a list.
void Folder(QPainter& p) {
    p.setPen(QColor(150, 120, 30));
    p.setBrush(QColor(250, 215, 100));
    p.drawRect(0, 4, 15, 11);
    p.drawRect(0, 2, 6, 2);
}

QPixmap Draw(const QString& key) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The key's trailing 's' is the only sign of a list, so "Deals" and "Deal" differ only in the
    // folder and the sheet's fill.
    const bool list = key.endsWith(QLatin1Char('s'));
    if (list) {
        Folder(p);
        // The translate is applied after the scale, so it is in scaled units. The member picture
        // shrinks to 9.6 x 9.6 pixels and lands at device offset (6, 4.8), in the folder's lower
        // right.
        p.scale(0.6, 0.6);
        p.translate(10, 8);
    }
    if (key.startsWith(QLatin1String("Deal"))) Sheet(p, list ? QColor(255, 255, 255) : QColor(250, 250, 235));
    else if (key.startsWith(QLatin1String("Obj"))) Box(p);
    else if (key.startsWith(QLatin1String("LpPart"))) Building(p);
    else Person(p);
    return pm;
}

}  // namespace

QIcon SectionIcon(const QString& aImageKey) {
    // The cache is filled lazily and never cleared; every later call for a key returns the same
    // icon.
    static QHash<QString, QIcon> icons;
    static const QStringList keys = {QStringLiteral("Deals"),   QStringLiteral("Deal"),   QStringLiteral("Objs"),
                                     QStringLiteral("Obj"),     QStringLiteral("LpParts"), QStringLiteral("LpPart"),
                                     QStringLiteral("NpParts"), QStringLiteral("NpPart")};
    // Unknown keys are refused before Draw, so they are neither drawn nor cached.
    if (!keys.contains(aImageKey)) return QIcon();
    auto it = icons.find(aImageKey);
    if (it == icons.end()) it = icons.insert(aImageKey, QIcon(Draw(aImageKey)));
    return *it;
}

}  // namespace explorericons
