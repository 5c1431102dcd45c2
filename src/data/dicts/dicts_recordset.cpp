/*
 * Builds the lookup maps of DictRecordset as rows are appended: an exact hash by code, a
 * case-folded hash for codes with letters, and a length-and-value key for codes made only of
 * digits. Seek and SeekDigits answer from these maps with a row index.
 */
#include "data/dicts/dicts_recordset.h"

#include <algorithm>

namespace mxDicts {

namespace {
bool hasLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

constexpr size_t kMaxDigits = 17;  // 10^17 leaves the length room in 64 bits

// Length and value of a code of digits; false for anything else.
template <class Text, class CharOf>
bool digitsKey(const Text& code, CharOf charOf, uint64_t& rKey) {
    const size_t n = size_t(code.size());
    if (n == 0 || n > kMaxDigits) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i) {
        const int c = charOf(code, i);
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    // The length sits from bit 57 up, so codes that differ only by leading zeros stay apart: "007"
    // gives (3 << 57) | 7, while "7" gives (1 << 57) | 7.
    rKey = (uint64_t(n) << 57) | value;
    return true;
}
} // namespace

void DictRecordset::append(Row row) {
    const int index = int(m_rows.size());
    // The first row of a code keeps its entry in each map; emplace also leaves an existing digits
    // key in place.
    if (!m_byCode.contains(row.code)) m_byCode.insert(row.code, index);
    uint64_t key = 0;
    if (digitsKey(row.code, [](const QString& s, size_t i) { return int(s.at(qsizetype(i)).unicode()); }, key))
        m_byDigits.emplace(key, index);
    if (hasLetter(row.code)) {
        const QString folded = row.code.toCaseFolded();
        if (!m_byFoldedCode.contains(folded)) m_byFoldedCode.insert(folded, index);
    }
    m_rows.push_back(std::move(row));
}

int DictRecordset::Seek(const QString& aCode) const {
    const auto exact = m_byCode.constFind(aCode);
    if (exact != m_byCode.cend()) return exact.value();
    // Most codes are digits: only a code with letters can match in another case.
    if (m_byFoldedCode.isEmpty() || !hasLetter(aCode)) return -1;
    // Folding both the stored code and the sought code lets ab1 find a row stored as AB1.
    return m_byFoldedCode.value(aCode.toCaseFolded(), -1);
}

int DictRecordset::SeekDigits(std::string_view aDigits) const {
    uint64_t key = 0;
    // Each byte is read unsigned, so a byte above 127 fails the digit test instead of turning
    // negative.
    if (!digitsKey(aDigits, [](std::string_view s, size_t i) { return int(static_cast<unsigned char>(s[i])); }, key))
        return -1;
    const auto it = m_byDigits.find(key);
    return it == m_byDigits.end() ? -1 : it->second;
}

} // namespace mxDicts
