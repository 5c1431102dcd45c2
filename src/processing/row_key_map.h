#pragma once
// Long row keys (many cells joined) looked up by a 128-bit hash; the keys themselves are kept once
// in large blocks, and an equal hash is confirmed against the stored key before it counts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RowKeyMap {
public:
    // The value stored with aKey when it is there; otherwise aKey is added with aValue and -1 comes back.
    int32_t FindOrAdd(std::string_view aKey, int32_t aValue);
    // Lets go of every key and the memory they took.
    void Clear();

    struct Hash128 {
        uint64_t lo = 0, hi = 0;
        bool operator==(const Hash128&) const = default;
    };
    static Hash128 HashOf(std::string_view aKey);

private:
    struct Entry {
        const char* key;
        uint32_t length;
        int32_t value;
        Entry* next;  // another key of the same hash (a true collision); almost always null
    };
    struct HashOfHash {
        size_t operator()(const Hash128& h) const { return size_t(h.lo); }
    };
    const char* Store(std::string_view aKey);

    std::unordered_map<Hash128, Entry, HashOfHash> m_map;
    std::vector<std::unique_ptr<Entry>> m_collided;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0, m_blockSize = 0;
};
