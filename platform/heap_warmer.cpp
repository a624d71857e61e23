#include "platform/heap_warmer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_POPULATE_WRITE)
#define LUMISCOPE_HEAP_WARMER 1
#endif

namespace {

std::atomic<bool> g_warming {false};

#if defined(LUMISCOPE_HEAP_WARMER)
// Each request of the thread maps one huge page: while it works, the system holds back every
// change of the process's mappings (another thread's growth of the heap, a library or a file
// mapped or unmapped), so the requests stay short.
constexpr std::uintptr_t kStepBytes = std::uintptr_t(2) << 20;
// How far ahead of the thread the pages are looked at for a request writing through them.
constexpr std::uintptr_t kLookBytes = 2 * kStepBytes;
// The C library's own lead, given back when the warmer stops.
constexpr int kUsualTopPad = 128 * 1024;

constexpr std::uintptr_t kHugePageBytes = std::uintptr_t(2) << 20;
// How far ahead of a request that has caught up the thread goes on.
constexpr std::uintptr_t kSkipBytes = std::uintptr_t(8) << 20;

std::uintptr_t AlignUp(std::uintptr_t address, std::uintptr_t alignment)
{
    return (address + alignment - 1) & ~(alignment - 1);
}

// How many bytes from the start of the stretch are in memory already (0 when its first page is
// not, or when the system does not say).
std::uintptr_t WrittenAlready(std::uintptr_t start, std::uintptr_t length)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    unsigned char resident[kLookBytes / 4096];
    const std::uintptr_t pages = std::min(length / page, std::uintptr_t(sizeof resident));
    if (pages == 0 || mincore(reinterpret_cast<void *>(start), pages * page, resident) != 0)
        return 0;
    std::uintptr_t count = 0;
    while (count < pages && (resident[count] & 1))
        ++count;
    return count * page;
}

// The end of the heap, as the system has it (a question to the system, so that no other
// thread's growth is read half-way).
std::uintptr_t HeapEnd()
{
    return std::uintptr_t(syscall(SYS_brk, 0));
}
#endif

} // namespace

struct HeapWarmer::Thread
{
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;

    // Maps the heap from the given address up to its end, and again whenever it has grown.
    void Run(std::uintptr_t from)
    {
#if defined(LUMISCOPE_HEAP_WARMER)
        std::uintptr_t done = from;
        std::unique_lock lock(mutex);
        while (!stop) {
            const std::uintptr_t end = HeapEnd();
            if (end <= done) {
                // Growth comes in steps of the lead: a look every few milliseconds keeps ahead.
                wake.wait_for(lock, std::chrono::milliseconds(2));
                continue;
            }
            lock.unlock();
            const std::uintptr_t length = std::min(end - done, kStepBytes);
            const std::uintptr_t written = WrittenAlready(done, std::min(end - done, kLookBytes));
            int failed = 0;
            int error = 0;
            // A block's first page is written when it is handed out (the heap's own note of
            // its size): only a longer stretch tells of a request writing through it.
            const bool caughtUp = written >= 2 * kHugePageBytes;
            if (!caughtUp) {
                // Maps what is not in memory yet; what is (a page a request has written) stays
                // as it is, so the heap's blocks may be used meanwhile.
                failed = madvise(reinterpret_cast<void *>(done), length, MADV_POPULATE_WRITE);
                error = errno;
            }
            lock.lock();
            // A system without the request, or no memory left: the pages fault as usual.
            if (failed && error != EINTR && error != EAGAIN)
                return;
            if (caughtUp) {
                // A request writes through a block that grew the heap by more than the lead,
                // and has caught up: the thread goes on ahead of it rather than alongside,
                // where both would wait for the same pages.
                done = AlignUp(done + written + kSkipBytes, kHugePageBytes);
            } else if (!failed) {
                done += length;
            }
        }
#else
        (void)from;
#endif
    }
};

HeapWarmer::HeapWarmer() = default;

std::unique_ptr<HeapWarmer> HeapWarmer::Start(unsigned long long modelFileBytes)
{
#if defined(LUMISCOPE_HEAP_WARMER)
    if (g_warming.exchange(true))
        return nullptr;
    // From the page the heap's free top starts in: a block that grows the heap starts there,
    // and the top's pages below the heap's end may never have been written.
    const std::uintptr_t end = HeapEnd();
    const std::uintptr_t top = end - std::min<std::uintptr_t>(mallinfo2().keepcost, end);
    const std::uintptr_t from = top & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    const unsigned long lead = static_cast<unsigned long>(
        std::clamp(modelFileBytes / 8, 2ull << 20, static_cast<unsigned long long>(kLeadBytes)));
    if (end == std::uintptr_t(-1) || !mallopt(M_TOP_PAD, int(lead))) {
        g_warming = false;
        return nullptr;
    }
    // A first lead at once (twice the usual), so that the thread has pages to map before the
    // next request grows the heap. Freed at once and kept as the heap's top (volatile, so that
    // the compiler keeps the pair).
    void *volatile block = std::malloc(2 * lead);
    std::free(block);
    std::unique_ptr<HeapWarmer> warmer(new HeapWarmer);
    warmer->m_thread = std::make_unique<Thread>();
    Thread *thread = warmer->m_thread.get();
    thread->thread = std::thread([thread, from] { thread->Run(from); });
    return warmer;
#else
    (void)modelFileBytes;
    return nullptr;
#endif
}

HeapWarmer::~HeapWarmer()
{
    if (!m_thread)
        return;
    {
        std::lock_guard lock(m_thread->mutex);
        m_thread->stop = true;
    }
    m_thread->wake.notify_all();
    m_thread->thread.join();
#if defined(LUMISCOPE_HEAP_WARMER)
    mallopt(M_TOP_PAD, kUsualTopPad);
#endif
    g_warming = false;
}

} // namespace platform
