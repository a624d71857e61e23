// libFuzzer target: any bytes as a drawing-tools file, read into an entity manager as a results
// view reads it.
#include "fuzz_support.h"
#include "geometry/manager/entity_manager.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/tools_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    const QString path = fuzz::WriteInput(data, size, "vxt");
    if (path.isEmpty())
        return 0;
    CToolsFile file;
    file.toolKind = CMeasure::kToolEntityKind;
    file.queryKind = CMaterialQuery::kQueryEntityKind;
    file.filter = QStringLiteral("Vexelo Tools File(*.vxt)|*.vxt||");
    file.defaultExtension = QStringLiteral("vxt");
    file.settingsKey = QStringLiteral("Software\\Quillmoore\\Fuzz");
    CEntityManager manager;
    file.ReadFile(nullptr, &manager, path);
    return 0;
}
