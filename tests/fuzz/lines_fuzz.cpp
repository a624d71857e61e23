// libFuzzer target: any bytes as a lines file (flow, iso, yield, water-table and displacement
// lines), read into a results mesh.
#include "fuzz_support.h"
#include "results/results_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    fuzz::TextInput input(data, size);
    CResultsMesh mesh {nullptr, nullptr};
    QString message;
    mesh.ReadLinesFile(input.file, &message);
    return 0;
}
