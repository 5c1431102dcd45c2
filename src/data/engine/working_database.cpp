#include "data/engine/working_database.h"

#include "data/document/column_catalog.h"
#include "shared/common_calc.h"
#include "shared/common_helper.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "shared/settings_keys.h"

#include <vector>

const QString WorkingDataBase::kRowsFileName = QStringLiteral("Velmora.tmp.mdb");
const QString WorkingDataBase::kSecondFileName = QStringLiteral("Velmora.tmp0.mdb");
const QString WorkingDataBase::kSettingsKey = SettingsKeys::Product();
const QString WorkingDataBase::kMemoModeValue = QStringLiteral("DataBaseUseMemoMode");

namespace {

const QString kWorkingDatabaseModule = QStringLiteral("WorkingDataBase");
// The name the second file's tables are reached under on the rows' connection.
const QString kSecondSchema = QStringLiteral("second");
const QString kQueryExtra = QStringLiteral("Запрос, вызвавший ошибку: ");

// How a field of a working table is made. Text is given with its column's data width, which is
// what the sized mode's typing limit allows (the grid reads it from the column catalog); the field
// itself is long text. KeptText stays sized text, as the index on it needs; it is compared exactly
// (letter case significant), as the readers of that index group by it, and is filled with a key
// cut to fit, never with a cell's value.
enum class Kind { Whole, Small, Text, LongText, KeptText };
struct FieldSpec {
    const char* name;
    Kind kind;
    int32_t size;
};
struct TableSpec {
    const char* name;
    std::vector<FieldSpec> fields;
    const char* secondIndex;  // nullptr: only the primary index "ID"
    std::vector<const char*> secondIndexFields;
};

constexpr Kind W = Kind::Whole;
constexpr Kind T = Kind::Text;
constexpr Kind M = Kind::LongText;

const TableSpec kErrStorage{"ErrStorage",
                            {{"ID", W, 0}, {"SrcType", Kind::Small, 0}, {"RowID", W, 0}, {"ColNum", W, 0}, {"ErrText", M, 0}},
                            "ErrPos",
                            {"SrcType", "RowID", "ColNum"}};

const TableSpec kDeals{"Deals",
                       {{"ID", W, 0},          {"ImpNumber", T, 6},      {"ExpNumber", W, 0},    {"FirstRowNum", W, 0},
                        {"Dependent", T, 1},   {"Basis1", T, 1},         {"Basis2", T, 1},       {"Basis3", T, 1},
                        {"Basis4", T, 1},      {"Feature1", T, 1},       {"Feature2", T, 1},     {"Feature3", T, 1},
                        {"Feature4", T, 1},    {"Feature5", T, 1},       {"GroupReg", T, 1},     {"NameCode", T, 3},
                        {"MainSideCode", T, 3}, {"PriceFlag3", T, 1},    {"PriceComm3", T, 255}, {"PriceFlag4", T, 1},
                        {"PriceComm4", T, 255}, {"PriceFlag5", T, 2},    {"PriceComm5", T, 255}, {"InfoSrc1", T, 1},
                        {"InfoSrc2", T, 1},    {"InfoSrc3", T, 1},       {"InfoSrc4", T, 1},     {"InfoSrc5", T, 1},
                        {"InfoSrc6", T, 1},    {"InfoSrc7", T, 1},       {"InfoSrc8", T, 1},     {"InfoSrc9", T, 1},
                        {"PartCount", T, 3},   {"PartCountComm", T, 255}, {"Summ300", T, 15},    {"Summ301", T, 15},
                        {"Summ310", T, 15},    {"Summ311", T, 15},       {"XmlSize", W, 0}},
                       nullptr,
                       {}};

const TableSpec kDObjs{"DObjs",
                       {{"ID", W, 0},         {"DealID", W, 0},       {"PartID", W, 0},      {"ObjType", T, 1},
                        {"ObjTypeForIndexing", Kind::KeptText, 255},  {"Name", M, 0},        {"Tnved", T, 10},
                        {"Okp", T, 6},        {"Okved", T, 8},        {"ActNumber", T, 128}, {"ActDate", T, 10},
                        {"SrcOksm", T, 3},    {"LoadOksm", T, 3},     {"LoadReg", T, 2},     {"LoadCity", T, 50},
                        {"LoadPoint", T, 50}, {"DealOksm", T, 3},     {"DealReg", T, 2},     {"DealCity", T, 50},
                        {"DealPoint", T, 50}, {"CondCode", T, 3},     {"Okei", T, 3},        {"Quantity", T, 15},
                        {"UnitPrice", T, 15}, {"TotalPrice", T, 15},  {"DealDate", T, 10}},
                       "Deal",
                       {"DealID", "ObjTypeForIndexing"}};

const TableSpec kParts{"Parts",
                       {{"ID", W, 0},                {"ImpNumber", T, 6},          {"ExpNumber", W, 0},
                        {"FirstRowNum", W, 0},       {"PersonType", W, 0},         {"LpResident", T, 1},
                        {"LpOksm", T, 3},            {"LpName", M, 0},             {"LpInn", T, 10},
                        {"LpKpp", T, 9},             {"LpForeignNum", T, 50},      {"LpForeignCode", T, 50},
                        {"LpForeignAddr", T, 255},   {"NpActivityCode", T, 1},     {"NpInn", T, 12},
                        {"NpSurname", T, 60},        {"NpName", T, 60},            {"NpPatronymic", T, 60},
                        {"NpBirthDate", T, 10},      {"NpBirthPlace", T, 255},     {"NpIsCitiz", T, 1},
                        {"NpOksm", T, 3},            {"NpPassportCode", T, 2},     {"NpPassportNumber", T, 25},
                        {"NpPassportDate", T, 10},   {"NpPassportSource", T, 255}, {"NpAddrType", T, 1},
                        {"NpAddrIndex", T, 6},       {"NpAddrRegion", T, 2},       {"NpAddrArea", T, 50},
                        {"NpAddrCity", T, 50},       {"NpAddrPoint", T, 50},       {"NpAddrStreet", T, 50},
                        {"NpAddrHouse", T, 20},      {"NpAddrBuild", T, 20},       {"NpAddrFlat", T, 20},
                        {"NpForeignOksm", T, 3},     {"NpForeignAddr", T, 255}},
                       nullptr,
                       {}};

// Text fields are long text in either storage mode: a sized field cuts or refuses a longer value,
// and the working data keeps every value whole (SQLite needs no field sizes to hold more rows); the
// sized mode keeps only the typing limit and the refusal of the column commands.
dbe::FieldDef MakeField(const QString& name, Kind kind, int32_t size) {
    switch (kind) {
    case Kind::Whole: return dbe::FieldDef::Number(name, dbe::FieldType::Long);
    case Kind::Small: return dbe::FieldDef::Number(name, dbe::FieldType::Byte);
    case Kind::LongText:
    case Kind::Text: return dbe::FieldDef::Memo(name);
    case Kind::KeptText: {
        dbe::FieldDef f = dbe::FieldDef::Text(name, size);
        f.Binary = true;
        return f;
    }
    }
    return dbe::FieldDef::Memo(name);
}

void AddIndexes(dbe::TableDef& td, const char* secondIndex, const std::vector<const char*>& fields) {
    td.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
    if (!secondIndex) return;
    QStringList names;
    for (const char* f : fields) names << QString::fromLatin1(f);
    td.AppendIndex({QString::fromLatin1(secondIndex), names, false, false});
}

dbe::TableDef MakeTable(const TableSpec& spec) {
    dbe::TableDef td(QString::fromLatin1(spec.name));
    for (const FieldSpec& f : spec.fields) td.AppendField(MakeField(QString::fromLatin1(f.name), f.kind, f.size));
    AddIndexes(td, spec.secondIndex, spec.secondIndexFields);
    return td;
}

// RawRows: the row identifier and one text field per column.
dbe::TableDef MakeRawRows() {
    dbe::TableDef td(QStringLiteral("RawRows"));
    td.AppendField(dbe::FieldDef::Long(QStringLiteral("ID")));
    for (int32_t col = 1; col <= mxBigData::kColumnsCount; ++col)
        td.AppendField(MakeField(QStringLiteral("F") + QString::number(col), Kind::Text,
                                 mxBigData::GetColumnProps(col)->DataWidth));
    AddIndexes(td, nullptr, {});
    return td;
}

[[noreturn]] void RaiseNotOpen() {
    mErrorHandling::Raise(dbe::kErrObjectClosed, QString(), QStringLiteral("Рабочая база данных не открыта."));
}

}  // namespace

namespace {
// A database file with its rollback journal, which holds pages of the same data (all of them after
// a run that ended inside a transaction).
void DeleteDataBaseFiles(const QString& aPath) {
    mZvFilesOld::DeleteFile(aPath + QStringLiteral("-journal"), true);
    mZvFilesOld::DeleteFile(aPath, true);
}
}  // namespace

WorkingDataBase::WorkingDataBase() = default;

WorkingDataBase::~WorkingDataBase() {
    const QString rows = m_rowsPath, second = m_secondPath;
    try {
        CloseDataBase();
        if (!rows.isEmpty()) DeleteDataBaseFiles(rows);
        if (!second.isEmpty()) DeleteDataBaseFiles(second);
    } catch (...) {
    }
}

void WorkingDataBase::Initialize() {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseDataBase();
    VM_STEP(110);
    // Only this run's folder in the user's private folder will do: bare names would put the files
    // wherever the program was started, maybe a folder that others can read, and another process of
    // the same user (a second program, a benchmark) has databases of its own.
    const QString folder = mxRunFolder::Path();
    if (folder.isEmpty()) {
        // A temporary folder on a full, read-only or failing disk is no fault of the program, nor is
        // a file standing where the private folder goes, nor a path too long: the user can mend each.
        mxRunFolder::RaiseNotMade(76, QStringLiteral("Нет личной временной папки пользователя для рабочих баз данных."),
                                  mxRunFolder::WhyNotMade());
    }
    VM_STEP(120);
    m_rowsDb = CreateTempDataBase(folder, kRowsFileName, m_rowsPath);
    VM_STEP(130);
    // On the rows' connection: a step that changes rows and error marks commits both files as one.
    m_secondDb = CreateTempDataBase(folder, kSecondFileName, m_secondPath, m_rowsDb.get());
    // The export's working tables are written and walked in bulk: as for the rows, a page cache
    // beyond a few megabytes only costs memory and the page faults of filling it.
    m_secondDb->Execute(QStringLiteral("PRAGMA %1.cache_size = -8192").arg(kSecondSchema));
    VM_STEP(140);
    CreateTables();
    VM_PROC_END("WorkingDataBase", "Initialize")
}

void WorkingDataBase::CloseDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The second file lives on the rows' connection: it closes with it.
    m_secondDb.reset();
    m_secondPath.clear();
    VM_STEP(110);
    if (m_rowsDb) m_rowsDb->Close();
    m_rowsDb.reset();
    m_rowsPath.clear();
    VM_PROC_END("WorkingDataBase", "CloseDataBase")
}

std::unique_ptr<dbe::Database> WorkingDataBase::CreateTempDataBase(const QString& folder, const QString& fileName,
                                                                    QString& rPath, dbe::Database* aAttachTo) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = mZvCommonCalc::ConcatenatePaths(folder, fileName);
    // The previous run's file; a failure shows when the new database cannot be made in its place.
    DeleteDataBaseFiles(path);
    VM_STEP(110);
    auto db = aAttachTo ? aAttachTo->AttachNewDatabase(path, kSecondSchema, dbe::kLocaleRussian, dbe::OpenMode::Scratch)
                        : dbe::Database::CreateDatabase(path, dbe::kLocaleRussian, dbe::OpenMode::Scratch);
    rPath = path;
    return db;
    VM_PROC_END("WorkingDataBase", "CreateTempDataBase")
}

void WorkingDataBase::CreateTables() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The mode this run keeps (its typing limit, its column commands), whatever is stored later.
    GetDataBaseUseMemoMode();
    VM_STEP(110);
    RowsDataBase().AppendTableDef(MakeRawRows());
    VM_STEP(120);
    for (const TableSpec* spec : {&kErrStorage, &kDeals, &kDObjs, &kParts})
        SecondDataBase().AppendTableDef(MakeTable(*spec));
    VM_PROC_END("WorkingDataBase", "CreateTables")
}

dbe::Database& WorkingDataBase::RowsDataBase() {
    if (!m_rowsDb) RaiseNotOpen();
    return *m_rowsDb;
}

void WorkingDataBase::ReleaseCachedPages() {
    if (m_rowsDb) m_rowsDb->ReleaseMemory();
    if (m_secondDb) m_secondDb->ReleaseMemory();
}

dbe::Database& WorkingDataBase::SecondDataBase() {
    if (!m_secondDb) RaiseNotOpen();
    return *m_secondDb;
}

void WorkingDataBase::ExecuteSql(const QString& sql) {
    VM_PROC_BEGIN
    VM_STEP(100);
    RowsDataBase().Execute(sql);
    VM_PROC_END_EXTRA("WorkingDataBase", "ExecuteSql", kQueryExtra + sql)
}

void WorkingDataBase::ExecuteSql0(const QString& sql) {
    VM_PROC_BEGIN
    VM_STEP(100);
    SecondDataBase().Execute(sql);
    VM_PROC_END_EXTRA("WorkingDataBase", "ExecuteSql0", kQueryExtra + sql)
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_RawRows_ByID() {
    VM_PROC_BEGIN
    return RowsDataBase().OpenTable(QStringLiteral("RawRows"), QStringLiteral("ID"));
    VM_PROC_END("WorkingDataBase", "OpenRs_RawRows_ByID")
}

void WorkingDataBase::ClearRawRows() {
    VM_PROC_BEGIN
    ExecuteSql(QStringLiteral("delete from RawRows"));
    VM_PROC_END("WorkingDataBase", "ClearRawRows")
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_ErrStorage_ByErrPos() {
    VM_PROC_BEGIN
    return SecondDataBase().OpenTable(QStringLiteral("ErrStorage"), QStringLiteral("ErrPos"));
    VM_PROC_END("WorkingDataBase", "OpenRs_ErrStorage_ByErrPos")
}

void WorkingDataBase::ClearErrStorage() {
    VM_PROC_BEGIN
    ExecuteSql0(QStringLiteral("delete from ErrStorage"));
    VM_PROC_END("WorkingDataBase", "ClearErrStorage")
}

void WorkingDataBase::ClearExportingTables() {
    VM_PROC_BEGIN
    VM_STEP(100);
    ExecuteSql0(QStringLiteral("delete from Deals"));
    VM_STEP(110);
    ExecuteSql0(QStringLiteral("delete from DObjs"));
    VM_STEP(120);
    ExecuteSql0(QStringLiteral("delete from Parts"));
    VM_PROC_END("WorkingDataBase", "ClearExportingTables")
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_Deals() {
    VM_PROC_BEGIN
    return SecondDataBase().OpenTable(QStringLiteral("Deals"), QStringLiteral("ID"));
    VM_PROC_END("WorkingDataBase", "OpenRs_Deals")
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_DObjs() {
    VM_PROC_BEGIN
    return SecondDataBase().OpenTable(QStringLiteral("DObjs"), QStringLiteral("ID"));
    VM_PROC_END("WorkingDataBase", "OpenRs_DObjs")
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_DObjs_ByDeal() {
    VM_PROC_BEGIN
    return SecondDataBase().OpenTable(QStringLiteral("DObjs"), QStringLiteral("Deal"));
    VM_PROC_END("WorkingDataBase", "OpenRs_DObjs_ByDeal")
}

std::unique_ptr<dbe::TableCursor> WorkingDataBase::OpenRs_Parts() {
    VM_PROC_BEGIN
    return SecondDataBase().OpenTable(QStringLiteral("Parts"), QStringLiteral("ID"));
    VM_PROC_END("WorkingDataBase", "OpenRs_Parts")
}

namespace {
std::unique_ptr<dbe::SelectCursor> OpenCounted(dbe::Database& db, const QString& sql, const QList<Value>& values) {
    auto rs = db.OpenSelect(sql, values);
    try {
        rs->MoveLast();  // makes RecordCount exact; an empty result has no last record
    } catch (const ProgramError&) {
    }
    return rs;
}
}  // namespace

std::unique_ptr<dbe::SelectCursor> WorkingDataBase::OpenRs_Parts_For_Deal(int32_t aDeal, int32_t aPersonType) {
    VM_PROC_BEGIN
    return OpenCounted(SecondDataBase(),
                       QStringLiteral("SELECT DISTINCT o.PartID, p.FirstRowNum, p.PersonType"
                                      " FROM DObjs o LEFT JOIN Parts p ON p.ID = o.PartID"
                                      " WHERE (p.PersonType = ?1) and (o.DealID = ?2)"),
                       {Value(aPersonType), Value(aDeal)});
    VM_PROC_END("WorkingDataBase", "OpenRs_Parts_For_Deal")
}

std::unique_ptr<dbe::SelectCursor> WorkingDataBase::OpenRs_Objs_For_DealAndPart(int32_t aIdDeal, int32_t aIdPart) {
    VM_PROC_BEGIN
    return OpenCounted(SecondDataBase(),
                       QStringLiteral("SELECT o.ID FROM DObjs o WHERE (o.DealID = ?1) and (o.PartID = ?2) ORDER BY o.ID"),
                       {Value(aIdDeal), Value(aIdPart)});
    VM_PROC_END("WorkingDataBase", "OpenRs_Objs_For_DealAndPart")
}

int32_t WorkingDataBase::GetDataBaseUseMemoMode() {
    if (m_memoMode == 0) m_memoMode = CommonHelper::instance().ReadSettingLong(kSettingsKey, kMemoModeValue, Value(1));
    return m_memoMode;
}

namespace mxUtils {

WorkingDataBase& WDB() {
    static std::unique_ptr<WorkingDataBase> instance;
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!instance) {
        auto created = std::make_unique<WorkingDataBase>();
        VM_STEP(110);
        created->Initialize();
        instance = std::move(created);
    }
    return *instance;
    VM_PROC_END("mxUtils", "WDB")
}

}  // namespace mxUtils
