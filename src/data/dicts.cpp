/*
 * Opens the classifier database read-only with SQLite and serves seven dictionaries from it. Each
 * dictionary is read whole into a DictRecordset on first use and cached in a process-wide State
 * until the database is closed or another one is opened. The accessors, checks and text lookups
 * all go through recordset, which loads a kind's table via loadTable; checkByDict and textByCode
 * then search it with Seek and fill the caller's error text from kTexts. ConnectToDictsDataBase
 * must run before the first dictionary is used, or recordset raises a not-open error; all failures
 * are raised through mErrorHandling::Raise with the numbers below.
 */
#include "data/dicts.h"

#include "shared/common_calc.h"
#include "shared/processes.h"
#include "shared/program_error.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <array>
#include <memory>

namespace mxDicts {

namespace {

const QString kModule = QStringLiteral("mxDicts");

// Error numbers as the program's database errors have always had them.
constexpr int kErrNotOpen = 91;
// Raised when the database file does not exist.
constexpr int kErrFileNotFound = 3024;
constexpr int kErrCannotOpen = 3049;
// Raised when a dictionary's table is missing; a missing code index uses kErrNoSuchIndex instead.
constexpr int kErrTableNotFound = 3078;
// Used for a prepare failure whose message begins with no such column; every other SQLite failure
// uses kErrCannotOpen.
constexpr int kErrFieldNotFound = 3265;
constexpr int kErrNoSuchIndex = 3800;

// Names and texts of each kind's operations; %1 is the code as passed.
struct KindTexts {
    // The accessor, check and lookup names label error reports; the two texts take the code
    // through %1.
    const char* accessor;
    const char* check;
    const char* checkText;
    const char* lookup;
    const char* lookupText;
};
// Entry kind - 1 belongs to dictionary kind, so the order must match the kind numbers; recordset,
// checkByDict and textByCode all index it that way. The last entry has no check names because
// CheckDealCondByDict checks only the form of a code.
const std::array<KindTexts, 7> kTexts = {{
    {"GetTnvedRS", "CheckTnvedByDict", "Значение кода ТНВЭД \"%1\" отсутствует в справочнике ТНВЭД.",
     "GetTextByCodeTnved", "Значение кода ТН ВЭД \"%1\" отсутствует в справочнике ТН ВЭД."},
    {"GetOkvedRS", "CheckOkvedByDict", "Значение кода ОКВЭД2 \"%1\" отсутствует в справочнике ОКВЭД2.",
     "GetTextByCodeOkved", "Значение кода ОКВЭД2 \"%1\" отсутствует в справочнике ОКВЭД2."},
    {"GetOkpRS", "CheckOkpByDict", "Значение кода ОКП2 \"%1\" отсутствует в справочнике ОКПД2.",
     "GetTextByCodeOKP", "Значение кода ОКП \"%1\" отсутствует в справочнике ОКПД2."},
    {"GetOkeiRS", "CheckOkeiByDict", "Значение кода ОКЕИ \"%1\" отсутствует в справочнике ОКЕИ.",
     "GetTextByCodeOkei", "Значение кода ОКЕИ \"%1\" отсутствует в справочнике ОКЕИ."},
    {"GetOksmRS", "CheckOksmByDict", "Значение кода ОКСМ \"%1\" отсутствует в справочнике ОКСМ.",
     "GetTextByCodeOksm", "Значение кода ОКСМ \"%1\" отсутствует в справочнике ОКСМ."},
    {"GetRegionRS", "CheckRegionByDict", "Значение кода региона \"%1\" отсутствует в справочнике регионов.",
     "GetTextByCodeRegion", "Значение кода региона \"%1\" отсутствует в справочнике регионов."},
    {"GetDealCondRS", nullptr, nullptr, "GetTextByCodeDealCond",
     "Значение кода условия поставки \"%1\" не найдело в справочние условий поставок."},
}};

const QString kDealCondFormText =
    QStringLiteral("Код условий поставки должен состоять из трех латинских букв.");

// One connection and one cache slot per dictionary kind, slot kind - 1, shared by every function
// here.
struct State {
    sqlite3* db = nullptr;
    std::array<std::unique_ptr<DictRecordset>, 7> recordsets;
};
// Created on first call and lives until the program exits; CloseDictsDataBase empties it but never
// destroys it.
State& state() {
    static State s;
    return s;
}

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Owns one prepared statement; a failed prepare raises in the constructor, and the destructor
// finalizes whatever was prepared, a null statement included.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            const QString message = sqliteMessage(db);
            // With double-quoted string literals turned off in openDatabase, a misspelt quoted
            // column fails here as no such column and is raised as a missing field.
            const int number =
                message.startsWith(QLatin1String("no such column")) ? kErrFieldNotFound : kErrCannotOpen;
            mErrorHandling::Raise(number, QStringLiteral("SQLite"), message);
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is destroyed
        // when bind returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Next row; false at the end. A read failure is raised.
    bool next() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        mErrorHandling::Raise(kErrCannotOpen, QStringLiteral("SQLite"),
                              sqliteMessage(sqlite3_db_handle(m_stmt)));
    }
    // A text column; NULL gives the empty text.
    QString text(int column) const {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // The byte count is taken after the text pointer, so it is the length of that UTF-8 text.
        return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, column)) : QString();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// True when the query returns at least one row; the second parameter is bound only when second is
// not null.
bool schemaHas(sqlite3* db, const QString& sql, const QString& first, const QString& second = QString()) {
    Statement query(db, sql);
    query.bind(1, first);
    if (!second.isNull()) query.bind(2, second);
    return query.next();
}

QString quoteName(const char* name) {
    return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"');
}

// Reads a whole table in the order of its code index.
std::unique_ptr<DictRecordset> loadTable(sqlite3* db, const DictSpec& spec) {
    const QString table = QString::fromLatin1(spec.table);
    // Table names are matched without regard to letter case; a missing table or index is raised
    // before any row is read.
    if (!schemaHas(
            db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
            table))
        mErrorHandling::Raise(
            kErrTableNotFound, QString(),
            QStringLiteral("Таблица '%1' не найдена в базе данных классификаторов.").arg(table));
    const QString index = QString::fromLatin1(spec.index);
    if (!schemaHas(
            db,
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND tbl_name=?1 COLLATE NOCASE "
                           "AND name=?2 COLLATE NOCASE"),
            table, IndexObjectName(table, index)))
        mErrorHandling::Raise(kErrNoSuchIndex, QString(),
                              QStringLiteral("'%1' не является индексом таблицы '%2'.").arg(index, table));

    // Column and table names come from the spec and are double-quoted; the whole table is read
    // into memory.
    Statement rows(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1")
                           .arg(quoteName(kCodeField), quoteName(spec.pickerNameField),
                                quoteName(spec.lookupNameField), quoteName(spec.table)));
    auto recordset = std::make_unique<DictRecordset>();
    // When both name fields are the same column, ignoring case, the lookup name is copied from the
    // picker name instead of being read again.
    const bool sameName = qstricmp(spec.pickerNameField, spec.lookupNameField) == 0;
    while (rows.next()) {
        DictRecordset::Row row{rows.text(0), rows.text(1), QString()};
        row.lookupName = sameName ? row.pickerName : rows.text(2);
        recordset->append(std::move(row));
    }
    return recordset;
}

// Returns the cached recordset for kind, loading it on first use. The kind must lie in 1..7 and
// have a spec, since the slot is indexed by kind - 1 and the spec pointer is used unchecked. A
// returned reference lives until CloseDictsDataBase or a reconnect empties the slot.
const DictRecordset& recordset(int kind) {
    VM_PROC_BEGIN
    std::unique_ptr<DictRecordset>& slot = state().recordsets[size_t(kind - 1)];
    if (slot) return *slot;
    VM_STEP(100);
    // With no connection the load is not tried; the not-open error is raised instead.
    if (!state().db)
        mErrorHandling::Raise(kErrNotOpen, QString(),
                              QStringLiteral("База данных классификаторов не открыта."));
    VM_STEP(110);
    slot = loadTable(state().db, *FindDictSpec(kind));
    return *slot;
    VM_PROC_END(kModule, QString::fromLatin1(kTexts[size_t(kind - 1)].accessor))
}

bool checkByDict(int kind, const QString& code, QString& rErrorText) {
    const KindTexts& texts = kTexts[size_t(kind - 1)];
    VM_PROC_BEGIN
    VM_STEP(100);
    const DictRecordset& rs = recordset(kind);
    VM_STEP(110);
    if (rs.Seek(code) < 0) {
        rErrorText = QString::fromUtf8(texts.checkText).arg(code);
        return false;
    }
    // On success the caller's error text is cleared, so a message from an earlier check does not
    // linger.
    rErrorText.clear();
    return true;
    VM_PROC_END(kModule, QString::fromLatin1(texts.check))
}

QString textByCode(int kind, const QString& code, QString& rErrorText) {
    const KindTexts& texts = kTexts[size_t(kind - 1)];
    VM_PROC_BEGIN
    VM_STEP(100);
    const DictRecordset& rs = recordset(kind);
    VM_STEP(110);
    const int found = rs.Seek(code);
    if (found < 0) {
        // A miss returns empty text and fills the error text. An empty name found in the table
        // also returns empty text but clears the error text, so only the error text tells the two
        // apart.
        rErrorText = QString::fromUtf8(texts.lookupText).arg(code);
        return QString();
    }
    rErrorText.clear();
    return rs.row(found).lookupName;
    VM_PROC_END(kModule, QString::fromLatin1(texts.lookup))
}

void openDatabase(const QString& fileName) {
    // Any open database and all cached recordsets are dropped first, so state().db is set only for
    // a database that opened and answered the query below.
    CloseDictsDataBase();
    if (!QFileInfo(fileName).isFile())
        mErrorHandling::Raise(kErrFileNotFound, QString(),
                              QStringLiteral("Не найден файл '%1'.").arg(fileName));
    sqlite3* db = nullptr;
    // The open itself reads nothing, so a file that is not a database is noticed only by the query
    // below.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Held exclusively: the first read takes a lock that stays until the database is closed, so nobody
    // rewrites the file under the program.
    // A double-quoted name that is no column must fail, not read as a text constant.
    if (rc == SQLITE_OK) sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    char* message = nullptr;
    // The count over sqlite_master is the first read, and it fails when the file is not a readable
    // database.
    if (rc != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_master", nullptr,
                     nullptr, &message) != SQLITE_OK) {
        // The message from sqlite3_exec is preferred, and the connection's own message is used
        // after a failed open. The handle is closed on both paths, since SQLite can return one
        // even when opening fails.
        const QString reason = message ? QString::fromUtf8(message) : sqliteMessage(db);
        sqlite3_free(message);
        sqlite3_close(db);
        mErrorHandling::Raise(
            kErrCannotOpen, QStringLiteral("SQLite"),
            QStringLiteral("Не удается открыть базу данных классификаторов '%1': %2").arg(fileName, reason));
    }
    state().db = db;
}

} // namespace

void ConnectToDictsDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The file is looked for next to the program module, under kDictsFileName.
    const QString fileName =
        mZvCommonCalc::ConcatenatePaths(mProcesses::GetModulePathName(), QString::fromLatin1(kDictsFileName));
    VM_STEP(110);
    openDatabase(fileName);
    VM_PROC_END(kModule, QStringLiteral("ConnectToDictsDataBase"))
}

void ConnectToDictsDataBase(const QString& aFileName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    openDatabase(aFileName);
    VM_PROC_END(kModule, QStringLiteral("ConnectToDictsDataBase"))
}

void CloseDictsDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Cached recordsets go before the connection, so references that callers hold are invalid
    // after this call.
    for (auto& rs : state().recordsets)
        rs.reset();
    VM_STEP(110);
    if (state().db) {
        sqlite3* db = state().db;
        // The pointer is cleared before closing, so even after a failed close the database counts
        // as closed.
        state().db = nullptr;
        if (sqlite3_close(db) != SQLITE_OK)
            mErrorHandling::Raise(kErrCannotOpen, QStringLiteral("SQLite"), sqliteMessage(db));
    }
    VM_PROC_END(kModule, QStringLiteral("CloseDictsDataBase"))
}

// Each accessor loads its dictionary on first call and returns the cached copy afterwards.
const DictRecordset& GetTnvedRS() {
    return recordset(kTnved);
}
const DictRecordset& GetOkvedRS() {
    return recordset(kOkved);
}
const DictRecordset& GetOkpRS() {
    return recordset(kOkpd2);
}
const DictRecordset& GetOkeiRS() {
    return recordset(kOkei);
}
const DictRecordset& GetOksmRS() {
    return recordset(kOksm);
}
const DictRecordset& GetRegionRS() {
    return recordset(kRegion);
}
const DictRecordset& GetDealCondRS() {
    return recordset(kDealCond);
}

// A kind with no spec gives null without touching the cache or the database.
const DictRecordset* GetRecordsetByKind(int aDictType) {
    return FindDictSpec(aDictType) ? &recordset(aDictType) : nullptr;
}

// The checks and lookups raise when the database is not open or a table cannot be read; a code
// that is not found is reported only through the result and rErrorText.
bool CheckTnvedByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kTnved, aCode, rErrorText);
}
bool CheckOkvedByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kOkved, aCode, rErrorText);
}
bool CheckOkpByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kOkpd2, aCode, rErrorText);
}
bool CheckOkeiByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kOkei, aCode, rErrorText);
}
bool CheckOksmByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kOksm, aCode, rErrorText);
}
bool CheckRegionByDict(const QString& aCode, QString& rErrorText) {
    return checkByDict(kRegion, aCode, rErrorText);
}

// Only the form of the code is checked; no dictionary is read. For example " exw " trims to exw,
// and each letter lies in A..Z once uppercased, so it passes; ab1 and EXWX fail, and a tab is not
// trimmed.
bool CheckDealCondByDict(const QString& aCode, QString& rErrorText) {
    // Only blanks are trimmed, and letters are capitalised one by one (no letter turns into two).
    qsizetype from = 0, to = aCode.size();
    while (from < to && aCode[from] == QLatin1Char(' '))
        ++from;
    while (to > from && aCode[to - 1] == QLatin1Char(' '))
        --to;
    bool ok = to - from == 3;
    for (qsizetype i = from; ok && i < to; ++i) {
        const QChar c = aCode[i].toUpper();
        ok = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    }
    if (ok)
        rErrorText.clear();
    else
        rErrorText = kDealCondFormText;
    return ok;
}

QString GetTextByCodeTnved(const QString& aCode, QString& rErrorText) {
    return textByCode(kTnved, aCode, rErrorText);
}
QString GetTextByCodeOkved(const QString& aCode, QString& rErrorText) {
    return textByCode(kOkved, aCode, rErrorText);
}
QString GetTextByCodeOKP(const QString& aCode, QString& rErrorText) {
    return textByCode(kOkpd2, aCode, rErrorText);
}
QString GetTextByCodeOkei(const QString& aCode, QString& rErrorText) {
    return textByCode(kOkei, aCode, rErrorText);
}
QString GetTextByCodeOksm(const QString& aCode, QString& rErrorText) {
    return textByCode(kOksm, aCode, rErrorText);
}
QString GetTextByCodeRegion(const QString& aCode, QString& rErrorText) {
    return textByCode(kRegion, aCode, rErrorText);
}
// Unlike CheckDealCondByDict, this looks the code up in its dictionary table.
QString GetTextByCodeDealCond(const QString& aCode, QString& rErrorText) {
    return textByCode(kDealCond, aCode, rErrorText);
}

} // namespace mxDicts
