/*
 * Implements the closed model boundaries: pick responses, copying, data tips and per-stage
 * enabling of segments. UpdateSegmentsForStage reuses cached per-stage changes when it can;
 * otherwise it walks each segment's points, maps them to mesh nodes through NodeAt's lookup map,
 * asks the mesh whether each edge lies in excavated ground, and stores the result. The external
 * boundary picks only through its pick window, while the excavation boundary answers wherever it
 * is hit and never by its inside.
 */
#include "model/bound_external.h"

#include "framework/view/view_transform.h"
#include "geometry/entities/pick_query.h"
#include "model/model_entity_codes.h"
#include "model/model_mesh_access.h"

#include <algorithm>
#include <cmath>

bool BoundaryRespondsTo(CPolyLine &boundary, const CPickQuery *query, CViewTransform *viewport,
                        int queryCode)
{
    switch (queryCode) {
    case kQueryDataTip:
    case kQueryContextMenu:
        return true;
    case kQueryEdit:
        return boundary.IsEditable();
    default:
        // Qualified call so the override that forwards here does not recurse.
        return boundary.CPolyLine::RespondsTo(query, viewport, queryCode);
    }
}

// --- shared closed boundary

CBound_Closed::CBound_Closed()
{
    SetClosed(true);
    SetLevel(ModelLevel::Boundary);
    SetSelectedColor(MakeColour(255, 0, 0));
    SetFillColor(0);
    SetPenWidth(3);
    SetEditable(true);
}

void CBound_Closed::CopyFrom(const CEntity &other)
{
    CVexeloMeshablePoly::CopyFrom(other);
    // Only the mesh index is copied; the visibility cache and node map start empty in the copy.
    if (const auto *boundary = dynamic_cast<const CBound_Closed *>(&other))
        m_meshIndex = boundary->m_meshIndex;
}

void CBound_Closed::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                      QString &text)
{
    CVexeloMeshablePoly::get_data_tip_text(x, y, queryCode, viewport, text);
    // Falls back to the type name when the base gives no text.
    if (text.isEmpty())
        text = GetTypeName(false);
}

void CBound_Closed::UpdateSegmentsForStage(int stage, IModelMesh *mesh, bool showExcavated)
{
    // With no mesh, the segments keep their current state.
    if (!mesh)
        return;
    const int n = GetNumVertices();
    const CStageVisibilityCache::Changes *cached = m_visibility.Find(mesh, n, stage, showExcavated);
    CStageVisibilityCache::Changes changes;
    if (cached) {
        changes = *cached;
    } else {
        // Everything starts as Enable, so with showExcavated set the loop never runs and every
        // segment is enabled.
        changes.assign(std::size_t(n), CStageVisibilityCache::Enable);
        for (int i = 0; i < n && !showExcavated; ++i) {
            // The stretch runs from the segment start through its discretization points to its
            // end; with two discretization points that makes four points and three edges to test.
            CGeoPointArray stretch;
            stretch.push_back(SegmentStart(*this, i));
            const CGeoPointArray &between = GetVertexPointListRef(i);
            stretch.insert(stretch.end(), between.begin(), between.end());
            stretch.push_back(SegmentEnd(*this, i));
            for (std::size_t k = 1; k < stretch.size(); ++k) {
                const int a = NodeAt(*mesh, stretch[k - 1].x, stretch[k - 1].y);
                // Skips the second lookup once the first end has no node.
                const int b = a < 0 ? -1 : NodeAt(*mesh, stretch[k].x, stretch[k].y);
                if (a < 0 || b < 0) {
                    changes[std::size_t(i)] = CStageVisibilityCache::Keep;
                    break;
                }
                // The first edge in excavated ground disables the whole segment.
                if (mesh->IsEdgeInExcavatedGround(a, b, stage)) {
                    changes[std::size_t(i)] = CStageVisibilityCache::Disable;
                    break;
                }
            }
        }
        m_visibility.Store(stage, showExcavated, changes);
    }
    for (int i = 0; i < n; ++i) {
        // Keep entries leave the segment's enabled state untouched.
        if (changes[std::size_t(i)] != CStageVisibilityCache::Keep)
            SetSegmentEnabled(i, changes[std::size_t(i)] == CStageVisibilityCache::Enable);
    }
}

int CBound_Closed::NodeAt(IModelMesh &mesh, double x, double y)
{
    // Non-finite coordinates bypass the map, since NaN keys would break its ordering.
    if (!std::isfinite(x) || !std::isfinite(y))
        return mesh.FindNodeAt(x, y);
    // Node numbers belong to one mesh, so a different mesh clears the map.
    if (m_nodeMesh != &mesh) {
        m_nodeAt.clear();
        m_nodeMesh = &mesh;
    }
    // Exact coordinate pairs are the key; the -1 placeholder is replaced by the real lookup on
    // first insertion.
    const auto [at, added] = m_nodeAt.try_emplace({x, y}, -1);
    if (added)
        at->second = mesh.FindNodeAt(x, y);
    return at->second;
}

// --- external boundary

CBound_External::CBound_External()
{
    SetKind(ModelKind::External);
    SetPenColor(MakeColour(128, 0, 128));
}

QString CBound_External::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("External boundaries") : QStringLiteral("External boundary");
}

bool CBound_External::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    if (queryCode != kQueryDataTip && queryCode != kQueryContextMenu && queryCode != kQueryEdit)
        return CPolyLine::RespondsTo(query, viewport, queryCode);
    // Pick queries need both a query and a viewport.
    if (!query || !viewport)
        return false;
    if (queryCode == kQueryEdit && !IsEditable())
        return false;
    QPointF a;
    QPointF b;
    viewport->GetPickWindow(query->point, a, b);
    // The pick window's corners may come in any order; they are passed as top, left, bottom,
    // right.
    return IsInRect(std::max(a.y(), b.y()), std::min(a.x(), b.x()), std::min(a.y(), b.y()),
                    std::max(a.x(), b.x()), viewport, nullptr);
}

std::unique_ptr<CVexeloMeshablePoly> CBound_External::CreateEmpty() const
{
    return std::make_unique<CBound_External>();
}

// --- excavation boundary

CBound_Excavation::CBound_Excavation()
{
    SetKind(ModelKind::Excavation);
    SetPenColor(MakeColour(75, 75, 75));
}

QString CBound_Excavation::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Excavation boundaries") : QStringLiteral("Excavation boundary");
}

bool CBound_Excavation::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    return BoundaryRespondsTo(*this, query, viewport, queryCode);
}

bool CBound_Excavation::ContainsPoint(const CViewTransform *, double, double, bool) const
{
    // The inside of an excavation never contains a pick point.
    return false;
}

std::unique_ptr<CVexeloMeshablePoly> CBound_Excavation::CreateEmpty() const
{
    return std::make_unique<CBound_Excavation>();
}
