/*
 * Gives freed heap memory back to the system under glibc; elsewhere does nothing.
 */
#include "shared/memory_release.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mxMemory {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace mxMemory
