#include "refbooks/refbook_items.h"

#include "refbooks/heap_recordset.h"
#include "shared/program_error.h"

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("RefBookItems");

// Signs without letter case that names and addresses often hold: no-break space, guillemets, dashes,
// quotes, ellipsis, the numero sign.
bool Caseless(char16_t c) {
    return c == 0x00A0 || c == 0x00AB || c == 0x00BB || (c >= 0x2010 && c <= 0x2015) || (c >= 0x2018 && c <= 0x201F) ||
           c == 0x2026 || c == 0x2116;
}

// The upper case of a Latin or Cyrillic letter, the character itself for a sign without case; 0 for
// any other character.
char16_t UpperOfCommon(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    if (c >= 0x0430 && c <= 0x044F) return char16_t(c - 0x20);  // а..я
    if (c >= 0x0450 && c <= 0x045F) return char16_t(c - 0x50);  // ѐ..џ, ё among them
    if ((c >= 0x0400 && c <= 0x042F) || Caseless(c)) return c;
    return 0;
}

// QString::toUpper, done here for the Latin and Cyrillic letters the records are made of (a list of
// 100,000 records upper-cases every searched field when it opens); a text holding any other character
// goes to toUpper whole, so the result is always toUpper's. A text without lower-case letters (an
// INN) is shared, not copied.
QString Upper(const QString& aText) {
    const char16_t* in = reinterpret_cast<const char16_t*>(aText.constData());
    qsizetype i = 0;
    for (; i < aText.size(); ++i) {
        const char16_t up = UpperOfCommon(in[i]);
        if (up == 0) return aText.toUpper();
        if (up != in[i]) break;
    }
    if (i == aText.size()) return aText;
    QString upper(aText.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(upper.data());
    std::copy(in, in + i, out);
    for (; i < aText.size(); ++i) {
        const char16_t up = UpperOfCommon(in[i]);
        if (up == 0) return aText.toUpper();
        out[i] = up;
    }
    return upper;
}

}  // namespace

RefBookItems::RefBookItems(QList<int> aSearchedFields) : m_searched(std::move(aSearchedFields)) {}

QStringList RefBookItems::UpperOf(const QStringList& aTexts) const {
    QStringList upper;
    upper.reserve(m_searched.size());
    for (int field : m_searched) upper << Upper(aTexts.value(field));
    return upper;
}

void RefBookItems::Load(HeapRecordset& rs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_items.clear();
    m_items.reserve(size_t(std::max(0, int(rs.RecordCount()))));
    VM_STEP(110);
    rs.ReadAll([this](int64_t aRowid, QStringList&& rValues) {
        RefBookItem item;
        item.rowid = aRowid;
        item.upper = UpperOf(rValues);
        item.texts = std::move(rValues);
        m_items.push_back(std::move(item));
    });
    VM_STEP(120);
    SetFilter(QString());
    VM_PROC_END(kModule, QStringLiteral("Load"))
}

int RefBookItems::Append(int64_t aRowid, const QStringList& aTexts) {
    RefBookItem item;
    item.rowid = aRowid;
    item.texts = aTexts;
    item.upper = UpperOf(aTexts);
    m_items.push_back(std::move(item));
    m_shownCurrent = false;
    return Count() - 1;
}

void RefBookItems::Replace(int aItem, const QStringList& aTexts) {
    RefBookItem& item = m_items[size_t(aItem)];
    item.texts = aTexts;
    item.upper = UpperOf(aTexts);
    m_shownCurrent = false;
}

void RefBookItems::MarkDeleted(int aItem) {
    m_items[size_t(aItem)].deleted = true;
    m_shownCurrent = false;
}

// Typing one more character can only narrow the rows: only those shown are tested again.
void RefBookItems::SetFilter(const QString& aText) {
    m_filter = aText;
    const QString needle = aText.toUpper();
    if (!m_shownCurrent || m_shownNeedle.isEmpty() || !needle.startsWith(m_shownNeedle)) {
        Refresh();
        return;
    }
    std::vector<int> narrowed;
    narrowed.reserve(m_shown.size());
    for (int i : m_shown)
        if (Matches(m_items[size_t(i)], needle)) narrowed.push_back(i);
    m_shown = std::move(narrowed);
    m_shownNeedle = needle;
}

bool RefBookItems::Matches(const RefBookItem& aItem, const QString& aNeedle) const {
    for (const QString& text : aItem.upper)
        if (text.contains(aNeedle)) return true;
    return false;
}

void RefBookItems::Refresh() {
    const QString needle = m_filter.toUpper();
    m_shown.clear();
    for (int i = 0; i < Count(); ++i) {
        const RefBookItem& item = m_items[size_t(i)];
        if (!item.deleted && (needle.isEmpty() || Matches(item, needle))) m_shown.push_back(i);
    }
    m_shownNeedle = needle;
    m_shownCurrent = true;
}

int RefBookItems::ShownItem(int aRow) const {
    return aRow >= 0 && aRow < ShownCount() ? m_shown[size_t(aRow)] : -1;
}

int RefBookItems::RowOfItem(int aItem) const {
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), aItem);
    return it != m_shown.end() && *it == aItem ? int(it - m_shown.begin()) : -1;
}
