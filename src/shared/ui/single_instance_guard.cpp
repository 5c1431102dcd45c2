#include "shared/ui/single_instance_guard.h"

#include "shared/program_error.h"
#include "shared/run_folder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A later copy may start while the first one is between taking the lock and listening.
constexpr int kConnectWaitMs = 1000;
// The first copy may be busy with a long command that lets socket events through only now and then.
constexpr int kReplyWaitMs = 5000;
// A caller that does not send its request in time is dropped.
constexpr int kRequestWaitMs = 2000;

SingleInstanceMutexKeeper* g_keeper = nullptr;

void DestroyKeeper() {
    delete g_keeper;
    g_keeper = nullptr;
}

bool FromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

}  // namespace

SingleInstanceMutexKeeper::SingleInstanceMutexKeeper(std::unique_ptr<QLockFile> lock, QObject* parent)
    : QObject(parent), m_lock(std::move(lock)) {
    const QString path = mxSingleInstanceCheck::SocketPath();
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceMutexKeeper::acceptConnections);
    // We hold the lock, so a socket left at the path belongs to a copy that has ended.
    QLocalServer::removeServer(path);
    if (!m_server.listen(path))
        qWarning("Single-instance socket %s: %s", qUtf8Printable(path), qUtf8Printable(m_server.errorString()));
}

SingleInstanceMutexKeeper::~SingleInstanceMutexKeeper() { m_server.close(); }

void SingleInstanceMutexKeeper::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!FromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(kRequestWaitMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstanceMutexKeeper::readRequest(QLocalSocket* socket) {
    const QByteArray expected = mxSingleInstanceCheck::ActivationRequest();
    const QByteArray received = socket->peek(expected.size() + 1);
    if (received.size() < expected.size() && expected.startsWith(received)) return;  // the rest is on its way
    if (received != expected) {
        socket->abort();
        return;
    }
    socket->readAll();
    mxSingleInstanceCheck::BringWindowsToFront();
    emit activationRequested();
    socket->write(mxSingleInstanceCheck::ActivationReply());
    socket->disconnectFromServer();
}

namespace mxSingleInstanceCheck {

SingleInstanceMutexKeeper* Keeper() { return g_keeper; }

bool CreateApplicationMutex_Velmora() {
    VM_PROC_BEGIN
    VM_STEP(100);
    std::unique_ptr<QLockFile> lock = CreateMutexInitialyOwned(LockFilePath());
    if (!lock) return false;
    VM_STEP(105);
    // The first copy: what killed or crashed runs left behind (working databases, their journals,
    // the error workbook) goes now.
    mxRunFolder::RemoveLeftoversOfEndedRuns();
    VM_STEP(110);
    // Released while the application object still runs its event machinery.
    static const bool releasedAtExit = (qAddPostRoutine(DestroyKeeper), true);
    (void)releasedAtExit;
    DestroyKeeper();
    g_keeper = new SingleInstanceMutexKeeper(std::move(lock));
    return true;
    VM_PROC_END("mxSingleInstanceCheck", "CreateApplicationMutex_Velmora")
}

bool FindAndSetPreviousInstanceWindow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = SocketPath();
    QLocalSocket socket;
    const QDeadlineTimer connectDeadline(kConnectWaitMs);
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(kConnectWaitMs)) break;
        if (connectDeadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    VM_STEP(110);
    const QByteArray expected = ActivationReply();
    socket.write(ActivationRequest());
    socket.flush();
    const QDeadlineTimer replyDeadline(kReplyWaitMs);
    QByteArray reply;
    while (reply.size() < expected.size() && socket.waitForReadyRead(int(replyDeadline.remainingTime())))
        reply += socket.read(expected.size() - reply.size());
    return reply == expected;
    VM_PROC_END("mxSingleInstanceCheck", "FindAndSetPreviousInstanceWindow")
}

bool CheckForSingleApplicationInstance_Velmora() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (CreateApplicationMutex_Velmora()) return true;
    VM_STEP(110);
    if (!FindAndSetPreviousInstanceWindow()) {
        VM_STEP(120);
        ShowAlreadyRunningMessage();
    }
    return false;
    VM_PROC_END("mxSingleInstanceCheck", "CheckForSingleApplicationInstance_Velmora")
}

void BringWindowsToFront() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace mxSingleInstanceCheck
