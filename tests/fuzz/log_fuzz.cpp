// libFuzzer target: any bytes as each of the compute engine's logs (the strength-reduction list,
// the analysis log and the groundwater iteration log), read as the document reads them, and the
// load steps drawn as the Load Step Plot draws them.
#include "charts/log_charts.h"
#include "fuzz_support.h"
#include "results/analysis_logs.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    QBuffer device;
    device.setData(fuzz::Bytes(data, size));
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    const std::vector<SrfRecord> factors = ParseSrfList(LinesOf(device));
    GetCriticalSrfIndex(factors);
    device.seek(0);
    LoadStepLogSummary summary;
    const std::vector<LoadStepRecord> steps
        = ParseLoadStepLog(LinesOf(device, nullptr, true), &summary);
    BuildLoadDisplacementChart(steps, summary);
    device.seek(0);
    ParseIterationHistory(LinesOf(device));
    device.seek(0);
    DeviceContains(device, "Warning: Iteration count = Maximum iterative parameter");
    return 0;
}
