#pragma once
// A growable text buffer: a reserve that grows by doubling from 1024 characters and is reused
// after every trim, so repeated appends copy into room that is already there.
#include <QString>
#include <QStringView>

#include <cstdint>

class StringAccumulator {
public:
    int32_t Length() const { return m_used; }
    int32_t Capacity() const { return int32_t(m_reserve.size()); }
    QString CurrentString() const { return m_reserve.left(m_used); }
    // The used part without a copy; valid until the next change.
    QStringView View() const { return QStringView(m_reserve).left(m_used); }

    void Add(QStringView aText);
    void AddLine(QStringView aText);
    // Used length 0 and the reserve released.
    void Clear();
    // Shortens the content to aNewLength when 0 <= aNewLength < Length(); keeps the reserve.
    void TrimLength(int32_t aNewLength);
    // Removes aCount characters from the 1-based position aStart; a range past the end cuts there.
    void Delete(int32_t aStart, int32_t aCount);

private:
    void EnsureCapacity(int64_t aNeeded);

    QString m_reserve;
    int32_t m_used = 0;
};
