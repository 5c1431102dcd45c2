/*
 * Reads and writes semicolon-separated files in the single-byte code page given by kHighHalf,
 * through one adapter object that is closed, reading or writing. Reading pulls the file in blocks
 * into m_buffer, and ReadRow scans them. It builds each cell's bytes in m_cell and decodes them
 * into the row when a separator, a line end or the end of the file closes the cell. Writing builds
 * each row's bytes in m_rowText as WriteCell is called, moves the finished row into m_outBuffer on
 * CloseRow, and writes that buffer to a QSaveFile in chunks. Opening any file first closes the
 * current one, which commits a pending write.
 */
#include "data/csv_adapter.h"

#include "data/raw_row.h"
#include "shared/conversions.h"
#include "shared/program_error.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ';';
// Buffered output is written once it reaches this many bytes (1 MiB); smaller writes happen only
// when writing finishes.
constexpr qsizetype kOutputChunk = 1 << 20;

// windows-1251 bytes 0x80..0xFF; 0x98 has no character and maps to U+0098 so that it survives a round trip.
constexpr char16_t kHighHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Each byte becomes exactly one UTF-16 unit, so the string is sized to the byte count up front and
// filled in place: bytes below 0x80 pass through, and the rest are looked up in kHighHalf at b -
// 0x80.
QString decode1251(const char* data, qsizetype size) {
    QString s(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        out[i] = b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80];
    }
    return s;
}

// One byte for a character; "?" where windows-1251 has none (one per character, surrogate pairs included).
char encode1251(char32_t c) {
    if (c < 0x80) return char(c);
    // This contiguous block maps by arithmetic without a table search, for example U+0415 gives
    // 0xC0 + 5 = 0xC5.
    if (c >= 0x0410 && c <= 0x044F) return char(c - 0x0410 + 0xC0);
    // Only the first 64 table entries, bytes 0x80..0xBF, are searched; a character found nowhere
    // becomes '?'.
    for (int i = 0; i < 64; ++i)
        if (kHighHalf[i] == c) return char(0x80 + i);
    return '?';
}

void append1251(QByteArray& out, const QString& text) {
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // A valid pair is consumed as one character and written as one '?'; a lone surrogate also
        // gives '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) ++i;
        out.append(QChar::isSurrogate(c) ? '?' : encode1251(c));
    }
}

// Bytes that stop a run of plain cell bytes.
struct Specials {
    // Indexed by byte value; true only for the quote, the separator, CR and LF, the bytes at which
    // ReadRow's unquoted scan stops.
    bool unquoted[256] = {};
    Specials() {
        unquoted[uchar(kQuote)] = unquoted[uchar(kSeparator)] = unquoted['\r'] = unquoted['\n'] = true;
    }
};
const Specials kSpecials;

// Empty and Null both give the empty text, which WriteCell writes as nothing between separators.
QString cellTextOf(const Value& aData) {
    switch (aData.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return QString();
    case Value::Kind::Number: {
        // The point whatever the regional settings; never exponent form.
        QString s = conv::NumberToText(aData.number());
        // With a locale whose decimal point is a comma, a text such as 3,5 becomes 3.5.
        return s.replace(QLocale().decimalPoint(), QStringLiteral("."));
    }
    case Value::Kind::Date:
        // A date whose whole-day part is zero is written as an empty cell rather than as a date
        // text.
        return std::trunc(aData.number()) == 0 ? QString() : conv::DateSerialToText(aData.number());
    default: return mErrorHandling::ToStringOrDefault(aData, QString());
    }
}

// A cell containing the separator, a quote, CR or LF must be quoted, or reading it back would
// split it.
bool needsQuotes(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kSeparator || u == kQuote || u == '\r' || u == '\n') return true;
    }
    return false;
}

QString withFileError(const QString& head, const QString& fileName, const QString& systemText) {
    return head + QStringLiteral("\"") + fileName + QStringLiteral("\":\r\n") + systemText;
}

}  // namespace

AdapterForCsv::AdapterForCsv() = default;

// An unfinished write is cancelled before CloseFile, because CloseFile in writing mode would
// commit it; an adapter destroyed without CommitFile thus leaves the target file as it was.
AdapterForCsv::~AdapterForCsv() {
    if (m_mode == Writing) {
        m_out->cancelWriting();
        m_out.reset();
        m_mode = Closed;
    }
    CloseFile();
}

bool AdapterForCsv::OpenFileForReading(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    const QFileInfo info(aFileName);
    // A missing name or a path that is not a regular file fails here, with a not-found message in
    // LastAdapterError.
    if (aFileName.isEmpty() || !info.isFile()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл \"") + aFileName + QStringLiteral("\" не найден.");
        return false;
    }
    VM_STEP(110);
    m_in.setFileName(aFileName);
    // Unbuffered because FillBuffer does its own block reads into m_buffer.
    if (!m_in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при открытии файла "), aFileName, m_in.errorString());
        return false;
    }
    VM_STEP(120);
    // All position counters restart, so ProgressRate and ReadRow begin at byte 0 of the new file.
    m_buffer.resize(kBlockSize);
    m_fill = m_pos = 0;
    m_bytesBefore = 0;
    m_eof = false;
    m_cell.clear();
    m_fileName = aFileName;
    m_fileSize = m_in.size();
    m_mode = Reading;
    return true;
    VM_PROC_END("AdapterForCsv", "OpenFileForReading")
}

bool AdapterForCsv::OpenFileForWriting(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    VM_STEP(110);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    auto out = std::make_unique<QSaveFile>(aFileName);
    if (!out->open(QIODevice::WriteOnly)) {
        mxGlobals::LastAdapterError() = QStringLiteral("Ошибка при попытке создания файла ") + aFileName +
                                        QStringLiteral(":\r\n") + out->errorString();
        return false;
    }
    VM_STEP(120);
    m_out = std::move(out);
    m_fileName = aFileName;
    m_rowText.clear();
    m_cellsInRow = 0;
    m_outBuffer.clear();
    // Room for one full chunk plus the row that pushes it past the flush limit, so CloseRow seldom
    // reallocates.
    m_outBuffer.reserve(kOutputChunk + 65536);
    m_writeFailed = false;
    m_mode = Writing;
    return true;
    VM_PROC_END("AdapterForCsv", "OpenFileForWriting")
}

// Ends either mode and resets all reading state. In writing mode it finishes and commits through
// FinishWriting but drops the result, so only CommitFile reports a failed write to its caller.
void AdapterForCsv::CloseFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_mode == Writing) {
        FinishWriting();
    } else if (m_in.isOpen()) {
        m_in.close();
    }
    VM_STEP(110);
    m_eof = true;
    m_bytesBefore = 0;
    m_fill = m_pos = 0;
    m_fileSize = 0;
    m_fileName.clear();
    m_buffer = QByteArray();
    m_cell = QByteArray();
    m_mode = Closed;
    VM_PROC_END("AdapterForCsv", "CloseFile")
}

bool AdapterForCsv::CommitFile() {
    if (m_mode != Writing) {
        CloseFile();
        return true;
    }
    const bool ok = FinishWriting();
    CloseFile();
    return ok;
}

// The row still being built is closed into the output before the last flush. A failed flush
// cancels the save so the target keeps its old content, and a failed commit sets LastAdapterError.
// The file object is released either way and the mode becomes Closed.
bool AdapterForCsv::FinishWriting() {
    CloseRow();
    bool ok = FlushOutput();
    if (ok && !m_out->commit()) {
        ok = false;
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при записи файла "), m_fileName, m_out->errorString());
    } else if (!ok) {
        m_out->cancelWriting();
    }
    m_out.reset();
    m_rowText.clear();
    m_cellsInRow = 0;
    m_outBuffer = QByteArray();
    m_mode = Closed;
    return ok;
}

bool AdapterForCsv::FillBuffer() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The block being replaced is counted before it is overwritten, so m_bytesBefore + m_pos stays
    // the absolute file offset.
    m_bytesBefore += m_fill;
    m_pos = m_fill = 0;
    const qint64 got = m_in.read(m_buffer.data(), kBlockSize);
    if (got < 0) {
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при чтении файла "), m_fileName, m_in.errorString());
        return false;
    }
    m_fill = got;
    // A zero-byte read marks the end of the file and leaves m_pos == m_fill == 0.
    if (got == 0) m_eof = true;
    return true;
    VM_PROC_END("AdapterForCsv", "ReadChar")
}

void AdapterForCsv::CommitDatum(RawRow& aRow) {
    // An empty cell is pushed as a null string; m_cell is cleared for the next cell.
    aRow.PushCell(m_cell.isEmpty() ? QString() : decode1251(m_cell.constData(), m_cell.size()));
    m_cell.clear();
}

// Consumes every CR and LF at the read position, across block boundaries, so CRLF, LF and blank
// lines between rows all count as one row end. It stops at the first other byte, at the end of the
// file, or on a read failure, whose message is left in LastAdapterError without being returned.
void AdapterForCsv::SkipLineEnds() {
    for (;;) {
        if (m_pos == m_fill && (!FillBuffer() || m_eof)) return;
        const char c = m_buffer.at(m_pos);
        if (c != '\r' && c != '\n') return;
        ++m_pos;
    }
}

int AdapterForCsv::ReadRow(RawRow& aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The row is emptied before the mode check, so a failed call also leaves an empty row.
    aRow.Clear();
    aRow.CurrColNum = 1;
    if (m_mode != Reading || !m_in.isOpen()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл не был открыт для чтения.");
        return ReadFailed;
    }
    // Set once FillBuffer reached the end, for example after SkipLineEnds passed the final line
    // end of a file.
    if (m_eof) return NoMoreRows;
    VM_STEP(110);
    m_cell.clear();
    bool quoted = false;
    for (;;) {
        if (m_pos == m_fill) {
            if (!FillBuffer()) return ReadFailed;
            // The end of the file closes the last cell and row even without a line end, so an
            // empty file gives one row with one empty cell.
            if (m_eof) {
                CommitDatum(aRow);
                return RowRead;
            }
        }
        const char* const data = m_buffer.constData();
        const char* p = data + m_pos;
        const char* const end = data + m_fill;
        // Quoted mode can begin anywhere in a cell, not only at its start: the bytes ab"c;d"e give
        // the single cell abc;de.
        if (quoted) {
            // Everything up to the next quote belongs to the cell, line breaks included.
            const char* q = static_cast<const char*>(memchr(p, kQuote, size_t(end - p)));
            if (!q) {
                m_cell.append(p, end - p);
                m_pos = m_fill;
                continue;
            }
            m_cell.append(p, q - p);
            // The position moves past this quote; if it was the block's last byte, the next block
            // is read to learn whether a second quote follows.
            m_pos = (q - data) + 1;
            if (m_pos == m_fill) {
                if (!FillBuffer()) return ReadFailed;
                if (m_eof) {
                    CommitDatum(aRow);
                    return RowRead;
                }
            }
            // Two quotes in a row stand for one literal quote and quoting goes on: "a""b" gives
            // a"b.
            if (m_buffer.at(m_pos) == kQuote) {
                m_cell.append(kQuote);
                ++m_pos;
            } else {
                quoted = false;  // the byte after the closing quote is taken again, unquoted
            }
            continue;
        }
        const char* q = p;
        while (q < end && !kSpecials.unquoted[uchar(*q)]) ++q;
        if (q != p) m_cell.append(p, q - p);
        m_pos = q - data;
        // No special byte before the end of the block: the cell continues into the next block.
        if (q == end) continue;
        ++m_pos;
        switch (*q) {
        case kQuote: quoted = true; break;
        case kSeparator: CommitDatum(aRow); break;
        default:  // CR or LF: a run of them is one line end
            CommitDatum(aRow);
            SkipLineEnds();
            return RowRead;
        }
    }
    VM_PROC_END("AdapterForCsv", "ReadRow")
}

// Fraction of the file consumed so far, from 0 to 1, and 0 when not reading or for an empty file;
// for example 3 MiB read of a 12 MiB file gives 0.25.
double AdapterForCsv::ProgressRate() {
    if (m_mode != Reading || m_fileSize <= 0) return 0;
    return double(m_bytesBefore + m_pos) / double(m_fileSize);
}

// A row ends at the next StartNewRowForWriting or at FinishWriting; a call made before any cell
// was written does nothing.
void AdapterForCsv::StartNewRowForWriting() {
    if (m_mode == Writing) CloseRow();
}

void AdapterForCsv::WriteCell(const Value& aData) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString text = cellTextOf(aData);
    // A separator goes before every cell but the first, so empty cells keep their place: a, empty,
    // b gives a;;b.
    if (m_cellsInRow > 0) m_rowText.append(kSeparator);
    ++m_cellsInRow;
    if (text.isEmpty()) return;
    VM_STEP(110);
    if (!needsQuotes(text)) {
        append1251(m_rowText, text);
        return;
    }
    QByteArray bytes;
    append1251(bytes, text);
    m_rowText.append(kQuote);
    // Quotes are doubled after encoding: x"y becomes "x""y".
    m_rowText.append(bytes.replace("\"", "\"\""));
    m_rowText.append(kQuote);
    VM_PROC_END("AdapterForCsv", "WriteCell")
}

void AdapterForCsv::CloseRow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A row whose text is empty, such as one empty cell, writes no line at all; two empty cells
    // write the line ;.
    if (!m_rowText.isEmpty() && m_mode == Writing) {
        m_outBuffer.append(m_rowText);
        m_outBuffer.append("\r\n", 2);
        // The chunk limit is checked only after a whole row is appended, so a flush never splits a
        // row.
        if (m_outBuffer.size() >= kOutputChunk) FlushOutput();
    }
    m_rowText.clear();
    m_cellsInRow = 0;
    VM_PROC_END("AdapterForCsv", "CloseRow")
}

bool AdapterForCsv::FlushOutput() {
    // After the first failed write every later flush drops its data and returns false, so the
    // failure reaches FinishWriting however many rows follow.
    if (m_outBuffer.isEmpty() || m_writeFailed) return !m_writeFailed;
    if (m_out->write(m_outBuffer) != m_outBuffer.size()) {
        m_writeFailed = true;
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при записи файла "), m_fileName, m_out->errorString());
    }
    // The buffer is cleared even after a failed write.
    m_outBuffer.clear();
    return !m_writeFailed;
}
