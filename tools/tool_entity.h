// The framework document's tool entity: the polyline that collects the points of a drawing tool
// while the framework's interaction states add one (the points entered so far followed by a
// moving end that follows the mouse), draws the tool as it grows and hands the points to it at
// the end. This program adds its tools through the results view, so the entity stays empty,
// unselectable and invisible; it exists so that the framework's states find one.
#pragma once

#include "geometry/entities/poly_line.h"
#include "tools/measure.h"

#include <memory>

class QBX_ToolEntity : public CPolyLine
{
public:
    QBX_ToolEntity();
    ~QBX_ToolEntity() override;

    // Deletes the tool held so far and holds the given one.
    void SetTool(std::unique_ptr<CMeasure> tool);
    CMeasure *GetTool() const { return m_tool.get(); }
    // Removes the moving end, copies the remaining vertices into the tool and gives it away.
    std::unique_ptr<CMeasure> ReleaseTool();
    // Fixes a point: drops the moving end (from two vertices on), then appends the point twice,
    // as the fixed point and as the new moving end.
    void CommitPoint(double x, double y);
    void MoveLastVertex(double x, double y);
    void RemoveMovingEnd();
    // Removes the last fixed point (from three vertices on).
    void UndoLastPoint();
    // Commits vertex 0 again, closing the outline (from two vertices on).
    void CloseToFirst();
    // The vertex before the moving end; unset below two vertices.
    CGeoPoint GetLastFixedPoint() const;
    void SetClosedOnce(bool closed);
    void ClearClosedOnce() { m_closedOnce = false; }
    // The tool's vertices become the entity's, vertex by vertex.
    void CopyVerticesToTool();

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    int GetNumAnchorPoints() const override { return GetNumVertices() >= 2 ? 1 : 0; }
    CGeoPoint GetAnchorPoint(int index) const override;
    // The searches leave the moving end out, so that the cursor never snaps to the point it
    // drags.
    CGeoPoint GetNearestEndPointInView(const CViewTransform &viewport, double x,
                                       double y) const override;
    CGeoPoint GetNearestPointOnInView(const CViewTransform &viewport, double x, double y,
                                      bool *isVertex, int *index) const override;

    // The framework's interface to the entity.
    QBX_ToolEntityInterface &Points();

    // Installs the maker of the tool entity that every framework document creates.
    static void Install();

private:
    class PointsInterface;
    // The entity without its moving end.
    std::unique_ptr<CPolyLine> FixedPoints() const;

    std::unique_ptr<CMeasure> m_tool;
    std::unique_ptr<PointsInterface> m_points;
    bool m_closedOnce = false;
};
