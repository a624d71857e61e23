#include "framework/app/shared_heap.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace framework {

void ShareOneHeapAcrossThreads()
{
#if defined(__GLIBC__)
    // Small blocks still come from each thread's own cache without a lock; only larger ones
    // take the heap's lock, and the program's threads allocate those rarely (a buffer at the
    // start of a pass, not inside it).
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace framework
