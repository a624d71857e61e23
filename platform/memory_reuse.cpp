#include "platform/memory_reuse.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__)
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
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(file, modes);
    return modes.find("[madvise]") != std::string::npos;
}

// Under valgrind the program must not start again: the tool would lose it.
bool UnderValgrind()
{
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}

} // namespace

void UseHugePagesForTheHeap(char **argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    if (const char *original = std::getenv(kStartedWith)) {
        // The second start: the C library has read the setting; the environment goes back.
        if (std::strcmp(original, "-") == 0)
            unsetenv(kTunables);
        else
            setenv(kTunables, original, 1);
        unsetenv(kStartedWith);
        return;
    }
    const char *tunables = std::getenv(kTunables);
    if ((tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) || !argv || !argv[0]
        || UnderValgrind() || !HugePagesOnRequestOnly())
        return;
    const std::string original = tunables ? tunables : "";
    const std::string withHugePages
        = original.empty() ? std::string(kHugePages) : original + ":" + kHugePages;
    setenv(kStartedWith, original.empty() ? "-" : original.c_str(), 1);
    setenv(kTunables, withHugePages.c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not started again (no /proc, say): go on as started.
    if (original.empty())
        unsetenv(kTunables);
    else
        setenv(kTunables, original.c_str(), 1);
    unsetenv(kStartedWith);
#else
    (void)argv;
#endif
}

} // namespace platform
