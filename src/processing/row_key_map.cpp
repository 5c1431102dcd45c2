/*
 * An open-addressing table holds 128-bit keyed SipHash values of row keys under the map's own
 * secret. FindOrAdd hashes a key, probes linearly from the slot its low word picks, and returns
 * the value of the slot with an equal hash or claims the first free slot. Grow doubles the slots
 * and reinserts the stored hashes, so no key text is ever needed again.
 */
#include "processing/row_key_map.h"

#include <QRandomGenerator>

#include <bit>
#include <cstring>

namespace {

constexpr size_t kFirstSlots = 1024;

// Only r of 13 to 32 is passed, so neither shift reaches 64.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Eight bytes as a little-endian number.
uint64_t Load64(const unsigned char* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    // Swapped on big-endian machines so a key hashes alike everywhere.
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

struct SipState {
    uint64_t v0, v1, v2, v3;

    void Round() {
        v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
        v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
    }
    void Absorb(uint64_t m) {
        v3 ^= m;
        Round();
        Round();
        v0 ^= m;
    }
    uint64_t Squeeze() {
        for (int i = 0; i < 4; ++i) Round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

}  // namespace

RowKeyMap::RowKeyMap() {
    QRandomGenerator* random = QRandomGenerator::system();
    m_secret = {random->generate64(), random->generate64()};
}

RowKeyMap::RowKeyMap(Secret aSecret) : m_secret(aSecret) {}

RowKeyMap::~RowKeyMap() = default;

RowKeyMap::Hash128 RowKeyMap::HashOf(std::string_view aKey, Secret aSecret) {
    SipState s{aSecret.k0 ^ 0x736f6d6570736575ULL, aSecret.k1 ^ 0x646f72616e646f6dULL ^ 0xee,
               aSecret.k0 ^ 0x6c7967656e657261ULL, aSecret.k1 ^ 0x7465646279746573ULL};
    const auto* data = reinterpret_cast<const unsigned char*>(aKey.data());
    const size_t len = aKey.size();
    size_t i = 0;
    for (; i + 8 <= len; i += 8) s.Absorb(Load64(data + i));
    // The last block carries the length's low byte on top and the 0 to 7 leftover bytes below; a
    // 10-byte key has one full block, then 10 << 56 with bytes 8 and 9.
    uint64_t last = uint64_t(len) << 56;
    for (size_t k = 0; i + k < len; ++k) last |= uint64_t(data[i + k]) << (8 * k);
    s.Absorb(last);
    s.v2 ^= 0xee;
    Hash128 h;
    h.lo = s.Squeeze();
    s.v1 ^= 0xdd;
    h.hi = s.Squeeze();
    return h;
}

// The table is at most three quarters full: probes stay short.
bool RowKeyMap::HasRoomFor(size_t aKeys) const { return aKeys * 4 <= (m_mask + 1) * 3; }

void RowKeyMap::Reserve(size_t aKeys) {
    while (!HasRoomFor(aKeys)) Grow();
}

int32_t RowKeyMap::FindOrAdd(std::string_view aKey, int32_t aValue) {
    // Growing first keeps a free slot, so the endless probe loop always ends.
    if (!HasRoomFor(m_count + 1)) Grow();
    const Hash128 h = HashOf(aKey, m_secret);
    for (size_t at = size_t(h.lo) & m_mask;; at = (at + 1) & m_mask) {
        Slot& s = m_slots[at];
        // A negative value marks a free slot, so a stored value below 0 would be lost.
        if (s.value < 0) {
            s = Slot{h.lo, h.hi, aValue};
            ++m_count;
            return -1;
        }
        // Both hash halves equal means the same key.
        if (s.lo == h.lo && s.hi == h.hi) return s.value;
    }
}

void RowKeyMap::Grow() {
    // A mask of 1023 gives 2048 new slots.
    const size_t size = m_mask ? (m_mask + 1) * 2 : kFirstSlots;
    std::unique_ptr<Slot[]> grown(new Slot[size]);
    for (size_t i = 0; i < size; ++i) grown[i].value = -1;
    const size_t mask = size - 1;
    if (m_mask)
        for (size_t i = 0; i <= m_mask; ++i) {
            const Slot& s = m_slots[i];
            if (s.value < 0) continue;
            size_t at = size_t(s.lo) & mask;
            while (grown[at].value >= 0) at = (at + 1) & mask;
            grown[at] = s;
        }
    m_slots = std::move(grown);
    m_mask = mask;
}

void RowKeyMap::Clear() {
    m_slots.reset();
    m_mask = 0;
    m_count = 0;
}
