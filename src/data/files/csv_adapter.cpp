#include "data/files/csv_adapter.h"

#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/conversions.h"
#include "shared/cp1251.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ';';
constexpr qsizetype kOutputChunk = 1 << 20;

// Bytes that stop a run of plain cell bytes.
struct Specials {
    bool unquoted[256] = {};
    Specials() {
        unquoted[uchar(kQuote)] = unquoted[uchar(kSeparator)] = unquoted['\r'] = unquoted['\n'] = true;
    }
};
const Specials kSpecials;

QString cellTextOf(const Value& aData) {
    switch (aData.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return QString();
    case Value::Kind::Number: {
        // The point whatever the regional settings; never exponent form.
        QString s = conv::NumberToText(aData.number());
        return s.replace(QLocale().decimalPoint(), QStringLiteral("."));
    }
    case Value::Kind::Date:
        return std::trunc(aData.number()) == 0 ? QString() : conv::DateSerialToText(aData.number());
    default: return mErrorHandling::ToStringOrDefault(aData, QString());
    }
}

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

// A read of the table file the system refused, in the words of every refused read.
QString CsvReadRefusal(const QString& aHead, const QString& aPath, int aErrno) {
    return mFileRefusal::Text(mFileRefusal::Access::Read, aHead, aPath, aErrno);
}
QString CsvReadRefusal(const QString& aHead, const CheckedReadFile& aFile) {
    return CsvReadRefusal(aHead, aFile.Path(), aFile.ErrorNumber());
}

}  // namespace

AdapterForCsv::AdapterForCsv() = default;

AdapterForCsv::~AdapterForCsv() {
    if (m_mode == Writing) {
        m_out->Cancel();
        m_out.reset();
        m_mode = Closed;
    }
    CloseFile();
}

bool AdapterForCsv::OpenFileForReading(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    // Only what the system says is not there is "not found": a look it refused is told as a refused
    // read, and a folder, a pipe or a file that may not be read as the open below tells them.
    const fileLook::Look look = fileLook::Through(aFileName);
    if (look.IsAbsent()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл \"") + aFileName + QStringLiteral("\" не найден.");
        return false;
    }
    const QString notOpened = QStringLiteral("Файл не открыт: ");
    if (look.IsRefused()) {
        mxGlobals::LastAdapterError() = CsvReadRefusal(notOpened, aFileName, look.error);
        return false;
    }
    VM_STEP(110);
    auto in = std::make_unique<CheckedReadFile>(aFileName);
    if (!in->Open()) {
        mxGlobals::LastAdapterError() = CsvReadRefusal(notOpened, *in);
        return false;
    }
    m_in = std::move(in);
    VM_STEP(120);
    m_buffer.resize(kBlockSize);
    m_fill = m_pos = 0;
    m_bytesBefore = 0;
    m_eof = false;
    m_lineBounded = false;
    m_readRefusal.clear();
    m_cell.clear();
    m_fileName = aFileName;
    m_fileSize = m_in->Size();
    m_mode = Reading;
    return true;
    VM_PROC_END("AdapterForCsv", "OpenFileForReading")
}

bool AdapterForCsv::OpenFileForWriting(const QString& aFileName, int aColsCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    CloseFile();
    VM_STEP(110);
    auto out = std::make_unique<CheckedFile>(aFileName);
    if (!out->Open()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Ошибка при попытке создания файла ") + aFileName +
                                        QStringLiteral(":\r\n") + out->ErrorText();
        return false;
    }
    VM_STEP(120);
    m_out = std::move(out);
    m_fileName = aFileName;
    m_cellsInRow = 0;
    m_outBuffer.resize(kOutputChunk + 65536);
    m_outData = m_outBuffer.data();
    m_outRoom = m_outBuffer.size();
    m_outUsed = m_rowStart = 0;
    m_writeFailed = false;
    m_rowsStarted = 0;
    m_writtenName = aFileName;
    m_replacedNamed.clear();
    m_replacedCells = 0;
    m_mode = Writing;
    return true;
    VM_PROC_END("AdapterForCsv", "OpenFileForWriting")
}

void AdapterForCsv::CloseFile() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_mode == Writing) {
        FinishWriting();
    }
    m_in.reset();
    VM_STEP(110);
    m_eof = true;
    m_bytesBefore = 0;
    m_fill = m_pos = 0;
    m_fileSize = 0;
    m_fileName.clear();
    m_readRefusal.clear();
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

bool AdapterForCsv::FinishWriting() {
    CloseRow();
    bool ok = FlushOutput();
    if (ok && !m_out->Commit()) {
        ok = false;
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при записи файла "), m_fileName, m_out->ErrorText());
    } else if (!ok) {
        m_out->Cancel();
    }
    m_out.reset();
    m_cellsInRow = 0;
    m_outBuffer = QByteArray();
    m_outData = nullptr;
    m_outRoom = 0;
    m_outUsed = m_rowStart = 0;
    m_mode = Closed;
    return ok;
}

bool AdapterForCsv::FillBuffer() {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_bytesBefore += m_fill;
    m_pos = m_fill = 0;
    const qint64 got = m_in->Read(m_buffer.data(), kBlockSize);
    if (got < 0) return ReadRefused();
    m_fill = got;
    if (got == 0) m_eof = true;
    return true;
    VM_PROC_END("AdapterForCsv", "ReadChar")
}

bool AdapterForCsv::ReadRefused() {
    m_readRefusal = CsvReadRefusal(QStringLiteral("Файл прочитан не до конца: "), *m_in);
    mxGlobals::LastAdapterError() = m_readRefusal;
    return false;
}

// A refused read here ends no row: the row read is whole, and the next read tells the refusal.
void AdapterForCsv::SkipLineEnds() {
    for (;;) {
        if (m_pos == m_fill && (!FillBuffer() || m_eof)) return;
        const char c = m_buffer.at(m_pos);
        if (c != '\r' && c != '\n') return;
        ++m_pos;
    }
}

// Where the reader puts the bytes of the cells: windows-1251 gathered per cell and decoded into a
// QString, or decoded straight into the UTF-8 buffer of the row.
class AdapterForCsv::QStringCells {
public:
    QStringCells(RawRow& aRow, QByteArray& aCell) : m_row(aRow), m_cell(aCell) { m_cell.clear(); }
    void Append(const char* aData, qsizetype aSize) { m_cell.append(aData, aSize); }
    void AppendQuote() { m_cell.append(kQuote); }
    qsizetype Size() const { return m_cell.size(); }
    void Truncate(qsizetype aSize) { m_cell.truncate(aSize); }
    void Commit() {
        m_row.PushCell(m_cell.isEmpty() ? QString() : cp1251::Decode(m_cell));
        m_cell.clear();
    }

private:
    RawRow& m_row;
    QByteArray& m_cell;
};

class AdapterForCsv::Utf8Cells {
public:
    explicit Utf8Cells(Utf8Row& aRow) : m_row(aRow), m_bytes(aRow.OpenCell()), m_start(m_bytes.size()) {}
    void Append(const char* aData, qsizetype aSize) { cp1251::DecodeToUtf8Append(aData, size_t(aSize), m_bytes); }
    void AppendQuote() { m_bytes.push_back(kQuote); }
    qsizetype Size() const { return qsizetype(m_bytes.size() - m_start); }
    void Truncate(qsizetype aSize) { m_bytes.resize(m_start + size_t(aSize)); }
    // Once per cell of a load: inlined whatever else the unit holds (the build's batching of the
    // sources decided it otherwise).
    [[gnu::always_inline]] void Commit() {
        m_row.CloseCell();
        m_row.OpenCell();  // the next cell starts here (one left open at the row's end is never closed)
        m_start = m_bytes.size();
    }

private:
    Utf8Row& m_row;
    std::string& m_bytes;
    size_t m_start;
};

int AdapterForCsv::ReadRow(RawRow& aRow) {
    aRow.Clear();
    aRow.CurrColNum = 1;
    QStringCells cells(aRow, m_cell);
    return ReadRowInto(cells);
}

int AdapterForCsv::ReadRowUtf8(Utf8Row& aRow) {
    aRow.Clear();
    Utf8Cells cells(aRow);
    return ReadRowInto(cells);
}

template <class Cells>
int AdapterForCsv::ReadRowInto(Cells& aCells) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The file stays open to no read after a refused one, which is what every later read tells.
    if (!m_readRefusal.isEmpty()) {
        mxGlobals::LastAdapterError() = m_readRefusal;
        return ReadFailed;
    }
    if (m_mode != Reading || !m_in || !m_in->IsOpen()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл не был открыт для чтения.");
        return ReadFailed;
    }
    if (m_eof) return NoMoreRows;
    VM_STEP(110);
    bool quoted = false;
    qint64 quoteEnd = 0;        // file offset just after the quote that opened the section
    qsizetype cellAtQuote = 0;  // bytes of the cell before that quote
    for (;;) {
        if (m_pos == m_fill) {
            if (!FillBuffer()) return ReadFailed;
            if (m_eof) {
                if (quoted && !m_lineBounded) {
                    // A quote still open at the end swallows nothing: read again from it with the
                    // line ending the section, and every later line as a row of its own.
                    VM_STEP(120);
                    m_lineBounded = true;
                    aCells.Truncate(cellAtQuote);
                    if (!m_in->Seek(quoteEnd)) {
                        ReadRefused();
                        return ReadFailed;
                    }
                    m_bytesBefore = quoteEnd;
                    m_fill = m_pos = 0;
                    m_eof = false;
                    continue;
                }
                aCells.Commit();
                return RowRead;
            }
        }
        const char* const data = m_buffer.constData();
        const char* p = data + m_pos;
        const char* const end = data + m_fill;
        if (quoted) {
            // Everything up to the next quote belongs to the cell, line breaks included (unless the
            // file has proved to hold an unclosed quote).
            const char* q = p;
            if (m_lineBounded) {
                while (q < end && *q != kQuote && *q != '\r' && *q != '\n') ++q;
            } else {
                q = static_cast<const char*>(memchr(p, kQuote, size_t(end - p)));
                if (!q) q = end;
            }
            aCells.Append(p, q - p);
            m_pos = q - data;
            if (q == end) continue;
            if (*q != kQuote) {
                quoted = false; // the line end is taken again, unquoted
                continue;
            }
            ++m_pos;
            if (m_pos == m_fill) {
                if (!FillBuffer()) return ReadFailed;
                if (m_eof) {
                    aCells.Commit();
                    return RowRead;
                }
            }
            if (m_buffer.at(m_pos) == kQuote) {
                aCells.AppendQuote();
                ++m_pos;
            } else {
                quoted = false; // the byte after the closing quote is taken again, unquoted
            }
            continue;
        }
        const char* q = p;
        while (q < end && !kSpecials.unquoted[uchar(*q)]) ++q;
        if (q != p) aCells.Append(p, q - p);
        m_pos = q - data;
        if (q == end) continue;
        ++m_pos;
        switch (*q) {
        case kQuote:
            quoted = true;
            quoteEnd = m_bytesBefore + m_pos;
            cellAtQuote = aCells.Size();
            break;
        case kSeparator: aCells.Commit(); break;
        default: // CR or LF: a run of them is one line end
            aCells.Commit();
            SkipLineEnds();
            return RowRead;
        }
    }
    VM_PROC_END("AdapterForCsv", "ReadRow")
}

double AdapterForCsv::ProgressRate() {
    if (m_mode != Reading || m_fileSize <= 0) return 0;
    return double(m_bytesBefore + m_pos) / double(m_fileSize);
}

void AdapterForCsv::StartNewRowForWriting() {
    if (m_mode != Writing) return;
    CloseRow();
    ++m_rowsStarted;
}

void AdapterForCsv::NoteReplaced() {
    if (m_replacedNamed.size() < mxFileAdapters::kNamedCellPlaces) m_replacedNamed.push_back({m_rowsStarted, m_cellsInRow});
    ++m_replacedCells;
}

QString AdapterForCsv::CommitWarning() const {
    if (m_replacedCells == 0) return QString();
    return QStringLiteral("Таблица сохранена, но не все ячейки записаны в файл \"%1\" как есть: в кодировке "
                          "windows-1251, в которой записывается файл CSV, нет некоторых их знаков. В файле эти "
                          "знаки заменены знаком \"?\" (в таблице ячейки остались прежними): ")
               .arg(m_writtenName) +
           mxFileAdapters::CellPlacesText(m_replacedNamed, m_replacedCells) + QLatin1Char('.');
}

char* AdapterForCsv::OutputRoom(qsizetype aBytes) {
    if (m_outUsed + aBytes > m_outRoom) {
        m_outBuffer.resize(std::max(m_outBuffer.size() * 2, m_outUsed + aBytes));
        m_outData = m_outBuffer.data();
        m_outRoom = m_outBuffer.size();
    }
    return m_outData + m_outUsed;
}

void AdapterForCsv::StartCell() {
    if (m_cellsInRow++ == 0) return;
    if (m_outUsed < m_outRoom)
        m_outData[m_outUsed++] = kSeparator;
    else
        *OutputRoom(1) = kSeparator, ++m_outUsed;
}

void AdapterForCsv::PutQuoted(const char* aData, size_t aSize) {
    char* d = OutputRoom(qsizetype(aSize) * 2 + 2);
    *d++ = kQuote;
    for (size_t i = 0; i < aSize; ++i) {
        if (aData[i] == kQuote) *d++ = kQuote;
        *d++ = aData[i];
    }
    *d++ = kQuote;
    m_outUsed = d - m_outData;
}

void AdapterForCsv::WriteCell(const Value& aData) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_mode != Writing) return;
    const QString text = cellTextOf(aData);
    StartCell();
    if (text.isEmpty()) return;
    VM_STEP(110);
    m_cellBytes.clear();
    cp1251::EncodeAppend(text, cp1251::Unmappable::QuestionMark, m_cellBytes);
    if (m_cellBytes.contains('?') && m_cellBytes.count('?') != text.count(QLatin1Char('?'))) NoteReplaced();
    if (needsQuotes(text)) {
        PutQuoted(m_cellBytes.constData(), size_t(m_cellBytes.size()));
    } else {
        memcpy(OutputRoom(m_cellBytes.size()), m_cellBytes.constData(), size_t(m_cellBytes.size()));
        m_outUsed += m_cellBytes.size();
    }
    VM_PROC_END("AdapterForCsv", "WriteCell")
}

void AdapterForCsv::WriteCellUtf8(std::string_view aUtf8) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_mode != Writing) return;
    StartCell();
    if (aUtf8.empty()) return;
    VM_STEP(110);
    bool quote = false;
    for (const char c : aUtf8)
        if (kSpecials.unquoted[uchar(c)]) {
            quote = true;
            break;
        }
    // The code page never takes more bytes than UTF-8.
    bool replaced = false;
    if (!quote) {
        char* const d = OutputRoom(qsizetype(aUtf8.size()));
        m_outUsed += cp1251::EncodeUtf8To(aUtf8, d, &replaced) - d;
        if (replaced) NoteReplaced();
        return;
    }
    m_quotedCell.resize(aUtf8.size());
    const char* const end = cp1251::EncodeUtf8To(aUtf8, m_quotedCell.data(), &replaced);
    if (replaced) NoteReplaced();
    PutQuoted(m_quotedCell.data(), size_t(end - m_quotedCell.data()));
    VM_PROC_END("AdapterForCsv", "WriteCell")
}

void AdapterForCsv::CloseRow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A row that wrote no byte (one empty cell) leaves no line.
    if (m_mode == Writing && m_outUsed > m_rowStart) {
        char* d = OutputRoom(2);
        d[0] = '\r';
        d[1] = '\n';
        m_outUsed += 2;
        m_rowStart = m_outUsed;
        if (m_outUsed >= kOutputChunk) FlushOutput();
    }
    m_outUsed = m_rowStart;
    m_cellsInRow = 0;
    VM_PROC_END("AdapterForCsv", "CloseRow")
}

bool AdapterForCsv::FlushOutput() {
    const qsizetype bytes = m_rowStart;  // whole rows only
    if (bytes == 0 || m_writeFailed) return !m_writeFailed;
    if (!m_out->Write(m_outBuffer.constData(), bytes)) {
        m_writeFailed = true;
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при записи файла "), m_fileName, m_out->ErrorText());
    }
    m_outUsed = m_rowStart = 0;
    return !m_writeFailed;
}
