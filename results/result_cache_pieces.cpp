/*
 * Runs the parsing threads of one stage conversion. The reading thread takes an empty piece from
 * Spare, fills it and passes it to Hand; each parsing thread takes the oldest waiting piece, turns
 * its point lines into records with parsePiece and marks it parsed; Next returns pieces in the
 * order they were handed over, waiting until the oldest is parsed. One mutex guards both queues,
 * the spare list, the stop flag and every piece's parsed flag. A process-wide flag lets only one
 * conversion at a time hold the threads.
 */
#include "result_cache_pieces.h"

#include "results/result_set_parallel.h"

#include <atomic>
#include <system_error>

namespace cacherecords {

namespace {

// Set while a conversion holds the parsing threads; Claim's exchange lets only the one caller that
// finds it clear succeed.
std::atomic<bool> g_claimed {false};

// Writes each element's number, yield and kind, then one point record per line, walking the
// piece's text in step with the line counts. It stops at the first node the mesh lacks, leaving
// the records made so far and setting missing.
void parsePiece(ElementPiece &piece, const ResultRecordLayout &layout, const ResultMeshCounts &mesh)
{
    const char *p = piece.text.data();
    const char *const end = p + piece.text.size();
    int sinceYield = 0;
    for (const ElementPiece::Element &element : piece.elements) {
        piece.records.putInt(element.element);
        piece.records.putInt(element.yield);
        piece.records.putInt(element.kind);
        const int values = layout.ValuesPerPoint(element.kind);
        const bool nodePoints = pointsAreNodes(element.kind);
        for (int i = 0; i < element.lines; ++i) {
            // Every line in the text is followed by a line feed, so the search finds the end of
            // the current line.
            const char *feed = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const QByteArrayView line(p, feed - p);
            p = feed + 1;
            if (!putPoint(line, values, nodePoints, mesh, piece.records, piece.missingNode)) {
                piece.missing = true;
                return;
            }
        }
        // The parse steps aside while the interface runs a pass in slices, as the reading does.
        if ((sinceYield += element.lines + 1) >= 1024) {
            sinceYield = 0;
            resultset::YieldToSlicedPasses();
        }
    }
}

} // namespace

// Readies a given-back piece for reuse; the cleared vector and string keep their capacity.
void ElementPiece::clear()
{
    elements.clear();
    text.clear();
    missing = false;
    missingNode = 0;
    parsed = false;
}

bool CPieceParsers::Claim()
{
    return !g_claimed.exchange(true);
}

void CPieceParsers::Release()
{
    g_claimed = false;
}

// The pieces in flight are at least one, so Full is true whenever one piece is handed over and not
// yet taken back.
CPieceParsers::CPieceParsers(int threads, std::size_t inFlight, const ResultRecordLayout &layout,
                             const ResultMeshCounts &mesh)
    : m_inFlight(std::max<std::size_t>(inFlight, 1))
    , m_layout(layout)
    , m_mesh(mesh)
{
    // If a thread cannot be started, the ones already started stay, and Started is false only when
    // none were.
    try {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { parse(); });
    } catch (const std::system_error &) {
        // The threads that could be started parse every piece.
    }
}

// Setting the stop flag under the mutex lets parse see it; a thread returns only once no piece is
// waiting, so pieces still queued are parsed before the joins finish.
CPieceParsers::~CPieceParsers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

// Reuses a piece given back when there is one, so buffers are not allocated again for each piece.
std::unique_ptr<ElementPiece> CPieceParsers::Spare()
{
    std::lock_guard lock(m_mutex);
    if (m_spare.empty())
        return std::make_unique<ElementPiece>();
    std::unique_ptr<ElementPiece> piece = std::move(m_spare.back());
    m_spare.pop_back();
    return piece;
}

void CPieceParsers::GiveBack(std::unique_ptr<ElementPiece> piece)
{
    piece->clear();
    std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(piece));
}

// m_order owns the piece and keeps it alive until Next, while m_waiting holds only its address for
// the parsing threads.
void CPieceParsers::Hand(std::unique_ptr<ElementPiece> piece)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(piece.get());
        m_order.push_back(std::move(piece));
    }
    m_changed.notify_all();
}

bool CPieceParsers::Full() const
{
    std::lock_guard lock(m_mutex);
    return m_order.size() >= m_inFlight;
}

bool CPieceParsers::Empty() const
{
    std::lock_guard lock(m_mutex);
    return m_order.empty();
}

// A later piece that is already parsed still waits behind an earlier one, which keeps the records
// in text order.
std::unique_ptr<ElementPiece> CPieceParsers::Next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_order.empty() && m_order.front()->parsed; });
    std::unique_ptr<ElementPiece> piece = std::move(m_order.front());
    m_order.pop_front();
    return piece;
}

// Parses with the mutex released, so other threads can take pieces meanwhile; parsed is set under
// the mutex so that Next's wait sees it.
void CPieceParsers::parse()
{
    for (;;) {
        ElementPiece *piece = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            piece = m_waiting.front();
            m_waiting.pop_front();
        }
        parsePiece(*piece, m_layout, m_mesh);
        {
            std::lock_guard lock(m_mutex);
            piece->parsed = true;
        }
        m_changed.notify_all();
    }
}

} // namespace cacherecords
