#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstring>
#include <memory>

// AddressSanitizer replaces glibc's heap with its own, which the heap settings do not reach.
#if defined(__SANITIZE_ADDRESS__)
#define LUMISCOPE_HEAP_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMISCOPE_HEAP_REPLACED 1
#endif
#endif

namespace testsupport {

// The minor page faults the calling thread has taken so far.
inline long ThreadMinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults the calling thread takes while a block of the given size is allocated and
// written through.
inline long FaultsToFill(std::size_t bytes)
{
    const long before = ThreadMinorFaults();
    auto block = std::make_unique_for_overwrite<char[]>(bytes);
    std::memset(block.get(), 1, bytes);
    const long faults = ThreadMinorFaults() - before;
    // Read back so that the writes are not dropped.
    EXPECT_EQ(block[bytes - 1], 1);
    return faults;
}

} // namespace testsupport
