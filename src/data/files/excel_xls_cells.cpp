/*
 * Reads the cells of the first worksheet of a BIFF8 .xls file into an XlsSheet. CompoundFile walks
 * the compound file's allocation tables and directory to pull out the workbook stream, and
 * RecordAt then steps through its records. A first pass over the workbook globals gathers the
 * first sheet's offset, the date system, which cell formats show dates, and the shared strings. A
 * second pass from the sheet's BOF turns value records into Values, dates through
 * DateFromSheetSerial. The cells come out sorted by row, then column.
 */
#include "data/files/excel_xls_cells.h"

#include "data/files/excel_sheet_reader.h"
#include "shared/checked_read.h"

#include <QHash>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <optional>

namespace excel {

namespace {

// Sector ids from this value up are chain ends or markers; Sector refuses them and Chain stops at
// them.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Files above 512 MiB are not read at all.
constexpr qint64 kMaxFileSize = 512LL << 20;

// Little-endian; the caller keeps at + 1 inside b.
quint16 U16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}
quint32 U32(const QByteArray& b, qsizetype at) {
    return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16;
}

// aUnits UTF-16LE units, each kept: QString::fromUtf16 takes a U+FEFF at the start for a byte order
// mark and drops it, and a U+FFFE for a swapped one and turns every unit after it around.
QString LittleEndianUnits(const char* aBytes, qsizetype aUnits) {
    QString out(aUnits, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < aUnits; ++i)
        d[i] = QChar(char16_t(quint8(aBytes[2 * i]) | quint16(quint8(aBytes[2 * i + 1])) << 8));
    return out;
}

// The compound file around the workbook: sectors, the allocation table, the directory.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data) : m_data(std::move(data)) {}

    // The "Workbook" (or old "Book") stream, or nothing; rNoWorkbook tells a sound compound file
    // without one from a broken file.
    std::optional<QByteArray> WorkbookStream(bool& rNoWorkbook) {
        rNoWorkbook = false;
        // A file smaller than the 512-byte header, or one without the compound file signature, is
        // broken.
        if (m_data.size() < 512 || !m_data.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return {};
        const int shift = U16(m_data, 0x1E);
        // The header's sector shift: 9 gives 512-byte sectors, 12 gives 4096.
        if (shift != 9 && shift != 12) return {};
        m_sectorSize = 1 << shift;
        if (!ReadFat()) return {};
        // The directory is an ordinary chain that starts at the sector the header names.
        const auto dir = Chain(U32(m_data, 0x30));
        if (!dir) return {};
        QByteArray rootStart, found;
        quint32 miniStart = kEndOfChain, streamStart = kEndOfChain;
        quint64 miniSize = 0, streamSize = 0;
        bool have = false;
        // Directory entries take 128 bytes each; a partial entry at the end is ignored.
        for (qsizetype at = 0; at + 128 <= dir->size(); at += 128) {
            const int type = quint8((*dir)[at + 0x42]);
            // The name length counts bytes, the closing null included, and is capped at 64;
            // "Workbook" has 18 bytes, giving 18 / 2 - 1 = 8 units.
            const int nameBytes = std::min<int>(U16(*dir, at + 0x40), 64);
            const QString name = LittleEndianUnits(dir->constData() + at, std::max(0, nameBytes / 2 - 1));
            const quint32 start = U32(*dir, at + 0x74);
            // Only the low 32 bits of the entry's size are read.
            const quint64 size = U32(*dir, at + 0x78);
            // The root entry (type 5) holds the start and size of the mini stream; the first
            // stream entry (type 2) named Workbook or Book is the one taken.
            if (type == 5) {
                miniStart = start;
                miniSize = size;
            } else if (type == 2 && !have &&
                       (name == QLatin1String("Workbook") || name == QLatin1String("Book"))) {
                streamStart = start;
                streamSize = size;
                have = true;
            }
        }
        if (!have) {
            rNoWorkbook = true;
            return {};
        }
        std::optional<QByteArray> stream;
        // The mini stream itself is the root's chain of regular sectors, and the mini allocation
        // table has its own chain.
        if (streamSize < U32(m_data, 0x38)) { // a small stream lives in the mini stream
            const auto miniStream = Chain(miniStart);
            const auto miniFat = Chain(U32(m_data, 0x3C));
            if (!miniStream || !miniFat) return {};
            stream = MiniChain(streamStart, *miniStream, *miniFat, miniSize);
        } else {
            stream = Chain(streamStart);
        }
        // Chains hold whole sectors, so a stream is cut to its declared size; a stream shorter
        // than that size is broken.
        if (!stream || quint64(stream->size()) < streamSize) return {};
        stream->truncate(qsizetype(streamSize));
        return stream;
    }

private:
    bool Sector(quint32 id, QByteArray& rOut) const {
        // The header fills the first sector-sized block, so sector n starts at (n + 1) sector
        // sizes; with 512-byte sectors, sector 0 starts at 512.
        const qint64 at = (qint64(id) + 1) * m_sectorSize;
        if (id >= kEndOfChain || at + m_sectorSize > m_data.size()) return false;
        // Appends, so Chain and ReadFat collect sectors into one array.
        rOut.append(m_data.constData() + at, m_sectorSize);
        return true;
    }

    bool ReadFat() {
        const quint32 fatSectors = U32(m_data, 0x2C);
        // The table cannot have more sectors than the file; a looping DIFAT chain would repeat ids without
        // end.
        if (fatSectors > quint32(m_data.size() / m_sectorSize)) return false;
        std::vector<quint32> ids;
        // The header itself lists the first 109 table sectors.
        for (quint32 i = 0; i < 109 && ids.size() < fatSectors; ++i)
            ids.push_back(U32(m_data, 0x4C + qsizetype(i) * 4));
        quint32 difat = U32(m_data, 0x44);
        // The guard bounds a DIFAT chain that loops back before enough ids are found.
        for (int guard = 0; ids.size() < fatSectors && difat < kEndOfChain && guard < 100000; ++guard) {
            QByteArray block;
            if (!Sector(difat, block)) return false;
            // The last four bytes of each DIFAT sector name the next one, so 512-byte sectors hold
            // 127 ids and a link.
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector && ids.size() < fatSectors; ++i)
                ids.push_back(U32(block, i * 4));
            difat = U32(block, qsizetype(perSector) * 4);
        }
        QByteArray fat;
        for (quint32 id : ids)
            if (!Sector(id, fat)) return false;
        // Each table entry is the number of the sector that follows in its chain; an empty table
        // fails.
        m_fat.resize(size_t(fat.size() / 4));
        for (size_t i = 0; i < m_fat.size(); ++i)
            m_fat[i] = U32(fat, qsizetype(i) * 4);
        return !m_fat.empty();
    }

    std::optional<QByteArray> Chain(quint32 start) const {
        QByteArray out;
        // A chain visits each sector of the file at most once; a longer one loops.
        const size_t sectors = size_t(m_data.size() / m_sectorSize);
        for (size_t guard = 0; start < kEndOfChain; ++guard) {
            // An id beyond the table fails the chain, as does a chain longer than the file's
            // sector count; a start that is already an end gives an empty array.
            if (guard > sectors || start >= m_fat.size() || !Sector(start, out)) return {};
            start = m_fat[start];
        }
        return out;
    }

    // Mini sectors are 64 bytes inside the mini stream. A chain fails when it leaves the mini
    // table, the mini stream or the root's declared size, or when it runs longer than the stream
    // has mini sectors.
    static std::optional<QByteArray> MiniChain(quint32 start, const QByteArray& miniStream,
                                               const QByteArray& miniFat, quint64 miniSize) {
        QByteArray out;
        const qsizetype entries = miniFat.size() / 4;
        for (qsizetype guard = 0; start < kEndOfChain; ++guard) {
            const qsizetype at = qsizetype(start) * 64;
            if (guard > miniStream.size() / 64 || qsizetype(start) >= entries ||
                at + 64 > miniStream.size() || quint64(at) >= miniSize)
                return {};
            out.append(miniStream.constData() + at, 64);
            start = U32(miniFat, qsizetype(start) * 4);
        }
        return out;
    }

    QByteArray m_data;
    // Replaced by the header's size in WorkbookStream.
    int m_sectorSize = 512;
    std::vector<quint32> m_fat;
};

// BIFF8 records.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kDimension = 0x0200,
    kFormula = 0x0006,
    kString = 0x0207,
    kBoolErr = 0x0205,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
};

struct Record {
    quint16 type = 0;
    QByteArray data;
    qsizetype next = 0; // offset of the following record
};

// Each record is a 16-bit type and a 16-bit length followed by its data; a header or data running
// past the stream gives false, which ends the loops that walk records.
bool RecordAt(const QByteArray& stream, qsizetype at, Record& rOut) {
    if (at < 0 || at + 4 > stream.size()) return false;
    const quint16 len = U16(stream, at + 2);
    if (at + 4 + len > stream.size()) return false;
    rOut.type = U16(stream, at);
    // The data is a view into stream, not a copy, so stream must outlive the record.
    rOut.data = QByteArray::fromRawData(stream.constData() + at + 4, len);
    rOut.next = at + 4 + len;
    return true;
}

// An unformatted unicode string: 16-bit length, flags, then one or two bytes per character; a long
// string goes on in CONTINUE records, each starting with its own flags byte. Never reads past the
// records: a length larger than the bytes gives what is there.
QString UnicodeString(const QByteArray& stream, const Record& record, qsizetype offset) {
    const QByteArray& d = record.data;
    // offset is where the 16-bit count stands; without the count and the flags byte the string is
    // empty.
    if (d.size() < offset + 3) return QString();
    qsizetype remaining = U16(d, offset);
    QString out;
    QByteArray chunk = d.mid(offset + 2);
    qsizetype next = record.next;
    while (remaining > 0) {
        if (chunk.isEmpty()) return out;
        const bool wide = quint8(chunk[0]) & 1;
        // A wide chunk of 7 bytes after the flags gives 3 characters; the odd byte is left out.
        const qsizetype avail = (chunk.size() - 1) / (wide ? 2 : 1);
        const qsizetype take = std::min(avail, remaining);
        if (wide)
            out += LittleEndianUnits(chunk.constData() + 1, take);
        else
            out += QString::fromLatin1(chunk.constData() + 1, take);
        remaining -= take;
        Record cont;
        // Stops at the first record that is not CONTINUE and keeps what was read.
        if (remaining == 0 || !RecordAt(stream, next, cont) || cont.type != kContinue) break;
        chunk = cont.data;
        next = cont.next;
    }
    return out;
}

// The shared strings: the SST record and its CONTINUE records read as one run of bytes, except that
// the characters of a string broken by a record boundary go on after a fresh flags byte.
class SharedStrings {
public:
    bool Read(const QByteArray& stream, const Record& sst) {
        // The SST's own data is the first part, followed by each CONTINUE record right behind it.
        m_parts.push_back(sst.data);
        Record cont;
        for (qsizetype at = sst.next; RecordAt(stream, at, cont) && cont.type == kContinue; at = cont.next)
            m_parts.push_back(cont.data);
        quint32 total = 0, unique = 0;
        // The total count of uses and the count of unique strings come first.
        if (!U32At(total) || !U32At(unique)) return false;
        // Never trust the count for memory: a string takes at least three bytes.
        qsizetype bytes = 0;
        for (const QByteArray& p : m_parts)
            bytes += p.size();
        m_strings.reserve(size_t(std::min<qsizetype>(unique, bytes / 3)));
        for (quint32 i = 0; i < unique; ++i) {
            QString s;
            // A table whose first string cannot be read fails; a table broken later keeps the
            // strings before the break.
            if (!String(s)) return i > 0 || unique == 0; // a short table keeps what it has
            m_strings.push_back(std::move(s));
        }
        return true;
    }
    const QString* At(quint32 index) const { return index < m_strings.size() ? &m_strings[index] : nullptr; }

private:
    bool Byte(quint8& r) {
        // Header fields and skipped bytes cross a record boundary with no flags byte; only
        // String's characters meet a fresh one.
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size())
            NextPart();
        if (m_part >= m_parts.size()) return false;
        r = quint8(m_parts[m_part][m_at++]);
        return true;
    }
    void NextPart() {
        ++m_part;
        m_at = 0;
    }
    bool U16At(quint16& r) {
        quint8 a = 0, b = 0;
        if (!Byte(a) || !Byte(b)) return false;
        r = quint16(a | b << 8);
        return true;
    }
    bool U32At(quint32& r) {
        quint16 a = 0, b = 0;
        if (!U16At(a) || !U16At(b)) return false;
        r = quint32(a) | quint32(b) << 16;
        return true;
    }
    // Returns false when the parts run out before count bytes are passed.
    bool Skip(quint64 count) {
        while (count > 0) {
            if (m_part >= m_parts.size()) return false;
            const qsizetype left = m_parts[m_part].size() - m_at;
            const qsizetype step = qsizetype(std::min<quint64>(count, quint64(left)));
            m_at += step;
            count -= quint64(step);
            if (count > 0) NextPart();
        }
        return true;
    }
    bool String(QString& rOut) {
        // A string is a 16-bit character count and flags, then a run count and an extra size when
        // the flags call for them.
        quint16 count = 0;
        quint8 flags = 0;
        if (!U16At(count) || !Byte(flags)) return false;
        quint16 runs = 0;
        quint32 extra = 0;
        // Flag 0x08 announces formatting runs of four bytes each and flag 0x04 a block of extra
        // bytes; both follow the characters and are skipped.
        if ((flags & 0x08) && !U16At(runs)) return false;
        if ((flags & 0x04) && !U32At(extra)) return false;
        bool wide = flags & 1;
        rOut.reserve(count);
        for (quint16 left = count; left > 0;) {
            // When a part ends mid-string, the next part starts with its own flags byte, which may
            // switch between one and two bytes per character.
            if (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
                // The characters go on in the next record, which starts with its own flags byte.
                NextPart();
                quint8 f = 0;
                if (!Byte(f)) return false;
                wide = f & 1;
                continue;
            }
            if (m_part >= m_parts.size()) return false;
            const QByteArray& p = m_parts[m_part];
            const qsizetype avail = (p.size() - m_at) / (wide ? 2 : 1);
            if (avail == 0) return false; // half a wide character at a record end
            const qsizetype take = std::min<qsizetype>(avail, left);
            if (wide)
                rOut += LittleEndianUnits(p.constData() + m_at, take);
            else
                rOut += QString::fromLatin1(p.constData() + m_at, take);
            m_at += take * (wide ? 2 : 1);
            left = quint16(left - take);
        }
        // With 2 runs and 10 extra bytes, 18 bytes are skipped.
        return Skip(quint64(runs) * 4 + extra);
    }

    std::vector<QByteArray> m_parts;
    size_t m_part = 0;
    qsizetype m_at = 0;
    std::vector<QString> m_strings;
};

// An RK number: 30 bits of a double or an integer, possibly divided by 100.
Value RkValue(quint32 rk, bool isDate, bool date1904) {
    double number = 0;
    // Bit 1 marks an integer in the upper 30 bits; otherwise those bits are the high 30 bits of a
    // double whose low 34 bits are zero.
    const bool integer = rk & 2;
    if (integer) {
        // The arithmetic shift keeps the sign.
        number = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&number, &bits, 8);
    }
    // Bit 0 divides by 100: 494 (123 << 2 | 2) gives the integer 123, while 495 gives 1.23.
    if (rk & 1) number /= 100;
    if (isDate) return Value::date(DateFromSheetSerial(number, date1904));
    // Only an integer not divided by 100 becomes an int value.
    if (integer && !(rk & 1)) return Value(int(qint32(rk) >> 2));
    return Value(number);
}

} // namespace

bool ReadXlsCells(const QString& fileName, XlsSheet& rSheet, QString& rReason, int* rUnread) {
    // The outputs are reset first, so a false return leaves an empty sheet, and rUnread stays zero
    // unless set below.
    rSheet = XlsSheet();
    if (rUnread) *rUnread = 0;
    const QString broken = QStringLiteral("файл повреждён или имеет неподдерживаемый формат.");
    QByteArray bytes;
    int unread = 0;
    if (!ReadFileChecked(fileName, bytes, unread, kMaxFileSize)) {
        // EFBIG is taken as a file over kMaxFileSize and reported as too large, without an error
        // number.
        if (unread == EFBIG) {
            rReason = QStringLiteral("файл слишком велик.");
            return false;
        }
        // Not the file's content: what the system refused.
        rReason = QStringLiteral("файл не найден или недоступен для чтения.");
        // Only here does rUnread get the number from the checked read.
        if (rUnread) *rUnread = unread;
        return false;
    }
    bool noWorkbook = false;
    // The stream outlives every Record below, whose data points into it.
    const std::optional<QByteArray> stream = CompoundFile(bytes).WorkbookStream(noWorkbook);
    if (!stream) {
        // A sound compound file without a workbook stream gets its own reason.
        rReason = noWorkbook ? QStringLiteral("в файле нет книги Excel.") : broken;
        return false;
    }

    // The workbook globals: BIFF8 only; the first sheet, the date system, the date formats, the texts.
    Record r;
    // The globals must start with a BOF of BIFF version 0x0600.
    if (!RecordAt(*stream, 0, r) || r.type != kBof || r.data.size() < 2 || U16(r.data, 0) != 0x0600) {
        rReason = broken;
        return false;
    }
    qsizetype sheetAt = -1;
    bool firstIsWorksheet = false;
    bool date1904 = false;
    QHash<int, bool> customDate;
    std::vector<bool> xfIsDate;
    SharedStrings strings;
    // The globals end at their EOF; a record running past the stream ends them as well.
    for (qsizetype at = r.next; RecordAt(*stream, at, r) && r.type != kEof; at = r.next) {
        // An encryption record means the cells cannot be read.
        if (r.type == kFilePass) {
            rReason = QStringLiteral("книга защищена паролем.");
            return false;
        } else if (r.type == kBoundSheet && sheetAt < 0 && r.data.size() >= 6) {
            // Only the first BOUNDSHEET is used: its offset of the sheet's BOF in the stream, and
            // its sheet type, where 0 is a worksheet.
            sheetAt = U32(r.data, 0);
            firstIsWorksheet = quint8(r.data[5]) == 0;
        } else if (r.type == kDateMode && r.data.size() >= 2) {
            date1904 = U16(r.data, 0) == 1;
        } else if (r.type == kFormat && r.data.size() >= 5) {
            // FORMAT records come before the XF records that use them; each maps a format id to
            // whether its code shows a date.
            customDate.insert(U16(r.data, 0), IsDateFormatCode(UnicodeString(*stream, r, 2)));
        } else if (r.type == kXf && r.data.size() >= 4) {
            // An XF's index is its position among the XF records; a custom format with the same id
            // wins over the built-in list.
            const int id = U16(r.data, 2);
            const auto custom = customDate.constFind(id);
            xfIsDate.push_back(custom != customDate.constEnd() ? *custom : IsBuiltInDateFormat(id));
        } else if (r.type == kSst && !strings.Read(*stream, r)) {
            rReason = broken;
            return false;
        }
    }
    if (sheetAt < 0) {
        rReason = QStringLiteral("в книге нет листов.");
        return false;
    }
    // A first sheet of another kind, or an offset that does not land on a BOF, counts as broken.
    if (!firstIsWorksheet || !RecordAt(*stream, sheetAt, r) || r.type != kBof) {
        rReason = broken;
        return false;
    }

    // An XF index past the list is no date.
    const auto isDate = [&xfIsDate](unsigned xf) { return xf < xfIsDate.size() && xfIsDate[xf]; };
    std::vector<XlsCell>& cells = rSheet.cells;
    int depth = 0; // embedded substreams (charts) have their own BOF..EOF
    // The sheet's BOF raises depth to 1; only records at that depth are cells, and the EOF that
    // brings depth back to 0 ends the sheet.
    for (qsizetype at = sheetAt; RecordAt(*stream, at, r); at = r.next) {
        if (r.type == kBof) ++depth;
        if (r.type == kEof && --depth == 0) break;
        if (depth != 1) continue;
        const QByteArray& d = r.data;
        if (r.type == kDimension && d.size() >= 8) {
            // The value at offset 4 is the row after the last used one (0-based), which is the
            // last row counted from 1; it is capped at 1 << 20.
            rSheet.announcedRows = int(std::min<quint32>(U32(d, 4), 1u << 20));
            continue;
        }
        // Every value record starts with row, column and XF index.
        if (d.size() < 6) continue;
        // Rows and columns stay 0-based, as in the file.
        const unsigned row = U16(d, 0);
        const unsigned col = U16(d, 2);
        const unsigned xf = U16(d, 4);
        switch (r.type) {
        case kNumber:
            if (d.size() >= 14) {
                double number = 0;
                std::memcpy(&number, d.constData() + 6, 8); // little-endian IEEE, as the file keeps it
                cells.push_back(
                    {row, col,
                     isDate(xf) ? Value::date(DateFromSheetSerial(number, date1904)) : Value(number)});
            }
            break;
        case kRk:
            // The RK value stands at offset 6, behind row, column and XF.
            if (d.size() >= 10) cells.push_back({row, col, RkValue(U32(d, 6), isDate(xf), date1904)});
            break;
        case kMulRk:
            // row, first column, (xf, rk) per column, last column
            for (qsizetype at6 = 4; at6 + 6 + 2 <= d.size(); at6 += 6)
                cells.push_back({row, col + unsigned((at6 - 4) / 6),
                                 RkValue(U32(d, at6 + 2), isDate(U16(d, at6)), date1904)});
            break;
        case kLabelSst:
            if (d.size() >= 10) {
                // An index outside the shared strings gives no cell.
                if (const QString* s = strings.At(U32(d, 6))) cells.push_back({row, col, Value(*s)});
            }
            break;
        case kLabel:
        case kRString:
            // The string starts at offset 6; an RSTRING's formatting runs after it are not read.
            if (d.size() >= 9) cells.push_back({row, col, Value(UnicodeString(*stream, r, 6))});
            break;
        case kBoolErr:
            if (d.size() >= 8)
                cells.push_back({row, col, quint8(d[7]) ? Value(kErrorCellText) : Value(quint8(d[6]) != 0)});
            break;
        case kFormula:
            if (d.size() >= 14) {
                const char* v = d.constData() + 6;
                // The result's eight bytes start at offset 6; 0xFFFF in their last two marks a
                // result that is no number, with its kind in the first byte.
                if (quint8(v[6]) == 0xFF && quint8(v[7]) == 0xFF) {
                    switch (quint8(v[0])) {
                    case 0: { // a text: the STRING record that follows holds it
                        Record s;
                        qsizetype next = r.next;
                        // Records between the formula and its STRING are passed over; the next
                        // FORMULA or EOF ends the search without a text.
                        while (RecordAt(*stream, next, s) && s.type != kString && s.type != kFormula &&
                               s.type != kEof)
                            next = s.next;
                        if (s.type == kString)
                            cells.push_back({row, col, Value(UnicodeString(*stream, s, 0))});
                        break;
                    }
                    case 1:
                        cells.push_back({row, col, Value(quint8(v[2]) != 0)});
                        break;
                    case 2:
                        cells.push_back({row, col, Value(kErrorCellText)});
                        break;
                    default:
                        break; // an empty text
                    }
                } else {
                    double number = 0;
                    std::memcpy(&number, v, 8);
                    cells.push_back(
                        {row, col,
                         isDate(xf) ? Value::date(DateFromSheetSerial(number, date1904)) : Value(number)});
                }
            }
            break;
        default:
            break; // BLANK, MULBLANK and the rest hold no value
        }
    }
    // Readers get the cells by row, then column; the sort is stable, so two records for one cell
    // keep their file order.
    std::stable_sort(cells.begin(), cells.end(), [](const XlsCell& a, const XlsCell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return true;
}

} // namespace excel
