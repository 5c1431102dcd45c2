#include "processing/row_key_map.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockSize = size_t(1) << 20;

uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

uint64_t Load64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

// The 128-bit mix of MurmurHash3 (x64): sixteen bytes a round.
RowKeyMap::Hash128 RowKeyMap::HashOf(std::string_view aKey) {
    constexpr uint64_t c1 = 0x87c37b91114253d5ULL, c2 = 0x4cf5ad432745937fULL;
    const auto* data = reinterpret_cast<const unsigned char*>(aKey.data());
    const size_t len = aKey.size();
    uint64_t h1 = 0x9e3779b97f4a7c15ULL, h2 = h1;
    size_t i = 0;
    for (; i + 16 <= len; i += 16) {
        uint64_t k1 = Load64(data + i), k2 = Load64(data + i + 8);
        k1 *= c1, k1 = Rotl(k1, 31), k1 *= c2, h1 ^= k1;
        h1 = Rotl(h1, 27), h1 += h2, h1 = h1 * 5 + 0x52dce729;
        k2 *= c2, k2 = Rotl(k2, 33), k2 *= c1, h2 ^= k2;
        h2 = Rotl(h2, 31), h2 += h1, h2 = h2 * 5 + 0x38495ab5;
    }
    uint64_t k1 = 0, k2 = 0;
    for (size_t t = len - i; t-- > 0;) {
        if (t >= 8)
            k2 = (k2 << 8) | data[i + t];
        else
            k1 = (k1 << 8) | data[i + t];
    }
    k2 *= c2, k2 = Rotl(k2, 33), k2 *= c1, h2 ^= k2;
    k1 *= c1, k1 = Rotl(k1, 31), k1 *= c2, h1 ^= k1;
    h1 ^= len, h2 ^= len;
    h1 += h2, h2 += h1;
    h1 = Mix(h1), h2 = Mix(h2);
    h1 += h2, h2 += h1;
    return {h1, h2};
}

const char* RowKeyMap::Store(std::string_view aKey) {
    if (m_blocks.empty() || m_blockSize - m_blockUsed < aKey.size()) {
        m_blockSize = std::max(kBlockSize, aKey.size());
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    if (!aKey.empty()) std::memcpy(at, aKey.data(), aKey.size());
    m_blockUsed += aKey.size();
    return at;
}

int32_t RowKeyMap::FindOrAdd(std::string_view aKey, int32_t aValue) {
    const auto [it, added] = m_map.try_emplace(HashOf(aKey), Entry{nullptr, 0, aValue, nullptr});
    Entry* e = &it->second;
    if (added) {
        e->key = Store(aKey);
        e->length = uint32_t(aKey.size());
        return -1;
    }
    for (;; e = e->next) {
        if (std::string_view(e->key, e->length) == aKey) return e->value;
        if (!e->next) break;
    }
    // Two keys of one hash: the new one waits behind the first.
    m_collided.push_back(std::make_unique<Entry>(Entry{Store(aKey), uint32_t(aKey.size()), aValue, nullptr}));
    e->next = m_collided.back().get();
    return -1;
}

void RowKeyMap::Clear() {
    std::unordered_map<Hash128, Entry, HashOfHash>().swap(m_map);
    m_collided.clear();
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
}
