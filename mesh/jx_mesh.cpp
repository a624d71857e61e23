#include "mesh/jx_mesh.h"

#include "mesh/mesh_support.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kSerializedLevel = 12345;
constexpr int kStatusPane = 0;
constexpr int kLongestStatusText = 99;

} // namespace

JXMesh::JXMesh()
    : m_support(std::make_unique<CMeshSupport>(*this))
{
    m_support->SetCountListener([this](int jointElements, int linkedNodes) {
        m_jointElementCount = jointElements;
        m_linkedNodeCount = linkedNodes;
    });
    m_support->SetMessageSink([this](const QString &text) { ReportSectionError(text); });
    m_support->SetCornerSetter([this](CMeshListElement *element, int a, int b, int c, int m1,
                                      int m2,
                                      int m3) { SetElementCorners(element, a, b, c, m1, m2, m3); });
    m_random.SetMode(kRandomSeed, CRandomGenerator::LinearCongruential);
    SetDefaultQualityLimits();
    ResetCounts();
    m_statusText.clear();
}

JXMesh::~JXMesh()
{
    Clear();
}

void JXMesh::ResetCounts()
{
    m_external = CMeshBoundary();
    BoundariesChanged();
    m_infiniteElementsPresent = 0;
    m_linkedNodeCount = 0;
    m_modified = 0;
    m_lastInsertedNode = 0;
    m_frameRing = nullptr;
    m_layeredLinerNodeMapCount = 0;
}

void JXMesh::Clear()
{
    if (!m_nodes.empty()) {
        FreeElementList();
        FreeNodalForces();
        m_nodes.clear();
    }
    NodesMoved();
    m_nodeLocator.Invalidate();
    m_elementLocator.Invalidate();
    m_internals.clear();
    m_excavations.clear();
    m_external = CMeshBoundary();
    BoundariesChanged();
    // The support records refer to nodes and elements: they go with them.
    if (m_support)
        m_support->Clear();
    m_jointElementCount = 0;
    m_elementTable.clear();
    m_elementTable.shrink_to_fit();
    m_nodeActivity.clear();
    m_nodeActivityBuilt = false;
    ClearMappedRegions();
}

void JXMesh::Serialize(bool loading)
{
    SetLevel(kSerializedLevel);
}

bool JXMesh::GetNodeXY(int node, double &x, double &y, int mode) const
{
    if (!IsValidNode(node))
        return false;
    x = m_nodes[node].x;
    y = m_nodes[node].y;
    return true;
}

bool JXMesh::GetNodeData(int node, double &x, double &y, double &value) const
{
    if (!IsValidNode(node))
        return false;
    x = m_nodes[node].x;
    y = m_nodes[node].y;
    value = m_nodes[node].auxiliaryValue;
    return true;
}

int JXMesh::GetNumElements() const
{
    int count = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        if (!e->removed && e->pairCode != CMeshListElement::FirstHalf)
            ++count;
    });
    return count;
}

void JXMesh::SetDefaultQualityLimits()
{
    SetTriangleQualityLimits(10.0, 20.0, 120.0);
    SetQuadQualityLimits(10.0, 45.0, 135.0);
}

void JXMesh::SetTriangleQualityLimits(double ratio, double smallestAngle, double largestAngle)
{
    m_triangleLimits = {ratio, smallestAngle, largestAngle};
    m_triangleCosines
        = {std::cos(smallestAngle * kRadiansPerDegree), std::cos(largestAngle * kRadiansPerDegree)};
}

void JXMesh::SetQuadQualityLimits(double ratio, double smallestAngle, double largestAngle)
{
    m_quadLimits = {ratio, smallestAngle, largestAngle};
    m_quadCosines
        = {std::cos(smallestAngle * kRadiansPerDegree), std::cos(largestAngle * kRadiansPerDegree)};
}

void JXMesh::GetTriangleQualityLimits(double &ratio, double &smallestAngle,
                                      double &largestAngle) const
{
    ratio = m_triangleLimits[0];
    smallestAngle = m_triangleLimits[1];
    largestAngle = m_triangleLimits[2];
}

void JXMesh::GetQuadQualityLimits(double &ratio, double &smallestAngle, double &largestAngle) const
{
    ratio = m_quadLimits[0];
    smallestAngle = m_quadLimits[1];
    largestAngle = m_quadLimits[2];
}

void JXMesh::SetGroundwaterDisplayFlags(bool totalHead, bool elevationHead, bool flow,
                                        bool infiltration, bool undefined)
{
    m_groundwaterDisplay = {totalHead, elevationHead, flow, infiltration, undefined};
}

void JXMesh::WidenExtents(double x, double y)
{
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
    m_top = std::max(m_top, y);
    m_bottom = std::min(m_bottom, y);
}

void JXMesh::ReportSectionError(const QString &text) const
{
    if (m_messageSink)
        m_messageSink(text);
}

int JXMesh::SetStatusText(const QString &text)
{
    if (!m_statusBar)
        return 0;
    m_statusText = text;
    m_statusBaseLength = static_cast<int>(text.size());
    return m_statusBar->SetPaneText(kStatusPane, m_statusText, true);
}

int JXMesh::AppendStatusProgress()
{
    if (!m_statusBar || m_statusText.isEmpty())
        return 0;
    if (m_statusText.size() > kLongestStatusText)
        m_statusText.truncate(m_statusBaseLength);
    else
        m_statusText.append(QLatin1Char('.'));
    return m_statusBar->SetPaneText(kStatusPane, m_statusText, true);
}

int JXMesh::ResetStatusText()
{
    if (!m_statusBar)
        return 0;
    m_statusText.clear();
    m_statusBaseLength = 0;
    return m_statusBar->SetPaneText(kStatusPane, QStringLiteral("For Help, press F1"), true);
}

std::size_t JXMesh::GetStageTableBytes() const
{
    std::size_t bytes = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        bytes += sizeof(CStageMaterials) + e->materials.GetHeapBytes();
    });
    for (const CMeshElement &e : m_elementTable)
        bytes += sizeof(CStageMaterials) + e.materials.GetHeapBytes();
    for (const auto &table : m_nodeActivity)
        bytes += table.capacity();
    return bytes;
}
