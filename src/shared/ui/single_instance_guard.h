#pragma once
// The start-up guard: the first copy keeps the lock and answers later copies on a socket that
// only this user can reach; a later copy asks the first one to bring its windows forward and ends.
#include "shared/single_instance.h"

#include <QLocalServer>
#include <QObject>

#include <memory>

class QLocalSocket;

// Holds the first copy's lock and sockets until it ends.
class SingleInstanceMutexKeeper : public QObject {
    Q_OBJECT
public:
    // lock: nullptr where the lock file could not be written; standby: the socket without a file the
    // copy already listens on, or nullptr.
    explicit SingleInstanceMutexKeeper(std::unique_ptr<QLockFile> lock,
                                       std::unique_ptr<QLocalServer> standby = nullptr,
                                       QObject* parent = nullptr);
    ~SingleInstanceMutexKeeper() override;

    // A later copy can reach this one (through either socket).
    bool isListening() const { return m_server.isListening() || (m_standby && m_standby->isListening()); }

signals:
    // A later copy asked, and the windows are in front.
    void activationRequested();

private:
    void acceptConnections(QLocalServer* server);
    void readRequest(QLocalSocket* socket);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::unique_ptr<QLocalServer> m_standby;
};

namespace mxSingleInstanceCheck {

// True when this copy may run; otherwise the first copy's windows came forward (or the user was told).
bool CheckForSingleApplicationInstance_Velmora();
// True when this copy is the first: it holds the lock file (where it can be written) and the
// socket without a file.
bool CreateApplicationMutex_Velmora();
// Asks the copy that holds the lock to bring its windows to the front; true when it did.
bool FindAndSetPreviousInstanceWindow();
// Restores and raises every top-level window of this copy, the modal one last.
void BringWindowsToFront();
// The first copy's keeper, or nullptr.
SingleInstanceMutexKeeper* Keeper();

}  // namespace mxSingleInstanceCheck
