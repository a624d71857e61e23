#include "platform/memory_reuse.h"
#include "support/page_faults.h"

#include <gtest/gtest.h>

#include <cstddef>

using testsupport::FaultsToFill;

// A table of a big model freed at close and needed again by the next open: the second fill
// reuses the pages of the first instead of faulting in fresh ones (64 MB is 16,384 pages).
TEST(MemoryReuseTest, ALargeBlockFreedIsReusedWithoutFreshPages)
{
#ifdef LUMISCOPE_HEAP_REPLACED
    GTEST_SKIP() << "measures glibc's heap, which AddressSanitizer replaces in this build";
#endif
    platform::KeepFreedMemoryForReuse();
    constexpr std::size_t kBytes = std::size_t(64) << 20;
    const long first = FaultsToFill(kBytes);
    const long second = FaultsToFill(kBytes);
    EXPECT_LT(second, 256) << "first fill " << first << " faults";
}
