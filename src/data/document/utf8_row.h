#pragma once
// One row of the document as UTF-8 bytes: the form in which bulk paths (loads, saves, passes) carry
// rows between table files and the row store without a QString per cell. Cells are views into the
// row's own buffer, valid until the row is changed. Producers put well-formed UTF-8 in (the store
// binds the bytes as they are).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class RawRow;

class Utf8Row {
public:
    static constexpr int kColsCount = 96;

    // Empties every cell and sets CurrColNum to 1; the buffer keeps its capacity.
    void Clear();
    // Column 1..96; other columns raise the subscript-out-of-range error.
    std::string_view Cell(int colNum) const {
        if (colNum < 1 || colNum > kColsCount) SubscriptOutOfRange();
        const Span& s = m_cells[size_t(colNum - 1)];
        return std::string_view(m_bytes.data() + s.offset, s.length);
    }
    void SetCell(int colNum, std::string_view utf8) {
        if (colNum < 1 || colNum > kColsCount) SubscriptOutOfRange();
        // A cell set again leaves its old bytes behind; Clear gives the room back.
        m_cells[size_t(colNum - 1)] = Span{uint32_t(m_bytes.size()), uint32_t(utf8.size())};
        if (!utf8.empty()) m_bytes.append(utf8);
    }
    // Cells 1..aCount (those beyond 96 dropped) from aCells, the rest empty; CurrColNum is then
    // aCount + 1, as after Clear and a PushCell of each.
    void Assign(const std::string_view* aCells, int aCount);
    // Fills cell CurrColNum (while it is within 1..96) and moves on; later cells are dropped.
    void PushCell(std::string_view utf8) {
        if (CurrColNum < 1) SubscriptOutOfRange();
        if (CurrColNum <= kColsCount) SetCell(CurrColNum, utf8);
        ++CurrColNum;
    }
    // A cell built in place: append its bytes to the buffer OpenCell gives, then CloseCell makes
    // them cell CurrColNum (as PushCell does) and moves on. Once per cell of a load: inlined into
    // the reader whatever else its unit holds.
    [[gnu::always_inline]] std::string& OpenCell() {
        m_openAt = m_bytes.size();
        return m_bytes;
    }
    [[gnu::always_inline]] void CloseCell() {
        if (CurrColNum < 1) SubscriptOutOfRange();
        const size_t at = m_openAt == std::string::npos ? m_bytes.size() : m_openAt;
        m_openAt = std::string::npos;
        if (CurrColNum <= kColsCount)
            m_cells[size_t(CurrColNum - 1)] = Span{uint32_t(at), uint32_t(m_bytes.size() - at)};
        else
            m_bytes.resize(at);  // past the last column values are dropped
        ++CurrColNum;
    }
    // True when every cell is the empty text (a blank is not empty).
    bool IsRowEmpty() const;

    void ToRawRow(RawRow& rRow) const;
    void FromRawRow(const RawRow& aRow);

    int CurrColNum = 1;

private:
    [[noreturn]] static void SubscriptOutOfRange();
    struct Span {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    std::array<Span, kColsCount> m_cells{};
    std::string m_bytes;
    size_t m_openAt = std::string::npos;
};

// The first aUnits UTF-16 units of a UTF-8 text, as boxtext::Left takes them: no UTF-8 sequence is
// cut, and a character beyond U+FFFF (two units) that the cut would split is left out whole.
std::string_view Utf8LeftUnits(std::string_view aUtf8, int aUnits);
