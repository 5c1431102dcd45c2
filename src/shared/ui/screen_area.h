#pragma once
// Windows inside the screen: a window opens with its frame (title bar and borders) inside the available
// area of the screen it lands on, the desktop's panels and docks left free, whatever place was stored
// on another or larger screen.
//
//   screenarea::PlaceFrameInside(form, storedTopLeft);   // a dialog at its place, moved onto the screen
//   screenarea::PlaceInside(window, storedGeometry);     // a resizable window, made smaller if need be
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace screenarea {

// The frame the desktop gives a top-level window: its own once the platform knows it, else that of
// another window shown (the same desktop decorates it), else none (the window is placed again once
// the desktop has framed it).
QMargins FrameOf(const QWidget& aWindow);
// Whether the platform knows the window's own frame: an X11 window's only once the window manager has
// framed it, after it first shows.
bool FrameKnown(const QWidget& aWindow);
// Runs aThen once, when the window is first shown on the screen with its frame known (not for a
// window the desktop shows without one).
void WhenFrameKnown(QWidget& aWindow, std::function<void()> aThen);
// The available area of the screen holding the largest part of aFrame; the primary screen's when it
// lies on none.
QRect AreaFor(const QRect& aFrame);
// The available area of the screen aWindow's owner (the window of its parent) stands on, most of it;
// the primary screen's for a window without one.
QRect OwnersArea(const QWidget& aWindow);
// The frame's top-left corner of aWindow centred, frame included, on its owner's screen's available area
// (OwnersArea); at aClient's size where given, else at its present size.
QPoint Centred(const QWidget& aWindow, const QSize& aClient = QSize());
// The largest client size aWindow may take where its frame would be aFrame: the available area of the
// screen holding most of aFrame, less aWindow's frame.
QSize Room(const QWidget& aWindow, const QRect& aFrame);
// A resizable window whose content scrolls: its minimum size is aLeast, but never more than the room the
// screen it is placed on leaves it (PlaceInside lowers it there).
void SetLeastSize(QWidget& aWindow, const QSize& aLeast);

// Gives aWindow the geometry aClient (its frame excluded) moved so that, frame included, it lies inside
// the available area of the screen holding most of it; a resizable window larger than the area first
// becomes as large as the area (no smaller than its minimum, which SetLeastSize lowers to the area). A
// fixed window larger than the area keeps its top-left corner, and so its title bar, inside it. Placed
// with a frame it does not know yet, the window is placed again once it knows it.
void PlaceInside(QWidget& aWindow, const QRect& aClient);
// The same for a window at its present size whose frame's top-left corner is to stand at aFrameTopLeft.
void PlaceFrameInside(QWidget& aWindow, const QPoint& aFrameTopLeft);

}  // namespace screenarea
