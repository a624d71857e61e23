// Passes in slices and the background work that steps aside for them.
#include "results/result_set_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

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

// The kept worker threads serve one pass at a time: passes started meanwhile on other threads,
// or from within a slice, run on threads of their own. Every slice of every pass runs exactly
// once, slice 0 on the thread that started the pass, and the pass returns only when all are done.
TEST(SlicedPassTest, PassesSideBySideAndWithinSlicesRunEverySliceOnce)
{
    constexpr int kCallers = 4;
    constexpr int kPasses = 200;
    constexpr int kSlices = 6;
    std::atomic<int> wrong {0};
    auto pass = [&](int slices) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(slices));
        const std::thread::id caller = std::this_thread::get_id();
        resultset::ForEachSlice(
            static_cast<std::size_t>(slices) * 10, slices,
            [&](int slice, std::size_t begin, std::size_t end) {
                ++runs[static_cast<std::size_t>(slice)];
                if (end - begin != 10 || (slice == 0 && std::this_thread::get_id() != caller))
                    ++wrong;
                // A pass within the slice.
                if (slice == 1) {
                    std::atomic<int> inner {0};
                    resultset::ForEachSlice(3, 3, [&](int, std::size_t, std::size_t) { ++inner; });
                    wrong += inner != 3;
                }
            });
        for (const std::atomic<int> &count : runs)
            wrong += count != 1;
    };
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int p = 0; p < kPasses; ++p)
                pass(2 + (p + c) % (kSlices - 1));
        });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(resultset::SlicedPassRunning());

    // A failing slice on the kept workers fails the pass and leaves them ready for the next.
    EXPECT_THROW(resultset::ForEachSlice(6, 6,
                                         [](int slice, std::size_t, std::size_t) {
                                             if (slice == 4)
                                                 throw std::runtime_error("slice");
                                         }),
                 std::runtime_error);
    std::atomic<int> after {0};
    resultset::ForEachSlice(6, 6, [&](int, std::size_t, std::size_t) { ++after; });
    EXPECT_EQ(after, 6);
}
