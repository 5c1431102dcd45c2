#include "shared/ui/single_instance_guard.h"

#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "shared/settings_file.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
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

// The other end of a connected socket runs as this user: anyone may listen on or connect to a
// socket without a file.
bool FromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// Connects to a first copy of this user's through the socket without a file.
bool ConnectToStandby(QLocalSocket& socket) {
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(mxSingleInstanceCheck::StandbyName());
    if (socket.waitForConnected(kConnectWaitMs) && FromThisUser(socket)) return true;
    socket.abort();
    return false;
}

// The same through the socket beside the lock file; none where the private folder cannot be had.
bool ConnectToLockSocket(QLocalSocket& socket) {
    QString path;
    try {
        path = mxSingleInstanceCheck::SocketPath();
    } catch (const ProgramError&) {
        return false;
    }
    socket.setSocketOptions(QLocalSocket::NoOptions);
    socket.connectToServer(path);
    if (socket.waitForConnected(kConnectWaitMs)) return true;
    socket.abort();
    return false;
}

// The socket without a file, listening; nullptr when another copy of this user's holds it (rTaken)
// or when it cannot be had (another user's program took the name): the lock file alone guards then.
std::unique_ptr<QLocalServer> ClaimStandby(bool& rTaken) {
    rTaken = false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const QString name = mxSingleInstanceCheck::StandbyName();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (server->listen(name)) return server;
        if (server->serverError() != QAbstractSocket::AddressInUseError) break;
        QLocalSocket holder;
        if (ConnectToStandby(holder)) {
            rTaken = true;
            return nullptr;
        }
        // A copy that was just ending, or not one of ours: once more, then without it.
        QThread::msleep(50);
    }
    qWarning("Single-instance socket @%s: %s", qUtf8Printable(name), qUtf8Printable(server->errorString()));
    return nullptr;
}

}  // namespace

SingleInstanceMutexKeeper::SingleInstanceMutexKeeper(std::unique_ptr<QLockFile> lock,
                                                     std::unique_ptr<QLocalServer> standby, QObject* parent)
    : QObject(parent), m_lock(std::move(lock)), m_standby(std::move(standby)) {
    if (m_standby)
        connect(m_standby.get(), &QLocalServer::newConnection, this,
                [this] { acceptConnections(m_standby.get()); });
    if (!m_lock) return;
    const QString path = mxSingleInstanceCheck::SocketPath();
    // Made in place: the private folder (0700) keeps other users out. Qt's access options would make
    // it in a folder of their own, made with the mask's bits, which a mask that takes the owner's
    // writing leaves closed to it.
    m_server.setSocketOptions(QLocalServer::NoOptions);
    connect(&m_server, &QLocalServer::newConnection, this, [this] { acceptConnections(&m_server); });
    // We hold the lock, so a socket left at the path belongs to a copy that has ended.
    QLocalServer::removeServer(path);
    if (m_server.listen(path))
        (void)::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);  // whatever the mask took
    else
        qWarning("Single-instance socket %s: %s", qUtf8Printable(path), qUtf8Printable(m_server.errorString()));
}

SingleInstanceMutexKeeper::~SingleInstanceMutexKeeper() {
    m_server.close();
    if (m_standby) m_standby->close();
}

void SingleInstanceMutexKeeper::acceptConnections(QLocalServer* server) {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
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
    std::unique_ptr<QLockFile> lock;
    // Another's lock file the system would not let this copy read: told once this copy runs.
    QString unread;
    try {
        lock = CreateMutexInitialyOwned(LockFilePath());
        if (!lock) return false;
    } catch (const ProgramError& e) {
        // No room or no rights for the lock file (a full or read-only disk, no private folder), or a
        // lock file that cannot be read, is no fault of the program and no reason to stop: the socket
        // without a file keeps copies apart.
        if (e.number() == kLockUnread)
            unread = e.userText();
        else
            qWarning("Single-instance lock file not made, the socket alone guards: %s",
                     qUtf8Printable(e.description()));
    }
    VM_STEP(103);
    bool taken = false;
    std::unique_ptr<QLocalServer> standby = ClaimStandby(taken);
    if (taken) return false;
    VM_STEP(105);
    // The first copy: what killed or crashed runs left behind (working databases, their journals,
    // the error workbook) goes now.
    mxRunFolder::RemoveLeftoversOfEndedRuns();
    mSettingsFile::RemoveLeftoverCopies();
    mSettingsFile::PrepareFolder();
    VM_STEP(110);
    // Released while the application object still runs its event machinery.
    static const bool releasedAtExit = (qAddPostRoutine(DestroyKeeper), true);
    (void)releasedAtExit;
    DestroyKeeper();
    g_keeper = new SingleInstanceMutexKeeper(std::move(lock), std::move(standby));
    if (!unread.isEmpty())
        UiService::instance().messageBox(MsgIcon::Warning, mxGlobals::kProgramName, unread, MsgButtons::Ok);
    return true;
    VM_PROC_END("mxSingleInstanceCheck", "CreateApplicationMutex_Velmora")
}

bool FindAndSetPreviousInstanceWindow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QLocalSocket socket;
    const QDeadlineTimer connectDeadline(kConnectWaitMs);
    while (!ConnectToStandby(socket) && !ConnectToLockSocket(socket)) {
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
