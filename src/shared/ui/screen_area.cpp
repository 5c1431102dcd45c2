#include "shared/ui/screen_area.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace screenarea {

namespace {

QMargins KnownFrame(const QWidget& aWindow) {
    const QWindow* handle = aWindow.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Waits for a window's first showing on the screen: its native window's first exposure.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& aWindow, std::function<void()> aThen) : QObject(&aWindow), m_window(aWindow), m_then(std::move(aThen)) {
        if (QWindow* handle = m_window.windowHandle()) handle->installEventFilter(this);
        else m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        QWindow* handle = m_window.windowHandle();
        if (aWatched == &m_window && aEvent->type() == QEvent::Show && handle) {
            m_window.removeEventFilter(this);
            handle->installEventFilter(this);
        } else if (aWatched == handle && aEvent->type() == QEvent::Expose && handle->isExposed()) {
            handle->removeEventFilter(this);
            deleteLater();
            if (FrameKnown(m_window)) m_then();
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_then;
};

// The rect moved into the area, its top-left corner first.
QRect MovedInto(QRect aRect, const QRect& aArea) {
    if (aRect.right() > aArea.right()) aRect.moveRight(aArea.right());
    if (aRect.bottom() > aArea.bottom()) aRect.moveBottom(aArea.bottom());
    if (aRect.left() < aArea.left()) aRect.moveLeft(aArea.left());
    if (aRect.top() < aArea.top()) aRect.moveTop(aArea.top());
    return aRect;
}

}  // namespace

bool FrameKnown(const QWidget& aWindow) { return !KnownFrame(aWindow).isNull(); }

void WhenFrameKnown(QWidget& aWindow, std::function<void()> aThen) { new FrameWatch(aWindow, std::move(aThen)); }

QMargins FrameOf(const QWidget& aWindow) {
    const QMargins own = KnownFrame(aWindow);
    if (!own.isNull()) return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &aWindow || !other->isVisible() || other->windowType() == Qt::Popup ||
            other->windowType() == Qt::ToolTip)
            continue;
        const QMargins shown = KnownFrame(*other);
        if (!shown.isNull()) return shown;
    }
    return QMargins();
}

QRect AreaFor(const QRect& aFrame) {
    const QScreen* best = nullptr;
    qint64 bestShare = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(aFrame);
        const qint64 share = qint64(common.width()) * common.height();
        if (share > bestShare) {
            best = screen;
            bestShare = share;
        }
    }
    if (!best) best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : aFrame;
}

QRect OwnersArea(const QWidget& aWindow) {
    if (const QWidget* parent = aWindow.parentWidget()) return AreaFor(parent->window()->frameGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

QPoint Centred(const QWidget& aWindow, const QSize& aClient) {
    const QSize outer = (aClient.isValid() ? aClient : aWindow.size()).grownBy(FrameOf(aWindow));
    const QRect area = OwnersArea(aWindow);
    if (area.isNull()) return QPoint();
    return QPoint(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

QSize Room(const QWidget& aWindow, const QRect& aFrame) { return AreaFor(aFrame).size().shrunkBy(FrameOf(aWindow)); }

namespace {

// Where a resizable window keeps the minimum SetLeastSize gave it.
const char* const kLeastSize = "screenarea.leastSize";

// The window's frame, as it is or guessed, moved inside the available area of the screen holding most of
// it; a resizable window no larger than the area, its least size lowered to the area where it is larger.
QRect FittedFrame(QWidget& aWindow, QRect aFrame, const QMargins& aMargins) {
    const QRect area = AreaFor(aFrame);
    if (aWindow.minimumSize() != aWindow.maximumSize()) {
        const QVariant least = aWindow.property(kLeastSize);
        if (least.isValid()) aWindow.setMinimumSize(least.toSize().boundedTo(area.size().shrunkBy(aMargins)));
        aFrame.setSize(aFrame.size().boundedTo(area.size()).expandedTo(aWindow.minimumSize().grownBy(aMargins)));
    }
    return MovedInto(aFrame, area);
}

// Once the desktop has framed a window placed with a guessed frame, it is placed again with its own.
void PlaceAgainWhenFramed(QWidget& aWindow) {
    if (FrameKnown(aWindow)) return;
    QWidget* window = &aWindow;
    WhenFrameKnown(aWindow, [window] { PlaceInside(*window, window->geometry()); });
}

}  // namespace

void SetLeastSize(QWidget& aWindow, const QSize& aLeast) {
    aWindow.setProperty(kLeastSize, aLeast);
    aWindow.setMinimumSize(aLeast);
}

void PlaceInside(QWidget& aWindow, const QRect& aClient) {
    const QMargins frame = FrameOf(aWindow);
    aWindow.setGeometry(FittedFrame(aWindow, aClient.marginsAdded(frame), frame).marginsRemoved(frame));
    PlaceAgainWhenFramed(aWindow);
}

void PlaceFrameInside(QWidget& aWindow, const QPoint& aFrameTopLeft) {
    const QMargins frame = FrameOf(aWindow);
    const QRect fitted = FittedFrame(aWindow, QRect(aFrameTopLeft, aWindow.size().grownBy(frame)), frame);
    if (aWindow.testAttribute(Qt::WA_WState_Created)) {
        aWindow.setGeometry(fitted.marginsRemoved(frame));
    } else {
        // Not made yet: the platform puts the frame's corner where move() says, whatever frame it gets.
        aWindow.resize(fitted.size().shrunkBy(frame));
        aWindow.move(fitted.topLeft());
    }
    PlaceAgainWhenFramed(aWindow);
}


}  // namespace screenarea
