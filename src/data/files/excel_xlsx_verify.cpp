#include "data/files/excel_xlsx_verify.h"

#include "data/files/excel_zip_package.h"
#include "shared/program_error.h"

#include <cstring>
#include <string>
#include <string_view>

namespace excel {

namespace {

// Counts the cell tags ("<c ") of a sheet streamed block by block, and keeps its last bytes.
// Texts never hold a bare "<", so every such tag starts a cell.
class CellTagCounter {
public:
    void Add(std::string_view block) {
        // Tags that start in the carried bytes of the block before.
        const std::string joined = m_carry + std::string(block.substr(0, 2));
        for (size_t i = 0; i < m_carry.size(); ++i)
            if (joined.compare(i, 3, "<c ") == 0) ++m_cells;
        const char* p = block.data();
        const char* end = p + block.size();
        while (end - p >= 3 && (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p - 2))))) {
            if (p[1] == 'c' && p[2] == ' ') ++m_cells;
            ++p;
        }
        m_carry = Last(m_carry + std::string(block.substr(block.size() > 2 ? block.size() - 2 : 0)), 2);
        m_tail = Last(m_tail + std::string(block.substr(block.size() > 64 ? block.size() - 64 : 0)), 64);
    }
    qint64 Cells() const { return m_cells; }
    bool EndsWith(std::string_view end) const {
        std::string_view tail(m_tail);
        while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.remove_suffix(1);
        return tail.size() >= end.size() && tail.substr(tail.size() - end.size()) == end;
    }

private:
    static std::string Last(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

    qint64 m_cells = 0;
    std::string m_carry;
    std::string m_tail;
};

bool IsXmlPart(const QString& aName) {
    return aName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
           aName.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
}

}  // namespace

bool VerifyWrittenWorkbook(const QString& aPath, const QString& aSheetPart, qint64 aCellsWritten, QString& rReason,
                           bool* rRefused) {
    if (rRefused) *rRefused = false;
    const QString damaged = QStringLiteral("записанная книга повреждена (возможно, на диске нет места). ");
    try {
        const ZipPackage package(aPath, true);
        // Every part read to its end: libzip checks its size and CRC there. A part libxlsxwriter
        // packed from a temporary that lost a write has a sound CRC: its XML is parsed through.
        for (const QString& name : package.PartNames()) {
            if (name == aSheetPart) continue;
            if (!IsXmlPart(name)) {
                package.ReadPartBytes(name, [](const char*, int) {});
                continue;
            }
            const auto part = package.OpenPart(name);
            if (!part) continue;
            while (part->Next()) {}
        }
        auto sheet = package.OpenBytes(aSheetPart);
        if (!sheet) {
            rReason = damaged + QStringLiteral("В ней нет листа.");
            return false;
        }
        CellTagCounter counter;
        const char* data = nullptr;
        int n = 0;
        while ((n = sheet->Next(data, 1 << 30)) > 0) counter.Add(std::string_view(data, size_t(n)));
        if (n < 0) {
            rReason = damaged + sheet->ErrorText();
            return false;
        }
        if (counter.Cells() == aCellsWritten && counter.EndsWith("</worksheet>")) return true;
        rReason = QStringLiteral("лист записан не полностью (возможно, на диске нет места).");
    } catch (const ProgramError& e) {
        // A read back the system refused says so; it tells nothing of the book's state.
        rReason = e.userText().isEmpty() ? damaged + e.description() : e.userText();
        if (rRefused) *rRefused = !e.userText().isEmpty();
    }
    return false;
}

}  // namespace excel
