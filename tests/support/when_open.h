#pragma once
// Driving a window that the code under test opens and runs in a loop of its own (a modal dialog, a
// popup menu), from inside that loop. The driver looks for the window again and again until it is
// up: the code may handle events long before its window exists (a progress display does, once a
// second of an operation), so a single timer that expects the window to be there already may fire
// too early. A window that never comes fails the test with a message; nothing is left hanging
// behind a window nobody closes. For widget tests.
#include "wait_for.h"

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>
#include <utility>

namespace testsupport {

// The window in front that runs a loop of its own: a popup menu, or else the modal dialog.
inline QWidget* WindowInFront() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::activeModalWidget();
}

// The window of type Form in front, while it shows.
template <class Form>
Form* InFront() {
    auto* form = qobject_cast<Form*>(QApplication::activePopupWidget());
    if (!form) form = qobject_cast<Form*>(QApplication::activeModalWidget());
    return form && form->isVisible() ? form : nullptr;
}

// What WhenOpen gives back: while it lives, it waits for the window and drives it once; the test
// fails when the window has not come by its end (or by the deadline, when the code under test is
// still busy then: whatever window is in front is closed from then on, so the run goes on).
class WindowDriver {
public:
    WindowDriver(std::function<QWidget*()> aFind, std::function<void(QWidget&)> aDrive, QString aWhat,
                 std::source_location aWhere)
        : m_s(std::make_unique<State>()) {
        m_s->find = std::move(aFind);
        m_s->drive = std::move(aDrive);
        m_s->what = std::move(aWhat);
        m_s->where = aWhere;
        State* s = m_s.get();
        QObject::connect(&s->timer, &QTimer::timeout, [s] { Tick(*s); });
        s->timer.start(5);
    }
    ~WindowDriver() {
        if (m_s && m_s->phase == Phase::Waiting && !QTest::currentTestFailed())
            Fail(*m_s, QStringLiteral("did not open"));
    }
    WindowDriver(WindowDriver&&) = default;
    WindowDriver& operator=(WindowDriver&&) = delete;

    // Whether the window came and was driven.
    bool Driven() const { return m_s->phase == Phase::Driven; }

private:
    enum class Phase { Waiting, Driving, Driven, GaveUp };
    struct State {
        std::function<QWidget*()> find;
        std::function<void(QWidget&)> drive;
        QString what;
        std::source_location where;
        Deadline deadline;
        QTimer timer;
        Phase phase = Phase::Waiting;
        bool askedActive = false;
    };

    static void Tick(State& s) {
        if (s.phase == Phase::GaveUp) {
            if (QWidget* front = WindowInFront()) front->close();
            return;
        }
        if (s.phase != Phase::Waiting) return;
        QWidget* window = s.find();
        if (window && window->isVisible()) {
            // Keys and focus changes need the window active, which the window system grants a moment
            // after it shows.
            if (window->isActiveWindow()) {
                s.phase = Phase::Driving;
                s.timer.stop();
                const QPointer<QWidget> driven(window);
                s.drive(*window);
                if (driven && driven->isVisible()) driven->close();
                s.phase = Phase::Driven;
                return;
            }
            if (!std::exchange(s.askedActive, true)) window->activateWindow();
        }
        if (s.deadline.Passed()) {
            s.phase = Phase::GaveUp;
            QString why = window ? QStringLiteral("opened but never became active")
                                 : QStringLiteral("did not open within %1 s").arg(s.deadline.Seconds());
            if (QWidget* front = WindowInFront(); front && front != window)
                why += QStringLiteral(" (in front: %1 \"%2\")")
                           .arg(QString::fromLatin1(front->metaObject()->className()), front->windowTitle());
            Fail(s, why);
            if (QWidget* front = WindowInFront()) front->close();
        }
    }
    static void Fail(const State& s, const QString& aWhy) {
        const QByteArray message = (s.what + QLatin1Char(' ') + aWhy).toUtf8();
        QTest::qFail(message.constData(), s.where.file_name(), int(s.where.line()));
    }

    std::unique_ptr<State> m_s;
};

// Runs aDrive on the window of type Form that the code under test opens, once it is up and active,
// from inside its loop; the window is closed afterwards if it is still open. Keep what it returns
// until the code that opens the window has returned.
template <class Form>
[[nodiscard]] WindowDriver WhenOpen(std::function<void(Form&)> aDrive,
                                    std::source_location aWhere = std::source_location::current()) {
    return WindowDriver([]() -> QWidget* { return InFront<Form>(); },
                        [aDrive = std::move(aDrive)](QWidget& aWindow) { aDrive(static_cast<Form&>(aWindow)); },
                        QString::fromLatin1(Form::staticMetaObject.className()), aWhere);
}

// While it lives, every window of type Form that opens is closed at once and counted: for a test
// that a window does not open, or whose answer does not matter. The count is read once the calls
// queued so far have run, and those they queue in turn, to kQueuedDepth: a window that a queued call
// or a zero timer opens comes after the code under test has returned, and is counted all the same.
// Each depth takes a round trip of its own: a call queued while queued calls run waits for the next
// pass of the event loop, and a pass may be all one wait gets (a fast clock, a loaded machine).
template <class Form>
class ClosesWhenOpen {
public:
    ClosesWhenOpen() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (Form* form = InFront<Form>()) {
                if (form != m_last) ++m_closed;
                m_last = form;
                form->close();
            }
        });
        m_timer.start(5);
    }
    ClosesWhenOpen(const ClosesWhenOpen&) = delete;
    ClosesWhenOpen& operator=(const ClosesWhenOpen&) = delete;

    static constexpr int kQueuedDepth = 10;

    int Closed(std::source_location aWhere = std::source_location::current()) const {
        for (int depth = 0; depth < kQueuedDepth; ++depth)
            if (!WaitForQueued()) {
                QTest::qFail("the queued calls never ran", aWhere.file_name(), int(aWhere.line()));
                break;
            }
        return m_closed;
    }

private:
    QTimer m_timer;
    QPointer<Form> m_last;
    int m_closed = 0;
};

}  // namespace testsupport
