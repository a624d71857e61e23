/*
 * Builds and draws, for each stage, cross-hatched polygons of water standing above a mesh outline.
 * BuildStage walks the stage's boundary edges from the mesh and pairs each qualifying node's total
 * head with its elevation. It closes polygons from the head points followed by the ground points
 * in reverse, and caches them per stage in m_polygons. CreatePondedWater builds every stage and
 * keeps the entity only if some stage produced a polygon. Draw checks the view's display options,
 * and DrawStage paints the chosen stage's polygons.
 */
#include "model/ponded_water.h"

#include "framework/view/view_transform.h"
#include "mesh/jx_mesh.h"
#include "model/groundwater_settings.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/traction_display_options.h"

#include <QPainter>

#include <algorithm>

namespace {

// Selection set whose membership turns the hatch to the selected colour.
constexpr int kSelectionSet = 24;

// A shared empty list, so an out-of-range stage still gets a reference that stays valid after the
// call.
const std::vector<CGeoPointArray> &NoPolygons()
{
    static const std::vector<CGeoPointArray> none;
    return none;
}

} // namespace

CEnt_PondedWater::CEnt_PondedWater()
{
    SetKind(kKind);
    SetLevel(kLevel);
}

const std::vector<CGeoPointArray> &CEnt_PondedWater::GetStagePolygons(int stage) const
{
    if (stage < 0 || stage >= kStageCount)
        return NoPolygons();
    return m_polygons[stage];
}

bool CEnt_PondedWater::BuildStage(const JXMesh *mesh, int stage, bool enabled)
{
    if (stage < 0 || stage >= kStageCount)
        return false;
    std::vector<CGeoPointArray> &polygons = m_polygons[stage];
    // The list is cleared before the checks, so a disabled or meshless rebuild leaves the stage
    // empty.
    polygons.clear();
    if (!enabled || !mesh)
        return false;

    std::vector<CMeshNodePair> edges;
    mesh->GetStageBoundaryEdges(edges, stage, true);
    CGeoPointArray upper;
    CGeoPointArray lower;
    // Emits a polygon only when there are at least two points. The upper chain runs forward and
    // the lower one backward, so nodes A and B give A-head, B-head, B-ground, A-ground.
    auto close = [&] {
        if (upper.size() == lower.size() && upper.size() >= 2) {
            CGeoPointArray polygon = upper;
            polygon.insert(polygon.end(), lower.rbegin(), lower.rend());
            polygons.push_back(std::move(polygon));
        }
        upper.clear();
        lower.clear();
    };
    for (const CMeshNodePair &edge : edges) {
        // The end node is taken first, then the start; the close() after each edge keeps a polygon
        // from spanning two edges.
        for (int node : {int(edge.end), int(edge.start)}) {
            if (!mesh->IsValidNode(node)) {
                close();
                continue;
            }
            const CMeshNode *record = &mesh->GetNode(node);
            // A copy node is replaced by its master, so the coordinates and the condition come
            // from the master.
            if (record->isCopy && mesh->IsValidNode(record->masterIndex)) {
                node = record->masterIndex;
                record = &mesh->GetNode(node);
            }
            double x = 0.0;
            double y = 0.0;
            if (!mesh->GetNodeXY(node, x, y)) {
                close();
                continue;
            }
            const CGWBC &condition = record->Extras().groundwater.GetAtStage(stage);
            // The head must be at or above the ground. For ground y 10, a head of 12 adds (x, 12)
            // and (x, 10), while a head of 9 ends the run.
            if (condition.type == CGWBC::TotalHead && condition.value >= y) {
                upper.push_back({x, condition.value});
                lower.push_back({x, y});
            } else {
                close();
            }
        }
        close();
    }
    return !polygons.empty();
}

void CEnt_PondedWater::DrawStage(QPainter &dc, CViewTransform &viewport, int stage,
                                 int stageCount) const
{
    // A stage past the model's last is drawn as the last; a stageCount of 0 leaves the stage as
    // given.
    if (stageCount > 0 && stage > stageCount - 1)
        stage = stageCount - 1;
    const std::vector<CGeoPointArray> &polygons = GetStagePolygons(stage);
    if (polygons.empty())
        return;
    const std::uint32_t rgb = IsInSelectionSet(kSelectionSet) ? 0x0000FF : 0xFF0000;
    const std::uint32_t mapped = viewport.MapOutputColour(rgb);
    const QColor colour(mapped & 0xFF, (mapped >> 8) & 0xFF, (mapped >> 16) & 0xFF);
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QBrush(colour, Qt::DiagCrossPattern));
    // DrawPolygon works through the viewport's painter, so it is pointed at this painter and
    // restored afterwards.
    QPainter *previous = viewport.GetDC();
    viewport.SetDC(&dc);
    for (const CGeoPointArray &polygon : polygons) {
        std::vector<QPointF> points;
        points.reserve(polygon.size());
        for (const CGeoPoint &p : polygon)
            points.emplace_back(p.x, p.y);
        viewport.DrawPolygon(points);
    }
    viewport.SetDC(previous);
    dc.restore();
}

void CEnt_PondedWater::Draw(QPainter &dc, CViewTransform &viewport)
{
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    const CTractionDisplayOptions loads = FindTractionDisplayOptions(&viewport);
    // In groundwater-condition mode, visibility follows the boundary-condition switch and is off
    // without options; otherwise it follows the ponded-water switch.
    const bool shown = loads.groundwaterConditionMode ? options && options->showGroundwaterBCs
                                                      : loads.pondedWater;
    if (!shown)
        return;
    const CModelRecord *record = FindModelRecord(&viewport);
    DrawStage(dc, viewport, options ? options->stage : 0, record ? record->GetNumStages() : 0);
}

std::unique_ptr<CEnt_PondedWater> CreatePondedWater(const JXMesh *mesh, int groundwaterMethod,
                                                    int numStages)
{
    if (!mesh || groundwaterMethod != CGroundwaterSettings::FiniteElementAnalysis)
        return nullptr;
    auto water = std::make_unique<CEnt_PondedWater>();
    bool any = false;
    // Clamped so the loop never indexes past the fixed per-stage array.
    const int stages = std::clamp(numStages, 0, CEnt_PondedWater::kStageCount);
    for (int stage = 0; stage < stages; ++stage)
        any = water->BuildStage(mesh, stage, true) || any;
    if (!any)
        return nullptr;
    return water;
}
