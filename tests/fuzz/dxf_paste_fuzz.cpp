// libFuzzer target: any bytes put on the clipboard as DXF text in one of the program's two
// clipboard formats (the input's first byte chooses), pasted as Paste pastes them: polyline tools
// made in an entity manager. A paste that succeeds made one tool a polyline, each of two vertices
// or more at finite places; one that fails says why.
#include "fuzz_support.h"
#include "geometry/manager/entity_manager.h"
#include "reports/dxf_commands.h"
#include "tools/measure.h"

#include <QClipboard>
#include <QMimeData>

#include <cmath>
#include <cstdlib>

namespace {

void CheckTools(const CEntityManager &manager, int expected)
{
    if (manager.GetEntityCount() != expected)
        std::abort();
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        const auto *tool = dynamic_cast<const CMeasure *>(manager.GetEntity(i));
        if (!tool || tool->GetNumVertices() < 2)
            std::abort();
        for (int v = 0; v < tool->GetNumVertices(); ++v) {
            if (!std::isfinite(tool->GetVertex(v).x) || !std::isfinite(tool->GetVertex(v).y))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    if (size < 1)
        return 0;
    const QString format = data[0] % 2 ? dxf::kCircularFormat : dxf::kExchangeFormat;
    auto *mime = new QMimeData;
    mime->setData(CEntityManager::ClipboardMimeType(format), fuzz::Bytes(data + 1, size - 1));
    QGuiApplication::clipboard()->setMimeData(mime);

    CEntityManager manager;
    CDxfImporter importer(nullptr, &manager, nullptr);
    importer.SetToClipboard(true);
    if (!importer.LoadClipboardText(format))
        return 0;
    importer.SetFormatName(format);
    if (importer.Import()) {
        if (importer.GetImportedCount() < 1)
            std::abort();
        CheckTools(manager, importer.GetImportedCount());
    } else if (importer.GetError().isEmpty() || manager.GetEntityCount() != 0) {
        std::abort();
    }
    return 0;
}
