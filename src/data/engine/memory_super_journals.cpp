/*
 * Holds super-journal files in memory instead of on disk. A process-wide hash maps each name to a
 * shared byte array, guarded by one mutex that every call takes. Open finds or makes the entry and
 * gives the sqlite3_file its own heap-held reference to the bytes. Remove drops only the table's
 * reference, so a file still open keeps its bytes until Close releases them.
 */
#include "data/engine/memory_super_journals.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace dbe::detail::superjournals {

namespace {

using Bytes = std::shared_ptr<QByteArray>;

std::mutex g_lock;
// A function-local static, built on its first call.
QHash<QByteArray, Bytes>& Journals() {
    static QHash<QByteArray, Bytes> journals;
    return journals;
}

// base comes first, so the sqlite3_file pointer SQLite hands in can be cast to File.
struct File {
    sqlite3_file base;
    Bytes* bytes;  // shared with the table: a file opened stays readable after its removal
};
QByteArray& BytesOf(sqlite3_file* f) { return **reinterpret_cast<File*>(f)->bytes; }

int Close(sqlite3_file* f) {
    delete reinterpret_cast<File*>(f)->bytes;
    return SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    const std::lock_guard<std::mutex> hold(g_lock);
    const QByteArray& b = BytesOf(f);
    // For example, with 10 bytes held, at = 8 and n = 4: available is 2, those two bytes are
    // copied and the other two zeroed, and the result is a short read. An offset at or past the
    // end copies nothing.
    const qsizetype available = at < b.size() ? std::min<qsizetype>(n, b.size() - qsizetype(at)) : 0;
    if (available > 0) std::memcpy(buf, b.constData() + at, size_t(available));
    if (available == n) return SQLITE_OK;
    std::memset(static_cast<char*>(buf) + available, 0, size_t(n - available));
    return SQLITE_IOERR_SHORT_READ;
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    const std::lock_guard<std::mutex> hold(g_lock);
    QByteArray& b = BytesOf(f);
    // A write past the end grows the array, zero-filling any gap.
    if (b.size() < at + n) b.resize(qsizetype(at + n), '\0');
    std::memcpy(b.data() + at, buf, size_t(n));
    return SQLITE_OK;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    const std::lock_guard<std::mutex> hold(g_lock);
    QByteArray& b = BytesOf(f);
    // Truncate only ever shrinks; a larger size leaves the bytes as they are.
    if (b.size() > size) b.resize(qsizetype(size));
    return SQLITE_OK;
}
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
int Size(sqlite3_file* f, sqlite3_int64* size) {
    const std::lock_guard<std::mutex> hold(g_lock);
    *size = BytesOf(f).size();
    return SQLITE_OK;
}
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
int DeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL; }

// Version 1, so SQLite asks for no shared memory or fetching and the later entries stay null. Lock
// serves as both xLock and xUnlock.
const sqlite3_io_methods kMethods = {1,       Close,       Read,       Write,    Truncate,
                                     Sync,    Size,        Lock,       Lock,     CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr,
                                     nullptr, nullptr,     nullptr,    nullptr};

}  // namespace

int FileSize() { return int(sizeof(File)); }

int Open(const char* aName, sqlite3_file* f, int aFlags, int* rOutFlags) {
    // pMethods is cleared first, so SQLite does not close a file whose open failed.
    f->pMethods = nullptr;
    if (!aName) return SQLITE_CANTOPEN;
    const std::lock_guard<std::mutex> hold(g_lock);
    auto& journals = Journals();
    auto it = journals.find(QByteArray(aName));
    if (it == journals.end()) {
        if (!(aFlags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
        it = journals.insert(QByteArray(aName), std::make_shared<QByteArray>());
    } else if ((aFlags & SQLITE_OPEN_CREATE) && (aFlags & SQLITE_OPEN_EXCLUSIVE)) {
        return SQLITE_CANTOPEN;
    }
    reinterpret_cast<File*>(f)->bytes = new Bytes(it.value());
    f->pMethods = &kMethods;
    if (rOutFlags) *rOutFlags = aFlags;
    return SQLITE_OK;
}

bool Exists(const char* aName) {
    const std::lock_guard<std::mutex> hold(g_lock);
    return aName && Journals().contains(QByteArray(aName));
}

bool IsSuperJournalName(const char* aName) {
    if (!aName) return false;
    const char* slash = std::strrchr(aName, '/');
    const char* mj = std::strstr(slash ? slash : aName, "-mj");
    // Twelve is "-mj" plus nine characters. The search starts after the last slash, so a folder
    // name containing "-mj" does not count.
    return mj && std::strlen(mj) == 12;
}

bool Remove(const char* aName) {
    const std::lock_guard<std::mutex> hold(g_lock);
    return aName && Journals().remove(QByteArray(aName)) > 0;
}

}  // namespace dbe::detail::superjournals
