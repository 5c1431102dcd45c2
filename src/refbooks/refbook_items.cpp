#include "refbooks/refbook_items.h"

#include "refbooks/heap_recordset.h"
#include "refbooks/searched_text.h"
#include "shared/packed_length.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

const QString kRefbookItemsModule = QStringLiteral("RefBookItems");

// Whether the text holds half of a surrogate pair, which its UTF-8 form cannot keep.
bool HasLoneSurrogate(const QString& aText) {
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (c.isHighSurrogate() && i + 1 < aText.size() && aText[i + 1].isLowSurrogate()) ++i;
        else if (c.isSurrogate()) return true;
    }
    return false;
}

// The pieces of aBytes that end at aEnds, in turn.
template <qsizetype N>
QVarLengthArray<std::string_view, N> Pieces(const std::string& aBytes, const QVarLengthArray<size_t, N>& aEnds) {
    QVarLengthArray<std::string_view, N> pieces;
    size_t from = 0;
    for (size_t to : aEnds) {
        pieces.push_back(std::string_view(aBytes).substr(from, to - from));
        from = to;
    }
    return pieces;
}

// Whether aText holds aNeedle (UTF-8, not empty). The needle's byte at aPivot is looked for first:
// after a Cyrillic lead byte, which most letters share, the byte that tells the letters apart.
bool Contains(std::string_view aText, std::string_view aNeedle, size_t aPivot) {
    if (aNeedle.size() > aText.size()) return false;
    const char* begin = aText.data();
    const char* lastPivot = begin + (aText.size() - aNeedle.size()) + aPivot;
    for (const char* from = begin + aPivot; from <= lastPivot;) {
        const auto* hit = static_cast<const char*>(std::memchr(from, aNeedle[aPivot], size_t(lastPivot - from + 1)));
        if (!hit) return false;
        if (std::memcmp(hit - aPivot, aNeedle.data(), aNeedle.size()) == 0) return true;
        from = hit + 1;
    }
    return false;
}

}  // namespace

// The order the fields are tried in does not change which items match.
RefBookItems::RefBookItems(QList<int> aSearchedFields) {
    for (int field : aSearchedFields) {
        if (field < 0) continue;
        if (size_t(field) >= m_isSearched.size()) m_isSearched.resize(size_t(field) + 1);
        m_isSearched[size_t(field)] = true;
    }
}

char* RefBookItems::Packed(int64_t aRowid, const std::string_view* aTexts, int aCount) {
    // The searched fields as kept go into one buffer first and are cut into views once it stops growing.
    m_scratch.clear();
    QVarLengthArray<size_t, 32> ends;
    for (int f = 0; f < aCount; ++f) {
        if (Searched(f)) searchedtext::Append(aTexts[f], m_scratch);
        ends.push_back(m_scratch.size());
    }
    const auto kept = Pieces(m_scratch, ends);
    QVarLengthArray<std::string_view, 32> fields;
    for (int f = 0; f < aCount; ++f) fields.push_back(Searched(f) ? kept[f] : aTexts[f]);
    std::string head;
    packedlength::Append(uint64_t(aRowid), head);
    char* item = m_packed.Add(head.size(), fields.data(), aCount);
    std::memcpy(item, head.data(), head.size());
    return item;
}

// Each text as the table stores it (a lone surrogate as U+FFFD), so the item holds what its record
// holds.
char* RefBookItems::Packed(int64_t aRowid, const QStringList& aTexts) {
    std::string bytes;
    QVarLengthArray<size_t, 32> ends;
    for (const QString& text : aTexts) {
        utf8::AppendUtf8(text, bytes);
        ends.push_back(bytes.size());
    }
    const auto texts = Pieces(bytes, ends);
    return Packed(aRowid, texts.data(), int(texts.size()));
}

void RefBookItems::Load(HeapRecordset& rs) {
    VM_PROC_BEGIN
    VM_STEP(100);
    m_items.clear();
    m_deleted.clear();
    m_packed = PackedRecords();
    VM_STEP(110);
    const int fields = rs.FieldCount();
    rs.ReadAll([this, fields](int64_t aRowid, const std::string_view* aTexts) {
        m_items.push_back(Packed(aRowid, aTexts, fields));
        m_deleted.push_back(false);
    });
    VM_STEP(120);
    SetFilter(QString());
    VM_PROC_END(kRefbookItemsModule, QStringLiteral("Load"))
}

int64_t RefBookItems::Rowid(int aItem) const {
    const char* at = m_items[size_t(aItem)];
    return int64_t(packedlength::Read(at));
}

const char* RefBookItems::RecordOf(const char* aItem) {
    const char* at = aItem;
    packedlength::Read(at);
    return at;
}

QString RefBookItems::TextOf(int aField, std::string_view aPacked) const {
    return Searched(aField) && !aPacked.empty() ? searchedtext::Text(aPacked) : utf8::ToQString(aPacked);
}

QString RefBookItems::Text(int aItem, int aField) const {
    return TextOf(aField, PackedRecords::Field(RecordOf(m_items[size_t(aItem)]), aField));
}

QStringList RefBookItems::Texts(int aItem) const {
    const char* record = RecordOf(m_items[size_t(aItem)]);
    const int count = PackedRecords::FieldCount(record);
    QStringList texts;
    texts.reserve(count);
    const char* at = PackedRecords::First(record);
    for (int f = 0; f < count; ++f) texts << TextOf(f, PackedRecords::Next(at));
    return texts;
}

int RefBookItems::Append(int64_t aRowid, const QStringList& aTexts) {
    m_items.push_back(Packed(aRowid, aTexts));
    m_deleted.push_back(false);
    m_shownCurrent = false;
    return Count() - 1;
}

// The old texts stay in their block, unused, until the list closes.
void RefBookItems::Replace(int aItem, const QStringList& aTexts) {
    m_items[size_t(aItem)] = Packed(Rowid(aItem), aTexts);
    m_shownCurrent = false;
}

void RefBookItems::MarkDeleted(int aItem) {
    m_deleted[size_t(aItem)] = true;
    m_shownCurrent = false;
}

RefBookItems::Needle RefBookItems::NeedleOf(const QString& aUpper) {
    Needle needle;
    needle.text = aUpper;
    needle.bytewise = !HasLoneSurrogate(aUpper);
    if (needle.bytewise) needle.utf8 = aUpper.toStdString();
    needle.pivot = needle.utf8.size() >= 2 && static_cast<unsigned char>(needle.utf8[0]) >= 0xC0 ? 1 : 0;
    return needle;
}

// Typing one more character can only narrow the rows: only those shown are tested again.
void RefBookItems::SetFilter(const QString& aText) {
    m_filter = aText;
    const QString upper = aText.toUpper();
    if (!m_shownCurrent || m_shownNeedle.isEmpty() || !upper.startsWith(m_shownNeedle)) {
        Refresh();
        return;
    }
    const Needle needle = NeedleOf(upper);
    std::vector<int> narrowed;
    narrowed.reserve(m_shown.size());
    for (int i : m_shown)
        if (Matches(m_items[size_t(i)], needle)) narrowed.push_back(i);
    m_shown = std::move(narrowed);
    m_shownNeedle = upper;
}

// Both sides valid UTF-8, a text holds the needle exactly when its bytes hold the needle's bytes; a
// needle holding half of a surrogate pair is looked for in the texts as strings.
bool RefBookItems::Matches(const char* aItem, const Needle& aNeedle) const {
    const char* record = RecordOf(aItem);
    const int count = std::min(PackedRecords::FieldCount(record), int(m_isSearched.size()));
    const char* at = PackedRecords::First(record);
    for (int f = 0; f < count; ++f) {
        const std::string_view kept = PackedRecords::Next(at);
        if (!m_isSearched[size_t(f)]) continue;
        const std::string_view upper = searchedtext::Upper(kept);
        if (aNeedle.bytewise ? Contains(upper, aNeedle.utf8, aNeedle.pivot)
                             : utf8::ToQString(upper).contains(aNeedle.text))
            return true;
    }
    return false;
}

void RefBookItems::Refresh() {
    const QString upper = m_filter.toUpper();
    const Needle needle = NeedleOf(upper);
    m_shown.clear();
    m_shown.reserve(m_items.size());
    for (int i = 0; i < Count(); ++i)
        if (!m_deleted[size_t(i)] && (upper.isEmpty() || Matches(m_items[size_t(i)], needle))) m_shown.push_back(i);
    m_shownNeedle = upper;
    m_shownCurrent = true;
}

int RefBookItems::ShownItem(int aRow) const {
    return aRow >= 0 && aRow < ShownCount() ? m_shown[size_t(aRow)] : -1;
}

int RefBookItems::RowOfItem(int aItem) const {
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), aItem);
    return it != m_shown.end() && *it == aItem ? int(it - m_shown.begin()) : -1;
}
