#pragma once
// A logout or "kill" closes the main window the usual way whatever window is open: the windows over
// it close from the top as their close boxes would (the command that opened each one then ends), a
// command still at work is let finish, then the main window closes, asking about unsaved changes.
// A window that stays open (its own question answered so) ends the request, as Отмена of the close
// question does.
#include <QObject>

class TableEditorFrm;

class TerminationCloser : public QObject {
    Q_OBJECT
public:
    explicit TerminationCloser(TableEditorFrm& aWindow, QObject* parent = nullptr);

    // A request while one is under way (a window still asking) adds nothing.
    void Request();

private:
    void Step();
    void StepLater(int aMilliseconds);

    TableEditorFrm& m_window;
    bool m_running = false;
};
