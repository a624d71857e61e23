#include "platform/memory_reuse.h"

// Only the C library is used here: the small `lumiscope` command that starts the program is built
// from this file as well, and must load nothing else.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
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
