// The named symbol layers of the Vexelo mesh: boundary loads (stress and water), nodal forces,
// liner moment and hinge conditions, and the groundwater conditions of nodes and boundary
// segments. Each layer registers its style in the view's draw context once per drawing and hands
// it one item at a time.
#include "results/vexelo_mesh.h"

#include "display/display_settings.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/node_symbol_style.h"
#include "framework/draw/segment_symbol_style.h"
#include "framework/draw/vector_style.h"
#include "framework/view/view_transform.h"
#include "mesh/mesh_support.h"
#include "results/liner_symbol_styles.h"

#include <QString>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Line colours for the styles below; every style in this file uses red as its fill colour.
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kBlue = MakeColour(0, 0, 255);
constexpr QBX_Colour kNavy = MakeColour(0, 0, 128);
constexpr QBX_Colour kGreen = MakeColour(0, 128, 0);
// Lengths at or below this bound count as zero, so Normalised never divides by a vanishing length.
constexpr double kFltMin = 1.1754943508222875e-38;

// Scales v to unit length, but returns a zero or near-zero vector unchanged: (3, 4) gives (0.6,
// 0.8), while (0, 0) stays (0, 0).
QPointF Normalised(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > kFltMin ? v / length : v;
}

// Registers the style under its name unless the context knows the name already.
template<typename Style>
void Register(QBX_DrawContext &context, const QString &name, QBX_Colour line, QBX_Colour fill,
              bool labels, int digits)
{
    // The early return means a style already in the context keeps its colours, labels and
    // decimals, so changed display settings only reach a context that does not hold the name yet.
    if (context.HasStyle(name))
        return;
    auto style = std::make_unique<Style>(name);
    style->SetColours(line, fill);
    style->SetShowLabels(labels);
    // A negative digits value leaves the style's own decimal setting alone; the moment layer
    // passes -1 for this.
    if (digits >= 0)
        style->SetDecimals(digits);
    context.AddStyle(std::move(style));
}

} // namespace

// Both load styles share one base key and differ only in the suffix, so stress and water loads
// register as two separate styles.
const QString CVexeloMesh::kStressLoadStyle
    = QStringLiteral("{06FAA769-6FD3-475c-A16F-AA8ED08C74EC} + stress");
const QString CVexeloMesh::kWaterLoadStyle
    = QStringLiteral("{06FAA769-6FD3-475c-A16F-AA8ED08C74EC} + gw");
const QString CVexeloMesh::kNodalForceStyle
    = QStringLiteral("{69DD92C8-E5E4-4bdf-A5F7-63CB7BE230FE}");
const QString CVexeloMesh::kLinerMomentStyle
    = QStringLiteral("{AE641438-39A0-4621-A94C-1A754ECB60DA}");
const QString CVexeloMesh::kLinerHingeStyle
    = QStringLiteral("{E1744677-1120-460f-8BCD-A2A7A0A98A0B}");
const QString CVexeloMesh::kNodeGroundwaterStyle
    = QStringLiteral("{D02718B9-0FE5-4d2a-9723-69781FA49657}");
const QString CVexeloMesh::kSegmentGroundwaterStyle
    = QStringLiteral("{7A7B3D38-CAA7-42bf-87EC-D2DEA6553F2A}");

// Draws one vector per loaded edge whose face exists at the display stage (m_stage); the loads
// themselves are summed up to GetCurrentStage, which is a separate stage value.
void CVexeloMesh::DrawLoads(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    if (!display)
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    const bool labels = display->m_show_bc_values;
    Register<QBX_VectorStyle>(context, kStressLoadStyle, kRed, kRed, labels, 2);
    Register<QBX_VectorStyle>(context, kWaterLoadStyle, kBlue, kRed, labels, 2);
    // Load components smaller than this are zeroed. The bound scales with the reference magnitude
    // but never drops below 0.0001: a scale of 50 gives 0.005, and a scale of 0.2 gives 0.0001.
    const double threshold = std::max(0.0001, 0.0001 * display->m_load_scale_values);
    const int d = display->m_stage;
    const int current = GetCurrentStage();
    const CMeshSupport &support = GetSupport();
    ForEachLoadedEdge([&](const CMeshEdge &edge) {
        CEdgeLoadFace face;
        // Edges whose face cannot be resolved are skipped; the kind of face decides which presence
        // test applies next.
        if (!support.ResolveEdgeLoadFace(&edge, false, face))
            return;
        // A liner face needs its beam installed at stage d, a joint face needs d in [install,
        // removal), and a plain face needs a material of 1 or more at d; a joint with a negative
        // install stage never draws.
        if (face.onLiner) {
            if (!support.GetBeamElement(face.linerElement).IsInstalled(d))
                return;
        } else if (face.onJoint) {
            const CJointElement &joint = support.GetJointElement(face.jointElement);
            if (joint.GetInstallStage() < 0 || d < joint.GetInstallStage()
                || d >= joint.GetRemovalStage())
                return;
        } else if (!face.element || face.element->materials.Get(d) < 1) {
            return;
        }
        double sx = 0, ex = 0, sy = 0, ey = 0;
        for (const CEdgeLoad &entry : edge.GetLoads()) {
            // Loads from later stages are left out, so the vector shows the running total up to
            // the current stage.
            if (entry.stage > current)
                continue;
            // The B-end components feed the vector's start and the A-end components its end, which
            // matches the item running from nodeB to nodeA below.
            sx += entry.xAtB;
            ex += entry.xAtA;
            sy += entry.yAtB;
            ey += entry.yAtA;
        }
        for (double *v : {&sx, &ex, &sy, &ey})
            if (std::fabs(*v) < threshold)
                *v = 0;
        const double startMagnitude = std::hypot(sx, sy);
        const double endMagnitude = std::hypot(ex, ey);
        // Nothing is drawn when both ends are zero after thresholding.
        if (startMagnitude == 0 && endMagnitude == 0)
            return;
        double bx = 0, by = 0, ax = 0, ay = 0;
        if (!JXMesh::GetNodeXY(edge.nodeB, bx, by, 0) || !JXMesh::GetNodeXY(edge.nodeA, ax, ay, 0))
            return;
        QBX_VectorItem item;
        item.start = QPointF(bx, by);
        item.end = QPointF(ax, ay);
        // Each end points against its summed load. An end with zero magnitude borrows the other
        // end's direction: start (0, 0) with end (2, 0) gives both directions (-1, 0).
        item.startDirection
            = Normalised(startMagnitude > 0 ? QPointF(-sx, -sy) : QPointF(-ex, -ey));
        item.endDirection = Normalised(endMagnitude > 0 ? QPointF(-ex, -ey) : QPointF(-sx, -sy));
        item.SetStartMagnitude(startMagnitude);
        item.SetEndMagnitude(endMagnitude);
        item.lengthFactor = display->m_load_vector_length;
        item.referenceMagnitude = display->m_load_scale_values;
        item.fixedScale = display->m_relative_load_vectors;
        // The edge's loadFlag picks the water style; otherwise the stress style is used.
        context.DrawItem(edge.Extras().loadFlag ? kWaterLoadStyle : kStressLoadStyle, item);
    });
}

// Draws each nonzero nodal force of the current stage as a vector at its node, skipping hidden and
// marked nodes.
void CVexeloMesh::DrawNodalForces(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    if (!display)
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    Register<QBX_VectorStyle>(context, kNodalForceStyle, kRed, kRed, display->m_show_bc_values, 2);
    std::vector<CStageNodalForce> forces;
    GetStageNodalForceList(GetCurrentStage(), forces);
    for (const CStageNodalForce &force : forces) {
        // m_markedNodes is searched with FindInSortedIntArray, so it must stay sorted; a hit skips
        // that node.
        if (!IsNodeShown(force.node) || FindInSortedIntArray(m_markedNodes, force.node) >= 0)
            continue;
        if (force.fx == 0 && force.fy == 0)
            continue;
        double x = 0, y = 0;
        if (!JXMesh::GetNodeXY(force.node, x, y, 0))
            continue;
        const double magnitude = std::hypot(force.fx, force.fy);
        QBX_VectorItem item;
        // Start and end coincide and share one direction and magnitude. Unlike the load items, no
        // length factor, reference magnitude or fixed scale is set here.
        item.start = item.end = QPointF(x, y);
        item.startDirection = item.endDirection = Normalised(QPointF(-force.fx, -force.fy));
        item.SetStartMagnitude(magnitude);
        item.SetEndMagnitude(magnitude);
        context.DrawItem(kNodalForceStyle, item);
    }
}

// The whole layer is skipped when there is no display or the support holds no beam moment records.
void CVexeloMesh::DrawLinerMomentBCs(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    const CMeshSupport &support = GetSupport();
    if (!display || !support.HasBeamMomentBCs())
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    // Only the line colour goes through MapOutputColour; the fill stays plain red, and -1 keeps
    // the style's default decimals.
    Register<CMomentSymbolStyle>(context, kLinerMomentStyle, viewport.MapOutputColour(kGreen), kRed,
                                 display->m_show_bc_values, -1);
    for (const CBeamMomentBC &record : support.GetBeamMomentBCs()) {
        double x = 0, y = 0;
        if (FindInSortedIntArray(m_markedNodes, record.id) >= 0
            || !JXMesh::GetNodeXY(record.id, x, y, 0))
            continue;
        CMomentSymbolItem item;
        item.position = QPointF(x, y);
        // The moment is read at the display stage, and every record is drawn with no zero check.
        item.moment = record.GetMoment(display->m_stage);
        context.DrawItem(kLinerMomentStyle, item);
    }
}

void CVexeloMesh::DrawLinerHingeBCs(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    const CMeshSupport &support = GetSupport();
    if (!display || !support.HasBeamHingeBCs())
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    // Registered inline rather than through Register, because the hinge style is given only
    // colours, with no label or decimal settings.
    if (!context.HasStyle(kLinerHingeStyle)) {
        auto style = std::make_unique<CHingeSymbolStyle>(kLinerHingeStyle);
        style->SetColours(viewport.MapOutputColour(kGreen), kRed);
        context.AddStyle(std::move(style));
    }
    for (const CBeamHingeBC &record : support.GetBeamHingeBCs()) {
        double x = 0, y = 0;
        // A hinge is drawn only if it is active at the display stage, its node is not marked, and
        // its coordinates resolve.
        if (!record.IsActive(display->m_stage)
            || FindInSortedIntArray(m_markedNodes, record.id) >= 0
            || !JXMesh::GetNodeXY(record.id, x, y, 0))
            continue;
        CHingeSymbolItem item;
        item.position = QPointF(x, y);
        context.DrawItem(kLinerHingeStyle, item);
    }
}

// Walks every node from kFrameNodeCount upward and draws the groundwater condition each one has at
// the display stage.
void CVexeloMesh::DrawNodeGroundwaterBCs(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    if (!display)
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    Register<QBX_NodeSymbolStyle>(context, kNodeGroundwaterStyle, kNavy, kRed,
                                  display->m_gw_bc_values, 2);
    // Flags 0, 1, 2 and 4 enable total head, elevation head, flow and undefined conditions here,
    // and flag 3 gates the segment layer; a node condition of any other type is never shown.
    const std::array<std::uint8_t, 5> flags = GetGroundwaterDisplayFlags();
    const int d = display->m_stage;
    for (int node = kFrameNodeCount; node < GetNumNodes(); ++node) {
        if (!IsNodeShown(node))
            continue;
        const CGWBC &condition = GetNode(node).Extras().groundwater.GetAtStage(d);
        const bool shown = (condition.type == CGWBC::TotalHead && flags[0])
            || (condition.type == CGWBC::ElevationHead && flags[1])
            || (condition.type == CGWBC::Flow && flags[2])
            || (condition.type == CGWBC::Undefined && flags[4]);
        if (!shown)
            continue;
        // The empty check only avoids a search; a marked node is skipped either way.
        if (!m_markedNodes.empty() && FindInSortedIntArray(m_markedNodes, node) >= 0)
            continue;
        double x = 0, y = 0;
        JXMesh::GetNodeXY(node, x, y, 0);
        QBX_NodeItem item;
        item.position = QPointF(x, y);
        item.kind = condition.type;
        item.value = condition.value;
        // A nonzero seep value adds the top bar to the node symbol.
        item.topBar = condition.seep != 0;
        context.DrawItem(kNodeGroundwaterStyle, item);
    }
}

void CVexeloMesh::DrawSegmentGroundwaterBCs(QPainter &, CViewTransform &viewport)
{
    const CDisplaySettings *display = GetViewDisplay(viewport);
    // Flag 3 switches off the entire segment layer before any style is registered.
    if (!display || !GetGroundwaterDisplayFlags()[3])
        return;
    QBX_DrawContext &context = viewport.GetDrawContext();
    Register<QBX_SegmentSymbolStyle>(context, kSegmentGroundwaterStyle, kNavy, kRed,
                                     display->m_gw_bc_values, 2);
    const int d = display->m_stage;
    // Only normal and vertical infiltration conditions at the display stage are drawn, and only on
    // edges with both end nodes shown.
    ForEachEdge([&](const CMeshEdge &edge) {
        const CGWBC &condition = edge.Extras().groundwater.GetAtStage(d);
        if (condition.type != CGWBC::NormalInfiltration
            && condition.type != CGWBC::VerticalInfiltration)
            return;
        if (!IsNodeShown(edge.nodeA) || !IsNodeShown(edge.nodeB))
            return;
        double bx = 0, by = 0, ax = 0, ay = 0;
        JXMesh::GetNodeXY(edge.nodeB, bx, by, 0);
        JXMesh::GetNodeXY(edge.nodeA, ax, ay, 0);
        QBX_SegmentItem item;
        // Like the load vectors, the segment runs from nodeB to nodeA.
        item.start = QPointF(bx, by);
        item.end = QPointF(ax, ay);
        item.vertical = condition.type == CGWBC::VerticalInfiltration;
        item.value = condition.value;
        item.tick = condition.seep != 0;
        context.DrawItem(kSegmentGroundwaterStyle, item);
    });
}
