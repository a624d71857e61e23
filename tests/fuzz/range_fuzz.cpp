// libFuzzer target: any bytes as a range file, split into lines and parsed as the document
// parses it, and read from a file as well.
#include "document/range_file.h"
#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    fuzz::TextInput input(data, size);
    std::vector<QByteArray> kept;
    for (QByteArrayView line; input.file.ReadLine(line);)
        kept.push_back(line.toByteArray());
    const std::vector<QByteArrayView> lines(kept.begin(), kept.end());
    ParseRangeFile(lines);
    const QString path = fuzz::WriteInput(data, size, "rng");
    if (!path.isEmpty())
        ReadRangeFile(path);
    return 0;
}
