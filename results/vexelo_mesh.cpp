#include "results/vexelo_mesh.h"

#include "geometry/manager/entity_manager.h"
#include "geometry/manager/temp_selection_set.h"
#include "model/model_record.h"

#include <cfloat>
#include <cmath>

CVexeloMesh::CVexeloMesh(CEntityManager *manager)
    : m_entityManager(manager)
{
    SetKind(kKind);
    SetLevel(kLevel);
    m_markedNodes.clear();
    m_switches.midsideMarkers = 1;
    m_switches.materialFill = false;
    // The model record is the first entity of its kind in the manager.
    if (m_entityManager) {
        CTempSelectionSet scratch;
        if (scratch.IsValid()) {
            m_entityManager->ClearSelectionSet(scratch.GetId());
            m_entityManager->SelectAllOfKind(CModelRecord::kRecordKind, scratch.GetId());
            m_modelRecord
                = dynamic_cast<CModelRecord *>(m_entityManager->GetFirstSelected(scratch.GetId()));
            m_entityManager->ClearSelectionSet(scratch.GetId());
        }
    }
}

bool CVexeloMesh::ContainsPoint(const CViewTransform *viewport, double x, double y,
                                bool edgesInside) const
{
    return x >= GetLeft() && x <= GetRight() && y >= GetBottom() && y <= GetTop();
}

int CVexeloMesh::SetStatusText(const QString &text)
{
    m_quietStatus = text;
    m_quietBaseLength = static_cast<int>(text.size());
    return 1;
}

int CVexeloMesh::AppendStatusProgress()
{
    if (m_quietStatus.isEmpty())
        return 1;
    if (m_quietStatus.size() >= 100)
        m_quietStatus.truncate(m_quietBaseLength);
    else
        m_quietStatus += QLatin1Char('.');
    return 1;
}

void CVexeloMesh::ThrowIfCancelled()
{
    if (IsCancelRequested())
        throw 32767;
}

int CVexeloMesh::FindNearestNode(double x, double y) const
{
    if (GetNumNodes() < 5 || x == DBL_MAX || y == DBL_MAX)
        return -1;
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int node = kFrameNodeCount; node < GetNumNodes(); ++node) {
        double nx = 0, ny = 0;
        GetNodeXY(node, nx, ny);
        if (nx == DBL_MAX || ny == DBL_MAX)
            continue;
        const double d = (nx - x) * (nx - x) + (ny - y) * (ny - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

bool CVexeloMesh::GetShrunkElementEnds(int a, int b, QPointF &first, QPointF &second) const
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!GetNodeXY(a, ax, ay) || !GetNodeXY(b, bx, by))
        return false;
    first = QPointF(ax + 0.2 * (bx - ax), ay + 0.2 * (by - ay));
    second = QPointF(bx + 0.2 * (ax - bx), by + 0.2 * (ay - by));
    return true;
}
