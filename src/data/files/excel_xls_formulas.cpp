/*
 * Extracts the stored formula results and the boolean and error constants of the first worksheet
 * of an .xls file. CompoundFile finds the workbook stream inside the OLE2 container by following
 * allocation-table chains, and RecordAt splits that stream into BIFF records.
 * ReadXlsFormulaResults walks the globals up to their EOF to learn the first sheet's offset, the
 * 1904 flag and which XF indexes carry date formats. It then walks that sheet's substream and
 * returns its cells sorted by position. Any structural surprise yields an empty result, not an
 * error.
 */
#include "data/files/excel_xls_formulas.h"

#include "data/files/excel_sheet_reader.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <optional>

namespace excel {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// The whole file is read into memory, so anything over 512 MiB is refused before reading.
constexpr qint64 kMaxFileSize = 512LL << 20;

// Neither helper checks bounds, so each caller must keep at+2 or at+4 within b.
quint16 U16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}
quint32 U32(const QByteArray& b, qsizetype at) { return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16; }

// The compound file around the workbook: sectors, the allocation table, the directory.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data) : m_data(std::move(data)) {}

    // The "Workbook" (or old "Book") stream, or nothing.
    std::optional<QByteArray> WorkbookStream() {
        // The header alone takes 512 bytes, and every fixed header offset read below lies inside
        // it.
        if (m_data.size() < 512 || !m_data.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return {};
        const int shift = U16(m_data, 0x1E);
        // The sector size is 2^shift: 9 gives 512-byte sectors and 12 gives 4096. Any other shift
        // is rejected.
        if (shift != 9 && shift != 12) return {};
        m_sectorSize = 1 << shift;
        if (!ReadFat()) return {};
        const auto dir = Chain(U32(m_data, 0x30));
        if (!dir) return {};
        QByteArray rootStart, found;
        quint32 miniStart = kEndOfChain, streamStart = kEndOfChain;
        quint64 miniSize = 0, streamSize = 0;
        bool have = false;
        // Each directory entry is 128 bytes: a UTF-16 name first, its byte length (terminator
        // included) at 0x40, the type at 0x42, the first sector at 0x74 and the size at 0x78. The
        // length is capped at 64 so the name stays inside the entry, and one character is dropped
        // for the terminator.
        for (qsizetype at = 0; at + 128 <= dir->size(); at += 128) {
            const int type = quint8((*dir)[at + 0x42]);
            const int nameBytes = std::min<int>(U16(*dir, at + 0x40), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir->constData() + at),
                                                    std::max(0, nameBytes / 2 - 1));
            const quint32 start = U32(*dir, at + 0x74);
            const quint64 size = U32(*dir, at + 0x78);
            // Type 5 is the root entry, whose chain holds the mini stream. Type 2 is a stream, and
            // only the first one named Workbook or Book is taken.
            if (type == 5) {
                miniStart = start;
                miniSize = size;
            } else if (type == 2 && !have && (name == QLatin1String("Workbook") || name == QLatin1String("Book"))) {
                streamStart = start;
                streamSize = size;
                have = true;
            }
        }
        if (!have) return {};
        std::optional<QByteArray> stream;
        // The header field at 0x38 is the size cutoff: streams below it are stored in 64-byte mini
        // sectors.
        if (streamSize < U32(m_data, 0x38)) {  // a small stream lives in the mini stream
            const auto miniStream = Chain(miniStart);
            const auto miniFat = Chain(U32(m_data, 0x3C));
            if (!miniStream || !miniFat) return {};
            stream = MiniChain(streamStart, *miniStream, *miniFat, miniSize);
        } else {
            stream = Chain(streamStart);
        }
        // Chains come back padded to whole sectors, so the data must reach the size the directory
        // states and is then cut to it.
        if (!stream || quint64(stream->size()) < streamSize) return {};
        stream->truncate(qsizetype(streamSize));
        return stream;
    }

private:
    bool Sector(quint32 id, QByteArray& rOut) const {
        // Sector n starts at (n+1)*sectorSize because the header takes the first slot. With
        // 512-byte sectors, sector 0 begins at offset 512.
        const qint64 at = (qint64(id) + 1) * m_sectorSize;
        // Ids from kEndOfChain upward are markers, not sectors. A sector that would run past the
        // data also fails.
        if (id >= kEndOfChain || at + m_sectorSize > m_data.size()) return false;
        rOut.append(m_data.constData() + at, m_sectorSize);
        return true;
    }

    bool ReadFat() {
        const quint32 fatSectors = U32(m_data, 0x2C);
        // The table cannot have more sectors than the file; a looping DIFAT chain would repeat ids without end.
        if (fatSectors > quint32(m_data.size() / m_sectorSize)) return false;
        std::vector<quint32> ids;
        // The header lists up to 109 FAT sector ids from 0x4C. Further ids come from DIFAT sectors
        // chained from 0x44.
        for (quint32 i = 0; i < 109 && ids.size() < fatSectors; ++i) ids.push_back(U32(m_data, 0x4C + qsizetype(i) * 4));
        quint32 difat = U32(m_data, 0x44);
        for (int guard = 0; ids.size() < fatSectors && difat < kEndOfChain && guard < 100000; ++guard) {
            QByteArray block;
            if (!Sector(difat, block)) return false;
            // Each DIFAT sector holds sectorSize/4 - 1 ids and ends with the id of the next DIFAT
            // sector. For 512-byte sectors that is 127 ids.
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector && ids.size() < fatSectors; ++i) ids.push_back(U32(block, i * 4));
            difat = U32(block, qsizetype(perSector) * 4);
        }
        QByteArray fat;
        for (quint32 id : ids)
            if (!Sector(id, fat)) return false;
        // The FAT maps each sector id to the next sector of its chain.
        m_fat.resize(size_t(fat.size() / 4));
        for (size_t i = 0; i < m_fat.size(); ++i) m_fat[i] = U32(fat, qsizetype(i) * 4);
        return !m_fat.empty();
    }

    std::optional<QByteArray> Chain(quint32 start) const {
        QByteArray out;
        // A chain visits each sector of the file at most once; a longer one loops.
        const size_t sectors = size_t(m_data.size() / m_sectorSize);
        for (size_t guard = 0; start < kEndOfChain; ++guard) {
            // Fails on a start id beyond the table, on an unreadable sector, or after more steps
            // than the file has sectors.
            if (guard > sectors || start >= m_fat.size() || !Sector(start, out)) return {};
            start = m_fat[start];
        }
        return out;
    }

    static std::optional<QByteArray> MiniChain(quint32 start, const QByteArray& miniStream, const QByteArray& miniFat,
                                               quint64 miniSize) {
        QByteArray out;
        const qsizetype entries = miniFat.size() / 4;
        for (qsizetype guard = 0; start < kEndOfChain; ++guard) {
            // Mini sector n lies at n*64 in the mini stream. It must also lie below the root
            // entry's mini stream size, because the mini stream's own chain is padded to whole
            // sectors.
            const qsizetype at = qsizetype(start) * 64;
            if (guard > miniStream.size() / 64 || qsizetype(start) >= entries || at + 64 > miniStream.size() || quint64(at) >= miniSize)
                return {};
            out.append(miniStream.constData() + at, 64);
            // The mini FAT maps each mini sector to its successor.
            start = U32(miniFat, qsizetype(start) * 4);
        }
        return out;
    }

    QByteArray m_data;
    int m_sectorSize = 512;
    std::vector<quint32> m_fat;
};

// BIFF8 records.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kDateMode = 0x0022,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kFormula = 0x0006,
    kString = 0x0207,
    kBoolErr = 0x0205,
    kContinue = 0x003C,
};

struct Record {
    quint16 type = 0;
    QByteArray data;
    qsizetype next = 0;  // offset of the following record
};

// A record is a 16-bit type, a 16-bit length, then that many bytes. The data is a raw view into
// the stream without a copy, so the stream must outlive the record.
bool RecordAt(const QByteArray& stream, qsizetype at, Record& rOut) {
    if (at < 0 || at + 4 > stream.size()) return false;
    const quint16 len = U16(stream, at + 2);
    if (at + 4 + len > stream.size()) return false;
    rOut.type = U16(stream, at);
    rOut.data = QByteArray::fromRawData(stream.constData() + at + 4, len);
    rOut.next = at + 4 + len;
    return true;
}

// An unformatted unicode string: 16-bit length, flags, then one or two bytes per character; a long
// string goes on in CONTINUE records, each starting with its own flags byte.
QString UnicodeString(const QByteArray& stream, const Record& record, qsizetype offset) {
    const QByteArray& d = record.data;
    // Needs the two length bytes and the first flags byte at offset.
    if (d.size() < offset + 3) return QString();
    // The length counts characters, not bytes.
    qsizetype remaining = U16(d, offset);
    QString out;
    QByteArray chunk = d.mid(offset + 2);
    qsizetype next = record.next;
    while (remaining > 0) {
        if (chunk.isEmpty()) return out;
        // Bit 0 of the flags byte selects two bytes per character; otherwise each byte is one
        // Latin-1 character. Each CONTINUE chunk may switch.
        const bool wide = quint8(chunk[0]) & 1;
        // For example, a wide chunk of 9 bytes has one flags byte plus 8 bytes, giving 4
        // characters.
        const qsizetype avail = (chunk.size() - 1) / (wide ? 2 : 1);
        const qsizetype take = std::min(avail, remaining);
        if (wide)
            out += QString::fromUtf16(reinterpret_cast<const char16_t*>(chunk.constData() + 1), take);
        else
            out += QString::fromLatin1(chunk.constData() + 1, take);
        remaining -= take;
        Record cont;
        // Stops once the string is complete or the next record is no CONTINUE. A cut-off string
        // returns what was read.
        if (remaining == 0 || !RecordAt(stream, next, cont) || cont.type != kContinue) break;
        chunk = cont.data;
        next = cont.next;
    }
    return out;
}

}  // namespace

std::vector<XlsCell> ReadXlsFormulaResults(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return {};
    const std::optional<QByteArray> stream = CompoundFile(file.readAll()).WorkbookStream();
    if (!stream) return {};

    // The workbook globals: BIFF8 only; the first sheet, the date system, the date formats.
    Record r;
    // The stream must open with a BOF of version 0x0600 (BIFF8).
    if (!RecordAt(*stream, 0, r) || r.type != kBof || r.data.size() < 2 || U16(r.data, 0) != 0x0600) return {};
    qsizetype sheetAt = -1;
    bool firstIsWorksheet = false;
    bool date1904 = false;
    QHash<int, bool> customDate;
    std::vector<bool> xfIsDate;
    for (qsizetype at = r.next; RecordAt(*stream, at, r) && r.type != kEof; at = r.next) {
        // Only the first BOUNDSHEET counts. Its first 4 bytes are the stream offset of the sheet's
        // BOF, and byte 5 is the sheet type, 0 for a worksheet.
        if (r.type == kBoundSheet && sheetAt < 0 && r.data.size() >= 6) {
            sheetAt = U32(r.data, 0);
            firstIsWorksheet = quint8(r.data[5]) == 0;
        } else if (r.type == kDateMode && r.data.size() >= 2) {
            date1904 = U16(r.data, 0) == 1;
        } else if (r.type == kFormat && r.data.size() >= 5) {
            // A FORMAT record holds the format index, then its code string at offset 2.
            customDate.insert(U16(r.data, 0), IsDateFormatCode(UnicodeString(*stream, r, 2)));
        } else if (r.type == kXf && r.data.size() >= 4) {
            const int id = U16(r.data, 2);
            const auto custom = customDate.constFind(id);
            // XF records are numbered by their order, so push_back makes the vector index the XF
            // index. Bytes 2..3 hold the format index. A FORMAT record read before this XF decides
            // over the built-in classification.
            xfIsDate.push_back(custom != customDate.constEnd() ? *custom : IsBuiltInDateFormat(id));
        }
    }
    if (sheetAt < 0 || !firstIsWorksheet || !RecordAt(*stream, sheetAt, r) || r.type != kBof) return {};

    std::vector<XlsCell> cells;
    int depth = 0;  // embedded substreams (charts) have their own BOF..EOF
    for (qsizetype at = sheetAt; RecordAt(*stream, at, r); at = r.next) {
        if (r.type == kBof) ++depth;
        if (r.type == kEof && --depth == 0) break;
        // Every cell record starts with the row, the column and the XF index. Records of nested
        // substreams (depth 2 and more) and short records are skipped.
        if (depth != 1 || r.data.size() < 6) continue;
        const unsigned row = U16(r.data, 0);
        const unsigned col = U16(r.data, 2);
        const unsigned xf = U16(r.data, 4);
        // In BOOLERR, byte 6 is the value and a nonzero byte 7 marks an error code, in which case
        // the value byte is not used as a flag.
        if (r.type == kBoolErr && r.data.size() >= 8) {
            cells.push_back({row, col, quint8(r.data[7]) ? Value(kErrorCellText) : Value(quint8(r.data[6]) != 0)});
        } else if (r.type == kFormula && r.data.size() >= 14) {
            const QByteArray v = r.data.mid(6, 8);
            // When the result's last two bytes are 0xFF, it is not a number and byte 0 tells the
            // kind: 0 text, 1 boolean (in byte 2), 2 error, and anything else is left out.
            if (quint8(v[6]) == 0xFF && quint8(v[7]) == 0xFF) {
                switch (quint8(v[0])) {
                case 0: {  // a text: the STRING record that follows holds it
                    Record s;
                    qsizetype next = r.next;
                    while (RecordAt(*stream, next, s) && s.type != kString && s.type != kFormula && s.type != kEof) next = s.next;
                    if (s.type == kString) cells.push_back({row, col, Value(UnicodeString(*stream, s, 0))});
                    break;
                }
                case 1: cells.push_back({row, col, Value(quint8(v[2]) != 0)}); break;
                case 2: cells.push_back({row, col, Value(kErrorCellText)}); break;
                default: break;  // an empty text
                }
            } else {
                double number = 0;
                std::memcpy(&number, v.constData(), 8);  // little-endian IEEE, as the file keeps it
                // XF indexes beyond those read count as non-date.
                const bool isDate = xf < xfIsDate.size() && xfIsDate[xf];
                cells.push_back({row, col, isDate ? Value::date(DateFromSheetSerial(number, date1904)) : Value(number)});
            }
        }
    }
    // The stable sort keeps file order among cells at the same position.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const XlsCell& a, const XlsCell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return cells;
}

}  // namespace excel
