// CLumiscopeView: the snapped world point under the mouse. The document's snap mode decides:
// "Nothing" and "Mega" ask the entity manager, with the points the object being drawn or edited
// offers for orthogonal snapping; "Grid" takes the nearest grid node; "Vertex" looks for the
// nearest end point of the model's boundaries, joints and bolts, or mesh node.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/snap_request.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/measure.h"

#include <limits>

namespace {

// How far the snapping looks, and the grid snap's rounding factor.
constexpr double kSnapRange = 1000.0;

// The entity kinds whose end points the "Vertex" snap offers, in the order they are tried.
constexpr int kVertexSnapKinds[] = {1010, 1002, 1003, 1004, 1005, 1007};

double SquaredDistance(const CGeoPoint &a, const CGeoPoint &b)
{
    if (a.x == DBL_MAX || a.y == DBL_MAX || b.x == DBL_MAX || b.y == DBL_MAX)
        return std::numeric_limits<double>::infinity();
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

void CLumiscopeView::ResetCursorPoint()
{
    m_ptCursor = QPointF(DBL_MAX, DBL_MAX);
}

void CLumiscopeView::SetCursorPoint(const CGeoPoint &point)
{
    m_ptCursor = QPointF(point.x, point.y);
}

CGeoPoint CLumiscopeView::GetSnappedPoint(int x, int y)
{
    // Coordinates typed for this event are used as they were typed.
    if (m_bTypedPoint)
        return CGeoPoint(m_typedPoint.x(), m_typedPoint.y());
    if (HasCursorPoint())
        return CGeoPoint(m_ptCursor.x(), m_ptCursor.y());
    if (m_bWheelZoomed) {
        m_bWheelZoomed = false;
        Invalidate(true);
    }
    const QPointF plain = m_pTransform->ScreenToWorld(x, y);
    if (!m_pDoc)
        return CGeoPoint(plain.x(), plain.y());
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    switch (entities.GetSnapMode()) {
    case CLumiscopeDoc::kSnapNothing:
    case CLumiscopeDoc::kSnapMega:
        return SnapToEntities(x, y);
    case CLumiscopeDoc::kSnapGrid:
        return entities.SnapDragPoint(*m_pTransform, QPoint(x, y), true, kSnapRange);
    case CLumiscopeDoc::kSnapVertex:
        return SnapToVertex(x, y);
    default:
        return CGeoPoint::Unset();
    }
}

CGeoPoint CLumiscopeView::SnapToEntities(int x, int y)
{
    CSnapRequest request;
    request.Init(m_pTransform, x, y);
    request.SetRounding(true, kSnapRange);
    request.SetOptionByte(IsPointInputMode());

    const CEntity *excluded = nullptr;
    const int mode = m_pDoc->GetMouseMode();
    if (mode == 5008 || mode == 5009 || mode == 5037) {
        if (CEntity *tool = m_pDoc->GetSelectedTool()) {
            for (int i = 0; i < tool->GetNumAnchorPoints(); ++i) {
                const CGeoPoint anchor = tool->GetAnchorPoint(i);
                request.AddReferencePoint(anchor.x, anchor.y);
            }
            excluded = tool;
        }
    } else if (mode == 5014 || mode == 5076 || mode == 5077) {
        // The vertex placed last, before the rubber-band point.
        if (CMaterialQuery *polyline = m_pDoc->GetPendingQuery()) {
            if (polyline->GetNumVertices() >= 2) {
                const CPolyVertex last = polyline->GetVertex(polyline->GetLastIndex() - 1);
                request.AddReferencePoint(last.x, last.y);
            }
            excluded = polyline;
        }
    } else if (CMeasure *tool = m_pDoc->GetNewTool()) {
        // The third point of an angle measures from the second, every other one from the first.
        const int vertex = mode == 5035 ? 1 : 0;
        if (tool->GetNumVertices() > vertex) {
            const CPolyVertex reference = tool->GetVertex(vertex);
            request.AddReferencePoint(reference.x, reference.y);
        }
        excluded = tool;
    }
    const CEntity *hiddenMesh = m_DisplaySettings.m_elements ? nullptr : GetResultsMesh();
    request.SetExcludedEntities(excluded, hiddenMesh);
    return m_pDoc->GetEntityManagerObject().Snap(&request);
}

CGeoPoint CLumiscopeView::SnapToVertex(int x, int y)
{
    const QPointF world = m_pTransform->ScreenToWorld(x, y);
    const CGeoPoint plain(world.x(), world.y());
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return plain;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    CGeoPoint best = CGeoPoint::Unset();
    double bestDistance = std::numeric_limits<double>::infinity();
    auto offer = [&](const CGeoPoint &candidate) {
        const double d = SquaredDistance(candidate, plain);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    };
    for (const int kind : kVertexSnapKinds) {
        CGeoPoint found = CGeoPoint::Unset();
        entities.FindNearestOfKind(m_pTransform, plain, kind, found);
        offer(found);
    }
    if (m_DisplaySettings.m_elements)
        offer(mesh->GetNearestEndPoint(plain.x, plain.y));
    if (best.x != DBL_MAX && m_pTransform->IsNearPixel(QPointF(best.x, best.y), QPoint(x, y)))
        return best;
    return plain;
}
