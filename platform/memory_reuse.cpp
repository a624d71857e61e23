#include "platform/memory_reuse.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // By default the C library maps every block above 32 MB on its own and unmaps it when it is
    // freed, and gives the free top of the heap back to the system: each open of a big model then
    // starts from fresh pages. With no separate mappings and no trimming, freed blocks are
    // reused. A request the heap cannot grow for is still mapped on its own.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

} // namespace platform
