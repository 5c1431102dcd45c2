#include "data/dicts/dicts_recordset.h"

#include <algorithm>

namespace mxDicts {

namespace {
bool hasLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}
} // namespace

void DictRecordset::append(Row row) {
    const int index = int(m_rows.size());
    if (!m_byCode.contains(row.code)) m_byCode.insert(row.code, index);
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
    return m_byFoldedCode.value(aCode.toCaseFolded(), -1);
}

} // namespace mxDicts
