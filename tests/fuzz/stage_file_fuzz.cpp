// libFuzzer target: any bytes as a stage result file of each family (stresses, strains,
// groundwater), converted into a cache file as the result cache thread converts them, for a mesh
// of known size and for one whose size is not known. A conversion that reports the text read must
// leave a cache whose every node and element number stays inside the mesh: the cache's readers
// index their tables with them.
#include "fuzz_support.h"
#include "results/cache_file_view.h"
#include "results/result_cache_converter.h"

#include <QBuffer>

#include <cstdlib>

namespace {

constexpr ResultMeshCounts kMesh {60, 40};

bool IsSupportKind(int kind)
{
    return kind == kKindJoint || kind == kKindTimoshenkoBeam || kind == kKindTimoshenkoBeam3
        || kind == kKindClassicalBeam || kind == kKindSpring;
}

// The kinds whose point records name mesh nodes.
bool PointsAreNodes(int kind)
{
    return IsContinuumKind(kind) || kind == kKindTriWater || kind == kKindWater
        || kind == kKindSpring;
}

// The nodal section: (node, two values) records up to -1, then the node count.
void CheckNodes(CCacheFileView &cache, const char *section, const ResultMeshCounts &mesh)
{
    CByteCursor cursor;
    if (!cache.FindSection(section, cursor))
        std::abort();
    for (;;) {
        std::int32_t node = 0;
        double value = 0;
        if (!cursor.ReadInt(node))
            std::abort();
        if (node == -1)
            break;
        if (!mesh.HasNode(node) || !cursor.ReadDouble(value) || !cursor.ReadDouble(value))
            std::abort();
    }
}

// The element records up to -1: number, yield, kind, then the kind's point records.
void CheckElements(CCacheFileView &cache, const char *section, const ResultRecordLayout &layout,
                   const ResultMeshCounts &mesh)
{
    CByteCursor cursor;
    if (!cache.FindSection(section, cursor))
        std::abort();
    for (;;) {
        std::int32_t element = 0, yield = 0, kind = 0;
        if (!cursor.ReadInt(element))
            std::abort();
        if (element == -1)
            break;
        if (element < 1 || !cursor.ReadInt(yield) || !cursor.ReadInt(kind))
            std::abort();
        if (!IsSupportKind(kind) && !mesh.HasElement(element))
            std::abort();
        const int points = layout.PointsPerElement(kind);
        for (int p = 0; p < points; ++p) {
            std::int32_t index = 0;
            if (!cursor.ReadInt(index) || !cursor.Skip(layout.PointRecordSize(kind) - 4))
                std::abort();
            if (PointsAreNodes(kind) && index != -1 && !mesh.HasNode(index))
                std::abort();
        }
    }
}

void Convert(const QByteArray &bytes, ResultFamily family, ResultRecordLayout layout,
             ResultMeshCounts mesh)
{
    const QString cachePath = fuzz::ScratchPath("cache");
    QBuffer text;
    text.setData(bytes);
    text.open(QIODevice::ReadOnly);
    CResultCacheConverter converter(layout, QStringLiteral("stage.r01"), cachePath, mesh);
    const CResultCacheConverter::Outcome outcome = converter.Convert(family, &text);
    if (!outcome.textRead && outcome.error.isEmpty())
        std::abort();
    if (outcome.textRead && outcome.cacheWritten) {
        CCacheFileView cache;
        if (!cache.Open(cachePath))
            std::abort();
        switch (family) {
        case ResultFamily::Stress:
            CheckNodes(cache, cachesection::kDisplacements, mesh);
            CheckElements(cache, cachesection::kStresses, layout, mesh);
            break;
        case ResultFamily::Strain:
            CheckElements(cache, cachesection::kStrains, layout, mesh);
            break;
        case ResultFamily::Groundwater:
            CheckNodes(cache, cachesection::kHeadAndPorePressures, mesh);
            CheckElements(cache, cachesection::kFluxes, layout, mesh);
            break;
        }
    }
    QFile::remove(cachePath);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    const QByteArray bytes = fuzz::Bytes(data, size);
    ResultRecordLayout linear;
    ResultRecordLayout quadratic;
    quadratic.quadratic = true;
    quadratic.axisymmetric = true;
    Convert(bytes, ResultFamily::Stress, linear, kMesh);
    Convert(bytes, ResultFamily::Stress, quadratic, ResultMeshCounts {});
    Convert(bytes, ResultFamily::Strain, quadratic, kMesh);
    Convert(bytes, ResultFamily::Groundwater, linear, kMesh);
    return 0;
}
