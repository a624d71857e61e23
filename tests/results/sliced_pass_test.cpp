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

TEST(SlicedPassTest, SlicesFollowTheIdleCoresButKeepHalfTheCoresOnABusyMachine)
{
    struct Case
    {
        int cores;
        double load; // negative: the load average could not be read
        int idle;    // the cores other work leaves idle (the stage files' conversion counts on them)
        int pass;    // the cores a pass in slices spreads over
    };
    const Case cases[] = {
        {8, 0.3, 8, 8},  {8, 2.7, 6, 6},   {8, 5.0, 3, 4}, {8, 7.9, 1, 4},
        {8, 10.2, 1, 4}, {8, -1.0, 8, 8},  {16, 20, 1, 4}, {4, 9.0, 1, 2},
        {2, 3.0, 1, 1},  {1, 0.0, 1, 1},   {1, 5.0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cores << " cores at load " << c.load);
        EXPECT_EQ(resultset::IdleCoresAt(c.cores, c.load), c.idle);
        EXPECT_EQ(resultset::PassCoresAt(c.cores, c.load), c.pass);
    }

    // The slices never go below one, beyond eight or below the smallest slice's size.
    EXPECT_EQ(resultset::SlicesOver(1000000, 1000, 4), 4);
    EXPECT_EQ(resultset::SlicesOver(1000000, 1000, 16), 8);
    EXPECT_EQ(resultset::SlicesOver(2500, 1000, 8), 2);
    EXPECT_EQ(resultset::SlicesOver(999, 1000, 8), 1);
    EXPECT_EQ(resultset::SlicesOver(0, 0, 8), 1);
    EXPECT_EQ(resultset::SlicesOver(5, 0, 8), 5);

    // Told how many cores are idle, a pass takes that many and no floor.
    resultset::AssumeIdleCores(1);
    EXPECT_EQ(resultset::SliceCount(1000000, 1000), 1);
    EXPECT_EQ(resultset::IdleCores(), 1);
    resultset::AssumeIdleCores(3);
    EXPECT_EQ(resultset::SliceCount(1000000, 1000), 3);
    resultset::AssumeIdleCores(0);
}
