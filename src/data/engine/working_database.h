#pragma once
// The program's working data: two scratch databases made afresh in this run's own folder inside the
// private temporary folder (shared/run_folder.h) at every start. "Velmora.tmp.mdb" holds the table rows
// (RawRows); "Velmora.tmp0.mdb" holds the error store (ErrStorage) and the export working tables (Deals,
// DObjs, Parts). Both files are open on one connection (the second attached to the first), so a
// transaction begun on either covers both, and its commit makes the rows and the error marks durable
// together or neither: a step that changes both never lasts half.
//
// Text fields are long text whatever "DataBaseUseMemoMode" holds: its value 2 keeps only the grid's
// typing limit and the refusal of the column commands, read once per run. Bulk work wraps its
// writes in a transaction on RowsDataBase() or SecondDataBase() (dbe::Transaction).
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"

#include <QString>

#include <cstdint>
#include <memory>

class WorkingDataBase {
public:
    static const QString kRowsFileName;    // "Velmora.tmp.mdb"
    static const QString kSecondFileName;  // "Velmora.tmp0.mdb"
    static const QString kSettingsKey;     // "Software\Quorixa\Velmora"
    static const QString kMemoModeValue;   // "DataBaseUseMemoMode"

    WorkingDataBase();
    // Closes both databases and deletes their files: they hold the taxpayer's data.
    ~WorkingDataBase();
    WorkingDataBase(const WorkingDataBase&) = delete;
    WorkingDataBase& operator=(const WorkingDataBase&) = delete;

    // Closes both databases if open, then creates both afresh with their tables.
    void Initialize();

    std::unique_ptr<dbe::TableCursor> OpenRs_RawRows_ByID();
    void ClearRawRows();
    std::unique_ptr<dbe::TableCursor> OpenRs_ErrStorage_ByErrPos();
    void ClearErrStorage();
    // Empties Deals, then DObjs, then Parts.
    void ClearExportingTables();
    std::unique_ptr<dbe::TableCursor> OpenRs_Deals();
    std::unique_ptr<dbe::TableCursor> OpenRs_DObjs();
    std::unique_ptr<dbe::TableCursor> OpenRs_DObjs_ByDeal();
    std::unique_ptr<dbe::TableCursor> OpenRs_Parts();
    // The distinct participants (PartID, FirstRowNum, PersonType) of a deal with that person type,
    // and the subjects (ID, ascending) of a deal with that participant. Both come positioned on
    // their last record (so RecordCount is exact); callers move to the first themselves.
    std::unique_ptr<dbe::SelectCursor> OpenRs_Parts_For_Deal(int32_t aDeal, int32_t aPersonType);
    std::unique_ptr<dbe::SelectCursor> OpenRs_Objs_For_DealAndPart(int32_t aIdDeal, int32_t aIdPart);

    // The storage mode, read from the settings once (a stored 0 is read again at each call).
    int32_t GetDataBaseUseMemoMode();

    dbe::Database& RowsDataBase();
    dbe::Database& SecondDataBase();
    // After a bulk pass (a check, an export): the pages both databases keep cached go back (the
    // files hold them), so the process does not stay as large as the pass made it.
    void ReleaseCachedPages();
    const QString& RowsDataBasePath() const { return m_rowsPath; }
    const QString& SecondDataBasePath() const { return m_secondPath; }

private:
    void CloseDataBase();
    // aAttachTo: made on that database's connection instead of a connection of its own.
    std::unique_ptr<dbe::Database> CreateTempDataBase(const QString& folder, const QString& fileName, QString& rPath,
                                                      dbe::Database* aAttachTo = nullptr);
    void CreateTables();
    void ExecuteSql(const QString& sql);
    void ExecuteSql0(const QString& sql);

    std::unique_ptr<dbe::Database> m_rowsDb;
    QString m_rowsPath;
    std::unique_ptr<dbe::Database> m_secondDb;
    QString m_secondPath;
    int32_t m_memoMode = 0;
};

namespace mxUtils {

// The program's one working database, created and initialised on the first call. A creation that
// fails is raised to the caller and not kept: the next call tries again.
WorkingDataBase& WDB();

}  // namespace mxUtils
