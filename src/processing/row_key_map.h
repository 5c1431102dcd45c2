#pragma once
// Long row keys (many cells joined) looked up by their 128-bit keyed hash alone: the map holds
// each key's hash and value, never its text, so it takes 24 bytes a key (and the free room of an
// open table) however long the keys are.
//
// Why the hash alone may tell two keys equal: it is SipHash-2-4 with its 128-bit output, a
// pseudo-random function under a secret drawn afresh for every map. Two different keys then meet
// by chance with a probability of 2^-128 a pair (for a million keys about 10^-27 in all), and a
// file made on purpose cannot aim at it, since its maker knows neither the secret nor the outputs
// (for an unkeyed hash, whoever knows the function may search for two texts of one hash).
#include <cstdint>
#include <memory>
#include <string_view>

class RowKeyMap {
public:
    struct Hash128 {
        uint64_t lo = 0, hi = 0;
        bool operator==(const Hash128&) const = default;
    };
    // The 128 bits of the hash's key: k0 from bytes 0-7 and k1 from bytes 8-15, little-endian.
    struct Secret {
        uint64_t k0 = 0, k1 = 0;
    };

    // A map under a secret drawn from the system's random source.
    RowKeyMap();
    explicit RowKeyMap(Secret aSecret);
    ~RowKeyMap();
    RowKeyMap(const RowKeyMap&) = delete;
    RowKeyMap& operator=(const RowKeyMap&) = delete;

    // The value stored with aKey (aValue >= 0) when it is there; otherwise aKey is added with
    // aValue and -1 comes back.
    int32_t FindOrAdd(std::string_view aKey, int32_t aValue);
    // Room for aKeys keys without growing on the way (growing holds the old table and the new).
    void Reserve(size_t aKeys);
    // Keys held.
    size_t Count() const { return m_count; }
    // Lets go of every key and the memory they took.
    void Clear();

    // SipHash-2-4 of aKey with 128-bit output: lo from output bytes 0-7, hi from 8-15, little-endian.
    static Hash128 HashOf(std::string_view aKey, Secret aSecret);

private:
    struct Slot {
        uint64_t lo, hi;
        int32_t value;  // -1: free
    };
    bool HasRoomFor(size_t aKeys) const;
    // Twice the slots (the first 1,024), the keys moved over.
    void Grow();

    Secret m_secret;
    std::unique_ptr<Slot[]> m_slots;
    size_t m_mask = 0;  // slot count - 1 (a power of two), 0 before the first key
    size_t m_count = 0;
};
