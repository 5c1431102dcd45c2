#include "refbooks/heap_database.h"

#include "refbooks/dicts_heap.h"
#include "refbooks/heap_faults.h"
#include "refbooks/heap_schema.h"
#include "refbooks/heap_table.h"
#include "shared/checked_file.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/files.h"
#include "shared/forms/form_registry.h"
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
    struct stat database {};
    const mode_t bits = ::stat(QFile::encodeName(aPath).constData(), &database) == 0
                            ? (database.st_mode & 0666) | S_IRUSR | S_IWUSR
                            : S_IRUSR | S_IWUSR;
    (void)::chmod(QFile::encodeName(aLock).constData(), bits);
}

// A log or journal beside the file: the last run ended before it folded its changes in.
bool LogLeftBehind(const QString& aPath) {
    return QFileInfo::exists(aPath + QStringLiteral("-wal")) || QFileInfo::exists(aPath + QStringLiteral("-journal"));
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
// folder that is not a full path counts as none; so does one whose file could not serve last time.
QString HeapDataBase::RequestPathFolderDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    QString folder = CommonHelper::instance().ReadSettingString(SettingsKeys::Product(), mxDictsHeap::kDataBasePathValue, QString());
    if (m_askFolder || CommonHelper::IsBlank(folder) || !QDir::isAbsolutePath(folder) ||
        !mZvFilesOld::IsFolderExists(folder)) {
        VM_STEP(110);
        std::unique_ptr<IFolderForm> form = FormRegistry::Create(FormRegistry::Instance().databaseFolder);
        folder = form ? form->Execute() : QString();
    }
    return folder;
    VM_PROC_REPORT(kHeapDatabaseModule, QStringLiteral("RequestPathFolderDataBase"))
    return QString();
}

bool HeapDataBase::CreateHeapDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString folder = RequestPathFolderDataBase();
    if (CommonHelper::IsBlank(folder)) return false;
    VM_STEP(110);
    if (!mZvFilesOld::CheckAndCreateFolder(folder, mZvFilesOld::kPrivateFolderMode)) {
        UiService::instance().messageBox(MsgIcon::Critical, heapfaults::kTitle,
                                         QStringLiteral("Работа программы без базы данных не возможна."), MsgButtons::Ok);
        return false;
    }
    VM_STEP(120);
    const QString path = mZvCommonCalc::ConcatenatePaths(folder, heapschema::kFileName);
    try {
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
    heapfaults::CheckRights(aPath);
    // Looked for before SQLite makes its own log.
    const bool everyPage = TakeLock(aPath) || LogLeftBehind(aPath) || aPath == m_foundDamaged;
    // An empty file holds no database (a creation cut short): a whole new one takes its place.
    const bool holdsData = mZvFilesOld::IsFileExists(aPath) && QFileInfo(aPath).size() > 0;
    try {
        m_db = holdsData ? OpenExisting(aPath, everyPage) : CreateWhole(aPath);
    } catch (...) {
        m_lock.reset();
        heapfaults::RethrowForUser(aPath, holdsData ? heapfaults::Work::Open : heapfaults::Work::Create);
    }
}

// The lock file beside the database keeps other copies of the program out and names the holder.
// Without it no other copy would learn who holds the file: the database is not opened then.
bool HeapDataBase::TakeLock(const QString& aPath) {
    const QString name = aPath + QStringLiteral(".lock");
    const bool wasThere = QFileInfo::exists(name);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A lock file that names its holder is never stale by its age: a copy holds the database
        // as long as it runs, and one on another computer cannot be asked.
        auto lock = std::make_unique<QLockFile>(name);
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            KeepLockAsPrivateAsDatabase(name, aPath);
            return wasThere;
        }
        if (lock->error() != QLockFile::LockFailedError) heapfaults::RaiseLockNotMade(aPath);
        qint64 pid = 0;
        QString host, program;
        if (lock->getLockInfo(&pid, &host, &program)) heapfaults::RaiseHeldElsewhere(aPath, program, pid, host);
        // It names no holder: a copy writes its name the moment it makes the file, so one older than
        // that was left by a run that ended in between. The lock file's own rules remove it (one copy
        // at a time, and never while a copy holds it) and take its place.
        auto leftOver = std::make_unique<QLockFile>(name);
        leftOver->setStaleLockTime(kNoHolderStaleMs);
        if (leftOver->tryLock(0)) {
            m_lock = std::move(leftOver);
            KeepLockAsPrivateAsDatabase(name, aPath);
            return true;
        }
        if (leftOver->error() != QLockFile::LockFailedError) heapfaults::RaiseLockNotMade(aPath);
        // A young one may belong to a copy starting this moment: its name is looked for a little.
        const QFileInfo found(name);
        const bool young = found.isFile() && qAbs(found.lastModified().msecsTo(QDateTime::currentDateTime())) <= kNoHolderStaleMs;
        if (!young || waited.elapsed() >= kNoHolderWaitMs) heapfaults::RaiseLockWithoutHolder(aPath);
        QThread::msleep(50);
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

// A new database under a temporary name, all tables in one transaction, renamed into place
// only when complete.
std::unique_ptr<dbe::Database> HeapDataBase::CreateWhole(const QString& aPath) {
    const QString temporary = aPath + QStringLiteral(".new");
    // A folder in the database's own place is told before anything is made.
    if (QFileInfo(aPath).isDir()) heapfaults::RaiseFileRefused(aPath, aPath, EISDIR);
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
        QString error;
        int refused = 0;
        // An empty file in its place keeps the bits its user gave it; otherwise the database's own.
        if (!MoveFileChecked(temporary, aPath, error, 0600, &refused)) {
            // A link in the database's place that leads nowhere is what stands in the way.
            const bool link = QFileInfo(aPath).isSymLink();
            heapfaults::RaiseFileRefused(aPath, link ? aPath : temporary, refused);
        }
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
