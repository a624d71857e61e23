// The element lines of a stage text parsed on several threads: the reading thread takes the
// lines and hands them over in pieces, the parsing threads turn them into records, and the
// reading thread writes the records back in the order of the text.
#pragma once

#include "results/result_cache_records.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cacherecords {

// Element records whose lines the reading thread has taken: each element's header numbers and
// its point lines, kept as one text with a line feed after each line (a line read never holds
// one), and the records a parsing thread made of them.
struct ElementPiece
{
    struct Element
    {
        int element;
        int yield;
        int kind;
        int lines;
    };
    std::vector<Element> elements;
    std::string text;
    RecordBuffer records;
    // The parse stopped at a point naming a node the model lacks.
    bool missing = false;
    int missingNode = 0;
    bool parsed = false;

    void clear();
};

// The parsing threads and the pieces handed over, in that order, until the reading thread takes
// them back parsed. One set of parsing threads in the process at a time (Claim), so that the
// pieces in flight stay few however many conversions run.
class CPieceParsers
{
public:
    // Whether this conversion may parse in pieces; Release gives the threads to the next one.
    static bool Claim();
    static void Release();

    CPieceParsers(int threads, std::size_t inFlight, const ResultRecordLayout &layout,
                  const ResultMeshCounts &mesh);
    ~CPieceParsers();
    CPieceParsers(const CPieceParsers &) = delete;
    CPieceParsers &operator=(const CPieceParsers &) = delete;

    bool Started() const { return !m_threads.empty(); }
    // An empty piece, one given back when there is one.
    std::unique_ptr<ElementPiece> Spare();
    void GiveBack(std::unique_ptr<ElementPiece> piece);
    void Hand(std::unique_ptr<ElementPiece> piece);
    // As many pieces handed over and not taken back as may be.
    bool Full() const;
    bool Empty() const;
    // The piece handed over first, once parsed.
    std::unique_ptr<ElementPiece> Next();

private:
    void parse();

    const std::size_t m_inFlight;
    const ResultRecordLayout &m_layout;
    const ResultMeshCounts &m_mesh;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<ElementPiece>> m_order; // handed over, not yet taken back
    std::deque<ElementPiece *> m_waiting; // not yet taken by a parsing thread
    std::vector<std::unique_ptr<ElementPiece>> m_spare;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace cacherecords
