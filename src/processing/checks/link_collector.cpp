#include "processing/checks/link_collector.h"

#include "data/document/participant_columns.h"
#include "processing/cell_view.h"
#include "processing/data_processor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kDealFirst = 2, kDealLast = 35;

// A cell's bytes and length folded into the running hash, eight bytes at a time.
uint64_t HashCell(uint64_t h, std::string_view v) {
    const char* p = v.data();
    const size_t n = v.size();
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
        std::memcpy(&w, p + i, n - i);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

LinkCollector::LinkCollector(int32_t aRows) {
    // Deals have a row or more each; participants are fewer (the form numbers them up to 9999).
    m_deals.map.reserve(size_t(std::max(aRows, 0)));
    m_parts.map.reserve(size_t(std::min(std::max(aRows, 0), 10000)));
}

char* LinkCollector::Allocate(size_t aBytes) {
    constexpr size_t kBlock = 1 << 20;
    if (aBytes > m_storeLeft) {
        const size_t size = std::max(kBlock, aBytes);
        m_store.push_back(std::unique_ptr<char[]>(new char[size]));  // no need to zero what is written over
        m_storeAt = m_store.back().get();
        m_storeLeft = size;
    }
    char* at = m_storeAt;
    m_storeAt += aBytes;
    m_storeLeft -= aBytes;
    return at;
}

void LinkCollector::ReadCells(DataProcessor& p, int32_t aFirst, int32_t aLast) {
    m_row.clear();
    m_hash = 0;
    for (int32_t c = aFirst; c <= aLast; ++c) {
        const std::string_view v = p.ValueUtf8(c);
        m_row.push_back(v);
        m_hash = HashCell(m_hash, v);
    }
}

const LinkCollector::First* LinkCollector::FindOrAdd(Numbers& aNumbers, std::string_view aNumber, int32_t aKind) {
    if (aNumbers.last && aNumber == aNumbers.lastNumber) return aNumbers.last;
    // Numbers are keys without regard to letter case.
    m_key.clear();
    cellView::AppendUpperKey(aNumber, m_key);
    const auto [it, added] = aNumbers.map.try_emplace(m_key, First{m_rows, aKind, m_hash, nullptr});
    aNumbers.lastNumber.assign(aNumber);
    aNumbers.last = &it->second;
    if (!added) return aNumbers.last;
    size_t bytes = 0;
    for (const std::string_view v : m_row) bytes += sizeof(uint32_t) + v.size();
    char* at = Allocate(bytes);
    it->second.cells = at;
    for (const std::string_view v : m_row) {
        const auto n = uint32_t(v.size());
        std::memcpy(at, &n, sizeof n);
        if (n > 0) std::memcpy(at + sizeof n, v.data(), n);  // an empty cell's view may have no data
        at += sizeof n + n;
    }
    return nullptr;
}

void LinkCollector::DifferingCells(const First& aFirst, std::vector<int32_t>& rIndexes) const {
    rIndexes.clear();
    const char* at = aFirst.cells;
    for (size_t i = 0; i < m_row.size(); ++i) {
        uint32_t n = 0;
        std::memcpy(&n, at, sizeof n);
        if (std::string_view(at + sizeof n, n) != m_row[i]) rIndexes.push_back(int32_t(i));
        at += sizeof n + n;
    }
}

void LinkCollector::AddRow(DataProcessor& p) {
    ++m_rows;
    const std::string_view deal = p.ValueUtf8(1);
    if (!deal.empty()) {
        const std::string number(deal);  // the views of the cells below may reuse its room
        ReadCells(p, kDealFirst, kDealLast);
        if (const First* first = FindOrAdd(m_deals, number, 0)) {
            // Equal hashes are confirmed in full; unequal ones name the columns that differ.
            DifferingCells(*first, m_differing);
            if (!m_differing.empty()) {
                DealFinding f{m_rows, first->row, {}};
                for (const int32_t i : m_differing) f.cols.push_back(i + kDealFirst);
                Deals.push_back(std::move(f));
            }
        }
    }
    const std::string_view partView = p.ValueUtf8(partCols::kNumber);
    if (partView.empty()) return;
    const std::string number(partView);
    const int32_t kind =
        p.RecognizePartPersonType() == partCols::kKindPerson ? partCols::kKindPerson : partCols::kKindOrganisation;
    if (kind == partCols::kKindPerson)
        ReadCells(p, partCols::kPersonFirst, partCols::kPersonLast);
    else
        ReadCells(p, partCols::kOrgFirst, partCols::kOrgLast);
    const First* found = FindOrAdd(m_parts, number, kind);
    if (!found) return;
    const First first = *found;
    const QString shown = cellView::ToQString(number);
    if (first.kind != kind) {
        Parts.push_back({m_rows, QStringLiteral("Тип участника сделки № %1 (юридическое/физическое лицо) не совпадает "
                                                "с типом участника сделки с тем же номером в строке %2.")
                                     .arg(shown, QString::number(first.row))});
        return;
    }
    if (first.hash == m_hash) {
        DifferingCells(first, m_differing);
        if (m_differing.empty()) return;
    }
    const QString section = kind == partCols::kKindPerson ? QStringLiteral("физическое лицо, раздел 3")
                                                          : QStringLiteral("юридическое лицо, раздел 2");
    Parts.push_back({m_rows, QStringLiteral("Сведения об участнике сделки № %1 (%2) не совпадают со сведениями "
                                            "об участнике с тем же номером в строке %3.")
                                 .arg(shown, section, QString::number(first.row))});
}
