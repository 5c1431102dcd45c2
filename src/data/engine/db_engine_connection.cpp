#include "data/engine/db_engine_connection.h"

#include "data/engine/working_vfs.h"
#include "shared/conversions.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <limits>

namespace dbe::detail {

namespace {

const QString kSource = QStringLiteral("SQLite");

int ErrorNumberOf(int extendedCode) {
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return kErrDuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: return kErrRequired;
    default: return kErrSqliteBase + (extendedCode & 0xff);
    }
}

QString DescriptionOf(int extendedCode, const QString& fileName, const QString& sqliteText) {
    QString what;
    switch (extendedCode & 0xff) {
    case SQLITE_CONSTRAINT:
        what = ErrorNumberOf(extendedCode) == kErrDuplicateKey
                   ? QStringLiteral("Изменения не внесены: значение ключа индекса повторяется")
                   : QStringLiteral("Значение не допускается ограничениями таблицы");
        break;
    case SQLITE_FULL: what = QStringLiteral("Недостаточно места на диске"); break;
    case SQLITE_IOERR: what = QStringLiteral("Ошибка чтения или записи файла базы данных"); break;
    case SQLITE_CANTOPEN: what = QStringLiteral("Не удаётся открыть файл базы данных"); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: what = QStringLiteral("База данных занята другим процессом"); break;
    case SQLITE_READONLY: what = QStringLiteral("База данных открыта только для чтения"); break;
    case SQLITE_PERM:
        what = QStringLiteral("Нет прав на запись в файл базы данных");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: what = QStringLiteral("Файл повреждён или не является базой данных"); break;
    case SQLITE_NOMEM: what = QStringLiteral("Недостаточно памяти"); break;
    default: what = QStringLiteral("Ошибка базы данных"); break;
    }
    return what + QStringLiteral(" \"") + fileName + QStringLiteral("\" (") + sqliteText + QStringLiteral(").");
}

// What a failure's code says of the disk: no room (a full disk or quota), or no right to write
// (refused rights, a read-only file or disk). A file moved away is neither. Memory SQLite could not
// have is the system's shortage, not the program's fault.
ProgramError::Shortage ShortageOf(int extendedCode) {
    switch (extendedCode & 0xff) {
    case SQLITE_FULL: return ProgramError::Shortage::Room;
    case SQLITE_PERM: return ProgramError::Shortage::Rights;
    case SQLITE_NOMEM: return ProgramError::Shortage::Resources;
    case SQLITE_READONLY:
        return extendedCode == SQLITE_READONLY_DBMOVED ? ProgramError::Shortage::None : ProgramError::Shortage::Rights;
    default: return ProgramError::Shortage::None;
    }
}

// Text comparison of the Russian locale: letter case ignored, Ё right after Е.
int WeightOf(char16_t c) {
    const char16_t folded = QChar(c).toCaseFolded().unicode();
    if (folded == u'ё') return int(u'е') * 2 + 1;
    return int(folded) * 2;
}

int CompareRussian(void*, int lenA, const void* a, int lenB, const void* b) {
    const auto* pa = static_cast<const char16_t*>(a);
    const auto* pb = static_cast<const char16_t*>(b);
    const int na = lenA / 2, nb = lenB / 2;
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        if (pa[i] == pb[i]) continue;
        const int wa = WeightOf(pa[i]), wb = WeightOf(pb[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

FieldDef FieldFromDeclaration(const QString& name, const QString& declared) {
    static const QRegularExpression sized(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    FieldDef f;
    f.Name = name;
    QString t = declared.trimmed().toUpper();
    f.AllowZeroLength = !t.startsWith(QLatin1String("NONEMPTY "));
    if (!f.AllowZeroLength) t = t.mid(9);
    const auto m = sized.match(t);
    if (m.hasMatch()) {
        f.Type = FieldType::Text;
        f.Size = m.captured(1).toInt();
    } else if (t == QLatin1String("TINYINT")) {
        f.Type = FieldType::Byte;
    } else if (t.contains(QLatin1String("INT"))) {
        f.Type = FieldType::Long;
    } else {
        f.Type = FieldType::Memo;  // LONGTEXT, and texts of tables made by other tools
    }
    return f;
}

Value DefaultFromLiteral(const QString& literal) {
    if (literal.isEmpty() || literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return Value();
    if (literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')) && literal.size() >= 2)
        return Value(literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
    bool ok = false;
    const qlonglong n = literal.toLongLong(&ok);
    if (ok) return Value(n);
    return Value(literal);
}


}  // namespace

void RaiseEngine(int number, const QString& source, const QString& description) {
    mErrorHandling::Raise(number, source, description);
}

QString Quote(const QString& identifier) {
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

Connection::Connection(sqlite3* handle, QString path, bool aWorking)
    : m_db(handle), m_path(std::move(path)), m_working(aWorking) {
    sqlite3_extended_result_codes(m_db, 1);
    // A double-quoted word is a name, never a text value.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_create_collation_v2(m_db, "RUSSIAN_CI", SQLITE_UTF16, nullptr, &CompareRussian, nullptr);
}

Connection::~Connection() { close(); }

void Connection::requireOpen() const {
    if (!m_db) RaiseEngine(kErrObjectClosed, QStringLiteral("Database"), QStringLiteral("База данных закрыта."));
}

void Connection::close() {
    if (!m_db) return;
    m_heldReads.clear();
    for (sqlite3_stmt* st : m_all) sqlite3_finalize(st);
    m_all.clear();
    m_idle.clear();
    m_sqlOf.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    ++m_generation;
}

sqlite3_stmt* Connection::acquire(const QString& sql) {
    requireOpen();
    auto it = m_idle.find(sql);
    if (it != m_idle.end() && !it->empty()) {
        sqlite3_stmt* st = it->back();
        it->pop_back();
        return st;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                      nullptr);
    if (rc != SQLITE_OK) raise(rc);
    m_all.push_back(st);
    m_sqlOf.insert(st, sql);
    return st;
}

void Connection::release(sqlite3_stmt* st) {
    if (!m_db || !st) return;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    m_idle[m_sqlOf.value(st)].push_back(st);
}

void Connection::resetHeldReads() {
    for (sqlite3_stmt* st : m_heldReads) sqlite3_reset(st);
    m_heldReads.clear();
}

void Connection::dropRead(sqlite3_stmt* st) {
    for (size_t i = 0; i < m_heldReads.size(); ++i)
        if (m_heldReads[i] == st) {
            m_heldReads.erase(m_heldReads.begin() + qsizetype(i));
            return;
        }
}

void Connection::raise(int rc, sqlite3_stmt* aStatement) {
    int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
    QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    if ((code & 0xff) == SQLITE_OK) {  // the handle no longer holds it (a failed open)
        code = rc;
        text = QString::fromUtf8(sqlite3_errstr(rc));
    }
    raiseCode(code, text, aStatement);
}

void Connection::raiseRefusedCall(int rc) { raiseCode(rc, QString::fromUtf8(sqlite3_errstr(rc)), nullptr); }

void Connection::raiseCode(int code, const QString& text, sqlite3_stmt* aStatement) {
    // A failed call is known to the connection's file layer (noted_vfs.h): the file it concerned
    // (the marks' file, a journal's or a log's database) and the system's word at that call, not at a
    // later one. When no call failed, no system's word: what the handle keeps is whatever an earlier
    // call left.
    const FileFailure failure = TakeFileFailure();
    QString failedFile = failure.Database;
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        m_damageReported = true;
        // No system call failed: the content SQLite read was wrong, in whichever file it was read.
        if (failedFile.isEmpty() && m_db) failedFile = DamagedFile(m_db, aStatement);
        // What the search itself met is no failure of a later call.
        ForgetFileFailure();
    }
    const QFileInfo file(failedFile.isEmpty() ? m_path : failedFile);
    // A failed read or write of the file says what the system said: a full disk or quota is no
    // other fault than SQLITE_FULL, a refused right or a read-only disk is one of rights.
    const int system = failure.SystemError;
    const bool fileCall = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    const ProgramError::Shortage byErrno =
        fileCall && system != 0 ? mErrorHandling::ShortageOfErrno(system) : ProgramError::Shortage::None;
    if (byErrno == ProgramError::Shortage::Room) code = SQLITE_FULL;
    else if (byErrno == ProgramError::Shortage::Rights) code = SQLITE_PERM;
    ProgramError e(ErrorNumberOf(code), kSource, DescriptionOf(code, file.fileName(), text));
    // A call that the disk refused, whatever it said (an I/O error, a path too long, a file too
    // large), or a path the layer does not take, is the disk's, not the program's, of whichever
    // database; one the system refused for want of open files or memory is the system's. SQLite's
    // refusal to open a file when no call failed and no cause was noted is neither.
    const bool disks = system != 0 ? byErrno == ProgramError::Shortage::Failure
                                   : failure.Cause != 0 || primary == SQLITE_IOERR;
    const ProgramError::Shortage shortage = fileCall && byErrno == ProgramError::Shortage::Resources
                                                ? byErrno
                                            : fileCall && disks ? ProgramError::Shortage::Failure
                                                                : ShortageOf(code);
    if (shortage != ProgramError::Shortage::None) {
        e.setShortage(shortage, file.absolutePath(), mErrorHandling::CurrentOperation());
        e.setFailedFile(failure.File);
        // Memory SQLite itself could not have: no call failed, the shortage is its cause.
        e.setCause(failure.Cause != 0 || primary != SQLITE_NOMEM ? failure.Cause : ENOMEM);
    }
    if (fileCall || primary == SQLITE_FULL) e.setSystemError(system);
    if (m_working && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)) {
        e.setDamagedFile(file.absoluteFilePath());
        e.setOperation(mErrorHandling::CurrentOperation());
    }
    // A read left open would keep a failed write's file in its error state: held reads start anew.
    if (!m_heldReads.empty()) changed();
    if (m_depth > 0 && m_db && sqlite3_get_autocommit(m_db)) {
        // SQLite gave the transaction up after this failure: every level of it is gone, and whoever
        // finds it gone later (the failure itself caught on the way) learns why.
        m_depth = 0;
        m_transactionLostBy = std::make_unique<ProgramError>(e);
        changed();
        m_inFailure = true;
        notifyRollback();
        m_inFailure = false;
    }
    throw e;
}

void RaisePathTooLong(const QString& aPath, int aLongest) {
    const QFileInfo file(aPath);
    ProgramError e(ErrorNumberOf(SQLITE_CANTOPEN), kSource,
                   DescriptionOf(SQLITE_CANTOPEN, file.fileName(), QStringLiteral("путь длиннее %1 байт").arg(aLongest)));
    // No system call failed: the layer does not take the path. Told as a path too long, without a
    // system's reason.
    e.setShortage(ProgramError::Shortage::Failure, file.absolutePath(), mErrorHandling::CurrentOperation());
    e.setCause(ENAMETOOLONG);
    throw e;
}

void RaiseNotCreated(const QString& aPath, int aErrno) {
    const ProgramError::Shortage kind = mErrorHandling::ShortageOfErrno(aErrno);
    const int code = kind == ProgramError::Shortage::Room     ? SQLITE_FULL
                     : kind == ProgramError::Shortage::Rights ? SQLITE_PERM
                                                              : SQLITE_CANTOPEN;
    ProgramError e(ErrorNumberOf(code), kSource,
                   DescriptionOf(code, QFileInfo(aPath).fileName(), mApiErrors::SystemErrorText(aErrno)));
    e.setSystemError(aErrno);
    // The disk's refusal, as a refused opening of the file is marked.
    if (kind != ProgramError::Shortage::None) {
        e.setShortage(kind, QFileInfo(aPath).absolutePath(), mErrorHandling::CurrentOperation());
        e.setFailedFile(aPath);
    }
    throw e;
}

void Connection::exec(const QString& sql) {
    Stmt st(shared_from_this(), sql);
    st.run();
}

void Connection::begin() {
    requireOpen();
    if (m_depth == 0) ForgetFileFailure();
    if (m_depth == 0) m_transactionLostBy.reset();
    exec(m_depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT level%1").arg(m_depth));
    ++m_depth;
}

void Connection::commit() {
    requireOpen();
    if (m_depth == 0)
        RaiseEngine(kErrNoTransaction, QStringLiteral("Database"), QStringLiteral("Транзакция не начата."));
    exec(m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE level%1").arg(m_depth - 1));
    --m_depth;
    // Once a commit's last word is said, SQLite passes over a journal it could not truncate (the
    // next use of the file does it): that is no failure of anything that follows.
    if (m_depth == 0) ForgetFileFailure();
}

void Connection::rollback() {
    requireOpen();
    if (m_depth == 0)
        RaiseEngine(kErrNoTransaction, QStringLiteral("Database"), QStringLiteral("Транзакция не начата."));
    if (m_depth == 1) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO level%1").arg(m_depth - 1));
        exec(QStringLiteral("RELEASE level%1").arg(m_depth - 1));
    }
    --m_depth;
    changed();
    forgetSchema();
    notifyRollback();
}

std::shared_ptr<void> Connection::onRollback(std::function<void()> fn) {
    auto holder = std::make_shared<std::function<void()>>(std::move(fn));
    m_rollbackListeners.push_back(holder);
    return holder;
}

void Connection::notifyRollback() {
    std::vector<std::shared_ptr<std::function<void()>>> alive;
    for (const auto& weak : m_rollbackListeners)
        if (auto fn = weak.lock()) alive.push_back(fn);
    m_rollbackListeners.assign(alive.begin(), alive.end());
    for (const auto& fn : alive) {
        try {
            (*fn)();
        } catch (...) {
            // A listener that cannot catch up must not stop the rollback being reported.
        }
    }
}

const std::vector<FieldDef>& Connection::fields(const QString& table) {
    const QString key = table.toLower();
    auto it = m_fieldCache.find(key);
    if (it != m_fieldCache.end()) return *it;
    std::vector<FieldDef> result;
    Stmt st(shared_from_this(),
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1) ORDER BY cid"));
    st.bind(1, Value(table));
    while (st.step()) {
        FieldDef f = FieldFromDeclaration(st.columnText(0), st.columnText(1));
        f.Required = st.columnInt(2) != 0;
        f.DefaultValue = DefaultFromLiteral(st.columnText(3));
        result.push_back(f);
    }
    return *m_fieldCache.insert(key, std::move(result));
}

Stmt::Stmt(std::shared_ptr<Connection> conn, const QString& sql)
    : m_conn(std::move(conn)), m_st(m_conn->acquire(sql)) {
    // One buffer per parameter from the start: growing the list later would move the short texts
    // (kept inside the string itself) that earlier parameters are bound to.
    m_text.resize(size_t(sqlite3_bind_parameter_count(m_st)));
}

Stmt::~Stmt() { m_conn->release(m_st); }

void Stmt::bind(int index, const Value& value) {
    m_conn->requireOpen();
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: rc = sqlite3_bind_null(m_st, index); break;
    case Value::Kind::Text: {
        // Encoded into this statement's own buffer for the parameter, kept until it is bound again.
        if (size_t(index) > m_text.size()) m_text.resize(size_t(index));
        std::string& buf = m_text[size_t(index) - 1];
        buf.clear();  // the buffer keeps its capacity from one row to the next
        utf8::AppendUtf8(value.text(), buf);
        rc = sqlite3_bind_text(m_st, index, buf.data(), int(buf.size()), SQLITE_STATIC);
        break;
    }
    case Value::Kind::Number:
    case Value::Kind::Date:
    case Value::Kind::Flag: {
        const double d = value.number();
        if (std::nearbyint(d) == d && std::fabs(d) < 9.0e18)
            rc = sqlite3_bind_int64(m_st, index, sqlite3_int64(d));
        else
            rc = sqlite3_bind_double(m_st, index, d);
        break;
    }
    }
    if (rc != SQLITE_OK) m_conn->raise(rc);
}

void Stmt::bindInt(int index, int64_t value) {
    m_conn->requireOpen();
    const int rc = sqlite3_bind_int64(m_st, index, value);
    if (rc != SQLITE_OK) m_conn->raise(rc);
}

void Stmt::bindAll(const QList<Value>& values, int first) {
    for (int i = 0; i < values.size(); ++i) bind(first + i, values[i]);
}

bool Stmt::step() {
    m_conn->requireOpen();
    m_conn->startRead();
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_st);
    m_conn->raise(rc, m_st);
}

void Stmt::run() {
    while (step()) {
    }
}

void Stmt::reset() {
    if (m_conn->isOpen()) sqlite3_reset(m_st);
}

int Stmt::columnCount() const { return sqlite3_column_count(m_st); }

QString Stmt::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }

int64_t Stmt::columnInt(int i) const { return sqlite3_column_int64(m_st, i); }

QString Stmt::columnText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
    return p ? utf8::ToQString(p, sqlite3_column_bytes(m_st, i)) : QString();
}

void RawRecord::load(sqlite3_stmt* st, int firstColumn, int count) {
    m_cells.resize(size_t(count));
    m_bytes.clear();
    for (int i = 0; i < count; ++i) {
        Cell& c = m_cells[size_t(i)];
        const int col = firstColumn + i;
        c.type = sqlite3_column_type(st, col);
        switch (c.type) {
        case SQLITE_INTEGER: c.number = sqlite3_column_int64(st, col); break;
        case SQLITE_FLOAT: c.real = sqlite3_column_double(st, col); break;
        case SQLITE_NULL: break;
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            c.offset = uint32_t(m_bytes.size());
            c.length = uint32_t(sqlite3_column_bytes(st, col));
            if (p) m_bytes.insert(m_bytes.end(), p, p + c.length);
            c.type = SQLITE_TEXT;
        }
        }
    }
}

Value RawRecord::value(int i) const {
    const Cell& c = m_cells[size_t(i)];
    switch (c.type) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(c.number));
    case SQLITE_FLOAT: return Value(c.real);
    case SQLITE_NULL: return Value::null();
    default: return Value(utf8::ToQString(m_bytes.data() + c.offset, qsizetype(c.length)));
    }
}

namespace {
[[noreturn]] void RaiseConversion(const FieldDef& field) {
    RaiseEngine(kErrConversion, QStringLiteral("Field"),
                QStringLiteral("Значение не может быть преобразовано к типу поля \"%1\".").arg(field.Name));
}
}  // namespace

Value Coerce(const FieldDef& field, const Value& value) {
    if (value.isEmpty() || value.isNull()) return Value::null();
    switch (field.Type) {
    case FieldType::Byte:
    case FieldType::Long: {
        double d = 0;
        if (value.isText()) {
            if (!conv::ReadRegionalNumber(value.text(), d)) RaiseConversion(field);
        } else {
            d = value.number();
        }
        const double r = std::nearbyint(d);
        const bool isByte = field.Type == FieldType::Byte;
        const double lo = isByte ? 0 : double(std::numeric_limits<int32_t>::min());
        const double hi = isByte ? 255 : double(std::numeric_limits<int32_t>::max());
        if (!std::isfinite(r) || r < lo || r > hi) RaiseConversion(field);
        return Value(static_cast<long long>(r));
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = value.isText() ? value.text() : mErrorHandling::ToStringOrDefault(value, QString());
        if (field.Type == FieldType::Text && field.Size > 0 && text.size() > field.Size)
            RaiseEngine(kErrFieldTooSmall, QStringLiteral("Field"),
                        QStringLiteral("Значение длиннее поля \"%1\" (не более %2 символов).")
                            .arg(field.Name)
                            .arg(field.Size));
        if (text.isEmpty() && !field.AllowZeroLength)
            RaiseEngine(kErrZeroLength, QStringLiteral("Field"),
                        QStringLiteral("Поле \"%1\" не может содержать пустую строку.").arg(field.Name));
        return Value(text);
    }
    }
    return value;
}

}  // namespace dbe::detail
