// Runs the result set's per-element and per-node passes over consecutive slices of their range
// side by side. Each slice is a fixed part of the range and the callers keep per-slice outputs
// that they join in slice order, so results do not depend on how many threads ran.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace resultset {

// The idle cores SliceCount counts on instead of measuring them; 0 (the default) measures.
// Tests set it, so that their passes run in slices however busy the machine is.
inline std::atomic<int> g_assumedIdleCores {0};
inline void AssumeIdleCores(int cores)
{
    g_assumedIdleCores = std::max(cores, 0);
}

// The machine's cores, asked once.
inline int Cores()
{
    static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

// The cores that other work leaves idle on a machine of cores cores at the load average load
// (negative when it cannot be read, and then all of them): at least one.
inline int IdleCoresAt(int cores, double load)
{
    if (load < 0)
        return cores;
    return load < cores ? cores - static_cast<int>(load) : 1;
}

// The cores a pass in slices spreads over at the load average load: the idle cores, but never
// fewer than half the cores (at most four), however busy the machine is. The scheduler shares the cores among
// the threads that want them, so a pass in one slice gets one thread's share of a busy machine
// and a pass in four slices about four: at a load of 10 on eight cores the four slices, each
// waiting for its core now and then, still end sooner than one slice alone.
inline int PassCoresAt(int cores, double load)
{
    return std::max(IdleCoresAt(cores, load), std::min(cores / 2, 4));
}

// The load average of the last minute; negative when it cannot be read.
inline double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 && load >= 0 ? load : -1;
}

// The idle cores now (the count AssumeIdleCores set, when it set one).
inline int IdleCores()
{
    const int assumed = g_assumedIdleCores.load();
    return assumed > 0 ? assumed : IdleCoresAt(Cores(), LoadAverage());
}

// The slices of count items, none smaller than minimumPerSlice, over at most cores threads and
// at most eight.
inline int SlicesOver(std::size_t count, std::size_t minimumPerSlice, int cores)
{
    const std::size_t bySize = minimumPerSlice > 0 ? count / minimumPerSlice : count;
    return static_cast<int>(std::clamp<std::size_t>(
        std::min<std::size_t>(bySize, static_cast<std::size_t>(std::max(cores, 1))), 1, 8));
}

// How many slices a pass over count items uses now (over the cores AssumeIdleCores set, when it
// set some).
inline int SliceCount(std::size_t count, std::size_t minimumPerSlice)
{
    const int assumed = g_assumedIdleCores.load();
    return SlicesOver(count, minimumPerSlice,
                      assumed > 0 ? assumed : PassCoresAt(Cores(), LoadAverage()));
}

// The most slices SliceCount gives for count items, however many cores are idle. A pass that
// keeps per-slice outputs for the next pass cuts them this way, so that they serve whatever
// cores are idle then (a slice of that pass takes a run of them).
inline int MostSliceCount(std::size_t count, std::size_t minimumPerSlice)
{
    return SlicesOver(count, minimumPerSlice, 8);
}

// The first item of slice `slice` of `slices` over count items.
inline std::size_t SliceBegin(std::size_t count, int slices, int slice)
{
    return count * static_cast<std::size_t>(slice) / static_cast<std::size_t>(slices);
}

// How many passes run in slices now. Background work (the stage files' conversion) steps aside
// while one runs, so that the pass's slices have the cores: the interface waits for its slowest
// slice, and a slice that shares a core with a converting thread is the slowest.
inline std::atomic<int> g_slicedPasses {0};

// Set on the threads of a pass in slices while they run it.
inline thread_local bool t_inSlicedPass = false;

inline bool SlicedPassRunning()
{
    return g_slicedPasses.load(std::memory_order_relaxed) > 0;
}

// Waits while a pass runs in slices, but no longer than limit in all (a pass that itself waited
// for the background work would otherwise wait for ever); background work calls this between
// its steps.
inline void YieldToSlicedPasses(std::chrono::milliseconds limit = std::chrono::milliseconds(250))
{
    if (t_inSlicedPass || !SlicedPassRunning())
        return;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (SlicedPassRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// Runs run(slice) for the slices 0..slices - 1 on the worker threads kept for the passes, slice 0
// on this thread (which takes others too while the workers wake), and returns when all are
// done. Returns false, having run nothing, while the workers run another pass (a pass in a
// slice, or one on another thread) or when they cannot be started. run must not throw.
bool RunOnSliceWorkers(int slices, const std::function<void(int)> &run);

// Calls work(slice, begin, end) for every slice, slice 0 on this thread and the others on the
// kept worker threads or, while those are busy, on threads of their own (on this thread too
// when a thread cannot be started), and returns when all are done. The first failure of a slice
// is thrown again here.
template<typename Work> void ForEachSlice(std::size_t count, int slices, Work &&work)
{
    slices = std::max(slices, 1);
    struct SlicedPass
    {
        bool counted = false;
        ~SlicedPass()
        {
            if (counted)
                --g_slicedPasses;
        }
    } pass;
    if (slices > 1) {
        ++g_slicedPasses;
        pass.counted = true;
    }
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(slices));
    auto run = [&](int slice) {
        const bool inPass = t_inSlicedPass;
        t_inSlicedPass = true;
        struct Restore
        {
            bool value;
            ~Restore() { t_inSlicedPass = value; }
        } restore {inPass};
        try {
            work(slice, SliceBegin(count, slices, slice), SliceBegin(count, slices, slice + 1));
        } catch (...) {
            failures[static_cast<std::size_t>(slice)] = std::current_exception();
        }
    };
    if (slices <= 1 || !RunOnSliceWorkers(slices, run)) {
        std::vector<std::thread> threads;
        threads.reserve(static_cast<std::size_t>(slices));
        std::vector<int> inline_slices;
        for (int slice = 1; slice < slices; ++slice) {
            try {
                threads.emplace_back(run, slice);
            } catch (const std::system_error &) {
                inline_slices.push_back(slice);
            }
        }
        run(0);
        for (int slice : inline_slices)
            run(slice);
        for (std::thread &thread : threads)
            thread.join();
    }
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Runs every task once on at most `threads` threads (this one among them), each thread taking
// the next task not yet taken, and returns when all are done. The first failure is thrown again
// here.
template<typename Task> void RunTasks(std::vector<Task> &tasks, int threads)
{
    const int count = static_cast<int>(tasks.size());
    threads = std::clamp(threads, 1, std::max(count, 1));
    std::atomic<int> next {0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    ForEachSlice(static_cast<std::size_t>(threads), threads, [&](int, std::size_t, std::size_t) {
        for (int task = next++; task < count; task = next++) {
            try {
                tasks[static_cast<std::size_t>(task)]();
            } catch (...) {
                failures[static_cast<std::size_t>(task)] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace resultset
