#pragma once
// Only one copy of the program runs per user. The first copy holds a lock file and listens on a
// local socket, both in the user's private temporary folder (mZvFilesOld::GetTempPath); a later
// copy asks it, through that socket, to bring its windows to the front, and ends. Every first copy
// also holds a socket without a file (StandbyName), which alone keeps the copies apart where the
// lock file cannot be written (a full or read-only disk). The socket side lives in the widgets
// library (shared/ui/single_instance_guard.h).
#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>

namespace mxSingleInstanceCheck {

// The folder of the lock file and the socket, without a trailing "/": private to the user (mode 0700).
QString GuardFolder();
QString LockFilePath();
QString SocketPath();
// The name of the socket without a file (the abstract namespace), one per user and temporary
// folder, as the lock file is.
QString StandbyName();

// The one request the first copy accepts, and its answer once its windows are in front.
QByteArray ActivationRequest();
QByteArray ActivationReply();

// The lock of the first copy: nullptr when another copy holds it; raises when it cannot be made,
// and with kLockUnread (a failure the user is told of, naming the file, its folder and the system's
// reason) when another's lock is there but the system refused its read: whether a copy runs is then
// for the socket without a file to say.
constexpr int kLockUnread = 77;
std::unique_ptr<QLockFile> CreateMutexInitialyOwned(const QString& lockPath);

// Tells the user that another copy runs whose window could not be reached.
void ShowAlreadyRunningMessage();

}  // namespace mxSingleInstanceCheck
