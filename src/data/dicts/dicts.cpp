/*
 * Gives the rest of the program the seven classifier tables of one SQLite database, opened
 * read-only by openDatabase and kept in a single static State. Each table is read whole by
 * loadTable the first time recordset is asked for its kind, after its table, its code index and
 * its three fields have been checked. The copy stays in its slot until CloseDictsDataBase resets
 * the slots and then the database. The check and lookup functions go through recordset and
 * DictRecordset::Seek, and they report a code that is not listed through rErrorText, not as an
 * error. Engine failures become the program's errors, worded for the user where the user can mend
 * them.
 */
#include "data/dicts/dicts.h"

#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/engine_failures.h"
#include "shared/common_calc.h"
#include "shared/mx_globals.h"
#include "shared/conversions.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/processes.h"
#include "shared/program_error.h"

#include <QFileInfo>

#include <array>
#include <memory>

namespace mxDicts {

namespace {

const QString kDictsModule = QStringLiteral("mxDicts");

// Error numbers as the program's database errors have always had them; a missing field is the
// engine's own dbe::kErrItemNotFound (3265).
constexpr int kErrNotOpen = 91;
constexpr int kErrFileNotFound = 3024;
constexpr int kErrCannotOpen = 3049;
constexpr int kErrTableNotFound = 3078;
// Raised by loadTable when the code index named in the spec is absent; 3078 is raised when the
// table itself is absent.
constexpr int kErrNoSuchIndex = 3800;

// Names and texts of each kind's operations; %1 is the code as passed.
struct KindTexts {
    // accessor names recordset's calls, check names checkByDict's and lookup names textByCode's
    // for VM_PROC_END; checkText and lookupText take the code as %1.
    const char* accessor;
    const char* check;
    const char* checkText;
    const char* lookup;
    const char* lookupText;
};
// Indexed by kind - 1 in DictKind order: entry 0 is kTnved and entry 6 is kDealCond. The
// delivery-terms entry has no check texts, and CheckDealCondByDict never calls checkByDict.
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

// Set by CheckDealCondByDict whenever the trimmed code is not three Latin letters.
const QString kDealCondFormText =
    QStringLiteral("Код условий поставки должен состоять из трех латинских букв.");

// The open database, and one cached table per kind at index kind - 1; an empty slot means the
// table is not read yet or was dropped by CloseDictsDataBase.
struct State {
    std::unique_ptr<dbe::Database> db;
    std::array<std::unique_ptr<DictRecordset>, 7> recordsets;
};
// Function-local static, so the State is built on first use and every function here shares the
// same one.
State& state() {
    static State s;
    return s;
}

// A failure of the classifier database at aFileName that the user can mend, in the user's words: the
// disk refused it (aWhat: "открыть", "прочитать"), or its file is damaged. Returns for any other.
void raiseForUserIfMendable(const ProgramError& e, const QString& aFileName, const QString& aWhat,
                            const QString& aRetry) {
    // Only the file's own name goes into the messages, in quotes; the folder is given separately
    // as the place.
    const QString name = QLatin1Char('"') + QFileInfo(aFileName).fileName() + QLatin1Char('"');
    // A refusal is raised under the refusal's own number with the wording built below; readOnly is
    // set because this database is only ever read.
    if (dbe::IsRefusal(e)) {
        dbe::RefusedDatabase words;
        words.notDone = QStringLiteral("Не удалось %1 базу данных классификаторов %2").arg(aWhat, name);
        words.place = QStringLiteral("Папка программы");
        words.retry = aRetry;
        words.readOnly = true;
        mErrorHandling::RaiseForUser(dbe::RefusalNumber(e), e.source(), mxGlobals::kProgramName,
                                     dbe::RefusalText(e, words));
    }
    // A damaged file is raised under 3049, with the program folder as the place and the advice to
    // reinstall.
    if (dbe::IsDamage(e))
        mErrorHandling::RaiseForUser(
            kErrCannotOpen, e.source(), mxGlobals::kProgramName,
            QStringLiteral("Файл базы данных классификаторов %1 поврежден или не является базой данных: программа не "
                           "может прочитать из него справочники.")
                    .arg(name) +
                mErrorHandling::ReasonAndPlaceLines(0, QStringLiteral("Папка программы"),
                                                    QFileInfo(aFileName).absolutePath()) +
                QStringLiteral("Переустановите программу (ее установка восстановит этот файл) и запустите ее снова."));
}

// The engine numbers SQLite's own failures from 30000; here they mean a database that cannot be read.
[[noreturn]] void rethrowAsDictsError(const ProgramError& e, const QString& aFileName) {
    // Must be called from inside a catch block: for a failure that is neither mendable nor
    // numbered from the SQLite base, the bare throw rethrows the exception being handled, and
    // outside a handler it would end the program through std::terminate.
    raiseForUserIfMendable(e, aFileName, QStringLiteral("прочитать"), QStringLiteral("повторите действие"));
    // For example, an engine failure numbered kErrSqliteBase or above is raised again as 3049 with
    // its own source and description, while kErrNoSuchIndex from loadTable falls through to the
    // rethrow.
    if (e.number() >= dbe::kErrSqliteBase) mErrorHandling::Raise(kErrCannotOpen, e.source(), e.description());
    throw;
}

// Wraps a schema name in double quotes so SQLite takes it as an identifier: Code becomes "Code".
QString quoteName(const char* name) {
    return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"');
}

// Reads column ordinal of the current row as text, with the empty text as the default for a value
// ToStringOrDefault cannot convert.
QString textOf(const dbe::SelectCursor& rs, int ordinal) {
    return mErrorHandling::ToStringOrDefault(rs.GetValue(ordinal), QString());
}

// Reads a whole table in the order of its code index.
std::unique_ptr<DictRecordset> loadTable(dbe::Database& db, const DictSpec& spec) {
    // Every failure in the body ends in the catch below, whether it is raised here or by the
    // engine.
    try {
        const QString table = QString::fromLatin1(spec.table);
        // The table, the index and the fields are checked before the read, so a missing one is
        // reported by name rather than as a failed query.
        if (!db.TableExists(table))
            mErrorHandling::Raise(
                kErrTableNotFound, QString(),
                QStringLiteral("Таблица '%1' не найдена в базе данных классификаторов.").arg(table));
        const QString index = QString::fromLatin1(spec.index);
        // The index is looked up in sqlite_master under its stored name, table and index joined by
        // an underscore: NSI_TNVED4 and CODE give NSI_TNVED4_CODE. Names compare without regard to
        // case, and no row means the index is absent.
        if (db.OpenSelect(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND tbl_name=?1 "
                                         "COLLATE NOCASE AND name=?2 COLLATE NOCASE"),
                          {table, IndexObjectName(table, index)})
                ->Eof())
            mErrorHandling::Raise(kErrNoSuchIndex, QString(),
                                  QStringLiteral("'%1' не является индексом таблицы '%2'.").arg(index, table));
        // GetField is called only for the failure it raises on a missing field; its result is not
        // used.
        for (const char* field : {kCodeField, spec.pickerNameField, spec.lookupNameField})
            db.GetField(table, QString::fromLatin1(field));

        // One name field read once when the picker and the lookup share it.
        const bool sameName = qstricmp(spec.pickerNameField, spec.lookupNameField) == 0;
        // For Country, whose picker and lookup fields differ (FullName, ShortName), the query
        // reads three columns; for every other kind it reads two.
        QString select = QStringLiteral("SELECT %1, %2").arg(quoteName(kCodeField), quoteName(spec.pickerNameField));
        if (!sameName) select += QStringLiteral(", ") + quoteName(spec.lookupNameField);
        // Sorted by code, as DictRecordset::append requires.
        auto rows = db.OpenSelect(select + QStringLiteral(" FROM %1 ORDER BY %2")
                                               .arg(quoteName(spec.table), quoteName(kCodeField)));
        auto recordset = std::make_unique<DictRecordset>();
        for (; !rows->Eof(); rows->MoveNext()) {
            DictRecordset::Row row{textOf(*rows, 0), textOf(*rows, 1), QString()};
            // With one name column the lookup name is a copy of the picker name; otherwise it
            // comes from column 2.
            row.lookupName = sameName ? row.pickerName : textOf(*rows, 2);
            recordset->append(std::move(row));
        }
        return recordset;
    } catch (const ProgramError& e) {
        // The database's file name goes along so the user messages can name the file and its
        // folder.
        rethrowAsDictsError(e, db.Name());
    }
}

const DictRecordset& recordset(int kind) {
    VM_PROC_BEGIN
    std::unique_ptr<DictRecordset>& slot = state().recordsets[size_t(kind - 1)];
    // A table already read is returned as it is; the reference stays valid until
    // CloseDictsDataBase resets the slot.
    if (slot) return *slot;
    VM_STEP(100);
    // Without an open database the call fails and the slot stays empty, so a call made after
    // connecting reads the table.
    if (!state().db)
        mErrorHandling::Raise(kErrNotOpen, QString(),
                              QStringLiteral("База данных классификаторов не открыта."));
    VM_STEP(110);
    // If loadTable throws, slot is not assigned, and the next call tries the read again.
    slot = loadTable(*state().db, *FindDictSpec(kind));
    return *slot;
    VM_PROC_END(kDictsModule, QString::fromLatin1(kTexts[size_t(kind - 1)].accessor))
}

bool checkByDict(int kind, const QString& code, QString& rErrorText) {
    // Taken before VM_PROC_BEGIN so texts.check is in scope for VM_PROC_END; every caller passes a
    // kind from 1 to 6.
    const KindTexts& texts = kTexts[size_t(kind - 1)];
    VM_PROC_BEGIN
    VM_STEP(100);
    const DictRecordset& rs = recordset(kind);
    VM_STEP(110);
    // Seek tries the exact code and then, for a code with letters, the code without regard to
    // case; -1 means the code is not listed.
    if (rs.Seek(code) < 0) {
        rErrorText = QString::fromUtf8(texts.checkText).arg(code);
        return false;
    }
    // A listed code clears any message left from an earlier call.
    rErrorText.clear();
    return true;
    VM_PROC_END(kDictsModule, QString::fromLatin1(texts.check))
}

QString textByCode(int kind, const QString& code, QString& rErrorText) {
    const KindTexts& texts = kTexts[size_t(kind - 1)];
    VM_PROC_BEGIN
    VM_STEP(100);
    const DictRecordset& rs = recordset(kind);
    VM_STEP(110);
    // For Country, for example, the lookup gives the ShortName of the first matching row, while
    // the picker lists FullName.
    const int found = rs.Seek(code);
    if (found < 0) {
        rErrorText = QString::fromUtf8(texts.lookupText).arg(code);
        return QString();
    }
    rErrorText.clear();
    return rs.row(found).lookupName;
    VM_PROC_END(kDictsModule, QString::fromLatin1(texts.lookup))
}

// A look at the classifier file the system refused (a folder on the way the user may not enter, a
// failing disk): the disk's refusal of its opening, as SQLite's own refused open is marked.
[[noreturn]] void raiseRefusedDictsLook(const QString& aFileName, int aErrno) {
    // An errno that names no shortage is still marked as a Failure, so the error always carries a
    // shortage, the folder and the current operation.
    const ProgramError::Shortage kind = mErrorHandling::ShortageOfErrno(aErrno);
    ProgramError e(dbe::kErrDiskFailure, QString(), mApiErrors::SystemErrorText(aErrno));
    e.setShortage(kind == ProgramError::Shortage::None ? ProgramError::Shortage::Failure : kind,
                  QFileInfo(aFileName).absolutePath(), mErrorHandling::CurrentOperation());
    e.setSystemError(aErrno);
    // Thrown inside openDatabase's try, so its catch handles this like a failed open.
    throw e;
}

void openDatabase(const QString& fileName) {
    // Closing first drops the cached tables and the old database even when the new open fails;
    // after a failed open no database is open, and every accessor fails with 91.
    CloseDictsDataBase();
    // Only what the system says is not there is missing, and a pipe or a device, which SQLite's open
    // would wait on for good; a folder is named by SQLite's refused open.
    const fileLook::Look look = fileLook::Through(fileName);
    // A pipe or a device counts as missing: a FIFO at the path raises 3024 instead of letting the
    // open block.
    if (look.IsAbsent() || look.kind == fileLook::Kind::Other)
        mErrorHandling::Raise(kErrFileNotFound, QString(),
                              QStringLiteral("Не найден файл '%1'.").arg(fileName));
    try {
        // A refused look does not raise 3024; it goes to the catch below, where a mendable refusal
        // gets the user's wording.
        if (look.IsRefused()) raiseRefusedDictsLook(fileName, look.error);
        // Read-only, and the shared lock the first read takes is kept until the database is closed, so
        // nobody rewrites the file under the program.
        state().db = dbe::Database::OpenDatabase(fileName, true, true);
    } catch (const ProgramError& e) {
        // Opened at the start: the program does not start without it.
        raiseForUserIfMendable(e, fileName, QStringLiteral("открыть"), QStringLiteral("запустите программу снова"));
        // Anything that is not mendable is wrapped under 3049, keeping the engine's source and
        // adding its description after the file name.
        mErrorHandling::Raise(kErrCannotOpen, e.source(),
                              QStringLiteral("Не удается открыть базу данных классификаторов '%1': %2")
                                  .arg(fileName, e.description()));
    }
}

} // namespace

void ConnectToDictsDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The file is looked for under kDictsFileName in the folder that GetModulePathName gives.
    const QString fileName =
        mZvCommonCalc::ConcatenatePaths(mProcesses::GetModulePathName(), QString::fromLatin1(kDictsFileName));
    VM_STEP(110);
    openDatabase(fileName);
    VM_PROC_END(kDictsModule, QStringLiteral("ConnectToDictsDataBase"))
}

void ConnectToDictsDataBase(const QString& aFileName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    openDatabase(aFileName);
    VM_PROC_END(kDictsModule, QStringLiteral("ConnectToDictsDataBase"))
}

void CloseDictsDataBase() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // References returned by the accessors dangle from here on.
    for (auto& rs : state().recordsets)
        rs.reset();
    VM_STEP(110);
    // Resetting an empty pointer does nothing, so closing with nothing open is harmless.
    state().db.reset();
    VM_PROC_END(kDictsModule, QStringLiteral("CloseDictsDataBase"))
}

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

// FindDictSpec checks the range first, so a kind outside 1..7 gives nullptr instead of indexing
// past the slots.
const DictRecordset* GetRecordsetByKind(int aDictType) {
    return FindDictSpec(aDictType) ? &recordset(aDictType) : nullptr;
}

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

bool IsDigitCodeListed(int aDictType, std::string_view aDigits) {
    // The && short-circuits, so an unknown kind gives false without loading anything; a known kind
    // loads its table on first use.
    return FindDictSpec(aDictType) && recordset(aDictType).SeekDigits(aDigits) >= 0;
}

bool CheckDealCondByDict(const QString& aCode, QString& rErrorText) {
    // Only blanks are trimmed, and letters are capitalised one by one (no letter turns into two).
    qsizetype from = 0, to = aCode.size();
    // Only the space character is trimmed; a tab stays and fails the length or letter test.
    while (from < to && aCode[from] == QLatin1Char(' '))
        ++from;
    while (to > from && aCode[to - 1] == QLatin1Char(' '))
        --to;
    // For example, " abc " trims to abc, three characters that each upper-case to a letter from A
    // to Z, so it passes; "AB" fails on length, and a Cyrillic letter fails the letter test.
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
QString GetTextByCodeDealCond(const QString& aCode, QString& rErrorText) {
    return textByCode(kDealCond, aCode, rErrorText);
}

} // namespace mxDicts
