#pragma once
// A block of table cells as clipboard text: cells separated by TAB, lines ended by CR LF, LF or CR.
// A cell that holds a TAB, CR or LF or starts with a double quote travels inside double quotes,
// its quotes doubled, as spreadsheets write it. One line end after the last line adds no row.
#include <QString>

#include <cstdint>
#include <vector>

class ClipboardBlock {
public:
    // The text as the clipboard gave it; a NUL ends it.
    void Load(const QString& aText);
    void Clear();
    bool IsLoaded() const { return m_loaded; }

    // Rows and columns (of the first line); false when nothing is loaded. Empty text is one cell.
    bool Dimensions(int32_t& rRows, int32_t& rCols) const;

    // Line readers, from the start after Rewind. A row gives exactly n cells: the block's columns,
    // cut to aColLimit when that is positive and smaller; short lines are padded with empty cells.
    // False once every line of the block has been read.
    void Rewind();
    bool ReadRow(std::vector<QString>& rCells, int32_t& rCount, int32_t aColLimit);
    // The first cell of each line, from the start: n = the block's rows, cut to aRowLimit.
    bool ReadFirstColumn(std::vector<QString>& rCells, int32_t& rCount, int32_t aRowLimit);
    // The first cell, unquoted, without the line end behind it.
    QString FirstCell() const;

    // Writing: the cell as it travels in a block, appended to rOut.
    static void AppendCell(QString& rOut, const QString& aCell);
    static qsizetype CellLength(const QString& aCell);

private:
    enum class Delim { Tab, LineEnd, End };
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool quoted = false;
    };
    // The cell starting at aPos and what ended it; rNext is the position behind the delimiter.
    Delim ScanCell(qsizetype aPos, Span& rSpan, qsizetype& rNext) const;
    QString CellText(const Span& aSpan) const;
    void Measure();

    QString m_text;
    bool m_loaded = false;
    qsizetype m_lastQuote = -1;  // no quoted cell can start at or after it
    int32_t m_rows = 0;
    int32_t m_cols = 0;
    qsizetype m_pos = 0;
    int32_t m_linesRead = 0;
};
