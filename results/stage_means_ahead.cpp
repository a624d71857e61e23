#include "results/stage_means_ahead.h"

#include "mesh/mesh_records.h"
#include "results/cache_file_view.h"
#include "results/nodal_averager.h"
#include "results/result_set_parallel.h"
#include "results/result_set_records.h"
#include "results/stage_means_file.h"
#include "results/stage_result_source.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

using namespace resultrecords;

namespace stagemeans {

namespace {

std::atomic<int> g_windowShift {11};
std::atomic<int> g_liveWindows {32};
std::atomic<int> g_passes {4};

// The nodes of the element as the result set takes them from the element table (see
// CResultSet::FillElementNodes).
int NodesOf(const CMeshElement &element, int type)
{
    switch (type) {
    case MeshTriangle3:
        return 3;
    case MeshQuad4:
        return element.nodes[3] == -1 ? 3 : 4;
    case MeshTriangle6:
        return 6;
    case MeshQuad8:
        return element.nodes[6] == -1 ? 6 : 8;
    default:
        return 0;
    }
}

} // namespace

// What the worker and its thread share.
struct CAheadWorker::State
{
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool working = false;
    int loading = 0; // loads running
    int loadedFile = -1; // the stage file loaded last, left to its load
    int current = -1; // the file being worked out
    std::atomic<bool> giveUp {false}; // the file being worked out is given up
    std::vector<int> leftOut; // files the work left to a load
    std::uint64_t planStamp = 0; // the shape stamp of the plan worked out
    std::uint64_t shapeStamp = 0; // and of the checksum taken
    bool noWindows = false; // the mesh's windows need too many passes
    std::uint64_t shapes = 0;
    std::atomic<int> written {0};

    // False once the work is to stop or give its file up; waits while a load runs.
    bool MayGoOn()
    {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stop || loading == 0; });
            if (stop || giveUp.load(std::memory_order_relaxed))
                return false;
        }
        // Nor does it share the cores with a pass in slices.
        resultset::YieldToSlicedPasses();
        return true;
    }
    // Waits for the time or a stop; false on a stop.
    bool Sleep(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, time, [&] { return stop; });
        return !stop;
    }
};

namespace {

// The windows of the nodes and the passes that take them, worked out once from the table.
struct Windows
{
    int shift = 0;
    // Per window, the first and last element that uses its nodes (first > last: none).
    std::vector<std::array<int, 2>> range;
    // Per window, the pass that takes it (-1: none); per pass, its windows.
    std::vector<int> passOf;
    std::vector<std::vector<int>> passes;
    std::uint64_t shapes = 0;
};

enum class WindowsMade { kStopped, kTooManyPasses, kMade };

// The windows and the checksum of the elements' nodes.
WindowsMade MakeWindows(const AheadPlan &plan, CAheadWorker::State &state, Windows &windows)
{
    windows.shift = std::clamp(g_windowShift.load(), 1, 24);
    const int count = (plan.nodeCount + (1 << windows.shift) - 1) >> windows.shift;
    windows.range.assign(static_cast<std::size_t>(count), {INT_MAX, -1});
    std::uint64_t sum = 0x9e3779b97f4a7c15ULL;
    auto mix = [&sum](std::uint64_t value) {
        sum = (sum ^ value) * 0x100000001b3ULL;
        sum ^= sum >> 29;
    };
    for (int element = 0; element < plan.elementCount; ++element) {
        if (element % 65536 == 0 && !state.MayGoOn())
            return WindowsMade::kStopped;
        const CMeshElement &entry = plan.table[element];
        const int n = NodesOf(entry, plan.elementType);
        mix(static_cast<std::uint64_t>(n));
        for (int i = 0; i < n; ++i) {
            const int node = entry.nodes[static_cast<std::size_t>(i)];
            mix(static_cast<std::uint32_t>(node));
            if (static_cast<unsigned>(node) >= static_cast<unsigned>(plan.nodeCount))
                continue;
            std::array<int, 2> &range
                = windows.range[static_cast<std::size_t>(node >> windows.shift)];
            range[0] = std::min(range[0], element);
            range[1] = std::max(range[1], element);
        }
    }
    windows.shapes = sum | 1;

    // Each pass takes, in the order of their first elements, the windows that keep no more than
    // the allowed sums at any element: a window goes on a track whose last window ended before
    // it begins.
    std::vector<int> left;
    for (int w = 0; w < count; ++w) {
        if (windows.range[static_cast<std::size_t>(w)][0]
            <= windows.range[static_cast<std::size_t>(w)][1])
            left.push_back(w);
    }
    std::sort(left.begin(), left.end(), [&](int a, int b) {
        return windows.range[static_cast<std::size_t>(a)][0]
            < windows.range[static_cast<std::size_t>(b)][0];
    });
    windows.passOf.assign(static_cast<std::size_t>(count), -1);
    const auto tracks = static_cast<std::size_t>(std::max(g_liveWindows.load(), 1));
    while (!left.empty()) {
        if (static_cast<int>(windows.passes.size()) >= std::max(g_passes.load(), 1))
            return WindowsMade::kTooManyPasses;
        std::priority_queue<int, std::vector<int>, std::greater<>> ends;
        std::vector<int> taken, later;
        for (int w : left) {
            const std::array<int, 2> &range = windows.range[static_cast<std::size_t>(w)];
            if (ends.size() == tracks && ends.top() >= range[0]) {
                later.push_back(w);
                continue;
            }
            if (ends.size() == tracks)
                ends.pop();
            ends.push(range[1]);
            taken.push_back(w);
            windows.passOf[static_cast<std::size_t>(w)] = static_cast<int>(windows.passes.size());
        }
        windows.passes.push_back(std::move(taken));
        left = std::move(later);
    }
    return WindowsMade::kMade;
}

// One stage file's means worked out into its means file.
class CStageWork
{
public:
    CStageWork(const AheadPlan &plan, const Windows &windows, CAheadWorker::State &state, int stage)
        : m_plan(plan)
        , m_windows(windows)
        , m_state(state)
        , m_materialStage(std::max(stage - 1, 0))
    {
    }

    // False when given up, stopped or the records do not allow it (the writer is then left to
    // be abandoned).
    bool Run(const CCacheFileView &file, CByteCursor records, CPartWriter &writer,
             std::int64_t &yielded)
    {
        m_writer = &writer;
        m_slotOf.assign(m_windows.range.size(), -1);
        m_entries.resize(1 << 12);
        for (int pass = 0; pass < static_cast<int>(m_windows.passes.size()); ++pass) {
            if (!RunPass(pass, file, records))
                return false;
        }
        if (m_windows.passes.empty() && !RunPass(-1, file, records))
            return false;
        yielded = m_yielded;
        return true;
    }

private:
    // The averager of a window's nodes, made when its first sample comes.
    CNodalAverager &Activate(int window)
    {
        int &slot = m_slotOf[static_cast<std::size_t>(window)];
        if (slot >= 0)
            return *m_pool[static_cast<std::size_t>(slot)];
        if (m_free.empty()) {
            auto averager = std::make_unique<CNodalAverager>(m_plan.width);
            averager->Resize(1 << m_windows.shift);
            averager->Allocate();
            m_free.push_back(static_cast<int>(m_pool.size()));
            m_pool.push_back(std::move(averager));
        }
        slot = m_free.back();
        m_free.pop_back();
        return *m_pool[static_cast<std::size_t>(slot)];
    }

    // The window's means into the file; its averager goes back for another window.
    bool FinishWindow(int window)
    {
        int &slot = m_slotOf[static_cast<std::size_t>(window)];
        if (slot < 0)
            return true;
        CNodalAverager &averager = *m_pool[static_cast<std::size_t>(slot)];
        averager.Finish();
        const int first = window << m_windows.shift;
        const int count = std::min(1 << m_windows.shift, m_plan.nodeCount - first);
        const bool put = m_writer->PutNodes(first, count, averager.InlineKeys(),
                                            averager.InlineCounts(), averager.InlineValues());
        averager.ForEachOverflowSlot([&](int node, int key, int samples, const double *values) {
            m_writer->AddOverflowSlot(first + node, key, samples, values);
        });
        averager.Reset();
        m_free.push_back(slot);
        slot = -1;
        return put;
    }

    // The entries of the elements before `end` not yet put, those without a record of their own.
    bool PutEntriesUpTo(int end)
    {
        for (; m_nextEntry < end; ++m_nextEntry) {
            const CMeshElement &entry = m_plan.table[m_nextEntry];
            if (!AddEntry(m_nextEntry, {0, 0, entry.materials.Get(m_materialStage)}))
                return false;
        }
        return true;
    }
    bool AddEntry(int element, const ElementEntry &entry)
    {
        const auto piece = static_cast<int>(m_entries.size());
        m_entries[static_cast<std::size_t>(element % piece)] = entry;
        if (element % piece != piece - 1 && element != m_plan.elementCount - 1)
            return true;
        const int first = element / piece * piece;
        return m_writer->PutElements(first, element - first + 1, m_entries.data());
    }

    // A walk over the records: pass 0 puts every element's entry, and each pass adds the samples
    // of its windows' nodes (pass -1: a mesh without nodes in use, entries alone).
    bool RunPass(int pass, const CCacheFileView &file, CByteCursor records)
    {
        const bool first = pass <= 0;
        std::vector<int> byEnd
            = pass >= 0 ? m_windows.passes[static_cast<std::size_t>(pass)] : std::vector<int> {};
        const std::vector<std::array<int, 2>> &ranges = m_windows.range;
        std::sort(byEnd.begin(), byEnd.end(), [&](int a, int b) {
            return ranges[static_cast<std::size_t>(a)][1] < ranges[static_cast<std::size_t>(b)][1];
        });
        int low = first ? 0 : INT_MAX, high = first ? INT_MAX : -1;
        for (int w : byEnd) {
            low = std::min(low, ranges[static_cast<std::size_t>(w)][0]);
            high = std::max(high, ranges[static_cast<std::size_t>(w)][1]);
        }
        std::size_t finished = 0;
        int previous = -1, seen = 0;
        bool ok = true;
        const int shift = m_windows.shift;
        const int nodeCount = m_plan.nodeCount;
        const PlainStressConstants constants;
        ForEachElementRecord(
            records, m_plan.layout, false,
            [&](int number, int yield, int points, const PointBlock &block) {
                const int element = number - 1;
                if (element < 0 || element >= m_plan.elementCount)
                    return true;
                // Each element once, in order: a window ends where its last element passes.
                if (element <= previous || (++seen % 1024 == 0 && !m_state.MayGoOn()))
                    return ok = false;
                previous = element;
                if (element > high)
                    return false;
                while (finished < byEnd.size()
                       && ranges[static_cast<std::size_t>(byEnd[finished])][1] < element) {
                    if (!FinishWindow(byEnd[finished++]))
                        return ok = false;
                }
                const CMeshElement &entry = m_plan.table[element];
                const int material = entry.materials.Get(m_materialStage);
                if (first) {
                    if (!PutEntriesUpTo(element) || !AddEntry(element, {1, yield, material}))
                        return ok = false;
                    m_nextEntry = element + 1;
                    m_yielded += yield != 0;
                }
                if (element < low)
                    return true;
                const int samples = std::min(points, NodesOf(entry, m_plan.elementType));
                const double yielded = yield != 0 ? 1.0 : 0.0;
                const auto key = static_cast<std::int16_t>(material);
                for (int p = 0; p < samples; ++p) {
                    const int node = block.Node(p);
                    if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                        continue;
                    const int window = node >> shift;
                    const std::array<int, 2> &range = ranges[static_cast<std::size_t>(window)];
                    // A node sampled by an element that does not use it.
                    if (element < range[0] || element > range[1])
                        return ok = false;
                    if (m_windows.passOf[static_cast<std::size_t>(window)] != pass)
                        continue;
                    CNodalAverager &averager = Activate(window);
                    const int local = node - (window << shift);
                    if (!AddPlainStressPoint(averager.GetInlineSlots(), local, key, block.Record(p),
                                             yielded, constants))
                        AddStressSampleSlowly(averager, local, material, block, p, yielded);
                }
                return true;
            },
            &file);
        if (!ok)
            return false;
        for (; finished < byEnd.size(); ++finished) {
            if (!FinishWindow(byEnd[finished]))
                return false;
        }
        return !first || PutEntriesUpTo(m_plan.elementCount);
    }

    const AheadPlan &m_plan;
    const Windows &m_windows;
    CAheadWorker::State &m_state;
    const int m_materialStage;
    CPartWriter *m_writer = nullptr;
    std::vector<std::unique_ptr<CNodalAverager>> m_pool;
    std::vector<int> m_free;
    std::vector<int> m_slotOf; // per window, its averager in the pool (-1: none)
    std::vector<ElementEntry> m_entries; // the piece of entries being filled
    int m_nextEntry = 0;
    std::int64_t m_yielded = 0;
};

// The work's thread.
class CAheadRun
{
public:
    CAheadRun(std::shared_ptr<CAheadWorker::State> state, AheadPlan plan)
        : m_state(std::move(state))
        , m_plan(std::move(plan))
    {
    }

    void operator()()
    {
        // It gives way to every other thread, but is not starved for ever.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        // It starts once the stage files are converted, allocating nothing before: its memory
        // then comes from what the converting threads gave back, not from more.
        while (m_plan.source->ConversionsRunning()) {
            if (!m_state->Sleep(std::chrono::milliseconds(50)))
                return Ended();
        }
        for (const std::array<int, 2> &stage : m_plan.stages) {
            if (!WorkOut(stage[0], stage[1]))
                break;
        }
        Ended();
    }

private:
    void Ended()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->working = false;
        m_state->current = -1;
        m_state->changed.notify_all();
    }

    // False once the work is to stop.
    bool WorkOut(int stage, int fileNumber)
    {
        // The stage's stress file once it is converted.
        QString path;
        for (;;) {
            bool pending = false;
            path = m_plan.source->ConvertedStageFile(ResultFamily::Stress, fileNumber, pending);
            if (!path.isEmpty() || !pending)
                break;
            if (!m_state->Sleep(std::chrono::milliseconds(50)))
                return false;
        }
        if (path.isEmpty())
            return true;
        if (!m_windowsMade) {
            const WindowsMade made = MakeWindows(m_plan, *m_state, m_windows);
            if (made == WindowsMade::kStopped)
                return false;
            m_windowsMade = true;
            std::lock_guard lock(m_state->mutex);
            m_state->shapeStamp = m_plan.shapeStamp;
            m_state->shapes = m_windows.shapes;
            // A mesh whose windows need too many passes has no stage worked out.
            m_state->noWindows = made == WindowsMade::kTooManyPasses;
            if (m_state->noWindows)
                return false;
        }
        CCacheFileView file;
        Key key;
        if (!file.Open(path) || !file.GetIdentity(key.fileSize, key.fileModified))
            return true;
        key.shapes = m_windows.shapes;
        key.fileNumber = fileNumber;
        key.nodeCount = m_plan.nodeCount;
        key.elementCount = m_plan.elementCount;
        key.width = m_plan.width;
        key.layout = (m_plan.layout.quadratic ? 1 : 0) | (m_plan.layout.axisymmetric ? 2 : 0);
        const QString meansPath = PathFor(path);
        {
            CReader present;
            if (present.Open(meansPath, key))
                return true;
        }
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->stop)
                return false;
            // The stage loaded now is its load's to write.
            if (fileNumber == m_state->loadedFile) {
                m_state->leftOut.push_back(fileNumber);
                return true;
            }
            m_state->current = fileNumber;
            m_state->giveUp = false;
        }
        CByteCursor records;
        CPartWriter writer;
        std::int64_t yielded = 0;
        bool written = file.FindSection(cachesection::kStresses, records)
            && writer.Open(meansPath, key)
            && CStageWork(m_plan, m_windows, *m_state, stage).Run(file, records, writer, yielded);
        std::lock_guard lock(m_state->mutex);
        m_state->current = -1;
        if (written && !m_state->stop && !m_state->giveUp)
            written = writer.Finish(yielded);
        else
            writer.Abandon();
        if (written)
            ++m_state->written;
        else if (m_state->giveUp)
            m_state->leftOut.push_back(fileNumber);
        return !m_state->stop;
    }

    std::shared_ptr<CAheadWorker::State> m_state;
    AheadPlan m_plan;
    Windows m_windows;
    bool m_windowsMade = false;
};

} // namespace

CAheadWorker::CAheadWorker()
    : m_state(std::make_shared<State>())
{
}

CAheadWorker::~CAheadWorker()
{
    Stop();
}

void CAheadWorker::SetWindows(int shift, int liveWindows, int passes)
{
    g_windowShift = shift;
    g_liveWindows = liveWindows;
    g_passes = passes;
}

void CAheadWorker::Start(AheadPlan plan, int loadedFile)
{
    // The samples go to the stress averager's slots of five quantities.
    if (!plan.source || !plan.table || plan.stages.empty() || plan.width != 5
        || plan.shapeStamp == 0)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        const bool sameShapes = m_state->planStamp == plan.shapeStamp;
        if (m_state->working && sameShapes) {
            m_state->loadedFile = loadedFile;
            return;
        }
        if (!m_state->working && sameShapes
            && (m_state->noWindows
                || std::all_of(m_state->leftOut.begin(), m_state->leftOut.end(),
                               [&](int file) { return file == loadedFile; })))
            return;
    }
    Stop();
    auto state = std::make_shared<State>();
    state->working = true;
    state->loadedFile = loadedFile;
    state->planStamp = plan.shapeStamp;
    state->loading = m_state->loading;
    state->shapeStamp = m_state->shapeStamp;
    state->shapes = m_state->shapes;
    state->written = m_state->written.load();
    m_state = state;
    try {
        m_thread = std::thread(CAheadRun(state, std::move(plan)));
    } catch (const std::system_error &) {
        state->working = false;
    }
}

void CAheadWorker::LoadStarts(int fileNumber)
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->loading;
    m_state->loadedFile = fileNumber;
    if (m_state->current == fileNumber)
        m_state->giveUp = true;
}

void CAheadWorker::LoadEnds()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->loading = std::max(m_state->loading - 1, 0);
    }
    m_state->changed.notify_all();
}

void CAheadWorker::Stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_state->mutex);
    m_state->working = false;
}

bool CAheadWorker::IsWorking() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->working;
}

void CAheadWorker::Wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return !m_state->working; });
}

int CAheadWorker::GetWritten() const
{
    return m_state->written.load();
}

std::uint64_t CAheadWorker::GetShapes(std::uint64_t shapeStamp) const
{
    std::lock_guard lock(m_state->mutex);
    return shapeStamp != 0 && m_state->shapeStamp == shapeStamp ? m_state->shapes : 0;
}

} // namespace stagemeans
