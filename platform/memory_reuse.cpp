#include "platform/memory_reuse.h"

// Only the C library is used here: the small `lumiscope` command that starts the program is built
// from this file as well, and must load nothing else.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // By default the C library maps every block above 32 MB on its own and unmaps it when it is
    // freed, and gives the free top of the heap back to the system: each open of a big model then
    // starts from fresh pages. With no separate mappings and no trimming, freed blocks are
    // reused. A request the heap cannot grow for is still mapped on its own.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

#if defined(__GLIBC__) && defined(__linux__)
namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

// The start and end of the heap's own mappings ("[heap]", one stretch that the kernel may keep
// in several pieces), or false.
bool HeapMapping(uintptr_t &start, uintptr_t &end)
{
    FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0;
        unsigned long to = 0;
        if (!std::strstr(line, "[heap]") || std::sscanf(line, "%lx-%lx", &from, &to) != 2)
            continue;
        if (!found)
            start = from;
        end = to;
        found = true;
    }
    std::fclose(maps);
    return found && start < end;
}

} // namespace

void FillTheHeapsSmallPages()
{
    // The heap starts wherever the program's data ends, and only whole, aligned 2 MB stretches
    // of it can lie in huge pages: its first megabytes, up to the boundary after its end when
    // the program starts, are taken page by page, each page a fault of its own on first touch,
    // and on a virtual machine a fault costs tens of microseconds. The heap is grown to that
    // boundary now and its pages are mapped in one request; they are the first the heap hands
    // out in any case.
    uintptr_t start = 0;
    uintptr_t end = 0;
    // A heap grown past its first megabytes has touched them long ago.
    if (!HeapMapping(start, end) || end - start > 8 * kHugePage)
        return;
    const uintptr_t boundary = (end + kHugePage - 1) & ~(kHugePage - 1);
    if (end < boundary) {
        // Asked for from the heap's start, the block cannot fit in its free top; freed at once
        // and kept there (the trim threshold is off). Volatile, so that the compiler keeps the
        // pair.
        void *volatile block = std::malloc(boundary - start);
        std::free(block);
        if (!HeapMapping(start, end))
            return;
    }
#if defined(MADV_POPULATE_WRITE)
    // Fails harmlessly on a system that predates the request (each page then faults as usual).
    madvise(reinterpret_cast<void *>(start), std::min(end, boundary) - start, MADV_POPULATE_WRITE);
#endif
}

namespace {

constexpr const char *kTunables = "GLIBC_TUNABLES";
constexpr const char *kHugePages = "glibc.malloc.hugetlb=1";
// Set by the first start for the second: the tunables the program was started with ("-" for
// none), to be put back.
constexpr const char *kStartedWith = "LUMISCOPE_STARTED_WITH_TUNABLES";

// True when the system gives huge pages only to memory marked for them (the other settings,
// "always" and "never", gain nothing from the C library's marking).
bool HugePagesOnRequestOnly()
{
    const int file = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char modes[128] = {};
    const ssize_t length = read(file, modes, sizeof modes - 1);
    close(file);
    return length > 0 && std::strstr(modes, "[madvise]") != nullptr;
}

// Under valgrind the program must not start again: the tool would lose it.
bool UnderValgrind()
{
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}

void PutBack(const char *original)
{
    if (std::strcmp(original, "-") == 0)
        unsetenv(kTunables);
    else
        setenv(kTunables, original, 1);
    unsetenv(kStartedWith);
}

} // namespace

bool AddHugePagesToEnvironment()
{
    if (std::getenv(kStartedWith))
        return false;
    const char *tunables = std::getenv(kTunables);
    if ((tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) || UnderValgrind()
        || !HugePagesOnRequestOnly())
        return false;
    const bool none = !tunables || !*tunables;
    const size_t length = (none ? 0 : std::strlen(tunables) + 1) + std::strlen(kHugePages) + 1;
    char *withHugePages = static_cast<char *>(std::malloc(length));
    if (!withHugePages)
        return false;
    if (none)
        std::snprintf(withHugePages, length, "%s", kHugePages);
    else
        std::snprintf(withHugePages, length, "%s:%s", tunables, kHugePages);
    setenv(kStartedWith, none ? "-" : tunables, 1);
    setenv(kTunables, withHugePages, 1);
    std::free(withHugePages);
    return true;
}

void RemoveHugePagesFromEnvironment()
{
    if (const char *original = std::getenv(kStartedWith)) {
        // setenv may free the string the environment holds: it is copied first.
        char *copy = strdup(original);
        PutBack(copy ? copy : "-");
        std::free(copy);
    }
}

void UseHugePagesForTheHeap(char **argv)
{
    if (std::getenv(kStartedWith)) {
        // Started with the setting: the C library has read it; the environment goes back.
        RemoveHugePagesFromEnvironment();
        return;
    }
    if (!argv || !argv[0] || !AddHugePagesToEnvironment())
        return;
    execv("/proc/self/exe", argv);
    // Not started again (no /proc, say): go on as started.
    RemoveHugePagesFromEnvironment();
}

#else

void FillTheHeapsSmallPages() { }

bool AddHugePagesToEnvironment()
{
    return false;
}

void RemoveHugePagesFromEnvironment() { }

void UseHugePagesForTheHeap(char **argv)
{
    (void)argv;
}

#endif

} // namespace platform
