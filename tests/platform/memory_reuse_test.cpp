#include "platform/memory_reuse.h"
#include "support/page_faults.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

// The heap's stretch ("[heap]", perhaps in several pieces) and how many of its pages below the
// given address are not in memory.
struct HeapPages
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;

    static HeapPages Read()
    {
        HeapPages heap;
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            if (line.find("[heap]") == std::string::npos)
                continue;
            unsigned long from = 0;
            unsigned long to = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2)
                continue;
            if (!heap.start)
                heap.start = from;
            heap.end = to;
        }
        return heap;
    }

    long Missing(std::uintptr_t below) const
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t length = std::min(end, below) - start;
        std::vector<unsigned char> resident((length + page - 1) / page);
        if (mincore(reinterpret_cast<void *>(start), length, resident.data()) != 0)
            return -1;
        return long(std::count_if(resident.begin(), resident.end(),
                                  [](unsigned char r) { return !(r & 1); }));
    }
};

} // namespace

// The heap's first megabytes, which can never lie in huge pages, are mapped in one request up to
// the 2 MB boundary after the heap's end, rather than faulted in page by page as they are used.
// Checked in a new process of this program, where the heap is as young as at a start.
TEST(MemoryReuseTest, TheHeapsSmallPagesAreMappedAtOnce)
{
#ifdef LUMISCOPE_HEAP_REPLACED
    GTEST_SKIP() << "measures glibc's heap, which AddressSanitizer replaces in this build";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::KeepFreedMemoryForReuse();
            const HeapPages before = HeapPages::Read();
            constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
            const std::uintptr_t boundary = (before.end + kHugePage - 1) & ~(kHugePage - 1);
            const long missingBefore = before.Missing(boundary);
            platform::FillTheHeapsSmallPages();
            const HeapPages after = HeapPages::Read();
            const long missingAfter = after.Missing(boundary);
            std::fprintf(stderr, "heap %lu kB, %ld pages missing before, %ld after\n",
                         (unsigned long)((before.end - before.start) >> 10), missingBefore,
                         missingAfter);
            const bool whole = after.start == before.start && after.end >= boundary;
            std::exit(before.start < before.end && whole && missingAfter == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
