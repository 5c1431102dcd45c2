#include "refbooks/heap_database.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/heap_faults.h"
#include "refbooks/heap_schema.h"
#include "refbooks/heap_table.h"
#include "shared/checked_file.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/forms/form_registry.h"
#include "shared/lock_holder.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui_service.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHeapDatabaseModule = QStringLiteral("HeapDataBase");
// A lock file that names no holder is left over once it is this old (ms); a younger one is watched
// this long for the name of the copy that made it.
constexpr int kNoHolderStaleMs = 5000;
constexpr int kNoHolderWaitMs = 1000;

QString JournalOf(const QString& aPath) { return aPath + QStringLiteral("-journal"); }

void RemoveQuietly(const QString& aPath) {
    QFile::remove(aPath);
    QFile::remove(JournalOf(aPath));
}

// Removes what an earlier creation left of the temporary aFile of the database at aPath (a file or a
// link of the program's own name); a refused removal, or a folder standing there, is the disk's
// refusal of the new database.
void RemoveLeftOver(const QString& aPath, const QString& aFile) {
    if (::unlink(QFile::encodeName(aFile).constData()) != 0 && errno != ENOENT)
        heapfaults::RaiseFileRefused(aPath, aFile, errno);
}

// The lock file names only its holder, yet is kept as private as the database it locks (a new
// one's 0600): whoever may open the database may read who holds it. Qt makes it with the bits of
// the process's mask; they are set as soon as it is taken.
void KeepLockAsPrivateAsDatabase(const QString& aLock, const QString& aPath) {
    const fileLook::Look database = fileLook::Through(aPath);
    const mode_t bits = database.IsFile() ? (database.mode & 0666) | S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR;
    (void)::chmod(QFile::encodeName(aLock).constData(), bits);
}

// A log or journal beside the file: the last run ended before it folded its changes in. A look the
// system would not answer is told, never taken for none.
bool LogLeftBehind(const QString& aPath) {
    bool left = false;
    for (const QString& file : {aPath + QStringLiteral("-wal"), JournalOf(aPath)}) {
        const fileLook::Look look = fileLook::At(file);
        if (look.IsRefused()) heapfaults::RaiseLookRefused(aPath, file, look.error);
        left = left || !look.IsAbsent();
    }
    return left;
}

// Gives the complete temporary aTemporary the name aPath, where the look aThere was taken: where
// nothing stood, or in place of the empty file it found. Whatever stands there now and was not
// meant (a file, a link or a folder made since) is refused with EEXIST, never replaced: the name is
// taken with RENAME_NOREPLACE, which the system checks and renames in one step; on a file system
// that does not know it (some network ones) with a hard link, which never replaces either; on one
// without hard links (FAT), after a look right before the rename. 0, or the system's errno.
int PlaceNewFile(const QString& aTemporary, const QString& aPath, const fileLook::Look& aThere) {
    const QByteArray from = QFile::encodeName(aTemporary), to = QFile::encodeName(aPath);
    // Whole on the disk before it has the name; an empty file in its place keeps the bits its user
    // gave it, otherwise the database's own.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    (void)::fchmod(fd, aThere.IsFile() ? aThere.mode : mode_t(0600));
    const int synced = CurrentCheckedFileDevice().Sync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced != 0) return synced;
    if (aThere.IsFile()) {
        // The empty file looked at, and nothing else: no copy of the program writes there under the lock.
        const fileLook::Look now = fileLook::At(aPath);
        if (now.IsRefused()) return now.error;
        if (!now.IsFile() || now.size != 0) return EEXIST;
        if (::unlink(to.constData()) != 0 && errno != ENOENT) return errno;
    }
    int placed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (placed == EINVAL || placed == ENOSYS || placed == ENOTSUP) {
        placed = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
        if (placed == 0) (void)::unlink(from.constData());
        if (placed == EPERM || placed == ENOTSUP) {
            const fileLook::Look now = fileLook::At(aPath);
            placed = now.IsAbsent() ? 0 : now.IsRefused() ? now.error : EEXIST;
            if (placed == 0 && ::rename(from.constData(), to.constData()) != 0) placed = errno;
        }
    }
    if (placed == 0) SyncFolder(QFileInfo(aPath).absolutePath());
    return placed;
}

}  // namespace

std::function<void(const QString&)> HeapDataBase::TestAfterTableCreated;

HeapDataBase::HeapDataBase() = default;

HeapDataBase::~HeapDataBase() {
    try {
        Close();
    } catch (...) {
    }
}

bool HeapDataBase::Initialize() {
    VM_PROC_BEGIN
    if (IsOpen()) return true;
    VM_STEP(100);
    if (m_db) {
        // Found damaged since it opened: the file goes, and the user is asked where the database is to be.
        m_foundDamaged = m_db->Name();
        Close();
        m_askFolder = true;
    }
    VM_STEP(110);
    return CreateHeapDataBase();
    VM_PROC_END(kHeapDatabaseModule, QStringLiteral("Initialize"))
}

bool HeapDataBase::IsOpen() const { return m_db && !m_db->DamageReported(); }

QString HeapDataBase::FileName() const { return m_db ? m_db->Name() : QString(); }

void HeapDataBase::Close() {
    for (const auto& table : std::as_const(m_tables)) table->Detach();
    m_tables.clear();
    m_sync.reset();
    if (m_db) m_db->Close();
    m_db.reset();
    m_lock.reset();
}

// The stored folder, else the one the user gives; "" when the question was declined. A stored
// folder that is not a full path, or that the system says is no folder, counts as none. One whose
// database could not serve last time in this run, or cannot serve as it stands (see
// StoredFolderServes), is asked for again with the stored one offered.
QString HeapDataBase::RequestPathFolderDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString folder = CommonHelper::instance().ReadSettingString(SettingsKeys::Product(), mxDictsHeap::kDataBasePathValue, QString());
    bool ask = m_askFolder || CommonHelper::IsBlank(folder) || !QDir::isAbsolutePath(folder);
    if (!ask) {
        const fileLook::Look look = fileLook::Through(folder);
        ask = (!look.IsFolder() && !look.IsRefused()) || !StoredFolderServes(folder, look);
    }
    if (ask) {
        VM_STEP(110);
        std::unique_ptr<IFolderForm> form = FormRegistry::Create(FormRegistry::Instance().databaseFolder);
        folder = form ? form->Execute() : QString();
    }
    return folder;
    VM_PROC_REPORT(kHeapDatabaseModule, QStringLiteral("RequestPathFolderDataBase"))
    return QString();
}

// Whether the stored aFolder (aLook: what the system said of it) can serve as it stands, before
// anything is opened there: the system answers the looks at it and at the database's name, the user
// may write both, and no link stands at the name. The run that found it could not may have ended
// since: otherwise the same refusal would come at every use, and the folder question never. What
// stands in the way is shown first.
bool HeapDataBase::StoredFolderServes(const QString& aFolder, const fileLook::Look& aLook) {
    const QString path = mZvCommonCalc::ConcatenatePaths(aFolder, heapschema::kFileName);
    try {
        if (aLook.IsRefused()) heapfaults::RaiseLookRefused(path, QString(), aLook.error);
        heapfaults::CheckPlace(path);
    } catch (const ProgramError& e) {
        if (e.userText().isEmpty()) throw;
        UiService::instance().messageBox(MsgIcon::Warning, e.userTitle(), e.userText(), MsgButtons::Ok);
        // Shown once: a later try of this run asks at once, as after a failed opening.
        m_askFolder = true;
        return false;
    }
    return true;
}

bool HeapDataBase::CreateHeapDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString folder = RequestPathFolderDataBase();
    if (CommonHelper::IsBlank(folder)) return false;
    VM_STEP(110);
    const QString path = mZvCommonCalc::ConcatenatePaths(folder, heapschema::kFileName);
    try {
        // A folder the system will not look at is its refusal, not a folder to be made.
        const fileLook::Look look = fileLook::Through(folder);
        if (look.IsRefused()) heapfaults::RaiseLookRefused(path, QString(), look.error);
        if (!look.IsFolder() && !mZvFilesOld::CheckAndCreateFolder(folder, mZvFilesOld::kPrivateFolderMode)) {
            UiService::instance().messageBox(MsgIcon::Critical, heapfaults::kTitle,
                                             QStringLiteral("Работа программы без базы данных не возможна."),
                                             MsgButtons::Ok);
            return false;
        }
        VM_STEP(120);
        OpenOrCreate(path);
    } catch (...) {
        m_askFolder = heapfaults::CallsForAnotherFolder(mErrorHandling::CurrentError().number());
        throw;
    }
    m_askFolder = false;
    return true;
    VM_PROC_END(kHeapDatabaseModule, QStringLiteral("CreateHeapDataBase"))
}

void HeapDataBase::OpenOrCreate(const QString& aPath) {
    heapfaults::Work work = heapfaults::Work::Open;
    try {
        heapfaults::CheckPlace(aPath);
        // Looked for before SQLite makes its own log.
        const bool everyPage = TakeLock(aPath) || LogLeftBehind(aPath) || aPath == m_foundDamaged;
        // Under the lock, what stands at the name decides. A new database is made only where nothing
        // is, or in place of an empty file (a creation cut short); a folder or a link there is refused
        // (a link is never followed to make or open the database elsewhere); any other answer goes to
        // SQLite's own opening, which tells what the system said, and so does a look the system
        // refused, unless the opening finds nothing there: then the refused look is told.
        const fileLook::Look there = fileLook::At(aPath);
        const bool create = there.IsAbsent() || (there.IsFile() && there.size == 0);
        if (create || there.IsFolder() || (there.IsLink() && there.target == fileLook::Kind::Absent))
            work = heapfaults::Work::Create;
        if (there.IsFolder()) heapfaults::RaiseFileRefused(aPath, aPath, EISDIR);
        if (there.IsLink()) heapfaults::RaiseLinkAtName(aPath, work);
        m_db = there.IsRefused() ? OpenRefusedToLook(aPath, there.error, everyPage)
               : create          ? CreateWhole(aPath, there)
                                 : OpenExisting(aPath, everyPage);
    } catch (...) {
        m_lock.reset();
        heapfaults::RethrowForUser(aPath, work);
    }
}

// The lock file beside the database keeps other copies of the program out and names the holder.
// Without it no other copy would learn who holds the file: the database is not opened then.
bool HeapDataBase::TakeLock(const QString& aPath) {
    const QString name = aPath + QStringLiteral(".lock");
    const fileLook::Look before = fileLook::At(name);
    if (before.IsRefused()) heapfaults::RaiseLockUnread(aPath, before.error);
    const bool wasThere = !before.IsAbsent();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A lock file that names its holder is never stale by its age: a copy holds the database
        // as long as it runs, and one on another computer cannot be asked.
        auto lock = std::make_unique<QLockFile>(name);
        lock->setStaleLockTime(0);
        errno = 0;
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            KeepLockAsPrivateAsDatabase(name, aPath);
            return wasThere;
        }
        if (lock->error() != QLockFile::LockFailedError) heapfaults::RaiseLockNotMade(aPath, errno);
        // Read as the program reads what decides: a read the system refused is no lock without a
        // holder (the lock file's own reading would take it for one).
        const LockHolder holder = ReadLockHolder(name);
        if (holder.Refused() && holder.error != EISDIR) heapfaults::RaiseLockUnread(aPath, holder.error);
        if (holder.Named()) heapfaults::RaiseHeldElsewhere(aPath, holder.program, holder.pid, holder.host);
        // It names no holder: a copy writes its name the moment it makes the file, so one older than
        // that was left by a run that ended in between. The lock file's own rules remove it (one copy
        // at a time, and never while a copy holds it) and take its place.
        auto leftOver = std::make_unique<QLockFile>(name);
        leftOver->setStaleLockTime(kNoHolderStaleMs);
        errno = 0;
        if (leftOver->tryLock(0)) {
            m_lock = std::move(leftOver);
            KeepLockAsPrivateAsDatabase(name, aPath);
            return true;
        }
        if (leftOver->error() != QLockFile::LockFailedError) heapfaults::RaiseLockNotMade(aPath, errno);
        // A young one may belong to a copy starting this moment: its name is looked for a little.
        const fileLook::Look found = fileLook::At(name);
        if (found.IsRefused()) heapfaults::RaiseLockUnread(aPath, found.error);
        const bool young =
            found.IsFile() && qAbs(QDateTime::currentMSecsSinceEpoch() - found.modifiedNs / 1000000) <= kNoHolderStaleMs;
        if (!young || waited.elapsed() >= kNoHolderWaitMs) heapfaults::RaiseLockWithoutHolder(aPath);
        QThread::msleep(50);
    }
}

// The database at aPath where the system refused the look at its name (aErrno): opened if it is
// there, never made. Where nothing is there to open, what is told is the refused look, not the
// missing file the opening met.
std::unique_ptr<dbe::Database> HeapDataBase::OpenRefusedToLook(const QString& aPath, int aErrno, bool aEveryPage) {
    try {
        return OpenExisting(aPath, aEveryPage);
    } catch (const ProgramError& e) {
        if (e.systemError() == ENOENT) heapfaults::RaiseLookRefused(aPath, aPath, aErrno);
        throw;
    }
}

// A damaged file is refused before anything is written to it. The look at its header and the first
// page of each table costs the same for any size of file; every page is read after a run that may
// have ended while writing.
std::unique_ptr<dbe::Database> HeapDataBase::OpenExisting(const QString& aPath, bool aEveryPage) {
    // What a creation left of its temporary (its journal, when the system would not remove it as the
    // creation ended) is of no use: it goes now, under the lock; what will not go keeps nobody out.
    RemoveQuietly(aPath + QStringLiteral(".new"));
    std::unique_ptr<dbe::Database> db = dbe::Database::OpenDatabase(aPath, true, false);
    if (aEveryPage ? !db->PagesAreSound() : !db->FileLooksSound()) {
        db.reset();
        heapfaults::RaiseDamaged(aPath);
    }
    // Every change of a list is its own transaction: with a write-ahead log it costs one sync of
    // the log instead of four of journal and file, and stays as durable. The file is held
    // exclusively, so the log needs no shared-memory file; closing folds it back and removes it.
    db->Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    return db;
}

// A new database under a temporary name, all tables in one transaction, given the database's name
// only when complete, where aThere (the look at that name) found nothing or an empty file.
std::unique_ptr<dbe::Database> HeapDataBase::CreateWhole(const QString& aPath, const fileLook::Look& aThere) {
    const QString temporary = aPath + QStringLiteral(".new");
    RemoveLeftOver(aPath, temporary);
    RemoveLeftOver(aPath, JournalOf(temporary));
    try {
        {
            std::unique_ptr<dbe::Database> db = dbe::Database::CreateDatabase(temporary, dbe::kLocaleRussian);
            dbe::Transaction tx(*db);
            CreateTables(*db);
            tx.Commit();
            db->Close();
        }
        // What appeared at the name since the look stands in the way and is named.
        const int refused = PlaceNewFile(temporary, aPath, aThere);
        if (refused != 0) heapfaults::RaiseFileRefused(aPath, refused == EEXIST ? aPath : temporary, refused);
    } catch (...) {
        RemoveQuietly(temporary);
        throw;
    }
    return OpenExisting(aPath, false);
}

void HeapDataBase::CreateTables(dbe::Database& aDb) {
    VM_PROC_BEGIN
    for (const dbe::TableDef& def : heapschema::Tables()) {
        VM_STEP(100);
        aDb.AppendTableDef(def);
        if (TestAfterTableCreated) TestAfterTableCreated(def.Name());
    }
    VM_PROC_END(kHeapDatabaseModule, QStringLiteral("CreateTables"))
}

std::shared_ptr<heapdetail::HeapTable> HeapDataBase::Table(const QString& aTable) {
    std::shared_ptr<heapdetail::HeapTable>& table = m_tables[aTable.toLower()];
    if (!table) {
        try {
            if (!m_sync) m_sync = std::make_shared<heapdetail::HeapSync>();
            table = std::make_shared<heapdetail::HeapTable>(*m_db, aTable, m_sync);
        } catch (...) {
            m_tables.remove(aTable.toLower());
            heapfaults::RethrowForUser(m_db->Name(), heapfaults::Work::Read);
        }
    }
    return table;
}

std::unique_ptr<HeapRecordset> HeapDataBase::OpenRs(const QString& aTable) {
    VM_PROC_BEGIN
    if (!IsOpen()) return nullptr;
    return std::make_unique<HeapRecordset>(Table(aTable));
    VM_PROC_END(kHeapDatabaseModule, QStringLiteral("OpenRs"))
}

std::unique_ptr<dbe::TableCursor> HeapDataBase::OpenRs(const QString& aTable, const QString& aIndex) {
    VM_PROC_BEGIN
    if (!IsOpen()) return nullptr;
    return m_db->OpenTable(aTable, aIndex);
    VM_PROC_END(kHeapDatabaseModule, QStringLiteral("OpenRs"))
}
