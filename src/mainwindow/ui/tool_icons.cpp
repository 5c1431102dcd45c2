/*
 * Builds the toolbar pictures in code. ToolIcon asks DrawingOf for a drawing routine for the
 * command and wraps any routine it gets in a painted icon on a 20x20 canvas; a command without a
 * case gets an empty icon. The small shape helpers (sheet, floppy, arrow, error rows, magnifier)
 * are shared by several drawings and use the common ink colour. Coordinates ending in .5 put
 * one-pixel pen lines on pixel centres, so a line covers whole pixels rather than straddling two.
 * The find tool is the only one whose picture depends on aOff: it is drawn grey instead of blue.
 */
#include "mainwindow/ui/tool_icons.h"

#include "shared/ui/painted_icon.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace {

using commandtable::Cmd;
using Draw = std::function<void(QPainter&)>;

// Drawn on a 20x20 canvas, scaled for larger sizes.
QIcon Paint(const Draw& draw) { return PaintedIcon(20, draw); }

// Outline colour shared by sheets, the error rows' page and the explorer tree.
const QColor kInk(60, 60, 70);

// Callers pass rectangles on .5 coordinates so the one-pixel outline lands on whole pixels.
void Sheet(QPainter& p, const QRectF& r, const QColor& fill = Qt::white) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

// The outline is the body colour darker by 150 and the lower block darker by 130, so any body
// colour gives the same three-tone disk.
void Floppy(QPainter& p, const QColor& body) {
    p.setPen(QPen(body.darker(150), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(body.darker(130));
    p.drawRect(QRectF(6, 11.5, 8, 6));
}

// The arrow head's two strokes run 4 units back along the direction d and 3 units to either side
// along n, which is d turned a quarter turn. Example: from (3,10) to (17,10), length 14, d=(1,0),
// n=(0,1), so the strokes end at (13,13) and (13,7). The max with 1.0 keeps a zero-length arrow
// from dividing by zero.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 4 + n * 3);
    p.drawLine(to, to - d * 4 - n * 3);
}

// A narrow page with a red band across its middle; the right part of the canvas is left free for
// an arrow.
void ErrorRows(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 10, 15));
    p.setBrush(QColor(230, 60, 60));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(2.5, 8.5, 9, 3));
}

// The lens is filled with white at alpha 160, so what lies under the icon shows through it; the
// handle is a 3-pixel round-capped stroke.
void Magnifier(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QRectF(3, 3, 9, 9));
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
}

// How each tool's picture is drawn; nothing for tools shown only in menus.
Draw DrawingOf(Cmd aCmd, bool aOff) {
    // Every lambda captures nothing, so the returned drawing does not depend on any state outside
    // it.
    switch (aCmd) {
    case Cmd::FileOpen:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(160, 120, 20), 1));
            p.setBrush(QColor(250, 205, 90));
            QPainterPath path;
            path.moveTo(2, 5);
            path.lineTo(8, 5);
            path.lineTo(10, 7);
            path.lineTo(18, 7);
            path.lineTo(18, 16);
            path.lineTo(2, 16);
            path.closeSubpath();
            p.drawPath(path);
        };
    case Cmd::FileSave:
        return [](QPainter& p) { Floppy(p, QColor(60, 110, 200)); };
    case Cmd::FileSaveAs:
        return [](QPainter& p) {
            Floppy(p, QColor(60, 110, 200));
            p.setPen(QPen(QColor(200, 120, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11, 18), QPointF(18.5, 10.5));
        };
    case Cmd::AddMaster0:
        return [](QPainter& p) {
            Sheet(p, QRectF(2.5, 2.5, 12, 15));
            p.setPen(QPen(QColor(40, 160, 60), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 9), QPointF(15, 18));
            p.drawLine(QPointF(10.5, 13.5), QPointF(19.5, 13.5));
        };
    case Cmd::EditLine:
        return [](QPainter& p) {
            Sheet(p, QRectF(1.5, 6.5, 17, 7));
            p.setPen(QPen(QColor(200, 120, 20), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7, 15), QPointF(16, 3));
        };
    case Cmd::CbCopy:
        return [](QPainter& p) {
            Sheet(p, QRectF(2.5, 2.5, 10, 12));
            Sheet(p, QRectF(7.5, 6.5, 10, 12));
        };
    case Cmd::CbPaste:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(120, 80, 30), 1));
            p.setBrush(QColor(200, 150, 80));
            p.drawRoundedRect(QRectF(2.5, 3.5, 12, 15), 1.5, 1.5);
            p.setBrush(QColor(150, 150, 160));
            p.drawRect(QRectF(5.5, 2, 6, 3));
            Sheet(p, QRectF(8.5, 8.5, 9, 10));
        };
    case Cmd::CheckData:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(30, 150, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(8, 15), QPointF(17, 4)}));
        };
    case Cmd::ExportXml:
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 120, 30));
            p.drawRoundedRect(QRectF(1, 4, 18, 12), 2, 2);
            QFont f = p.font();
            f.setPixelSize(8);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 4, 18, 12), Qt::AlignCenter, QStringLiteral("XML"));
        };
    case Cmd::SplitScreen:
        return [](QPainter& p) {
            Sheet(p, QRectF(2.5, 2.5, 15, 15));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 90, 90));
            p.drawRect(QRectF(3, 12, 14, 5));
        };
    case Cmd::ViewExplorer:
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.drawLine(QPointF(5, 5), QPointF(5, 15));
            p.drawLine(QPointF(5, 10), QPointF(10, 10));
            p.drawLine(QPointF(5, 15), QPointF(10, 15));
            p.setBrush(QColor(90, 140, 220));
            p.drawRect(QRectF(2.5, 2.5, 5, 4));
            p.drawRect(QRectF(10.5, 8.5, 7, 4));
            p.drawRect(QRectF(10.5, 13.5, 7, 4));
        };
    case Cmd::ErrFirst:
        return [](QPainter& p) {
            ErrorRows(p);
            Arrow(p, QPointF(15.5, 17), QPointF(15.5, 5), QColor(40, 90, 180));
            // This bar is drawn with the pen Arrow left set (2 pixels, blue, round cap), which
            // makes it match the arrow.
            p.drawLine(QPointF(12, 2.5), QPointF(19, 2.5));
        };
    case Cmd::ErrNext:
        return [](QPainter& p) {
            ErrorRows(p);
            Arrow(p, QPointF(15.5, 3), QPointF(15.5, 17), QColor(40, 90, 180));
        };
    case Cmd::ErrPrev:
        return [](QPainter& p) {
            ErrorRows(p);
            Arrow(p, QPointF(15.5, 17), QPointF(15.5, 3), QColor(40, 90, 180));
        };
    case Cmd::FindTrick:
        // Only this case reads aOff: grey while the find box is disabled, blue otherwise.
        if (aOff) return [](QPainter& p) { Magnifier(p, QColor(160, 160, 160)); };
        return [](QPainter& p) { Magnifier(p, QColor(40, 90, 180)); };
    case Cmd::FindNext:
        return [](QPainter& p) { Arrow(p, QPointF(3, 10), QPointF(17, 10), QColor(40, 90, 180)); };
    case Cmd::FindPrev:
        return [](QPainter& p) { Arrow(p, QPointF(17, 10), QPointF(3, 10), QColor(40, 90, 180)); };
    // A null std::function here makes ToolIcon return an empty QIcon.
    default:
        return nullptr;
    }
}

} // namespace

// An empty std::function tests false, so commands with no drawing are never painted.
QIcon ToolIcon(Cmd aCmd, bool aOff) {
    const Draw draw = DrawingOf(aCmd, aOff);
    return draw ? Paint(draw) : QIcon();
}
