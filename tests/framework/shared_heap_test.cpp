#include "framework/app/app.h"
#include "platform/memory_reuse.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

// AddressSanitizer replaces glibc's heap with its own, which the setting does not reach.
#if defined(__SANITIZE_ADDRESS__)
#define LUMISCOPE_HEAP_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISCOPE_HEAP_REPLACED 1
#endif
#endif

namespace {

long ThreadMinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults this thread takes while a block of the given size is allocated and written
// through.
long FaultsToFill(std::size_t bytes)
{
    const long before = ThreadMinorFaults();
    auto block = std::make_unique_for_overwrite<char[]>(bytes);
    std::memset(block.get(), 1, bytes);
    const long faults = ThreadMinorFaults() - before;
    EXPECT_EQ(block[bytes - 1], 1);
    return faults;
}

} // namespace

// In a program that links the application framework, as in the program itself: a buffer that the interface thread has freed serves a worker
// thread's request, instead of the worker faulting in fresh pages of a heap of its own that
// would stay resident beside the first (16 MB is 4,096 pages).
TEST(SharedHeapTest, AWorkerReusesABlockTheInterfaceThreadFreed)
{
#ifdef LUMISCOPE_HEAP_REPLACED
    GTEST_SKIP() << "measures glibc's heap, which AddressSanitizer replaces in this build";
#endif
    platform::KeepFreedMemoryForReuse();
    constexpr std::size_t kBytes = std::size_t(16) << 20;
    const long first = FaultsToFill(kBytes);
    long workerFaults = -1;
    std::thread worker([&] { workerFaults = FaultsToFill(kBytes); });
    worker.join();
    EXPECT_LT(workerFaults, 256) << "the first fill took " << first << " faults";
}
