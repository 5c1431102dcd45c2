/*
 * Builds a TrueType font file from a font's tables, keeping glyph outlines only for the glyphs
 * used and for every glyph they are composed of. Subset reads head, maxp, loca and glyf through
 * the aTable callback and marks glyph 0. It then walks the composite glyphs to mark their parts.
 * It copies the marked glyph data into a new glyf, with each entry padded to 4 bytes, and writes a
 * new loca in long format. Dropped glyphs get zero-length entries, so glyph numbers do not change.
 * Next it writes a table directory over whichever of ten tags are present, appends the padded
 * tables, and stores the file's checksum adjustment in head. Short or inconsistent head, maxp,
 * loca or glyf data, or a missing hhea or hmtx, gives an empty result.
 */
#include "printing/pdf/ui/pdf_font_file.h"

#include <array>
#include <cstring>

namespace pdffontfile {

namespace {

// Reads a big-endian 16-bit value with no bounds check, so the caller must keep aAt + 1 inside
// aData.
quint16 U16(const QByteArray& aData, qsizetype aAt) {
    return quint16((uchar(aData[aAt]) << 8) | uchar(aData[aAt + 1]));
}

// For example, the bytes 00 01 00 00 give 0x00010000.
quint32 U32(const QByteArray& aData, qsizetype aAt) { return (quint32(U16(aData, aAt)) << 16) | U16(aData, aAt + 2); }

void Put16(QByteArray& rData, quint16 aValue) {
    rData.append(char(aValue >> 8));
    rData.append(char(aValue & 0xFF));
}

void Put32(QByteArray& rData, quint32 aValue) {
    Put16(rData, quint16(aValue >> 16));
    Put16(rData, quint16(aValue & 0xFFFF));
}

// Overwrites four bytes that must already exist, high byte first.
void Set32(QByteArray& rData, qsizetype aAt, quint32 aValue) {
    for (int i = 0; i < 4; ++i) rData[aAt + i] = char((aValue >> (24 - 8 * i)) & 0xFF);
}

// The table checksum: the sum of its big-endian 32-bit words, zero-padded.
quint32 CheckSum(const QByteArray& aData) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < aData.size(); i += 4) {
        quint32 word = 0;
        // Missing bytes at the end count as zero: 01 02 03 04 05 gives the words 0x01020304 and
        // 0x05000000. The sum wraps modulo 2^32.
        for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < aData.size() ? uchar(aData[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// The glyphs a composite glyph is made of; false when its data runs short.
bool Components(const QByteArray& aGlyph, std::vector<quint16>& rOut) {
    // kWords means the two arguments are 16-bit, not bytes. kScale, kXYScale and kTwoByTwo add
    // one, two or four 2-byte scale values. kMore means another component record follows.
    constexpr quint16 kWords = 0x1, kScale = 0x8, kMore = 0x20, kXYScale = 0x40, kTwoByTwo = 0x80;
    // Component records start after the glyph's 10-byte header.
    qsizetype at = 10;
    quint16 flags = 0;
    do {
        if (at + 4 > aGlyph.size()) return false;
        flags = U16(aGlyph, at);
        rOut.push_back(U16(aGlyph, at + 2));
        // For example, flags 0x0021 (words plus more) make an 8-byte record, so the next one
        // starts at 18.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale) at += 2;
        else if (flags & kXYScale) at += 4;
        else if (flags & kTwoByTwo) at += 8;
    } while (flags & kMore);
    return true;
}

}  // namespace

QByteArray Subset(const std::function<QByteArray(const char* aTag)>& aTable, std::vector<bool> aUsed) {
    QByteArray head = aTable("head"), maxp = aTable("maxp"), loca = aTable("loca"), glyf = aTable("glyf");
    // head must reach byte 51 for the loca format at 50, and maxp must hold the glyph count at 4.
    if (head.size() < 54 || maxp.size() < 6 || glyf.isEmpty()) return QByteArray();
    const quint16 count = U16(maxp, 4);
    const bool longOffsets = U16(head, 50) != 0;
    // loca needs count + 1 entries, because glyph g spans offset(g) to offset(g + 1). For 3 glyphs
    // in short format that is 8 bytes.
    if (count == 0 || loca.size() < (qsizetype(count) + 1) * (longOffsets ? 4 : 2)) return QByteArray();
    const auto offset = [&](quint32 aGlyph) -> quint32 {
        // A short entry stores half the byte offset, so the entry 0x0010 means byte 32.
        return longOffsets ? U32(loca, qsizetype(aGlyph) * 4) : quint32(U16(loca, qsizetype(aGlyph) * 2)) * 2;
    };
    // aUsed is a copy; resizing drops marks past the glyph count and treats missing ones as
    // unused.
    aUsed.resize(count, false);
    aUsed[0] = true;
    // Composite glyphs need their parts, which may be composite themselves.
    std::vector<quint16> pending;
    for (quint16 g = 0; g < count; ++g)
        if (aUsed[g]) pending.push_back(g);
    while (!pending.empty()) {
        const quint16 g = pending.back();
        pending.pop_back();
        const quint32 from = offset(g), to = offset(g + 1u);
        if (to < from || to > quint32(glyf.size())) return QByteArray();
        // A negative contour count marks a composite glyph. Empty glyphs and simple glyphs have no
        // parts.
        if (to - from < 10 || qint16(U16(glyf, from)) >= 0) continue;
        std::vector<quint16> parts;
        if (!Components(glyf.mid(from, to - from), parts)) return QByteArray();
        for (const quint16 p : parts)
            if (p < count && !aUsed[p]) {
                aUsed[p] = true;
                pending.push_back(p);
            }
    }
    QByteArray newGlyf, newLoca;
    newLoca.reserve((qsizetype(count) + 1) * 4);
    for (quint16 g = 0; g < count; ++g) {
        // Every glyph gets an entry, and a dropped one repeats the current offset, giving it zero
        // length.
        Put32(newLoca, quint32(newGlyf.size()));
        if (!aUsed[g]) continue;
        const quint32 from = offset(g), to = offset(g + 1u);
        if (to < from || to > quint32(glyf.size())) return QByteArray();
        // Padding keeps each next offset a multiple of 4; a 37-byte glyph takes 40 bytes.
        newGlyf.append(glyf.constData() + from, to - from);
        while (newGlyf.size() % 4) newGlyf.append('\0');
    }
    Put32(newLoca, quint32(newGlyf.size()));
    // Switches head to long loca offsets to match the 32-bit entries written above.
    head[50] = 0;
    head[51] = 1;          // long loca offsets
    // The adjustment has to be zero while the head and whole-file checksums are taken.
    Set32(head, 8, 0);     // the whole file's checksum adjustment, set below

    // What a PDF reader needs of a TrueType font program, in the tags' order.
    struct Table {
        const char* tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (const char* tag : {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        // The rebuilt glyf, loca and head, and the maxp already read, stand in for the font's own
        // tables. Tags the font lacks come back empty and are left out.
        QByteArray data = std::strcmp(tag, "glyf") == 0   ? newGlyf
                          : std::strcmp(tag, "loca") == 0 ? newLoca
                          : std::strcmp(tag, "head") == 0 ? head
                          : std::strcmp(tag, "maxp") == 0 ? maxp
                                                          : aTable(tag);
        if (!data.isEmpty()) tables.push_back({tag, data});
    }
    if (aTable("hhea").isEmpty() || aTable("hmtx").isEmpty()) return QByteArray();
    const quint16 n = quint16(tables.size());
    // Finds the largest power of two not above n: for n = 10 that is power 8 and log2 3.
    quint16 power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    Put32(out, 0x00010000);
    Put16(out, n);
    // The search fields for n = 10 are 128, 3 and 160 - 128 = 32.
    Put16(out, quint16(power * 16));
    Put16(out, log2);
    Put16(out, quint16(n * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table: 172 for 10
    // tables.
    quint32 at = 12 + 16u * n;
    qsizetype headAt = -1;
    for (const Table& t : tables) {
        out.append(t.tag, 4);
        Put32(out, CheckSum(t.data));
        Put32(out, at);
        Put32(out, quint32(t.data.size()));
        if (std::strcmp(t.tag, "head") == 0) headAt = qsizetype(at);
        // Offsets advance by the length rounded up to 4, matching the padding of the second loop,
        // while the length field keeps the unpadded size.
        at += (quint32(t.data.size()) + 3) & ~3u;
    }
    for (const Table& t : tables) {
        out.append(t.data);
        while (out.size() % 4) out.append('\0');
    }
    // head is always among the tables, since it holds at least 54 bytes. Its adjustment makes the
    // whole file's checksum come out as 0xB1B0AFBA.
    Set32(out, headAt + 8, 0xB1B0AFBA - CheckSum(out));
    return out;
}

}  // namespace pdffontfile
