// libFuzzer target: any bytes as a model file, read into a recording mesh and into the entity
// lists of its keyed blocks. The reader must refuse what it cannot read without crashing,
// hanging or reading outside its tables.
#include "../document/model_reader_test_mesh.h"
#include "document/model_text_reader.h"
#include "framework/settings/unit_system.h"
#include "fuzz_support.h"


#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz::WriteInput(data, size, "fea");
    if (path.isEmpty())
        return 0;
    CUnitSystem units;
    readertest::CollectingSink sink;
    readertest::TestMesh mesh;
    CModelTextReader reader(path, &units, &sink);
    // The builder's entry: the whole read, then the values and the keyed blocks' entity lists.
    reader.SetParseTarget(&mesh, nullptr);
    reader.ParseModel(QString());
    for (int b = 0; b < reader.GetNumBoundaries(); ++b) {
        std::vector<int> nodes;
        reader.GetBoundaryCornerNodes(b, nodes);
    }
    return 0;
}
