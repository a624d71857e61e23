#pragma once

// A new process opening a big model grows its heap by hundreds of megabytes, and every fresh page
// is a fault that the system answers by zeroing the page (on a virtual machine often by asking
// the host for it first): on a start with a 200,000-element model the interface thread spends
// more time so than on inflating the archive. A later open reuses what the model before it freed
// and pays none of this.

#include <memory>

namespace platform {

// While it lives, a thread of its own faults in the heap's fresh top a little ahead of the
// program's requests (the heap grows by a lead of up to 16 MB at a time meanwhile), so that the
// threads of an open find their new pages in memory. The pages are those the next requests get
// in any case: when the warmer stops, at most the lead is in memory beyond what the heap has
// handed out. A heap that reuses freed memory does not grow, and the thread then only waits.
class HeapWarmer
{
public:
    // Nothing where the system or the C library has no such request, or while another warmer
    // runs (one is enough). A small model needs a small lead: the lead is an eighth of the size
    // of the model's files (at least 2 MB, at most kLeadBytes), so that the pages mapped ahead
    // and never used stay few.
    static std::unique_ptr<HeapWarmer> Start(unsigned long long modelFileBytes = ~0ull);
    // Stops the thread; the heap grows as before.
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer &) = delete;
    HeapWarmer &operator=(const HeapWarmer &) = delete;

    // The greatest lead the heap grows by while a warmer runs.
    static constexpr unsigned long kLeadBytes = 16ul << 20;

private:
    HeapWarmer();
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};

} // namespace platform
