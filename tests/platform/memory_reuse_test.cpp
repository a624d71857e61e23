#include "platform/memory_reuse.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstring>
#include <memory>

// AddressSanitizer replaces glibc's heap with its own, which the setting does not reach.
#if defined(__SANITIZE_ADDRESS__)
#define LUMISCOPE_HEAP_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISCOPE_HEAP_REPLACED 1
#endif
#endif

namespace {

long MinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults taken while a block of the given size is allocated and written through.
long FaultsToFill(std::size_t bytes)
{
    const long before = MinorFaults();
    auto block = std::make_unique_for_overwrite<char[]>(bytes);
    std::memset(block.get(), 1, bytes);
    const long faults = MinorFaults() - before;
    // Read back so that the writes are not dropped.
    EXPECT_EQ(block[bytes - 1], 1);
    return faults;
}

} // namespace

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
