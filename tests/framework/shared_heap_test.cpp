#include "framework/app/app.h"
#include "platform/memory_reuse.h"
#include "support/page_faults.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

using testsupport::FaultsToFill;

// In a program that links the application framework, as in the program itself: a buffer that
// the interface thread has freed serves a worker thread's request, instead of the worker
// faulting in fresh pages of a heap of its own that would stay resident beside the first
// (16 MB is 4,096 pages).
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
