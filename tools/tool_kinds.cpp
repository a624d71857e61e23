#include "tools/tool_kinds.h"

#include "framework/files/tools_layer.h"

void RegisterToolKinds()
{
    // Kinds registered later replace earlier ones of the same id.
    RegisterLineTools();
    RegisterShapeTools();
    RegisterDimensionTools();
    RegisterTextTools();
    RegisterImageTool();
}

void InstallSectionToolMaker(QBX_ToolsLayer &layer)
{
    layer.SetToolMaker([](int typeIndex) -> std::unique_ptr<QBX_SectionEntity> {
        if (typeIndex < 0 || typeIndex >= int(QBX_ToolsLayer::kToolTypeNames.size()))
            return nullptr;
        const QString word = QString::fromLatin1(QBX_ToolsLayer::kToolTypeNames[typeIndex]);
        return CMeasure::Create(CMeasure::KindOfFileWord(word));
    });
}
