// Whether a database file is sound: a look at its header and the first page of each b-tree,
// SQLite's check of every page, and which file of a connection SQLite found damaged.
#include "data/engine/db_engine.h"
#include "data/engine/db_engine_connection.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace dbe {

namespace {

uint32_t Be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The main file as SQLite's own handle reads it: no second descriptor, whose closing would drop
// the locks the connection holds on the file.
class MainFile {
public:
    explicit MainFile(sqlite3* aHandle) {
        if (sqlite3_file_control(aHandle, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file ||
            !m_file->pMethods) {
            m_file = nullptr;
            return;
        }
        // A look at its size the system refused is the disk's refusal, not an empty file.
        const int rc = m_file->pMethods->xFileSize(m_file, &m_size);
        if (rc != SQLITE_OK) {
            m_refused = rc;
            m_file = nullptr;
        }
    }
    sqlite3_int64 Size() const { return m_size; }
    // False unless all aCount bytes at aOffset lie in the file and were read.
    bool Read(sqlite3_int64 aOffset, int aCount, unsigned char* rBytes) const {
        if (!m_file || aOffset < 0 || aOffset + aCount > m_size) return false;
        const int rc = m_file->pMethods->xRead(m_file, rBytes, aCount, aOffset);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) m_refused = rc;
        return rc == SQLITE_OK;
    }
    // The failure of a read the system refused (0 when none was): the disk's, not the content's.
    int Refused() const { return m_refused; }

private:
    sqlite3_file* m_file = nullptr;
    sqlite3_int64 m_size = 0;
    mutable int m_refused = 0;
};

struct Header {
    uint32_t pageSize = 0;
    uint32_t usable = 0;  // bytes of a page that SQLite uses
    uint32_t pages = 0;
};

// The first 100 bytes as SQLite writes them, and a file at least as long as they say.
bool ReadHeader(const MainFile& aFile, Header& rHeader) {
    unsigned char b[100];
    if (!aFile.Read(0, 100, b) || std::memcmp(b, "SQLite format 3", 16) != 0) return false;
    const uint32_t pageSize = Be16(b + 16) == 1 ? 65536 : Be16(b + 16);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false;
    if (b[18] < 1 || b[18] > 2 || b[19] < 1 || b[19] > 2) return false;
    if (b[21] != 64 || b[22] != 32 || b[23] != 32) return false;
    rHeader.pageSize = pageSize;
    rHeader.usable = pageSize - b[20];
    if (rHeader.usable < 480) return false;
    const auto inFile = uint32_t(aFile.Size() / pageSize);
    // The page count of the header holds when it was written by the last change.
    const uint32_t stated = Be32(b + 28);
    const bool statedHolds = stated != 0 && Be32(b + 24) == Be32(b + 92);
    if (statedHolds && stated > inFile) return false;  // cut short
    rHeader.pages = statedHolds ? stated : inFile;
    if (rHeader.pages == 0) return false;
    // The free-page list, the schema format and the text encoding.
    return Be32(b + 32) <= rHeader.pages && Be32(b + 36) < rHeader.pages && Be32(b + 44) <= 4 && Be32(b + 56) <= 3;
}

// The first page of a b-tree: one of the four kinds of b-tree page, its cells inside the page, an
// interior page's last child inside the file.
bool RootLooksSound(const MainFile& aFile, const Header& aHeader, int64_t aPage) {
    if (aPage < 1 || aPage > int64_t(aHeader.pages)) return false;
    std::vector<unsigned char> page(aHeader.pageSize);
    if (!aFile.Read((aPage - 1) * aHeader.pageSize, int(aHeader.pageSize), page.data())) return false;
    const uint32_t at = aPage == 1 ? 100 : 0;  // page 1 begins with the file's header
    const unsigned char* p = page.data() + at;
    const bool leaf = p[0] == 0x0A || p[0] == 0x0D;
    if (!leaf && p[0] != 0x02 && p[0] != 0x05) return false;
    const uint32_t pointers = at + (leaf ? 8 : 12);
    const uint32_t cells = Be16(p + 3);
    const uint32_t content = Be16(p + 5) == 0 ? 65536 : Be16(p + 5);
    if (pointers + 2 * cells > content || content > aHeader.usable || p[7] > 60) return false;
    const uint32_t firstFree = Be16(p + 1);
    if (firstFree != 0 && (firstFree < content || firstFree + 4 > aHeader.usable)) return false;
    for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t cell = Be16(page.data() + pointers + 2 * i);
        if (cell < content || cell + 4 > aHeader.usable) return false;
    }
    return leaf || (Be32(p + 8) >= 2 && Be32(p + 8) <= aHeader.pages);
}

// The files of a connection by their schema's number: "main" and the attached ones (the
// temporary schema has no file of the program's).
std::vector<int> FileSchemas(sqlite3* aHandle) {
    std::vector<int> schemas;
    for (int i = 0; sqlite3_db_name(aHandle, i); ++i)
        if (i != 1) schemas.push_back(i);
    return schemas;
}

// The schemas whose files a statement reads or writes: its program opens a transaction on each.
std::vector<int> SchemasOfStatement(sqlite3* aHandle, sqlite3_stmt* aStatement) {
    std::vector<int> schemas;
    const char* sql = aStatement ? sqlite3_sql(aStatement) : nullptr;
    if (!sql) return schemas;
    const QByteArray explain = QByteArrayLiteral("EXPLAIN ") + sql;
    sqlite3_stmt* program = nullptr;
    if (sqlite3_prepare_v2(aHandle, explain.constData(), int(explain.size()), &program, nullptr) == SQLITE_OK) {
        while (sqlite3_step(program) == SQLITE_ROW) {
            const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(program, 1));
            const int schema = sqlite3_column_int(program, 2);
            if (opcode && std::strcmp(opcode, "Transaction") == 0 && schema != 1) schemas.push_back(schema);
        }
    }
    sqlite3_finalize(program);
    return schemas;
}

// SQLite's check of every page of one schema's file; a check that fails is no pass.
bool SchemaPassesCheck(sqlite3* aHandle, int aSchema) {
    QByteArray name(sqlite3_db_name(aHandle, aSchema));
    name.replace('"', "\"\"");
    const QByteArray sql = "PRAGMA \"" + name + "\".quick_check(1)";
    sqlite3_stmt* check = nullptr;
    bool passes = sqlite3_prepare_v2(aHandle, sql.constData(), int(sql.size()), &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW;
    if (passes) {
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        passes = answer && std::strcmp(answer, "ok") == 0;
    }
    sqlite3_finalize(check);
    return passes;
}

}  // namespace

QString detail::DamagedFile(sqlite3* aHandle, sqlite3_stmt* aStatement) {
    if (FileSchemas(aHandle).size() < 2) return QString();
    // Damage shows where pages are read: a statement that uses one file found it there. Over
    // several files, or with no statement to ask (a commit), SQLite's check finds the file.
    std::vector<int> schemas = SchemasOfStatement(aHandle, aStatement);
    if (schemas.size() != 1) {
        if (schemas.empty()) schemas = FileSchemas(aHandle);
        const auto damaged = std::find_if_not(schemas.begin(), schemas.end(),
                                              [aHandle](int aSchema) { return SchemaPassesCheck(aHandle, aSchema); });
        if (damaged == schemas.end()) return QString();
        schemas = {*damaged};
    }
    const char* file = sqlite3_db_filename(aHandle, sqlite3_db_name(aHandle, schemas.front()));
    return file ? QFile::decodeName(file) : QString();
}

bool Database::FileLooksSound() const {
    m_conn->requireOpen();
    const MainFile file(m_conn->handle());
    // A read the disk refused tells nothing of the content: it is raised as the refusal it is.
    const auto looked = [&](bool aSound) {
        if (!aSound && file.Refused() != 0) m_conn->raiseRefusedCall(file.Refused());
        return aSound;
    };
    Header header;
    if (!looked(ReadHeader(file, header) && RootLooksSound(file, header, 1))) return false;
    detail::Stmt roots(m_conn, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 0"));
    while (roots.step())
        if (!looked(RootLooksSound(file, header, roots.columnInt(0)))) return false;
    return true;
}

bool Database::PagesAreSound() {
    detail::Stmt check(m_conn, QStringLiteral("PRAGMA quick_check(1)"));
    return check.step() && check.columnText(0) == QLatin1String("ok");
}

}  // namespace dbe
