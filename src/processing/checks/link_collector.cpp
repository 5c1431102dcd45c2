/*
 * Implements LinkCollector. AddRow is called once per row in order: it counts the row in m_rows
 * and compares the row's deal columns 2–35 and its participant columns against the first row seen
 * with the same number. ReadCells fills m_row with views of the current row, with coded cells
 * replaced by their digits. FindOrAdd finds the number in an open-addressing table, or else stores
 * the key and cells in m_store. DifferingCells walks a stored row against m_row. Differences
 * become DealFinding or PartFinding records in the public Deals and Parts vectors.
 */
#include "processing/checks/link_collector.h"

#include "data/document/participant_columns.h"
#include "processing/cell_view.h"
#include "processing/coded_cells.h"
#include "processing/data_processor.h"
#include "shared/utf8_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Column 1 holds the deal number itself, so the comparison starts at column 2.
constexpr int32_t kDealFirst = 2, kDealLast = 35;

// A cell's bytes and length folded into the running hash, eight bytes at a time.
uint64_t HashCell(uint64_t h, std::string_view v) {
    const char* p = v.data();
    const size_t n = v.size();
    // The length is mixed in first, so keys that differ only by trailing zero bytes in the
    // zero-padded tail still hash apart.
    h = (h ^ n) * 0x9e3779b97f4a7c15ULL;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
    }
    if (i < n) {
        uint64_t w = 0;
        // The 1 to 7 leftover bytes are copied into a zeroed word. For example, a 10-byte key
        // takes one full word and a 2-byte tail.
        std::memcpy(&w, p + i, n - i);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 29;
    }
    return h;
}

// The first slot of a hash in a table of aSize (a power of two) slots: its high bits, well mixed.
size_t SlotOf(uint64_t aHash, size_t aSize) {
    const uint64_t mixed = aHash * 0x9e3779b97f4a7c15ULL;
    // The mask acts as a modulo only because aSize is a power of two. For example, size 16 keeps
    // the low 4 bits of the upper half.
    return size_t(mixed >> 32) & (aSize - 1);
}

}  // namespace

LinkCollector::LinkCollector(int32_t aRows) {
    // Deals usually have a few rows each (the table grows when they have fewer); participants are
    // fewer (the form numbers them up to 9999).
    Reserve(m_deals, size_t(std::max(aRows, 0)) / 4);
    Reserve(m_parts, size_t(std::min(std::max(aRows, 0), 10000)));
}

void LinkCollector::Reserve(Numbers& rNumbers, size_t aCount) {
    // The table is the smallest power of two, at least 16, that holds aCount at half load. For
    // example, aCount 100 gives 256 slots.
    size_t size = 16;
    while (size < aCount * 2) size *= 2;
    // The table never shrinks, so a request that fits the present table returns at once.
    if (size <= rNumbers.table.size()) return;
    std::vector<Slot> table(size, Slot{0, 0});
    // Occupied slots are reinserted by linear probing. The entries vector is untouched, so the
    // entry indexes held in slots stay valid.
    for (const Slot& old : rNumbers.table) {
        if (old.entry == 0) continue;
        size_t at = SlotOf(old.keyHash, size);
        while (table[at].entry != 0) at = (at + 1) & (size - 1);
        table[at] = old;
    }
    rNumbers.table.swap(table);
}

void LinkCollector::ReadCells(DataProcessor& p, int32_t aFirst, int32_t aLast) {
    m_row.resize(size_t(aLast - aFirst + 1));
    m_codes.resize(m_row.size());
    for (int32_t c = aFirst; c <= aLast; ++c) {
        const size_t i = size_t(c - aFirst);
        m_row[i] = p.ValueUtf8(c);
        // A coded cell whose digits NumberText yields is compared by those digits. They are held
        // in m_codes[i] so that m_row[i] can view them. Other cells keep their raw text.
        if (codedCells::IsCoded(c) && codedCells::NumberText(m_row[i], m_codes[i])) m_row[i] = m_codes[i];
    }
}

const LinkCollector::First* LinkCollector::FindOrAdd(Numbers& aNumbers, std::string_view aNumber, int32_t aKind) {
    // Fast path: the same spelling as the previous lookup returns that entry without hashing. The
    // raw number is compared, so a spelling in different letter case takes the full lookup.
    if (aNumbers.last >= 0 && aNumber == aNumbers.lastNumber) return &aNumbers.entries[size_t(aNumbers.last)];
    // Numbers are keys without regard to letter case.
    m_key.clear();
    cellView::AppendUpperKey(aNumber, m_key);
    const uint64_t keyHash = HashCell(0, m_key);
    const size_t mask = aNumbers.table.size() - 1;
    size_t at = SlotOf(keyHash, aNumbers.table.size());
    // A free slot always ends the probe, because the growth below keeps the table at most half
    // full. That slot is where a new number is placed.
    for (; aNumbers.table[at].entry != 0; at = (at + 1) & mask) {
        const Slot& slot = aNumbers.table[at];
        // Equal hashes are confirmed by comparing the stored key, so a hash collision cannot merge
        // two numbers.
        if (slot.keyHash == keyHash && aNumbers.entries[slot.entry - 1].Key() == m_key) {
            aNumbers.lastNumber.assign(aNumber);
            aNumbers.last = int32_t(slot.entry - 1);
            return &aNumbers.entries[slot.entry - 1];
        }
    }
    // The first row of the number: its key and cells are kept.
    size_t bytes = m_key.size();
    // Each cell takes a 4-byte length plus its bytes. For example, key "12" with cells "a" and ""
    // needs 2 + 5 + 4 = 11 bytes.
    for (const std::string_view v : m_row) bytes += sizeof(uint32_t) + v.size();
    char* to = m_store.Room(bytes);
    std::memcpy(to, m_key.data(), m_key.size());
    to += m_key.size();
    // cells points just past the key, which is how First::Key finds the key by stepping back
    // keyLength bytes.
    aNumbers.entries.push_back(First{m_rows, aKind, uint32_t(m_key.size()), to});
    for (const std::string_view v : m_row) {
        const auto n = uint32_t(v.size());
        std::memcpy(to, &n, sizeof n);
        if (n > 0) std::memcpy(to + sizeof n, v.data(), n);  // an empty cell's view may have no data
        to += sizeof n + n;
    }
    // The entry is stored as index + 1, so that 0 keeps meaning a free slot.
    aNumbers.table[at] = Slot{keyHash, uint32_t(aNumbers.entries.size())};
    aNumbers.lastNumber.assign(aNumber);
    aNumbers.last = int32_t(aNumbers.entries.size() - 1);
    // Growth comes after the slot at has been written, since Reserve moves every slot.
    if (aNumbers.entries.size() * 2 > aNumbers.table.size()) Reserve(aNumbers, aNumbers.entries.size() * 2);
    // nullptr tells the caller the row was the first of its number, so there is nothing to
    // compare.
    return nullptr;
}

void LinkCollector::DifferingCells(const First& aFirst, std::vector<int32_t>& rIndexes, bool aFirstOnly) const {
    rIndexes.clear();
    // The stored cells are read in m_row's order and count, so the current ReadCells range must be
    // the one used when the first row was stored.
    const char* at = aFirst.cells;
    for (size_t i = 0; i < m_row.size(); ++i) {
        uint32_t n = 0;
        // Lengths sit at arbitrary byte offsets after the key and earlier cells, so they are
        // copied out rather than read in place.
        std::memcpy(&n, at, sizeof n);
        if (std::string_view(at + sizeof n, n) != m_row[i]) {
            rIndexes.push_back(int32_t(i));
            if (aFirstOnly) return;
        }
        at += sizeof n + n;
    }
}

void LinkCollector::AddRow(DataProcessor& p) {
    // m_rows is incremented first, so the recorded row numbers count from 1 in call order.
    ++m_rows;
    const std::string_view deal = p.ValueUtf8(1);
    if (!deal.empty()) {
        const std::string number(deal);  // the views of the cells below may reuse its room
        ReadCells(p, kDealFirst, kDealLast);
        // Kind 0 is passed because deal entries never have their kinds compared.
        if (const First* first = FindOrAdd(m_deals, number, 0)) {
            DifferingCells(*first, m_differing);
            if (!m_differing.empty()) {
                DealFinding f{m_rows, first->row, {}};
                // Indexes are turned back into column numbers. For example, index 0 is column 2.
                for (const int32_t i : m_differing) f.cols.push_back(i + kDealFirst);
                Deals.push_back(std::move(f));
            }
        }
    }
    const std::string_view partView = p.ValueUtf8(partCols::kNumber);
    if (partView.empty()) return;
    const std::string number(partView);
    // Any kind other than person, including none, is read as an organisation, as
    // CheckParticipantColumns also defaults to.
    const int32_t kind =
        p.RecognizePartPersonType() == partCols::kKindPerson ? partCols::kKindPerson : partCols::kKindOrganisation;
    if (kind == partCols::kKindPerson)
        ReadCells(p, partCols::kPersonFirst, partCols::kPersonLast);
    else
        ReadCells(p, partCols::kOrgFirst, partCols::kOrgLast);
    const First* found = FindOrAdd(m_parts, number, kind);
    if (!found) return;
    const First first = *found;
    // A kind mismatch is reported alone, since the two rows' cell ranges differ and cannot be
    // compared.
    if (first.kind != kind) {
        const QString shown = utf8::ToQString(number);
        Parts.push_back({m_rows, QStringLiteral("Тип участника сделки № %1 (юридическое/физическое лицо) не совпадает "
                                                "с типом участника сделки с тем же номером в строке %2.")
                                     .arg(shown, QString::number(first.row))});
        return;
    }
    // Only the first differing cell is sought, because the message names the participant rather
    // than any column.
    DifferingCells(first, m_differing, true);
    if (m_differing.empty()) return;
    const QString shown = utf8::ToQString(number);
    const QString section = kind == partCols::kKindPerson ? QStringLiteral("физическое лицо, раздел 3")
                                                          : QStringLiteral("юридическое лицо, раздел 2");
    Parts.push_back({m_rows, QStringLiteral("Сведения об участнике сделки № %1 (%2) не совпадают со сведениями "
                                            "об участнике с тем же номером в строке %3.")
                                 .arg(shown, section, QString::number(first.row))});
}
