#include "refbooks/heap_faults.h"

#include "data/engine/db_engine.h"
#include "refbooks/heap_schema.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/file_refusal.h"
#include "shared/folder_access.h"
#include "shared/program_error.h"
#include "shared/system_shortage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <cerrno>

#include <sys/statvfs.h>
#include <unistd.h>

namespace heapfaults {

std::function<bool(const QString&)> TestMayWrite;
std::function<qint64(const QString&)> TestRoomOnDisk;

namespace {

const QString kSource = QStringLiteral("HeapDataBase");

[[noreturn]] void Raise(int aNumber, const QString& aText) {
    mErrorHandling::RaiseForUser(aNumber, kSource, kTitle, aText);
}

QString Quoted(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

QString Folder(const QString& aPath) { return QFileInfo(aPath).absolutePath(); }

// "Velmora.heap.mdb" в папке "/home/user/refs"
QString FileAndFolder(const QString& aPath) {
    return Quoted(QFileInfo(aPath).fileName()) + QStringLiteral(" в папке ") + Quoted(Folder(aPath));
}

// The disk's refusal e of the database at aPath during aWork.
[[noreturn]] void RaiseRefused(const QString& aPath, Work aWork, const ProgramError& e) {
    QString what;
    switch (aWork) {
    case Work::Open: what = QStringLiteral("открыть"); break;
    case Work::Create: what = QStringLiteral("создать"); break;
    case Work::Read: what = QStringLiteral("прочитать"); break;
    case Work::Write: what = QStringLiteral("записать данные в"); break;
    }
    dbe::RefusedDatabase words;
    words.notDone = QStringLiteral("Не удалось %1 базу данных справочников %2").arg(what, Quoted(QFileInfo(aPath).fileName()));
    words.place = QStringLiteral("Папка базы данных справочников");
    words.retry = QStringLiteral("повторите действие");
    words.shorterPath = QStringLiteral("Повторите действие и укажите в окне \"ВЕНДР. Где создать базу данных?\" папку "
                                       "с более коротким путем.");
    Raise(dbe::RefusalNumber(e), dbe::RefusalText(e, words));
}

// The disk's refusal of a call on aFile (the database at aPath or a file made for it), with the
// system's aErrno (0: none was said): of room or rights when the errno says so, the system's want
// of open files or memory, else of aKind.
ProgramError DiskRefusal(const QString& aPath, const QString& aFile, int aErrno,
                         ProgramError::Shortage aKind = ProgramError::Shortage::Failure) {
    const ProgramError::Shortage said = mErrorHandling::ShortageOfErrno(aErrno);
    const ProgramError::Shortage kind = said == ProgramError::Shortage::Room || said == ProgramError::Shortage::Rights ||
                                                said == ProgramError::Shortage::Resources
                                            ? said
                                            : aKind;
    ProgramError e(kErrDiskFailure, kSource, mApiErrors::SystemErrorText(aErrno));
    e.setShortage(kind, Folder(aPath), mErrorHandling::CurrentOperation());
    e.setSystemError(aErrno);
    e.setFailedFile(aFile);
    return e;
}

bool OnReadOnlyDisk(const QString& aFolder) {
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(aFolder).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

[[noreturn]] void RaiseNoRights(const QString& aPath) {
    // A disk that takes no writes at all is told as such, as every refusal of the disk is.
    if (!TestMayWrite && OnReadOnlyDisk(Folder(aPath))) RaiseRefused(aPath, Work::Open, DiskRefusal(aPath, aPath, EROFS));
    // A folder the user may not enter (or list) is named with that right: writing alone would not
    // let the program in.
    const QString closed = FirstClosedFolder(Folder(aPath));
    if (!closed.isEmpty()) {
        const bool own = closed == QDir::cleanPath(Folder(aPath));
        const bool write = own && RightRefused(closed, W_OK);
        QString text = QStringLiteral("Нет прав на доступ к папке %1").arg(Quoted(closed));
        if (!own) text += QStringLiteral(" на пути к папке %1").arg(Quoted(Folder(aPath)));
        text += QStringLiteral(", в которой хранится база данных справочников %1")
                    .arg(Quoted(QFileInfo(aPath).fileName()));
        if (write) text += QStringLiteral(", и на запись в нее");
        text += QStringLiteral(": без них программа не может ни открыть, ни создать ее.\r\nРазрешите доступ к этой "
                               "папке%1 (или попросите об этом администратора) и повторите действие.")
                    .arg(write ? QStringLiteral(" и запись в нее") : QString());
        Raise(kErrNoRights, text);
    }
    if (!MayWrite(Folder(aPath)))
        Raise(kErrNoRights, QStringLiteral("Нет прав на запись в папку %1, в которой хранится база данных справочников "
                                           "%2: без них программа не может ни открыть, ни создать ее.\r\n"
                                           "Разрешите запись в эту папку (или попросите об этом администратора) и "
                                           "повторите действие.")
                                .arg(Quoted(Folder(aPath)), Quoted(QFileInfo(aPath).fileName())));
    Raise(kErrNoRights, QStringLiteral("Нет прав на чтение и запись файла базы данных справочников %1.\r\n"
                                       "Разрешите чтение и запись этого файла (или попросите об этом администратора) "
                                       "и повторите действие.")
                            .arg(FileAndFolder(aPath)));
}

// Refuses the database at aPath when this user may not read and write aWhat (its folder or its
// file); a check the system would not answer for another reason than rights is its refusal.
void RequireRights(const QString& aPath, const QString& aWhat) {
    if (TestMayWrite) {
        if (!TestMayWrite(aWhat)) RaiseNoRights(aPath);
        return;
    }
    // A folder is entered as well as read and written.
    const int rights = aWhat == aPath ? R_OK | W_OK : R_OK | W_OK | X_OK;
    if (::access(QFile::encodeName(aWhat).constData(), rights) == 0) return;
    const int error = errno;
    if (mErrorHandling::ShortageOfErrno(error) == ProgramError::Shortage::Rights) RaiseNoRights(aPath);
    // The folder is named as the place, never as a file of the database.
    RaiseRefused(aPath, Work::Open, DiskRefusal(aPath, aWhat == aPath ? aPath : QString(), error));
}

}  // namespace

void RaiseNoDatabase() {
    Raise(kErrNoDatabase,
          QStringLiteral("База данных справочников %1 не открыта, поэтому справочник не может быть показан.\r\n"
                         "Чтобы открыть или создать ее, повторите действие и укажите в окне "
                         "\"ВЕНДР. Где создать базу данных?\" папку, в которой она хранится или будет храниться.")
              .arg(Quoted(heapschema::kFileName)));
}

void RaiseHeldElsewhere(const QString& aPath, const QString& aProgram, qint64 aPid, const QString& aHost) {
    QString text = QStringLiteral("Файл базы данных справочников %1 открыт другой программой").arg(FileAndFolder(aPath));
    if (!aHost.isEmpty()) text += QStringLiteral(" (%1, процесс %2 на компьютере %3)").arg(aProgram).arg(aPid).arg(aHost);
    text += QStringLiteral(". Закройте ее и повторите действие.");
    // A copy on this computer that no longer runs leaves no lock behind (the lock file tells), one on
    // another computer may have.
    if (!aHost.isEmpty() && aHost != QSysInfo::machineHostName())
        text += QStringLiteral("\r\nЕсли на компьютере %1 эта программа уже не работает, ее файл блокировки "
                               "%2 остался в той же папке: удалите его и повторите действие.")
                    .arg(aHost, Quoted(QFileInfo(aPath).fileName() + QStringLiteral(".lock")));
    Raise(kErrHeldElsewhere, text);
}

void RaiseLockWithoutHolder(const QString& aPath) {
    const QString lock = Quoted(QFileInfo(aPath).fileName() + QStringLiteral(".lock"));
    const fileLook::Look look = fileLook::At(aPath + QStringLiteral(".lock"));
    if (look.IsRefused()) RaiseLockUnread(aPath, look.error);
    const bool folder = look.IsFolder();
    QString text = QStringLiteral("Базу данных справочников %1 не удалось открыть: ").arg(FileAndFolder(aPath));
    text += folder ? QStringLiteral("рядом с ней лежит папка %1, а на ее месте программа создает файл блокировки, по "
                                    "которому другие копии программы узнают, что база данных занята.")
                         .arg(lock)
                   : QStringLiteral("рядом с ней лежит файл блокировки %1, в котором не записано, какая программа "
                                    "держит базу данных.")
                         .arg(lock);
    text += QStringLiteral("\r\nЕсли ни одна копия программы не работает с этой базой данных (ни на этом, ни на другом "
                           "компьютере), удалите %1 %2 и повторите действие.")
                .arg(folder ? QStringLiteral("папку") : QStringLiteral("файл"), lock);
    Raise(kErrHeldElsewhere, text);
}

void RaiseLockUnread(const QString& aPath, int aErrno) {
    const QString lock = Quoted(QFileInfo(aPath).fileName() + QStringLiteral(".lock"));
    const ProgramError::Shortage kind = mErrorHandling::ShortageOfErrno(aErrno);
    const int number = kind == ProgramError::Shortage::Rights      ? int(kErrNoRights)
                       : kind == ProgramError::Shortage::Resources ? int(dbe::kErrSystemResources)
                                                                   : int(kErrDiskFailure);
    // Whoever holds the database is not known: the lock is neither taken over nor to be deleted.
    Raise(number, mFileRefusal::Text(mFileRefusal::Access::Read,
                                     QStringLiteral("Не удалось открыть базу данных справочников %1: ")
                                         .arg(Quoted(QFileInfo(aPath).fileName())),
                                     aPath + QStringLiteral(".lock"), aErrno,
                                     QStringLiteral("По файлу блокировки %1 программа узнает, не работает ли с базой "
                                                    "данных другая ее копия; пока он не прочитан, база данных не "
                                                    "открыта.")
                                         .arg(lock)));
}

void RaiseDamaged(const QString& aPath) {
    Raise(kErrDamaged, QStringLiteral("Файл базы данных справочников %1 поврежден. Программа не будет с ним работать, "
                                      "чтобы не записать в него новые данные.\r\n"
                                      "Восстановите файл из резервной копии или перенесите его из этой папки (тогда "
                                      "программа создаст новую, пустую базу данных) и повторите действие.")
                           .arg(FileAndFolder(aPath)));
}

void RaiseLockNotMade(const QString& aPath, int aErrno) {
    // Less room than a lock file takes up on any disk: the write failed for want of it.
    constexpr qint64 kLockRoom = 64 * 1024;
    const qint64 room = RoomOnDisk(Folder(aPath));
    if (room >= 0 && room < kLockRoom)
        RaiseRefused(aPath, Work::Open, DiskRefusal(aPath, aPath + QStringLiteral(".lock"), 0, ProgramError::Shortage::Room));
    if (mSystemShortage::Is(aErrno))
        RaiseRefused(aPath, Work::Open, DiskRefusal(aPath, aPath + QStringLiteral(".lock"), aErrno));
    Raise(kErrNoLock,
          QStringLiteral("Не удалось создать в папке %1 файл блокировки %2, по которому другие копии программы узнают, "
                         "что база данных справочников %3 занята, поэтому она не открыта.\r\n"
                         "Проверьте, что в эту папку можно записывать файлы, и повторите действие.")
              .arg(Quoted(Folder(aPath)), Quoted(QFileInfo(aPath).fileName() + QStringLiteral(".lock")),
                   Quoted(QFileInfo(aPath).fileName())));
}

bool CallsForAnotherFolder(int aNumber) {
    return aNumber == kErrDamaged || aNumber == kErrDiskFull || aNumber == kErrDiskFailure || aNumber == kErrNoRights ||
           aNumber == kErrNoLock;
}

qint64 RoomOnDisk(const QString& aFolder) {
    if (TestRoomOnDisk) return TestRoomOnDisk(aFolder);
    return QStorageInfo(aFolder).bytesAvailable();
}

bool MayWrite(const QString& aPath) {
    if (TestMayWrite) return TestMayWrite(aPath);
    return ::access(QFile::encodeName(aPath).constData(), R_OK | W_OK) == 0;
}

void CheckPlace(const QString& aPath) {
    RequireRights(aPath, Folder(aPath));
    const fileLook::Look look = fileLook::At(aPath);
    if (look.IsRefused()) RaiseLookRefused(aPath, aPath, look.error);
    if (look.IsLink()) RaiseLinkAtName(aPath, look.target == fileLook::Kind::Absent ? Work::Create : Work::Open);
    if (look.IsFile()) RequireRights(aPath, aPath);
}

void RaiseLinkAtName(const QString& aPath, Work aWork) {
    // No system call failed: the link is not followed, so there is no system's reason to tell.
    RaiseRefused(aPath, aWork, DiskRefusal(aPath, aPath, 0));
}

void RaiseLookRefused(const QString& aPath, const QString& aLooked, int aErrno) {
    RaiseRefused(aPath, Work::Open, DiskRefusal(aPath, aLooked, aErrno));
}

void RethrowForUser(const QString& aPath, Work aWork) {
    const ProgramError e = mErrorHandling::CurrentError();
    if (e.userText().isEmpty()) {
        // SQLite refused a write with no call of the system refused (a file it opened for reading
        // alone): the rights as they stand are said.
        if (e.shortage() == ProgramError::Shortage::Rights && e.systemError() == 0) RaiseNoRights(aPath);
        if (dbe::IsRefusal(e)) RaiseRefused(aPath, aWork, e);
        if (dbe::IsDamage(e)) RaiseDamaged(aPath);
        if (dbe::IsHeldElsewhere(e)) RaiseHeldElsewhere(aPath, QString(), 0, QString());
    }
    throw e;
}

void RaiseFileRefused(const QString& aPath, const QString& aFile, int aErrno) { throw DiskRefusal(aPath, aFile, aErrno); }

}  // namespace heapfaults
