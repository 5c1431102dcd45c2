/*
 * Implements the buffer. m_reserve holds the characters and can be longer than the content; m_used
 * counts the characters that are content. Add grows the reserve through EnsureCapacity and then
 * copies into it. TrimLength and Delete only lower m_used or move characters inside the reserve.
 */
#include "export/string_accumulator.h"

#include "shared/program_error.h"

#include <cstring>
#include <limits>

namespace {
constexpr int32_t kFirstReserve = 1024;
constexpr int kOutOfMemory = 7;
}  // namespace

void StringAccumulator::EnsureCapacity(int64_t aNeeded) {
    int64_t capacity = m_reserve.size();
    if (aNeeded <= capacity) return;
    // A need beyond the int32 range is raised as error 7 before any growth.
    if (aNeeded > std::numeric_limits<int32_t>::max())
        mErrorHandling::Raise(kOutOfMemory, QStringLiteral("StringAccumulator"), QStringLiteral("Out of memory"));
    if (capacity == 0) capacity = kFirstReserve;
    while (capacity < aNeeded) capacity *= 2;
    // Doubling can pass the int32 limit even though the need does not, so the capacity is clamped
    // back.
    if (capacity > std::numeric_limits<int32_t>::max()) capacity = std::numeric_limits<int32_t>::max();
    m_reserve.resize(qsizetype(capacity));
}

void StringAccumulator::Add(QStringView aText) {
    if (aText.isEmpty()) return;
    VM_PROC_BEGIN
    EnsureCapacity(int64_t(m_used) + aText.size());
    std::memcpy(m_reserve.data() + m_used, aText.data(), size_t(aText.size()) * sizeof(QChar));
    m_used += int32_t(aText.size());
    VM_PROC_END("StringAccumulator", "Add")
}

void StringAccumulator::AddLine(QStringView aText) {
    Add(aText);
    Add(u"\r\n");
}

void StringAccumulator::Clear() {
    m_used = 0;
    m_reserve = QString();
}

void StringAccumulator::TrimLength(int32_t aNewLength) {
    if (aNewLength >= 0 && aNewLength < m_used) m_used = aNewLength;
}

void StringAccumulator::Delete(int32_t aStart, int32_t aCount) {
    if (m_used == 0 || aStart < 1 || aStart > m_used || aCount < 1) return;
    // Example: with 10 characters used, Delete(3, 4) removes positions 3 to 6. Here end is 6, four
    // characters move from index 6 to index 2, and 6 remain.
    const int64_t end = int64_t(aStart) - 1 + aCount;  // first position kept, 0-based
    if (end >= m_used) {
        m_used = aStart - 1;
        return;
    }
    QChar* data = m_reserve.data();
    std::memmove(data + aStart - 1, data + end, size_t(m_used - end) * sizeof(QChar));
    m_used -= aCount;
}
