// The `lumiscope` command: starts the program, which lies beside it as `lumiscope.bin`, in this
// same process, with the C library's setting for huge pages in its environment (read only when a
// process starts) and a note of the user's own value, which the program puts back for the
// programs it runs. This command loads only the C library, so the start loads Qt once.
#include "platform/memory_reuse.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

constexpr const char *kProgramName = "lumiscope.bin";

// The program's path: this command's own folder (where it really lies, not the link a user may
// have started it through) with the program's name.
bool ProgramBesideThis(const char *argv0, char (&path)[PATH_MAX])
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        // No /proc: the name it was started by, when that names a folder.
        if (!argv0 || !std::strchr(argv0, '/') || std::strlen(argv0) >= sizeof self)
            return false;
        length = ssize_t(std::strlen(argv0));
        std::memcpy(self, argv0, size_t(length));
    }
    self[length] = '\0';
    char *slash = std::strrchr(self, '/');
    if (!slash)
        return false;
    slash[1] = '\0';
    const int written = std::snprintf(path, sizeof path, "%s%s", self, kProgramName);
    return written > 0 && size_t(written) < sizeof path;
}

} // namespace

int main(int argc, char **argv)
{
    char program[PATH_MAX];
    if (!ProgramBesideThis(argc > 0 ? argv[0] : nullptr, program)) {
        std::fprintf(stderr, "lumiscope: cannot find the folder this command lies in\n");
        return 127;
    }
    const int error = platform::StartProgram(program, argv);
    std::fprintf(stderr, "lumiscope: cannot start %s: %s\n", program, std::strerror(error));
    return 127;
}
