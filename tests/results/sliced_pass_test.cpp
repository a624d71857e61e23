// Passes in slices and the background work that steps aside for them.
#include "results/result_set_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

TEST(SlicedPassTest, BackgroundWorkStepsAsideOnlyWhileAPassRunsInSlices)
{
    using namespace std::chrono_literals;
    EXPECT_FALSE(resultset::SlicedPassRunning());

    // Every slice sees the pass; its own threads never wait for it (they would wait the whole
    // limit).
    std::atomic<int> seen {0}, waited {0};
    resultset::ForEachSlice(8, 3, [&](int, std::size_t, std::size_t) {
        seen += resultset::SlicedPassRunning();
        const auto start = std::chrono::steady_clock::now();
        resultset::YieldToSlicedPasses(10s);
        waited += std::chrono::steady_clock::now() - start > 5s;
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(waited, 0);
    EXPECT_FALSE(resultset::SlicedPassRunning());

    // A pass in one slice runs on this thread alone: nothing steps aside.
    resultset::ForEachSlice(
        8, 1, [&](int, std::size_t, std::size_t) { EXPECT_FALSE(resultset::SlicedPassRunning()); });

    // A slice that fails ends the pass all the same.
    EXPECT_THROW(resultset::ForEachSlice(8, 2,
                                         [](int slice, std::size_t, std::size_t) {
                                             if (slice == 1)
                                                 throw std::runtime_error("slice");
                                         }),
                 std::runtime_error);
    EXPECT_FALSE(resultset::SlicedPassRunning());
    // With no pass running, background work goes on at once.
    const auto start = std::chrono::steady_clock::now();
    resultset::YieldToSlicedPasses(10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}
