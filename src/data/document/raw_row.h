#pragma once
// One detached row of the document: 96 texts, filled cell by cell by the file readers.
#include <QString>

#include <array>

// The error a column number outside the row raises.
[[noreturn]] void RaiseSubscriptOutOfRange();

class RawRow {
public:
    static constexpr int kColsCount = 96;

    // Column 1..96; other columns raise the subscript-out-of-range error.
    const QString& Cell(int colNum) const;
    void SetCell(int colNum, const QString& value);
    // Fills cell CurrColNum (while it is within 1..96) and moves on; later cells are dropped.
    void PushCell(const QString& value);
    // Empties all cells; CurrColNum stays.
    void Clear();
    // True when every cell is the empty text (a blank is not empty).
    bool IsRowEmpty() const;

    int CurrColNum = 0;

private:
    std::array<QString, kColsCount> m_cells;
};
