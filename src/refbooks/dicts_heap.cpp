/*
 * Keeps one process-wide State, built on first use, that holds the database and a cache for each
 * of four recordsets. HDB makes and initializes the database once. The recordset getters open
 * their table through HDB on first use. Release drops the recordsets, then closes and drops the
 * database, so the next call starts afresh. The folder functions read and write one setting,
 * falling back to the program's data folder.
 */
#include "refbooks/dicts_heap.h"

#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <QStandardPaths>

namespace mxDictsHeap {

namespace {

const QString kDictsHeapModule = QStringLiteral("mxDictsHeap");

struct State {
    std::unique_ptr<HeapDataBase> hdb;
    std::unique_ptr<HeapRecordset> objs, territory, partsLp, partsNp;
};

State& S() {
    static State state;
    return state;
}

// When OpenRs gives nullptr because no database is open, the cache stays empty and the next call
// tries again.
HeapRecordset* Cached(std::unique_ptr<HeapRecordset>& rCache, const char* aTable) {
    // A database found damaged is let go at the next try; what it held goes with it.
    if (rCache && rCache->IsClosed()) rCache.reset();
    if (!rCache) rCache = HDB().OpenRs(QString::fromLatin1(aTable));
    return rCache.get();
}

}  // namespace

HeapDataBase& HDB() {
    VM_PROC_BEGIN
    State& s = S();
    if (!s.hdb) {
        s.hdb = std::make_unique<HeapDataBase>();
        // s.hdb is set before Initialize runs. If Initialize throws, later calls still find the
        // instance and return it without trying again.
        s.hdb->Initialize();
    }
    return *s.hdb;
    VM_PROC_END(kDictsHeapModule, QStringLiteral("HDB"))
}

HeapDataBase& HDBTryingAgain() {
    VM_PROC_BEGIN
    const bool triedBefore = S().hdb != nullptr;
    HeapDataBase& hdb = HDB();
    VM_STEP(100);
    if (triedBefore && !hdb.IsOpen()) hdb.Initialize();
    return hdb;
    VM_PROC_END(kDictsHeapModule, QStringLiteral("HDBTryingAgain"))
}

HeapRecordset* DHObjsRS() {
    VM_PROC_BEGIN
    return Cached(S().objs, "DHObjs");
    VM_PROC_END(kDictsHeapModule, QStringLiteral("DHObjsRS"))
}

HeapRecordset* DH070100RS() {
    VM_PROC_BEGIN
    return Cached(S().territory, "DH070100");
    VM_PROC_END(kDictsHeapModule, QStringLiteral("DH070100RS"))
}

HeapRecordset* DHPartsLpRS() {
    VM_PROC_BEGIN
    return Cached(S().partsLp, "DHPartsLp");
    VM_PROC_END(kDictsHeapModule, QStringLiteral("DHPartsLpRS"))
}

HeapRecordset* DHPartsNpRS() {
    VM_PROC_BEGIN
    return Cached(S().partsNp, "DHPartsNp");
    VM_PROC_END(kDictsHeapModule, QStringLiteral("DHPartsNpRS"))
}

QString GetDefault_PathFolderDataBase() {
    VM_PROC_BEGIN
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    VM_PROC_REPORT(kDictsHeapModule, QStringLiteral("GetDefault_PathFolderDataBase"))
    return QString();
}

QString Get_PathFolderDataBase() {
    VM_PROC_BEGIN
    return CommonHelper::instance().ReadSettingString(SettingsKeys::Product(), kDataBasePathValue,
                                                      GetDefault_PathFolderDataBase());
    VM_PROC_REPORT(kDictsHeapModule, QStringLiteral("Get_PathFolderDataBase"))
    return QString();
}

bool Set_PathFolderDataBase(const QString& aPath) {
    VM_PROC_BEGIN
    return CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), kDataBasePathValue, Value(aPath));
    VM_PROC_REPORT(kDictsHeapModule, QStringLiteral("Set_PathFolderDataBase"))
    return false;
}

void Release() {
    State& s = S();
    // The recordsets go before the database closes.
    s.objs.reset();
    s.territory.reset();
    s.partsLp.reset();
    s.partsNp.reset();
    // The explicit Close lets its failure propagate. The destructor's Close would swallow it.
    if (s.hdb) s.hdb->Close();
    s.hdb.reset();
}

}  // namespace mxDictsHeap
