// The means files of a model's stages worked out ahead, in the background, from each stage's
// stress file once it is converted: the first load of a stage then reads its means file too,
// instead of every point record.
//
// The work holds no averager of the whole mesh. The nodes are taken in windows of consecutive
// numbers; a window's sums are kept only while the records pass the elements that use its nodes
// (the records come in element order), and its finished means go straight to their place in the
// file. The samples are added in the order a load adds them, with the same code, so the file holds
// the very doubles a load of the records gives. A mesh whose windows would keep too many sums at
// once is read in a few passes, each taking some of the windows; one that needs more passes, or
// records that break the order (an element twice or out of order, a node sampled by an element
// that does not use it), gets no file: its loads read the records.
#pragma once

#include "results/result_cache_converter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

struct CMeshElement;
class IStageResultSource;

namespace stagemeans {

// What the work reads, taken on the interface thread by the result set that starts it.
struct AheadPlan
{
    IStageResultSource *source = nullptr;
    // The mesh's element table (a mesh without joints: every stage takes its elements' nodes from
    // it), which nothing changes while the mesh holds result sets, and its element type.
    const CMeshElement *table = nullptr;
    int elementCount = 0;
    int elementType = 0;
    // The nodes the stress means are kept for, and how many quantities they hold.
    int nodeCount = 0;
    int width = 0;
    ResultRecordLayout layout;
    // The result set's stamp of the element table's shapes (see CResultSet::NoteFieldShapes).
    std::uint64_t shapeStamp = 0;
    // Each stage (from 1) with its stress file number, in the order to work them out.
    std::vector<std::array<int, 2>> stages;
};

// Works the means files of a plan's stages out on a thread of the lowest priority, waiting for
// each stage's conversion (without asking for it). A load of a stage file gives up the work on
// that file, which leaves no file, and the work waits while a load runs. Stop (or the end of
// the worker) stops it and waits for it, so that what the plan names need only outlive that.
class CAheadWorker
{
public:
    CAheadWorker();
    ~CAheadWorker();
    CAheadWorker(const CAheadWorker &) = delete;
    CAheadWorker &operator=(const CAheadWorker &) = delete;

    // Starts working the plan out, the stage file loaded now (loadedFile) left to its load.
    // While work on the same shape stamp runs, it is only told the loaded file; after such work
    // ended, nothing starts unless it left some other file out (loaded or given up then).
    void Start(AheadPlan plan, int loadedFile);
    // A load of the stage file starts: work on it is given up, and the work waits until
    // LoadEnds.
    void LoadStarts(int fileNumber);
    void LoadEnds();
    // Stops the work and waits for its thread.
    void Stop();
    // Whether the work is running (waiting for conversions or working a file out).
    bool IsWorking() const;
    // Waits until the work ends by itself (tests and benchmarks).
    void Wait();
    // Files written whole so far.
    int GetWritten() const;
    // The checksum of the elements' nodes (as CResultSet::ElementNodesChecksum gives it) that
    // the work took for the shape stamp; 0 when it has none for that stamp.
    std::uint64_t GetShapes(std::uint64_t shapeStamp) const;

    // The nodes of a window (1 << shift), the most windows whose sums are kept at once and the
    // most passes over a stage file (tests make them small).
    static void SetWindows(int shift, int liveWindows, int passes);

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace stagemeans
