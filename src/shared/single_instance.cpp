#include "shared/single_instance.h"

#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/lock_holder.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace mxSingleInstanceCheck {

namespace {
constexpr int kLockNotCreated = 75;
}  // namespace

QString GuardFolder() {
    QString folder = mZvFilesOld::GetTempPath();
    if (folder.isEmpty())
        mErrorHandling::Raise(kLockNotCreated, QString(),
                              QStringLiteral("Не найдена личная папка пользователя для служебных файлов."));
    folder.chop(1);  // the trailing "/"
    return folder;
}

QString LockFilePath() { return GuardFolder() + QStringLiteral("/Velmora_Mutex.lock"); }

QString SocketPath() { return GuardFolder() + QStringLiteral("/Velmora_Mutex.socket"); }

QString StandbyName() {
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QByteArray folder = QCryptographicHash::hash(QFile::encodeName(temp), QCryptographicHash::Sha256);
    return QStringLiteral("Velmora_Mutex-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(folder.toHex().left(16)));
}

QByteArray ActivationRequest() { return QByteArrayLiteral("Velmora: bring your window to the front\n"); }

QByteArray ActivationReply() { return QByteArrayLiteral("Velmora: done\n"); }

std::unique_ptr<QLockFile> CreateMutexInitialyOwned(const QString& lockPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Held for the whole run: stale only when the process that wrote it is gone, never by age.
    lock->setStaleLockTime(0);
    VM_STEP(110);
    if (lock->tryLock(0)) {
        // Made with the mask's bits: a mask that takes the owner's reading would keep the next start
        // from reading whose lock it is, so one left by a killed copy would never count as stale.
        (void)::chmod(QFile::encodeName(lockPath).constData(), S_IRUSR | S_IWUSR);
        return lock;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        VM_STEP(115);
        // Whose it is, as the system answers: the lock file's own reading takes a read the system
        // refused for a lock of a copy that runs, and one left by a killed copy would keep every
        // start out for as long as the read is refused.
        const LockHolder holder = ReadLockHolder(lockPath);
        if (!holder.Refused() || holder.error == EISDIR) return nullptr;
        mErrorHandling::RaiseForUser(
            kLockUnread, QString(), mxGlobals::kProgramName,
            mFileRefusal::Text(mFileRefusal::Access::Read,
                               QStringLiteral("Программе не удалось узнать, не запущена ли уже другая ее копия: "),
                               lockPath, holder.error,
                               QStringLiteral("По файлу блокировки \"%1\" копии программы узнают друг о друге. Другая "
                                              "копия программы не отвечает, поэтому эта запущена.")
                                   .arg(QFileInfo(lockPath).fileName())));
    }
    VM_STEP(120);
    mErrorHandling::Raise(kLockNotCreated, QString(),
                          QStringLiteral("Не удалось создать файл \"%1\".").arg(QDir::toNativeSeparators(lockPath)));
    VM_PROC_END("mxSingleInstanceCheck", "CreateMutexInitialyOwned")
}

void ShowAlreadyRunningMessage() {
    const QString text =
        QStringLiteral("На данном компьютере приложение \"") + mxGlobals::kProgramTitle +
        QStringLiteral("\" уже запущено.\r\n"
                       "Одновременно на одном компьютере может работать только одна копия данного приложения.\r\n"
                       "Если Вы не можете найти окно приложения, воспользуйтесь Диспетчером задач Windows.");
    UiService::instance().messageBox(MsgIcon::None, mxGlobals::kProgramName, text, MsgButtons::Ok);
}

}  // namespace mxSingleInstanceCheck
