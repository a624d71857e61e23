#include "platform/memory_reuse.h"

// Only the C library is used here: the small `lumiscope` command that starts the program is built
// from this file as well, and must load nothing else.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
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
// Set with the setting: the user's own tunables, "set:" followed by the value (which may be empty
// or anything at all), or "unset" when there were none.
constexpr const char *kUserTunables = "LUMISCOPE_USER_TUNABLES";
constexpr const char *kNoneNote = "unset";
constexpr const char *kValueNote = "set:";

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

// Under valgrind the heap is the tool's: the setting would do nothing.
bool UnderValgrind()
{
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}

// The three strings one after the other; null when out of memory. The caller frees it.
char *Joined(const char *first, const char *second, const char *third)
{
    const size_t length = std::strlen(first) + std::strlen(second) + std::strlen(third) + 1;
    char *joined = static_cast<char *>(std::malloc(length));
    if (joined)
        std::snprintf(joined, length, "%s%s%s", first, second, third);
    return joined;
}

// "<user's value>:<setting>", or the setting alone for no value or an empty one; null when out
// of memory. The caller frees it.
char *WithHugePages(const char *user)
{
    return !user || !*user ? strdup(kHugePages) : Joined(user, ":", kHugePages);
}

// "set:<value>" or "unset"; null when out of memory. The caller frees it.
char *NoteOf(const char *user)
{
    return user ? Joined(kValueNote, user, "") : strdup(kNoneNote);
}

} // namespace

bool AddHugePagesToEnvironment()
{
    unsetenv(kUserTunables);
    const char *user = std::getenv(kTunables);
    if ((user && std::strstr(user, "glibc.malloc.hugetlb")) || UnderValgrind()
        || !HugePagesOnRequestOnly())
        return false;
    char *value = WithHugePages(user);
    char *note = NoteOf(user);
    // The note first, so that the setting is never there without it.
    const bool added
        = value && note && setenv(kUserTunables, note, 1) == 0 && setenv(kTunables, value, 1) == 0;
    if (!added)
        unsetenv(kUserTunables);
    std::free(value);
    std::free(note);
    return added;
}

bool RemoveHugePagesFromEnvironment()
{
    const char *noted = std::getenv(kUserTunables);
    if (!noted)
        return false;
    // setenv and unsetenv may free the strings the environment holds: the note is copied first.
    char *note = strdup(noted);
    unsetenv(kUserTunables);
    if (!note)
        return false;
    const bool none = std::strcmp(note, kNoneNote) == 0;
    const size_t prefix = std::strlen(kValueNote);
    const char *user = none ? nullptr : note + prefix;
    bool putBack = false;
    if (none || std::strncmp(note, kValueNote, prefix) == 0) {
        // Only the value the note was made with goes back: one set since is someone's choice.
        char *added = WithHugePages(user);
        const char *now = std::getenv(kTunables);
        if (added && now && std::strcmp(now, added) == 0)
            putBack = (none ? unsetenv(kTunables) : setenv(kTunables, user, 1)) == 0;
        std::free(added);
    }
    std::free(note);
    return putBack;
}

int StartProgram(const char *program, char *const argv[])
{
    if (AddHugePagesToEnvironment()) {
        execv(program, argv);
        // Most likely the setting and its note made the environment too large for a start
        // (E2BIG): the program starts without them, as this command was started.
        RemoveHugePagesFromEnvironment();
    }
    execv(program, argv);
    return errno;
}

#else

void FillTheHeapsSmallPages() { }

bool AddHugePagesToEnvironment()
{
    return false;
}

bool RemoveHugePagesFromEnvironment()
{
    return false;
}

int StartProgram(const char *program, char *const argv[])
{
    execv(program, argv);
    return errno;
}

#endif

} // namespace platform
