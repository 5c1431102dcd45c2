/*
 * Parses clipboard text into a grid of cells and writes cells back in the same form. Load cuts the
 * text, notes its last quote and measures the block once. ReadRow then walks lines from a cursor
 * (m_pos, m_linesRead) that Rewind resets, while FirstCell and Measure scan from position 0
 * without moving it. ScanCell is the single tokenizer every reader uses.
 */
#include "mainwindow/clipboard_processor_block.h"

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kQuote = u'"';

bool IsDelimiter(char16_t c) { return c == kTab || c == kCr || c == kLf; }

}  // namespace

void ClipboardBlock::Load(const QString& aText) {
    // Text behind the first NUL is dropped before measuring, so a NUL in the middle shortens the
    // block.
    const qsizetype nul = aText.indexOf(QChar(0));
    m_text = nul < 0 ? aText : aText.left(nul);
    m_loaded = true;
    // A quote at or after this position cannot open a quoted cell, since no closing quote could
    // follow it; with no quote at all it is -1 and every cell scans as plain text.
    m_lastQuote = m_text.lastIndexOf(QChar(kQuote));
    Measure();
    Rewind();
}

void ClipboardBlock::Clear() {
    m_text.clear();
    m_loaded = false;
    m_lastQuote = -1;
    m_rows = m_cols = 0;
    Rewind();
}

void ClipboardBlock::Rewind() {
    m_pos = 0;
    m_linesRead = 0;
}

ClipboardBlock::Delim ClipboardBlock::ScanCell(qsizetype aPos, Span& rSpan, qsizetype& rNext) const {
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    const qsizetype n = m_text.size();
    qsizetype d = -1;  // the delimiter's position (n: the end of the text)
    // A quoted cell ends at a lone quote followed by a delimiter or the end; anything else
    // (no closing quote, text behind it) makes the cell plain text as it stands.
    if (aPos < m_lastQuote && s[aPos] == kQuote) {
        qsizetype q = aPos + 1;
        for (;;) {
            q = m_text.indexOf(QChar(kQuote), q);
            if (q < 0) break;
            // A doubled quote is an escaped quote inside the cell, so the search skips both and
            // goes on.
            if (q + 1 < n && s[q + 1] == kQuote) {
                q += 2;
                continue;
            }
            // Example: for "a""b" followed by TAB and c, the quote after b is followed by TAB, so
            // the span is a""b and CellText gives a"b. A closing quote with other text behind it
            // leaves d at -1, and the cell is rescanned as plain text from the opening quote.
            if (q + 1 == n || IsDelimiter(s[q + 1])) {
                rSpan = {aPos + 1, q, true};
                d = q + 1;
            }
            break;
        }
    }
    if (d < 0) {
        d = aPos;
        while (d < n && !IsDelimiter(s[d])) ++d;
        rSpan = {aPos, d, false};
    }
    if (d >= n) {
        rNext = n;
        return Delim::End;
    }
    if (s[d] == kTab) {
        rNext = d + 1;
        return Delim::Tab;
    }
    rNext = d + 1;
    // CR LF counts as one line end, and a lone CR or a lone LF also ends a line.
    if (s[d] == kCr && rNext < n && s[rNext] == kLf) ++rNext;
    return Delim::LineEnd;
}

QString ClipboardBlock::CellText(const Span& aSpan) const {
    QString t = m_text.mid(aSpan.begin, aSpan.end - aSpan.begin);
    if (aSpan.quoted) t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t;
}

void ClipboardBlock::Measure() {
    m_rows = 0;
    // Columns come only from the first line's TABs. Example: a TAB b CR LF c CR LF gives 2 rows
    // and 2 columns, and the final CR LF adds no row. Empty text gives 1 row and 1 column.
    m_cols = 1;
    qsizetype pos = 0;
    Span span;
    for (;;) {
        qsizetype next = 0;
        const Delim d = ScanCell(pos, span, next);
        pos = next;
        if (d == Delim::Tab) {
            if (m_rows == 0) ++m_cols;
            continue;
        }
        ++m_rows;
        // A line end that closes the text closes the last line; it opens none.
        if (d == Delim::End || pos >= m_text.size()) break;
    }
}

bool ClipboardBlock::Dimensions(int32_t& rRows, int32_t& rCols) const {
    rRows = rCols = 0;
    if (!m_loaded) return false;
    rRows = m_rows;
    rCols = m_cols;
    return true;
}

bool ClipboardBlock::ReadRow(std::vector<QString>& rCells, int32_t& rCount, int32_t aColLimit) {
    if (!m_loaded || m_linesRead >= m_rows) return false;
    int32_t n = m_cols;
    if (aColLimit > 0 && aColLimit < n) n = aColLimit;
    if (rCells.size() < size_t(n)) rCells.resize(size_t(n));
    rCount = n;
    int32_t k = 0;
    Span span;
    for (;;) {
        qsizetype next = 0;
        const Delim d = ScanCell(m_pos, span, next);
        // Cells past n are scanned but dropped, so the cursor still ends behind the whole line.
        if (k < n) rCells[size_t(k)] = CellText(span);
        ++k;
        m_pos = next;
        if (d != Delim::Tab) break;
    }
    for (; k < n; ++k) rCells[size_t(k)].clear();
    ++m_linesRead;
    return true;
}

bool ClipboardBlock::ReadFirstColumn(std::vector<QString>& rCells, int32_t& rCount, int32_t aRowLimit) {
    // Rewinds first and leaves the cursor behind the n lines it read.
    Rewind();
    if (!m_loaded) return false;
    int32_t n = m_rows;
    if (aRowLimit > 0 && aRowLimit < n) n = aRowLimit;
    if (rCells.size() < size_t(n)) rCells.resize(size_t(n));
    rCount = n;
    std::vector<QString> line;
    int32_t one = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (ReadRow(line, one, 1))
            rCells[size_t(k)] = line[0];
        else
            rCells[size_t(k)].clear();
    }
    return true;
}

QString ClipboardBlock::FirstCell() const {
    if (!m_loaded) return QString();
    Span span;
    qsizetype next = 0;
    ScanCell(0, span, next);
    return CellText(span);
}

qsizetype ClipboardBlock::CellLength(const QString& aCell) {
    const bool quote = aCell.startsWith(QChar(kQuote)) || aCell.contains(QChar(kTab)) || aCell.contains(QChar(kCr)) ||
                       aCell.contains(QChar(kLf));
    // Example: the two-character cell "x travels as """x", which is 2 + 2 + 1 = 5 characters.
    return quote ? aCell.size() + 2 + aCell.count(QChar(kQuote)) : aCell.size();
}

void ClipboardBlock::AppendCell(QString& rOut, const QString& aCell) {
    // A cell that needs quotes always grows by at least the two enclosing quotes, so equal length
    // means it can be appended as it stands.
    if (CellLength(aCell) == aCell.size()) {
        rOut += aCell;
        return;
    }
    rOut += QChar(kQuote);
    for (QChar c : aCell) {
        if (c == QChar(kQuote)) rOut += c;
        rOut += c;
    }
    rOut += QChar(kQuote);
}
