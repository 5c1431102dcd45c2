#include "shared/block_store.h"

namespace {

// Small enough that a short store wastes little of it (untouched pages take no memory), large enough
// that a store of 100 MB makes a hundred allocations.
constexpr size_t kBlockBytes = size_t(1) << 20;

}  // namespace

char* BlockStore::Room(size_t aBytes) {
    if (aBytes > m_left) {
        // A long piece gets a block of its own, so that the current block's rest is not given up.
        if (aBytes > kBlockBytes / 8) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(aBytes));
            return m_blocks.back().get();
        }
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        m_free = m_blocks.back().get();
        m_left = kBlockBytes;
    }
    char* at = m_free;
    m_free += aBytes;
    m_left -= aBytes;
    return at;
}
