// A stage's stresses averaged at the nodes, kept in a file beside the stage's stress cache file
// once a load has worked them out, so that a later load of the stage reads the finished means
// (about a third of the bytes of the point records, and no sums) instead of every point record.
//
// The file is the averager's state as the load left it (the inline slots, the slots beyond
// them) and, per element, the record the load found (its yield code) and the material it was
// averaged under: read back, the means are the very doubles the records give. It is a scratch
// file of this process: it holds its values in the machine's own byte order, and one that does
// not match what a load would average (another stress file or version of it, other element
// nodes, another process, a file cut short) is not read.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CNodalAverager;

namespace stagemeans {

// What a means file was worked out from; a load reads it only when everything matches.
struct Key
{
    std::int64_t fileSize = 0; // the stress cache file's size
    std::int64_t fileModified = 0; // and its modification time in nanoseconds
    std::uint64_t shapes = 0; // a checksum of the elements' nodes
    std::int64_t fileNumber = 0;
    std::int64_t nodeCount = 0;
    std::int64_t elementCount = 0;
    std::int64_t width = 0; // the averager's
    std::int64_t layout = 0; // the record layout's flags
};

// The means file of a stress cache file.
QString PathFor(const QString &stressCachePath);

// What the records left for one element: whether the file has a record of it, its yield code,
// and the material its samples went under.
struct ElementEntry
{
    std::int32_t recorded = 0;
    std::int32_t yield = 0;
    std::int32_t material = 0;
};

// Fills entries for the elements first..first + count - 1.
using ElementSource = std::function<void(int first, int count, ElementEntry *entries)>;

// Where the bytes of a means file go, in order: false once the writing has stopped.
class IByteSink
{
public:
    virtual ~IByteSink() = default;
    virtual bool Put(const void *data, std::int64_t bytes) = 0;
    // Whether the writing has stopped (Put would be false).
    virtual bool Stopped() const = 0;
};

// The bytes of the means file of the finished means of the averager (its slots made) with the
// elements' entries and the stage's count of yielded elements; false when the sink stopped
// taking them or the averager does not fit the key.
bool PutMeans(IByteSink &sink, const Key &key, std::int64_t yieldedElements,
              const CNodalAverager &averager, const ElementSource &elements);

// Writes what PutMeans puts; nothing is left at the path unless the whole file was written (it
// is written under another name first). Stops, leaving nothing, once stop is set (looked at
// between pieces). False when stopped or not written.
bool Write(const QString &path, const Key &key, std::int64_t yieldedElements,
           const CNodalAverager &averager, const ElementSource &elements,
           const std::atomic<bool> &stop);

// Writes a means file in the background. The bytes are taken, a piece at a time, by a thread at
// the caller's priority (which may read the caller's data until Stop or Wait returns) and
// written by a thread of the lowest priority, which holds nothing of the caller's: stopping
// never waits for the disk or for a busy machine to give the writing thread a core. The writer
// keeps every writing thread it started until that thread is done, and its end gives up every
// file not yet written and joins them all: nothing is written once the owner is gone (its
// folder may go next).
class CBackgroundWriter
{
public:
    CBackgroundWriter();
    // Gives up every file not yet written (also one whose bytes were all taken) and waits for
    // every thread the writer started.
    ~CBackgroundWriter();
    CBackgroundWriter(const CBackgroundWriter &) = delete;
    CBackgroundWriter &operator=(const CBackgroundWriter &) = delete;

    // Stops the writing before (see Stop), then runs produce on a thread of its own; the file is
    // written when produce returns true having put every byte.
    void Start(const QString &path, std::function<bool(IByteSink &)> produce);
    // Once this returns, produce has returned and touches nothing more; a file whose bytes are
    // not all taken (with evenIfTaken, any file not yet written) is given up: the writing thread
    // leaves none and ends by itself.
    void Stop(bool evenIfTaken = false);
    // Waits until the file is written or given up (tests).
    void Wait();
    // Files written whole so far.
    int GetWritten() const;

    // Called on a writing thread once every byte of its file is written, just before the file
    // gets its name, with a test of whether the file is given up (tests hold the writing there).
    // Set it only while no writer runs.
    using NamingHook = std::function<void(const std::function<bool()> &givenUp)>;
    static void SetNamingHook(NamingHook hook);

    struct Pipe;

private:
    // A writing thread and the file it writes.
    struct Writing
    {
        std::shared_ptr<Pipe> pipe;
        std::thread thread;
    };
    // Joins the writing threads whose files are written or given up.
    void JoinFinished();

    std::shared_ptr<Pipe> m_pipe;
    std::thread m_producer;
    // Every writing thread not yet joined, the current file's last: a file whose bytes were all
    // taken before Stop is still being written by its thread.
    std::vector<Writing> m_writing;
    std::shared_ptr<std::atomic<int>> m_written;
};

// A means file written part by part at the parts' places: the nodes' inline slots a run of
// nodes at a time, the elements' entries a run of elements at a time, in any order (a part never
// written reads as empty slots), the slots beyond the inline ones kept until Finish writes them
// and the header. Nothing is left at the path unless Finish succeeds (the file is written under
// another name until then).
class CPartWriter
{
public:
    CPartWriter() = default;
    ~CPartWriter();
    CPartWriter(const CPartWriter &) = delete;
    CPartWriter &operator=(const CPartWriter &) = delete;

    // Makes the file for the key's counts; false when it cannot be made.
    bool Open(const QString &path, const Key &key);
    // The inline slots of the nodes first..first + count - 1 (finished means).
    bool PutNodes(int first, int count, const std::int16_t *keys, const std::int32_t *counts,
                  const double *values);
    bool PutElements(int first, int count, const ElementEntry *entries);
    // A node's slot beyond its inline one, with its sample count and the width's means.
    void AddOverflowSlot(int node, int key, int count, const double *values);
    // The slots beyond the inline ones and the header with the stage's count of yielded
    // elements, then the file under its name; false (nothing left) on an error.
    bool Finish(std::int64_t yieldedElements);
    // Gives the file up: nothing is left at the path.
    void Abandon();

private:
    int m_file = -1;
    bool m_ok = false;
    QByteArray m_partial, m_target;
    Key m_key;
    std::vector<unsigned char> m_overflow;
    std::int64_t m_overflowSlots = 0;
};

// A means file opened for reading, its header checked.
class CReader
{
public:
    CReader() = default;
    ~CReader();
    CReader(const CReader &) = delete;
    CReader &operator=(const CReader &) = delete;

    // False (nothing kept open) when there is no file at the path or it does not match the key
    // or its size.
    bool Open(const QString &path, const Key &key);
    bool IsOpen() const { return m_file >= 0; }
    // The stage's count of yielded elements as the file's load left it (-1: not counted).
    std::int64_t GetYieldedElements() const { return m_yieldedElements; }
    // Reads the means into the averager (of the key's node count and width, its slots made and
    // empty); false on a read error or a slot that cannot be (the averager then holds part of
    // them).
    bool ReadMeans(CNodalAverager &averager);
    // ReadMeans in parts: the inline slots of the nodes [first, end), which parts of the node
    // range may read side by side, then the slots beyond them once every part is in.
    bool ReadInlineSlots(CNodalAverager &averager, std::int64_t first, std::int64_t end) const;
    bool ReadOverflowSlots(CNodalAverager &averager);
    // Hands the elements' entries in order to visit(first, count, entries), which returns false
    // to stop; false when stopped or on a read error. It may run beside ReadInlineSlots.
    bool ReadElements(
        const std::function<bool(int first, int count, const ElementEntry *)> &visit) const;

private:
    void Close();
    int m_file = -1;
    Key m_key;
    std::int64_t m_overflowSlots = 0;
    std::int64_t m_yieldedElements = -1;
};

} // namespace stagemeans
