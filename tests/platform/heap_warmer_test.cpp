#include "platform/heap_warmer.h"
#include "platform/memory_reuse.h"
#include "support/page_faults.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// How many pages of the block are not in memory.
long MissingPages(const void *block, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(page - 1);
    const std::size_t length = reinterpret_cast<std::uintptr_t>(block) + bytes - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void *>(start), length, resident.data()) != 0)
        return -1;
    return long(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); }));
}

// Whether the system answers the request the warmer faults pages in with (older kernels refuse
// it, and the warmer's thread then only waits).
bool SystemFaultsInAhead()
{
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void *probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool answered = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    return answered;
#else
    return false;
#endif
}

} // namespace

// A block that grows the heap, as the tables of a model new to the process do, is faulted in
// by the warmer's thread before the program writes it: the thread that fills it then takes no
// faults of its own. Checked in a new process of this program, where the heap is as young as
// at a start.
TEST(HeapWarmerTest, ABlockThatGrowsTheHeapIsInMemoryBeforeItIsWritten)
{
#ifdef LUMISCOPE_HEAP_REPLACED
    GTEST_SKIP() << "measures glibc's heap, which AddressSanitizer replaces in this build";
#endif
    if (!SystemFaultsInAhead())
        GTEST_SKIP() << "the system cannot fault pages in ahead of the program";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::KeepFreedMemoryForReuse();
            auto warmer = platform::HeapWarmer::Start();
            if (!warmer) {
                std::fprintf(stderr, "no warmer started\n");
                std::exit(2);
            }
            // A second one while the first runs is not needed.
            const bool second = platform::HeapWarmer::Start() != nullptr;
            constexpr std::size_t kBytes = std::size_t(64) << 20;
            char *block = static_cast<char *>(std::malloc(kBytes));
            // A generous limit: the thread maps 64 MB in well under a second.
            long missing = MissingPages(block, kBytes);
            for (int wait = 0; wait < 1000 && missing != 0; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                missing = MissingPages(block, kBytes);
            }
            const long before = testsupport::ThreadMinorFaults();
            for (std::size_t i = 0; i < kBytes; i += 4096)
                block[i] = 1;
            const long faults = testsupport::ThreadMinorFaults() - before;
            std::fprintf(stderr, "%ld pages missing, %ld faults to write the block\n", missing,
                         faults);
            warmer.reset();
            std::free(block);
            std::exit(!second && missing == 0 && faults < 64 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
