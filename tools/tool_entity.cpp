/*
 * Adapts a polyline into the framework's tool entity. PointsInterface forwards the framework's
 * calls to the entity, whose vertices are the fixed points followed by one moving end.
 * CommitPoint, UndoLastPoint and CloseToFirst keep that shape. Draw copies the vertices into the
 * held CMeasure so the tool shows as it grows, and ReleaseTool drops the moving end before handing
 * the tool away. Install registers a maker that builds the entity together with its interface.
 */
#include "tools/tool_entity.h"

#include "geometry/manager/entity_manager.h"

#include <cfloat>

namespace {

// The dimension style that KindOf pairs with DimLength.
constexpr int kOpenLengthDimension = 12101;

// The tool kind and dimension style of a tool state's kind.
std::pair<int, int> KindOf(QBX_ToolKind kind)
{
    switch (kind) {
    case QBX_ToolKind::TextBox:
        return {CMeasure::kTextBox, 0};
    case QBX_ToolKind::WaterLevel:
        return {CMeasure::kWaterSymbol, 0};
    case QBX_ToolKind::Line:
        return {CMeasure::kLine, 0};
    case QBX_ToolKind::Arrow:
        return {CMeasure::kArrow, 0};
    case QBX_ToolKind::Measure:
        return {CMeasure::kMeasure, 0};
    case QBX_ToolKind::Rectangle:
        return {CMeasure::kRectangle, 0};
    case QBX_ToolKind::Circle:
        return {CMeasure::kCircle, 0};
    case QBX_ToolKind::Axes:
        return {CMeasure::kAxes, 0};
    case QBX_ToolKind::PolyLine:
        return {CMeasure::kPolyLine, 0};
    case QBX_ToolKind::PolyGon:
        return {CMeasure::kPolyGon, 0};
    case QBX_ToolKind::DimAngle:
        return {CMeasure::kDimAngle, 0};
    case QBX_ToolKind::DimLength:
        return {CMeasure::kDimLength, kOpenLengthDimension};
    case QBX_ToolKind::DimWidth:
        return {CMeasure::kDimLength, CMeasure::kWidth};
    case QBX_ToolKind::DimHeight:
        return {CMeasure::kDimLength, CMeasure::kHeight};
    }
    // A kind outside the switch gives tool kind 0 and no style.
    return {0, 0};
}

} // namespace

// What the framework's interaction states call, forwarded to the entity.
class QBX_ToolEntity::PointsInterface : public QBX_ToolEntityInterface
{
public:
    explicit PointsInterface(QBX_ToolEntity &entity)
        : m_entity(entity)
    {
    }

    std::unique_ptr<QBX_DrawingToolInterface> MakeTool(QBX_ToolKind kind) const override
    {
        const auto [toolKind, style] = KindOf(kind);
        std::unique_ptr<CMeasure> tool = CMeasure::Create(toolKind);
        // A style of 0 means no style is set; a null from Create is returned as it is.
        if (tool && style)
            tool->SetDimensionStyle(style);
        return tool;
    }
    void SetTool(std::unique_ptr<QBX_DrawingToolInterface> tool) override
    {
        // Only a drawing tool can be held.
        auto *measure = dynamic_cast<CMeasure *>(tool.get());
        // Ownership moves to the entity only for a CMeasure. Any other tool stays in the argument
        // and is deleted on return, and the entity is then left holding no tool.
        if (measure)
            tool.release();
        m_entity.SetTool(std::unique_ptr<CMeasure>(measure));
    }
    QBX_DrawingToolInterface *GetTool() const override { return m_entity.GetTool(); }
    std::unique_ptr<QBX_DrawingToolInterface> TakeTool() override { return m_entity.ReleaseTool(); }
    void FinishOnce(bool closed) override { m_entity.SetClosedOnce(closed); }
    void ClearFinishOnce() override { m_entity.ClearClosedOnce(); }
    void Reset() override { m_entity.RemoveAllVertices(); }
    void TakePoint(QPointF point) override { m_entity.CommitPoint(point.x(), point.y()); }
    void Close() override { m_entity.CloseToFirst(); }
    void RemoveLastVertex() override { m_entity.UndoLastPoint(); }
    void MoveLastVertex(QPointF point) override { m_entity.MoveLastVertex(point.x(), point.y()); }
    int GetNumVertices() const override { return m_entity.GetNumVertices(); }
    QPointF GetVertex(int index) const override
    {
        const CPolyVertex v = m_entity.GetVertex(index);
        return {v.x, v.y};
    }
    int GetNumAnchorPoints() const override { return m_entity.GetNumAnchorPoints(); }
    QPointF GetAnchorPoint(int index) const override
    {
        const CGeoPoint p = m_entity.GetAnchorPoint(index);
        return {p.x, p.y};
    }
    bool IsSelectable() const override { return m_entity.IsSelectable(); }
    void SetSelectable(bool selectable) override { m_entity.SetSelectable(selectable); }

private:
    QBX_ToolEntity &m_entity;
};

QBX_ToolEntity::QBX_ToolEntity()
    : m_points(std::make_unique<PointsInterface>(*this))
{
    MakeUnselectable();
}

QBX_ToolEntity::~QBX_ToolEntity() = default;

void QBX_ToolEntity::Install()
{
    CEntityManager::SetToolEntityMaker([] {
        auto entity = std::make_unique<QBX_ToolEntity>();
        // The pointer is taken before the move. Moving the unique_ptr does not move the entity, so
        // the pointer stays valid as long as the entity lives.
        QBX_ToolEntityInterface *points = &entity->Points();
        return CEntityManager::ToolEntityParts {std::move(entity), points};
    });
}

void QBX_ToolEntity::SetTool(std::unique_ptr<CMeasure> tool)
{
    m_tool = std::move(tool);
}

std::unique_ptr<CMeasure> QBX_ToolEntity::ReleaseTool()
{
    if (!m_tool)
        return nullptr;
    // The moving end is dropped first so the tool receives only the fixed points; the entity keeps
    // those vertices as well.
    RemoveMovingEnd();
    CopyVerticesToTool();
    // After the move m_tool is null, so a second call returns null.
    return std::move(m_tool);
}

void QBX_ToolEntity::CommitPoint(double x, double y)
{
    // With one vertex or none there is no moving end to drop yet.
    if (GetNumVertices() >= 2)
        RemoveMovingEnd();
    // Example: from empty, committing P gives [P, P]. Committing Q then drops the second P and
    // gives [P, Q, Q], where the last Q is the new moving end.
    for (int i = 0; i < 2; ++i) {
        CPolyVertex vertex = CPolyVertex::At(x, y);
        vertex.vertexSelected = false;
        vertex.segmentSelected = false;
        vertex.segmentEnabled = true;
        vertex.id = -1;
        AppendVertex(vertex);
    }
}

void QBX_ToolEntity::MoveLastVertex(double x, double y)
{
    if (GetNumVertices() == 0)
        return;
    // The vertex is read back and rewritten so its flags and id stay as they were.
    CPolyVertex v = GetVertex(GetLastIndex());
    v.x = x;
    v.y = y;
    SetVertexAt(GetLastIndex(), v);
}

void QBX_ToolEntity::RemoveMovingEnd()
{
    if (GetNumVertices() >= 2)
        RemoveVertex(GetLastIndex());
}

void QBX_ToolEntity::UndoLastPoint()
{
    // Removes the vertex before the moving end: [P, Q, Q'] becomes [P, Q']. The moving end is
    // kept, and the first point cannot be undone.
    if (GetNumVertices() >= 3)
        RemoveVertex(GetLastIndex() - 1);
}

void QBX_ToolEntity::CloseToFirst()
{
    if (GetNumVertices() < 2)
        return;
    const CPolyVertex first = GetVertex(0);
    // Example: [P, Q, R, R'] becomes [P, Q, R, P, P], so the outline ends on its first point with
    // a fresh moving end on it.
    CommitPoint(first.x, first.y);
}

CGeoPoint QBX_ToolEntity::GetLastFixedPoint() const
{
    if (GetNumVertices() < 2)
        return CGeoPoint::Unset();
    const CPolyVertex v = GetVertex(GetLastIndex() - 1);
    return {v.x, v.y};
}

void QBX_ToolEntity::SetClosedOnce(bool closed)
{
    // Only the first call after construction or ClearClosedOnce sets the closed state; later calls
    // are ignored until it is cleared.
    if (m_closedOnce)
        return;
    SetClosed(closed);
    m_closedOnce = true;
}

void QBX_ToolEntity::CopyVerticesToTool()
{
    if (!m_tool)
        return;
    m_tool->RemoveAllVertices();
    // The tool is emptied, then each vertex is set at its own index. The tool ends up with the
    // entity's vertices in the same order, including the moving end unless it was removed first.
    for (int i = GetLastIndex(); i >= 0; --i) {
        const CPolyVertex v = GetVertex(i);
        m_tool->SetVertexXY(i, v.x, v.y);
    }
}

CGeoPoint QBX_ToolEntity::GetAnchorPoint(int index) const
{
    // Only index 0 has an anchor, which matches the single anchor GetNumAnchorPoints reports from
    // two vertices on.
    return index == 0 ? GetLastFixedPoint() : CGeoPoint::Unset();
}

void QBX_ToolEntity::Draw(QPainter &dc, CViewTransform &viewport)
{
    // While a tool is held and a point is fixed, the tool is drawn from the current vertices, so
    // it follows the moving end; otherwise the plain polyline is drawn.
    if (m_tool && GetNumVertices() >= 2) {
        CopyVerticesToTool();
        m_tool->Draw(dc, viewport);
        return;
    }
    CPolyLine::Draw(dc, viewport);
}

std::unique_ptr<CPolyLine> QBX_ToolEntity::FixedPoints() const
{
    auto fixed = std::make_unique<CPolyLine>();
    fixed->CopyFrom(*this);
    // With a single vertex nothing is removed, so that vertex still counts as a fixed point.
    if (fixed->GetNumVertices() >= 2)
        fixed->RemoveVertex(fixed->GetLastIndex());
    return fixed;
}

CGeoPoint QBX_ToolEntity::GetNearestEndPointInView(const CViewTransform &viewport, double x,
                                                   double y) const
{
    // Each search builds a fresh copy of the vertices; the moving end is left out of the copy, not
    // out of the entity.
    return FixedPoints()->GetNearestEndPointInView(viewport, x, y);
}

CGeoPoint QBX_ToolEntity::GetNearestPointOnInView(const CViewTransform &viewport, double x,
                                                  double y, bool *isVertex, int *index) const
{
    return FixedPoints()->GetNearestPointOnInView(viewport, x, y, isVertex, index);
}

QBX_ToolEntityInterface &QBX_ToolEntity::Points()
{
    // The interface is owned by the entity and lives exactly as long as it does.
    return *m_points;
}
