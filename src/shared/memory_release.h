#pragma once
// Giving freed memory back to the system. The allocator keeps what a large operation freed for
// later use, so the process would stay as large as the operation made it; after a check or an
// export of a large table the program hands it back.
namespace mxMemory {

void ReturnFreeMemory();

}  // namespace mxMemory
