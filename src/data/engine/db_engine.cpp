#include "data/engine/db_engine.h"

#include "data/engine/db_engine_connection.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/working_vfs.h"
#include "shared/file_look.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbe {

using detail::Quote;
using detail::RaiseEngine;

namespace {

const QString kCollationRussian = QStringLiteral("RUSSIAN_CI");
constexpr int kLangIdRussian = 0x0419;
// The declared type of a text field that refuses the empty text starts with this word.
const QString kNonEmptyPrefix = QStringLiteral("NONEMPTY ");

[[noreturn]] void RaiseDefinition(const QString& description) {
    RaiseEngine(kErrBadDefinition, QStringLiteral("TableDef"), description);
}

int LangIdOf(const QString& locale) {
    for (const QString& part : locale.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0 || part.left(eq).trimmed().compare(QLatin1String("LANGID"), Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const int id = part.mid(eq + 1).trimmed().toInt(&ok, 0);
        return ok ? id : 0;
    }
    return 0;
}

QString Literal(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Text: return QLatin1Char('\'') + QString(v.text()).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    case Value::Kind::Number:
    case Value::Kind::Date:
    case Value::Kind::Flag: return QString::number(v.number(), 'g', 17);
    default: return QString();
    }
}

QString FieldSql(const FieldDef& f, const QString& collation) {
    QString type;
    switch (f.Type) {
    case FieldType::Byte: type = QStringLiteral("TINYINT"); break;
    case FieldType::Long: type = QStringLiteral("INT"); break;
    case FieldType::Text: type = QStringLiteral("VARCHAR(%1)").arg(f.Size); break;
    case FieldType::Memo: type = QStringLiteral("LONGTEXT"); break;
    }
    const bool isText = f.Type == FieldType::Text || f.Type == FieldType::Memo;
    if (isText && !f.AllowZeroLength) type.prepend(kNonEmptyPrefix);
    QString sql = Quote(f.Name) + QLatin1Char(' ') + type;
    if (f.Required) sql += QStringLiteral(" NOT NULL");
    const QString def = Literal(f.DefaultValue);
    if (!def.isEmpty()) sql += QStringLiteral(" DEFAULT ") + def;
    if (isText && !collation.isEmpty() && !f.Binary) sql += QStringLiteral(" COLLATE ") + collation;
    if (f.Type == FieldType::Text)
        sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(Quote(f.Name)).arg(f.Size);
    if (isText && !f.AllowZeroLength) sql += QStringLiteral(" CHECK (%1 <> '')").arg(Quote(f.Name));
    return sql;
}

void Validate(const TableDef& def) {
    if (def.Name().trimmed().isEmpty()) RaiseDefinition(QStringLiteral("У таблицы нет имени."));
    if (def.Fields().isEmpty()) RaiseDefinition(QStringLiteral("В таблице \"%1\" нет полей.").arg(def.Name()));
    QHash<QString, FieldType> types;
    for (const FieldDef& f : def.Fields()) {
        const QString key = f.Name.toLower();
        if (f.Name.trimmed().isEmpty() || types.contains(key))
            RaiseDefinition(QStringLiteral("Имя поля \"%1\" пусто или повторяется.").arg(f.Name));
        if (f.Type == FieldType::Text && (f.Size < 1 || f.Size > 255))
            RaiseDefinition(QStringLiteral("Размер текстового поля \"%1\" должен быть от 1 до 255.").arg(f.Name));
        types.insert(key, f.Type);
    }
    QSet<QString> indexNames;
    int primaries = 0;
    for (const IndexDef& ix : def.Indexes()) {
        const QString key = ix.Name.toLower();
        if (ix.Name.trimmed().isEmpty() || indexNames.contains(key) || ix.Fields.isEmpty())
            RaiseDefinition(QStringLiteral("Индекс \"%1\" задан неверно.").arg(ix.Name));
        indexNames.insert(key);
        if (ix.Primary) ++primaries;
        for (const QString& name : ix.Fields) {
            const auto it = types.constFind(name.toLower());
            if (it == types.constEnd())
                RaiseDefinition(QStringLiteral("В индексе \"%1\" указано неизвестное поле \"%2\".").arg(ix.Name, name));
            if (*it == FieldType::Memo)
                RaiseDefinition(QStringLiteral("Поле \"%1\" типа Memo нельзя индексировать.").arg(name));
        }
    }
    if (primaries > 1) RaiseDefinition(QStringLiteral("У таблицы \"%1\" больше одного первичного индекса.").arg(def.Name()));
}

// Refuses, as a path too long, a database file at path that the connection's file layer does not
// take (SQLite would refuse it with no call of the system failed).
void RequireTakenPath(const QString& path, bool working) {
    if (working ? detail::TakesDatabasePath(path) : detail::NotedTakesDatabasePath(path)) return;
    detail::RaisePathTooLong(path, working ? detail::LongestDatabasePath() : detail::NotedLongestDatabasePath());
}

// aVfs: the file layer by name; by default the working data's own for working files, the noting
// one over SQLite's default for the others (noted_vfs.h).
std::shared_ptr<detail::Connection> OpenHandle(const QString& path, int flags, bool working, const char* aVfs = nullptr) {
    const char* vfs = aVfs ? aVfs : working ? detail::WorkingVfs() : detail::NotedVfs();
    RequireTakenPath(path, working);
    // What another connection's calls left is not this opening's to tell.
    if (!working) detail::ForgetFileFailure();
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags | SQLITE_OPEN_NOMUTEX, vfs);
    auto conn = std::make_shared<detail::Connection>(h, path, working);
    if (rc != SQLITE_OK) conn->raise(rc);  // the connection closes the handle when it goes
    return conn;
}

// aSchema: the pragmas' file on the connection ("main" or an attached one).
void ApplyMode(detail::Connection& conn, OpenMode mode, bool readOnly, const QString& aSchema = QStringLiteral("main")) {
    if (mode == OpenMode::Scratch && !readOnly) {
        const QString on = QStringLiteral("PRAGMA ") + Quote(aSchema) + QLatin1Char('.');
        // A throw-away file: nothing waits for the disk. The rollback journal is a file beside it,
        // not memory: clearing or rewriting a loaded table journals every page it holds, which in
        // memory would double the process's size for the length of the statement.
        conn.exec(on + QStringLiteral("journal_mode = TRUNCATE"));
        // Before the first table: pages of 16 KiB hold about 30 rows of 96 cells, so bulk passes
        // make a quarter of the reads, writes and journal entries that 4 KiB pages cost (loads,
        // saves, sums and deletions measured 5-15 % faster); the cache keeps its size in bytes.
        conn.exec(on + QStringLiteral("page_size = 16384"));
        // Above OFF, or SQLite commits attached files one after the other instead of through a
        // super-journal; the working file layer makes the syncs cost nothing.
        conn.exec(on + QStringLiteral("synchronous = NORMAL"));
        conn.exec(on + QStringLiteral("cache_size = -65536"));
        conn.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
}

void TakeExclusiveLock(detail::Connection& conn, bool readOnly) {
    conn.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // The lock is taken by the first access and kept from then on.
    conn.exec(readOnly ? QStringLiteral("SELECT count(*) FROM sqlite_master") : QStringLiteral("BEGIN EXCLUSIVE"));
    if (!readOnly) conn.exec(QStringLiteral("COMMIT"));
}

void ReadLocale(detail::Connection& conn) {
    detail::Stmt st(conn.shared_from_this(), QStringLiteral("PRAGMA user_version"));
    const bool russian = st.step() && st.columnInt(0) == kLangIdRussian;
    conn.textCollation = russian ? kCollationRussian : QString();
}

// A new file readable and writable by its owner alone whatever the process's mask, made before
// SQLite writes its first byte (SQLite would make it 0644 less the mask); its journal and log take
// its bits. False when something is there already. The working files are made by SQLite through
// their own layer (which tells a refused creation by its file) in the run's private folder.
bool CreatePrivateFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) return false;
    if (fd < 0) detail::RaiseNotCreated(path, errno);
    // A mask that takes the owner's own bits would leave a file SQLite cannot write.
    const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0) {
        ::unlink(QFile::encodeName(path).constData());
        detail::RaiseNotCreated(path, error);
    }
    return true;
}

// Whether nothing stands at path, for a new file to be made there; a look the system refused is its
// refusal of the new file, never taken for nothing.
bool NothingAt(const QString& path) {
    const fileLook::Look look = fileLook::At(path);
    if (look.IsRefused()) detail::RaiseNotCreated(path, look.error);
    return look.IsAbsent();
}

}  // namespace

FieldDef FieldDef::Number(const QString& name, FieldType type) {
    FieldDef f;
    f.Name = name;
    f.Type = type;
    f.Required = true;
    f.DefaultValue = Value(0);
    return f;
}

FieldDef FieldDef::Text(const QString& name, int32_t size) {
    FieldDef f;
    f.Name = name;
    f.Type = FieldType::Text;
    f.Size = size;
    f.Required = true;
    f.AllowZeroLength = true;
    f.DefaultValue = Value(QString());
    return f;
}

FieldDef FieldDef::Memo(const QString& name) {
    FieldDef f = Text(name, 0);
    f.Type = FieldType::Memo;
    return f;
}

Database::Database(std::shared_ptr<detail::Connection> connection, QString aSchema, QString aPath)
    : m_conn(std::move(connection)), m_schema(std::move(aSchema)), m_path(std::move(aPath)) {}

QString Database::Qualified(const QString& name) const {
    return m_schema.isEmpty() ? Quote(name) : Quote(m_schema) + QLatin1Char('.') + Quote(name);
}

Database::~Database() {
    try {
        Close();
    } catch (...) {
    }
}

std::unique_ptr<Database> Database::CreateDatabase(const QString& path, const QString& locale, OpenMode mode) {
    RequireTakenPath(path, mode == OpenMode::Scratch);
    if (mode == OpenMode::Scratch ? !NothingAt(path) : !CreatePrivateFile(path))
        RaiseEngine(kErrDatabaseExists, QStringLiteral("Database"),
                    QStringLiteral("База данных \"%1\" уже существует.").arg(path));
    auto conn = OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, mode == OpenMode::Scratch);
    ApplyMode(*conn, mode, false);
    const int langId = LangIdOf(locale);
    // Writing the locale into the header also puts the file on disk.
    conn->exec(QStringLiteral("PRAGMA user_version = %1").arg(langId));
    TakeExclusiveLock(*conn, false);
    ReadLocale(*conn);
    return std::unique_ptr<Database>(new Database(conn));
}

std::unique_ptr<Database> Database::OpenDatabase(const QString& path, bool exclusive, bool readOnly, OpenMode mode) {
    auto conn = OpenHandle(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, mode == OpenMode::Scratch);
    ApplyMode(*conn, mode, readOnly);
    if (exclusive) TakeExclusiveLock(*conn, readOnly);
    conn->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));  // not a database: fails here
    ReadLocale(*conn);
    return std::unique_ptr<Database>(new Database(conn));
}

std::unique_ptr<Database> Database::AttachNewDatabase(const QString& path, const QString& aSchema,
                                                      const QString& locale, OpenMode mode) {
    m_conn->requireOpen();
    if (!NothingAt(path))
        RaiseEngine(kErrDatabaseExists, QStringLiteral("Database"),
                    QStringLiteral("База данных \"%1\" уже существует.").arg(path));
    // Attached files go through the connection's file layer.
    RequireTakenPath(path, m_conn->isWorking());
    {
        detail::Stmt attach(m_conn, QStringLiteral("ATTACH DATABASE ?1 AS ") + Quote(aSchema));
        attach.bind(1, Value(path));
        attach.run();
    }
    try {
        ApplyMode(*m_conn, mode, false, aSchema);
        // The lock of the first write is kept, as for the connection's own file.
        m_conn->exec(QStringLiteral("PRAGMA %1.locking_mode = EXCLUSIVE").arg(Quote(aSchema)));
        // Writing the locale into the header also puts the file on disk.
        m_conn->exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(Quote(aSchema)).arg(LangIdOf(locale)));
    } catch (...) {
        try {
            m_conn->exec(QStringLiteral("DETACH DATABASE ") + Quote(aSchema));
        } catch (...) {
        }
        throw;
    }
    return std::unique_ptr<Database>(new Database(m_conn, aSchema, path));
}

std::unique_ptr<Database> Database::OpenUnlockedReader() const {
    m_conn->requireOpen();
    const QByteArray schema = m_schema.isEmpty() ? QByteArrayLiteral("main") : m_schema.toUtf8();
    // Changes not yet committed may lie half in the file.
    if (sqlite3_txn_state(m_conn->handle(), schema.constData()) == SQLITE_TXN_WRITE) return nullptr;
    // A database in memory has no file to read beside it.
    const char* file = sqlite3_db_filename(m_conn->handle(), schema.constData());
    if (!file || !*file) return nullptr;
    // Without locks: this connection's exclusive lock would keep out an ordinary second one. A working
    // file's reader takes any path its writer takes, and tells its failures as the writer does.
    auto conn = OpenHandle(QFile::decodeName(file), SQLITE_OPEN_READONLY, m_conn->isWorking(),
                           m_conn->isWorking() ? detail::WorkingReaderVfs() : detail::NotedReaderVfs());
    conn->exec(QStringLiteral("PRAGMA query_only = 1"));
    // It streams through the rows once: a small cache of its own.
    conn->exec(QStringLiteral("PRAGMA cache_size = -2048"));
    conn->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    ReadLocale(*conn);
    return std::unique_ptr<Database>(new Database(conn));
}

const QString& Database::Name() const { return m_schema.isEmpty() ? m_conn->path() : m_path; }

bool Database::IsOpen() const { return m_conn->isOpen(); }

bool Database::DamageReported() const { return m_conn->damageReported(); }

void Database::Close() {
    if (m_schema.isEmpty()) m_conn->close();
}

void Database::AppendTableDef(const TableDef& def) {
    m_conn->requireOpen();
    Validate(def);
    if (TableExists(def.Name()))
        RaiseDefinition(QStringLiteral("Таблица \"%1\" уже существует.").arg(def.Name()));
    QStringList lines;
    for (const FieldDef& f : def.Fields()) lines << QStringLiteral("    ") + FieldSql(f, m_conn->textCollation);
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(Qualified(def.Name()), lines.join(QStringLiteral(",\n")));
    for (const IndexDef& ix : def.Indexes()) {
        QStringList cols;
        for (const QString& c : ix.Fields) cols << Quote(c);
        statements << QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                          .arg(ix.Primary || ix.Unique ? QStringLiteral("UNIQUE ") : QString(),
                               Qualified(def.Name() + QLatin1Char('.') + ix.Name),
                               ix.Primary ? QStringLiteral(" /* primary */") : QString(), Quote(def.Name()),
                               cols.join(QStringLiteral(", ")));
    }
    Transaction tx(*this);
    for (const QString& sql : statements) {
        // Each definition is prepared once only: keep it out of the statement pool.
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        int rc = sqlite3_prepare_v2(m_conn->handle(), text.constData(), int(text.size()), &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) m_conn->raise(rc);
    }
    tx.Commit();
    m_conn->forgetSchema();
    m_conn->changed();
}

bool Database::TableExists(const QString& table) const {
    detail::Stmt st(m_conn, QStringLiteral("SELECT 1 FROM %1 WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                                .arg(Qualified(QStringLiteral("sqlite_master"))));
    st.bind(1, Value(table));
    return st.step();
}

FieldDef Database::GetField(const QString& table, const QString& field) const {
    for (const FieldDef& f : m_conn->fields(table))
        if (f.Name.compare(field, Qt::CaseInsensitive) == 0) return f;
    RaiseEngine(kErrItemNotFound, QStringLiteral("Database"),
                QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\".").arg(field, table));
}

void Database::ReleaseMemory() {
    if (m_conn->isOpen()) sqlite3_db_release_memory(m_conn->handle());
}

int64_t Database::Execute(const QString& sql, const QList<Value>& values) {
    detail::Stmt st(m_conn, sql);
    st.bindAll(values);
    m_conn->changed();
    st.run();
    m_conn->forgetSchema();
    return sqlite3_changes64(m_conn->handle());
}

std::unique_ptr<HeldStatement> Database::Prepare(const QString& sql) {
    return std::unique_ptr<HeldStatement>(new HeldStatement(m_conn, sql));
}

HeldStatement::HeldStatement(std::shared_ptr<detail::Connection> connection, const QString& sql)
    : m_conn(std::move(connection)), m_st(m_conn->acquire(sql)) {}

HeldStatement::~HeldStatement() {
    if (m_held && m_heldAt == m_conn->generation()) m_conn->dropRead(static_cast<sqlite3_stmt*>(m_st));
    m_conn->release(static_cast<sqlite3_stmt*>(m_st));
}

void HeldStatement::BindText(int index, std::string_view utf8) {
    m_conn->requireOpen();
    // Never a null pointer: that would bind NULL instead of the empty text.
    const int rc = sqlite3_bind_text(static_cast<sqlite3_stmt*>(m_st), index, utf8.empty() ? "" : utf8.data(),
                                     int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) m_conn->raise(rc);
}

void HeldStatement::BindInt(int index, int64_t value) {
    m_conn->requireOpen();
    const int rc = sqlite3_bind_int64(static_cast<sqlite3_stmt*>(m_st), index, value);
    if (rc != SQLITE_OK) m_conn->raise(rc);
}

void HeldStatement::Run() {
    m_conn->requireOpen();
    m_conn->changed();
    auto* st = static_cast<sqlite3_stmt*>(m_st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) m_conn->raise(rc, st);
}

bool HeldStatement::Step() {
    m_conn->requireOpen();
    auto* st = static_cast<sqlite3_stmt*>(m_st);
    m_conn->startRead();
    // The connection resets held reads at every write and forgets them; take this one again then.
    if (!m_held || m_heldAt != m_conn->generation()) {
        m_conn->holdRead(st);
        m_held = true;
        m_heldAt = m_conn->generation();
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Reset();
    m_conn->raise(rc, st);
}

void HeldStatement::Reset() {
    if (!m_conn->isOpen()) return;
    if (m_held && m_heldAt == m_conn->generation()) m_conn->dropRead(static_cast<sqlite3_stmt*>(m_st));
    m_held = false;
    sqlite3_reset(static_cast<sqlite3_stmt*>(m_st));
}

int64_t HeldStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(m_st), column);
}

namespace {

// One lookup of the column instead of two (text, then bytes): bulk reads take every cell this way.
// The connections are opened without mutexes, so the value needs no protection.
std::string_view ColumnTextOf(sqlite3_stmt* st, int column) {
    sqlite3_value* v = sqlite3_column_value(st, column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

}  // namespace

std::string_view HeldStatement::ColumnText(int column) const {
    return ColumnTextOf(static_cast<sqlite3_stmt*>(m_st), column);
}

void HeldStatement::ColumnTexts(int aFirst, int aCount, std::string_view* rTexts) const {
    auto* st = static_cast<sqlite3_stmt*>(m_st);
    for (int i = 0; i < aCount; ++i) rTexts[i] = ColumnTextOf(st, aFirst + i);
}

uint64_t HeldStatement::Generation() const { return m_conn->generation(); }

std::unique_ptr<TableCursor> Database::OpenTable(const QString& table, const QString& index) {
    m_conn->requireOpen();
    return std::unique_ptr<TableCursor>(new TableCursor(m_conn, table, index));
}

std::unique_ptr<SelectCursor> Database::OpenSelect(const QString& sql, const QList<Value>& values) {
    m_conn->requireOpen();
    return std::unique_ptr<SelectCursor>(new SelectCursor(m_conn, sql, values));
}

void Database::BeginTrans() { m_conn->begin(); }
void Database::CommitTrans() { m_conn->commit(); }
void Database::Rollback() { m_conn->rollback(); }
int Database::TransactionDepth() const { return m_conn->depth(); }

std::shared_ptr<void> Database::OnRollback(std::function<void()> fn) { return m_conn->onRollback(std::move(fn)); }

bool Database::RollingBackOnFailure() const { return m_conn->inFailure(); }

const ProgramError* Database::TransactionLostBy() const { return m_conn->transactionLostBy(); }

Transaction::Transaction(Database& db) : m_db(&db) {
    db.BeginTrans();
    m_level = db.TransactionDepth();
}

Transaction::~Transaction() {
    if (!m_open) return;
    try {
        while (m_db->IsOpen() && m_db->TransactionDepth() >= m_level) m_db->Rollback();
    } catch (...) {
    }
}

void Transaction::Commit() {
    if (!m_open) return;
    m_db->CommitTrans();
    m_open = false;
}

void Transaction::Rollback() {
    if (!m_open) return;
    m_open = false;
    while (m_db->IsOpen() && m_db->TransactionDepth() >= m_level) m_db->Rollback();
}

}  // namespace dbe
