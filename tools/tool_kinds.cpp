#include "tools/tool_kinds.h"

void RegisterToolKinds()
{
    // Kinds registered later replace earlier ones of the same id.
    RegisterLineTools();
    RegisterShapeTools();
    RegisterDimensionTools();
    RegisterTextTools();
    RegisterImageTool();
}
