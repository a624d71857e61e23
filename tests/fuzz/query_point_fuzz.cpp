// libFuzzer target: any bytes as a query point file, read by each of its readers (points-value
// lines and samples, the query CSV file, a plain point list).
#include "fuzz_support.h"
#include "tools/query_point_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    const querypointfile::MessageSink quiet = [](const QString &) {};
    {
        fuzz::TextInput input(data, size);
        std::vector<querypointfile::Line> lines;
        querypointfile::ReadPvfLines(input.file, lines, quiet);
    }
    {
        fuzz::TextInput input(data, size);
        std::vector<std::vector<querypointfile::Sample>> samples;
        QString comment;
        querypointfile::ReadPvfSamples(input.file, samples, comment, quiet);
    }
    {
        fuzz::TextInput input(data, size);
        std::vector<querypointfile::Line> lines;
        querypointfile::ReadCsvLines(input.file, lines, quiet);
    }
    {
        fuzz::TextInput input(data, size);
        querypointfile::Line line;
        querypointfile::ReadPointsLine(input.file, line, quiet);
    }
    return 0;
}
