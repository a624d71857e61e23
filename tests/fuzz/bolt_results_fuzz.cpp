// libFuzzer target: any bytes as a stage's bolt result file, read for the bolts of a model as a
// load reads it: the input's first four bytes make up to four bolts (kind, elements, area), the
// rest is the file. What the charts and the yield count take of each bolt is then worked out.
#include "document/support_results_bolts.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<BoltResultInput> BoltsOf(const std::uint8_t *shape)
{
    std::vector<BoltResultInput> bolts;
    for (int b = 0; b < 4 && shape[b] != 0; ++b) {
        BoltResultInput bolt;
        bolt.kind = shape[b] % 5;
        bolt.installStage = 0;
        bolt.removalStage = 1;
        bolt.first = QPointF(b, 0);
        bolt.area = (shape[b] >> 5) * 0.5;
        const int elements = 1 + (shape[b] >> 3) % 4;
        for (int e = 0; e < elements; ++e)
            bolt.elements.push_back({e + 1, 10 * b + e, QPointF(b, e + 1.0)});
        bolts.push_back(std::move(bolt));
    }
    return bolts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    if (size < 4)
        return 0;
    std::vector<BoltResultInput> bolts = BoltsOf(data);
    const QString path = fuzz::WriteInput(data + 4, size - 4, "x01");
    if (path.isEmpty())
        return 0;
    const BoltResultTable table = ReadBoltResultFiles(bolts, 1, {path}, {});
    if (table.size() != bolts.size())
        std::abort();
    for (std::size_t b = 0; b < bolts.size(); ++b) {
        if (table[b].size() != bolts[b].elements.size())
            std::abort();
        for (int quantity = 0; quantity < kBoltQuantityCount; ++quantity)
            BoltElementValues(bolts[b], table[b], 0, quantity);
        std::vector<BoltStagePoint> points;
        BoltStagePoints(bolts[b], table[b], 0, points);
        bool failed = false;
        CountYieldedBoltElements(table[b], 0, failed);
    }
    QFile::remove(path);
    return 0;
}
