#pragma once
// Room for bytes in large blocks that never move what they hold, all of it given back at once: a
// store of many small records costs an allocation per block instead of one per record.
//
//   BlockStore store;
//   char* at = store.Room(n);   // n bytes, not zeroed, valid while store lives
#include <cstddef>
#include <memory>
#include <vector>

class BlockStore {
public:
    char* Room(size_t aBytes);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
};
