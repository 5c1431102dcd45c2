#pragma once
// SIGTERM and SIGHUP (a logout, a service manager, "kill") reach the event loop as a Qt signal
// instead of ending the program on the spot, so the window can ask about unsaved changes and the
// temporary files holding the taxpayer's data go. The handler only writes the signal's number into
// a socket pair; a notifier reads the other end on the main thread.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Takes over SIGTERM and SIGHUP; one object per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back to the system.
    ~TerminationSignals() override;

signals:
    void requested(int aSignal);

private:
    void Read();

    QSocketNotifier* m_notifier = nullptr;
};
