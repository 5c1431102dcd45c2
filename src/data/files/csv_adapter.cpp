#include "data/files/csv_adapter.h"

#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/conversions.h"
#include "shared/cp1251.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QLocale>
#include <QSaveFile>

#include <cmath>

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

}  // namespace

AdapterForCsv::AdapterForCsv() = default;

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
    if (!mZvFilesOld::IsFileExists(aFileName)) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл \"") + aFileName + QStringLiteral("\" не найден.");
        return false;
    }
    VM_STEP(110);
    m_in.setFileName(aFileName);
    if (!m_in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при открытии файла "), aFileName, m_in.errorString());
        return false;
    }
    VM_STEP(120);
    m_buffer.resize(kBlockSize);
    m_fill = m_pos = 0;
    m_bytesBefore = 0;
    m_eof = false;
    m_lineBounded = false;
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
    m_outBuffer.reserve(kOutputChunk + 65536);
    m_writeFailed = false;
    m_mode = Writing;
    return true;
    VM_PROC_END("AdapterForCsv", "OpenFileForWriting")
}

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
    m_bytesBefore += m_fill;
    m_pos = m_fill = 0;
    const qint64 got = m_in.read(m_buffer.data(), kBlockSize);
    if (got < 0) {
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при чтении файла "), m_fileName, m_in.errorString());
        return false;
    }
    m_fill = got;
    if (got == 0) m_eof = true;
    return true;
    VM_PROC_END("AdapterForCsv", "ReadChar")
}

void AdapterForCsv::CommitDatum(RawRow& aRow) {
    aRow.PushCell(m_cell.isEmpty() ? QString() : cp1251::Decode(m_cell));
    m_cell.clear();
}

void AdapterForCsv::CommitDatum(Utf8Row& aRow) {
    std::string& bytes = aRow.OpenCell();
    cp1251::DecodeToUtf8Append(m_cell.constData(), size_t(m_cell.size()), bytes);
    aRow.CloseCell();
    m_cell.clear();
}

void AdapterForCsv::SkipLineEnds() {
    for (;;) {
        if (m_pos == m_fill && (!FillBuffer() || m_eof)) return;
        const char c = m_buffer.at(m_pos);
        if (c != '\r' && c != '\n') return;
        ++m_pos;
    }
}

int AdapterForCsv::ReadRow(RawRow& aRow) {
    aRow.Clear();
    aRow.CurrColNum = 1;
    return ReadRowInto(aRow);
}

int AdapterForCsv::ReadRowUtf8(Utf8Row& aRow) {
    aRow.Clear();
    return ReadRowInto(aRow);
}

template <class Row>
int AdapterForCsv::ReadRowInto(Row& aRow) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_mode != Reading || !m_in.isOpen()) {
        mxGlobals::LastAdapterError() = QStringLiteral("Файл не был открыт для чтения.");
        return ReadFailed;
    }
    if (m_eof) return NoMoreRows;
    VM_STEP(110);
    m_cell.clear();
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
                    m_cell.truncate(cellAtQuote);
                    if (!m_in.seek(quoteEnd)) {
                        mxGlobals::LastAdapterError() =
                            withFileError(QStringLiteral("Ошибка при чтении файла "), m_fileName, m_in.errorString());
                        return ReadFailed;
                    }
                    m_bytesBefore = quoteEnd;
                    m_fill = m_pos = 0;
                    m_eof = false;
                    continue;
                }
                CommitDatum(aRow);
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
            m_cell.append(p, q - p);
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
                    CommitDatum(aRow);
                    return RowRead;
                }
            }
            if (m_buffer.at(m_pos) == kQuote) {
                m_cell.append(kQuote);
                ++m_pos;
            } else {
                quoted = false; // the byte after the closing quote is taken again, unquoted
            }
            continue;
        }
        const char* q = p;
        while (q < end && !kSpecials.unquoted[uchar(*q)]) ++q;
        if (q != p) m_cell.append(p, q - p);
        m_pos = q - data;
        if (q == end) continue;
        ++m_pos;
        switch (*q) {
        case kQuote:
            quoted = true;
            quoteEnd = m_bytesBefore + m_pos;
            cellAtQuote = m_cell.size();
            break;
        case kSeparator: CommitDatum(aRow); break;
        default: // CR or LF: a run of them is one line end
            CommitDatum(aRow);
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
    if (m_mode == Writing) CloseRow();
}

void AdapterForCsv::WriteCell(const Value& aData) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString text = cellTextOf(aData);
    if (m_cellsInRow > 0) m_rowText.append(kSeparator);
    ++m_cellsInRow;
    if (text.isEmpty()) return;
    VM_STEP(110);
    if (!needsQuotes(text)) {
        cp1251::EncodeAppend(text, cp1251::Unmappable::QuestionMark, m_rowText);
        return;
    }
    QByteArray bytes = cp1251::Encode(text);
    m_rowText.append(kQuote);
    m_rowText.append(bytes.replace("\"", "\"\""));
    m_rowText.append(kQuote);
    VM_PROC_END("AdapterForCsv", "WriteCell")
}

void AdapterForCsv::WriteCellUtf8(std::string_view aUtf8) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_cellsInRow > 0) m_rowText.append(kSeparator);
    ++m_cellsInRow;
    if (aUtf8.empty()) return;
    VM_STEP(110);
    bool quote = false;
    for (const char c : aUtf8)
        if (kSpecials.unquoted[uchar(c)]) {
            quote = true;
            break;
        }
    if (!quote) {
        cp1251::EncodeUtf8Append(aUtf8, cp1251::Unmappable::QuestionMark, m_rowText);
        return;
    }
    m_quotedCell.clear();
    cp1251::EncodeUtf8Append(aUtf8, cp1251::Unmappable::QuestionMark, m_quotedCell);
    m_rowText.append(kQuote);
    m_rowText.append(m_quotedCell.replace("\"", "\"\""));
    m_rowText.append(kQuote);
    VM_PROC_END("AdapterForCsv", "WriteCell")
}

void AdapterForCsv::CloseRow() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!m_rowText.isEmpty() && m_mode == Writing) {
        m_outBuffer.append(m_rowText);
        m_outBuffer.append("\r\n", 2);
        if (m_outBuffer.size() >= kOutputChunk) FlushOutput();
    }
    m_rowText.clear();
    m_cellsInRow = 0;
    VM_PROC_END("AdapterForCsv", "CloseRow")
}

bool AdapterForCsv::FlushOutput() {
    if (m_outBuffer.isEmpty() || m_writeFailed) return !m_writeFailed;
    if (m_out->write(m_outBuffer) != m_outBuffer.size()) {
        m_writeFailed = true;
        mxGlobals::LastAdapterError() =
            withFileError(QStringLiteral("Ошибка при записи файла "), m_fileName, m_out->errorString());
    }
    m_outBuffer.clear();
    return !m_writeFailed;
}
