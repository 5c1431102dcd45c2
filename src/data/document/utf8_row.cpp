/*
 * Keeps a row as one byte buffer plus a table of offset and length spans, one per column. Clear,
 * Assign and FromRawRow rebuild both together. Utf8LeftUnits counts UTF-16 units by reading UTF-8
 * lead bytes.
 */
#include "data/document/utf8_row.h"

#include "data/document/raw_row.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <QString>

#include <algorithm>
#include <cstring>


void Utf8Row::Clear() {
    m_cells.fill(Span{});
    m_bytes.clear();
    m_openAt = std::string::npos;
    CurrColNum = 1;
}

void Utf8Row::Assign(const std::string_view* aCells, int aCount) {
    const int n = std::clamp(aCount, 0, kColsCount);
    size_t total = 0;
    for (int i = 0; i < n; ++i) total += aCells[i].size();
    // Sized once from the total of all lengths, then each cell is copied at its running offset.
    // For example, "ab", "" and "c" give the spans {0,2}, {2,0} and {2,1} over "abc".
    m_bytes.resize(total);
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        const std::string_view v = aCells[i];
        m_cells[size_t(i)] = Span{uint32_t(at), uint32_t(v.size())};
        if (!v.empty()) std::memcpy(m_bytes.data() + at, v.data(), v.size());
        at += v.size();
    }
    // Cells past n point at the buffer's end with length zero, so their views stay inside the
    // buffer.
    for (int i = n; i < kColsCount; ++i) m_cells[size_t(i)] = Span{uint32_t(at), 0};
    m_openAt = std::string::npos;
    // Takes aCount rather than the clamped n: 100 cells leave CurrColNum at 101.
    CurrColNum = std::max(aCount, 0) + 1;
}

void Utf8Row::SubscriptOutOfRange() { RaiseSubscriptOutOfRange(); }

bool Utf8Row::IsRowEmpty() const {
    for (const Span& s : m_cells)
        if (s.length != 0) return false;
    return true;
}

void Utf8Row::ToRawRow(RawRow& rRow) const {
    for (int c = 1; c <= kColsCount; ++c) {
        const std::string_view v = Cell(c);
        rRow.SetCell(c, utf8::ToQString(v));
    }
}

void Utf8Row::FromRawRow(const RawRow& aRow) {
    Clear();
    for (int c = 1; c <= kColsCount; ++c) {
        const QString& v = aRow.Cell(c);
        if (v.isEmpty()) continue;
        // As the store would keep the text: the cells of both paths are the same bytes.
        m_cells[size_t(c - 1)].offset = uint32_t(m_bytes.size());
        utf8::AppendUtf8(v, m_bytes);
        m_cells[size_t(c - 1)].length = uint32_t(m_bytes.size() - m_cells[size_t(c - 1)].offset);
    }
}

std::string_view Utf8LeftUnits(std::string_view aUtf8, int aUnits) {
    // Every unit takes at least one byte: a text of no more bytes than units is whole.
    if (aUnits < 0) aUnits = 0;
    if (aUtf8.size() <= size_t(aUnits)) return aUtf8;
    const auto* p = reinterpret_cast<const unsigned char*>(aUtf8.data());
    const size_t n = aUtf8.size();
    size_t i = 0;
    int units = 0;
    while (i < n && units < aUnits) {
        const unsigned char b = p[i];
        // The lead byte alone sets the step: 0xF0 and above is a four-byte sequence, which counts
        // as two units.
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (len == 4) {
            // With aUnits 2, "a" followed by a four-byte character stops after "a": 1 + 2 > 2.
            if (units + 2 > aUnits) break;
            units += 2;
        } else {
            ++units;
        }
        i += len;
    }
    // The min keeps the cut inside the text when a lead byte claims more bytes than remain.
    return aUtf8.substr(0, std::min(i, n));
}
