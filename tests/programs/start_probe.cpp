// Stands in for the program beside the `lumiscope` command in its tests: does first what the
// program's main() does with the environment, and writes its arguments, the C library's tunables
// it was started with and the tunables the programs it runs would get, each as "unset" or
// "set:" followed by the value.
#include "platform/memory_reuse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Tunables()
{
    const char *value = std::getenv("GLIBC_TUNABLES");
    return value ? std::string("set:") + value : std::string("unset");
}

void Line(const char *name, const std::string &value)
{
    std::fputs(name, stdout);
    std::fputc('=', stdout);
    std::fwrite(value.data(), 1, value.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string started = Tunables();
    platform::RemoveHugePagesFromEnvironment();
    for (int i = 1; i < argc; ++i)
        Line("argument", argv[i]);
    Line("started", started);
    Line("children", Tunables());
    const char *note = std::getenv("LUMISCOPE_USER_TUNABLES");
    Line("note", note ? std::string("set:") + note : std::string("unset"));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
