// Labels and markers of the drawable mesh's support elements: node numbers of composite liner
// elements, joint and liner element numbers, liner markers, infinite node and element numbers,
// joint element lines.
#include "results/drawable_mesh.h"

#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "mesh/mesh_support.h"

#include <QPainter>

#include <climits>
#include <cmath>

namespace {

// Centres the text's bounding box on the point. TextDontClip keeps text wider than the measured
// box from being cut off.
void DrawCentred(QPainter &dc, QPoint point, const QString &text)
{
    QRect box = dc.fontMetrics().boundingRect(text);
    box.moveCenter(point);
    dc.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace

// Numbers the two end nodes of each non-structural liner element with a layer above zero, skipping
// nodes numbered 3 or less and nodes with no position. A node shared by two such elements is drawn
// twice in the same place. save and restore keep the pen change from reaching later drawing.
void CDrawableMesh::DrawLinerNodeNumbers(QPainter &dc, CViewTransform &viewport, QColor colour)
{
    const CMeshSupport &support = GetSupport();
    dc.save();
    dc.setPen(colour);
    const int below = viewport.IsPrinting() ? 15 : 3;
    for (int i = 0; i < support.GetNumLinerElements(); ++i) {
        const CBeamElement &e = support.GetBeamElement(i);
        if (e.layer <= 0 || e.structural)
            continue;
        for (const int node : {e.node1, e.node2}) {
            double x = 0, y = 0;
            if (node <= 3 || !GetNodeXY(node, x, y, 8004))
                continue;
            const QPoint p = viewport.WorldToScreen(x, y);
            const QString text = QString::number(node);
            QRect box = dc.fontMetrics().boundingRect(text);
            // Moving the centre down by half the box height puts the box's top edge below pixels
            // under the node. For example, with a height of 12 and below at 3, the centre lands 9
            // below the node.
            box.moveCenter(QPoint(p.x(), p.y() + below + box.height() / 2));
            dc.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        }
    }
    dc.restore();
}

// A joint removed at or before the current stage is skipped. Its number still comes from its
// index, base + 1 + i, so skipping a joint never renumbers the others. A removal stage of INT_MAX
// is treated as never removed, so only joints with a finite removal stage get 1 as the last
// argument.
void CDrawableMesh::DrawJointElementNumbers(QPainter &dc, CViewTransform &viewport, int base)
{
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    for (int i = 0; i < support.GetNumJointElements(); ++i) {
        const CJointElement &joint = support.GetJointElement(i);
        if (joint.GetRemovalStage() <= stage)
            continue;
        const QPoint a = viewport.WorldToScreen(joint.x1, joint.y1);
        const QPoint b = viewport.WorldToScreen(joint.x2, joint.y2);
        const bool temporary = joint.GetRemovalStage() != INT_MAX;
        DrawElementLabel(dc, base + 1 + i, {a, a, b, b}, true, temporary ? 1 : 0);
    }
}

void CDrawableMesh::DrawLinerElementLabels(QPainter &dc, CViewTransform &viewport, int base)
{
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    // Liner numbers continue after the joint numbers. For example, with base 100 and 5 joints,
    // liner 0 is numbered 106.
    const int running = support.GetNumJointElements() + base + 1;
    for (int k = 0; k < support.GetNumLinerElements(); ++k) {
        const CBeamElement &e = support.GetBeamElement(k);
        if (!e.IsInstalled(stage))
            continue;
        double ax = 0, ay = 0, bx = 0, by = 0;
        if (!JXMesh::GetNodeXY(e.node1, ax, ay, 0) || !JXMesh::GetNodeXY(e.node2, bx, by, 0))
            continue;
        int number = running + k;
        QString suffix;
        double fraction = 0.5;
        // Structural parts 1 and 2 show their interface id, and plain liners with a layer show
        // their own id, each with a suffix. Any other element keeps its running number at the
        // midpoint.
        if (e.structural && e.structuralPart == 1) {
            number = e.interfaceId;
            suffix = QStringLiteral(" (+ve)");
            fraction = 0.7;
        } else if (e.structural && e.structuralPart == 2) {
            number = e.interfaceId;
            suffix = QStringLiteral(" (-ve)");
            fraction = 0.2;
        } else if (e.layer > 0 && !e.structural) {
            number = e.id;
            suffix = QStringLiteral(" (liner)");
            fraction = 0.25;
        }
        // The fraction is measured from node1. For example, 0.7 along (0,0) to (10,0) gives (7,0).
        const QPointF at(ax + fraction * (bx - ax), ay + fraction * (by - ay));
        DrawCentred(dc, viewport.WorldToScreen(at), QString::number(number) + suffix);
    }
}

// Draws a circle with a cross beside each installed liner element, sized in millimetres through
// the device's DPI and the symbol scale. At 96 DPI with scale 1, the radius is int(5.67) = 5
// pixels and the arm is int(3.78) = 3 pixels. A painter without a device falls back to 96 DPI.
void CDrawableMesh::DrawLinerMarkers(QPainter &dc, CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    const double s = viewport.GetSymbolScale();
    const double dpi = dc.device() ? dc.device()->logicalDpiX() : 96;
    const int radius = int(1.5 / 25.4 * dpi * s);
    const int arm = int(1.0 / 25.4 * dpi * s);
    const double offset = viewport.MillimetresToWorld(&dc, 4, 4).x();
    for (int i = 0; i < support.GetNumLinerElements(); ++i) {
        const CBeamElement &e = support.GetBeamElement(i);
        double ax = 0, ay = 0, bx = 0, by = 0;
        if (!e.IsInstalled(stage) || e.node1 == e.node2 || !GetNodeXY(e.node1, ax, ay, 8004)
            || !GetNodeXY(e.node2, bx, by, 8004))
            continue;
        const double length = std::hypot(bx - ax, by - ay);
        // Elements whose ends coincide are skipped, because the offset below divides by the
        // length.
        if (length <= 0)
            continue;
        // (-(by-ay), bx-ax)/length is the unit normal turned a quarter-turn counter-clockwise from
        // node1→node2. For example, an element from (0,0) to (10,0) gets its marker at (5,
        // offset).
        const QPointF centre((ax + bx) / 2 - offset * (by - ay) / length,
                             (ay + by) / 2 + offset * (bx - ax) / length);
        const QPoint p = viewport.WorldToScreen(centre);
        dc.drawEllipse(p, radius, radius);
        dc.drawLine(p.x() - arm, p.y(), p.x() + arm, p.y());
        dc.drawLine(p.x(), p.y() - arm, p.x(), p.y() + arm);
    }
}

// Every infinite node is labelled with its id at its position; no stage test applies here.
void CDrawableMesh::DrawInfiniteNodeNumbers(QPainter &dc, CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    for (int i = 0; i < support.GetNumInfiniteNodes(); ++i) {
        const CInfiniteNode &node = support.GetInfiniteNode(i);
        DrawCentred(dc, viewport.WorldToScreen(node.x, node.y), QString::number(node.id));
    }
}

// Infinite element numbers follow the mesh's own elements, starting at GetNumElements() + 1. A
// six-node element uses nodes 0, 2, 3 and 5, and any other uses its first four. The first two are
// looked up as mesh nodes and the last two as infinite nodes.
void CDrawableMesh::DrawInfiniteElementNumbers(QPainter &dc, CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    const int first = GetNumElements() + 1;
    for (int i = 0; i < support.GetNumInfiniteElements(); ++i) {
        std::array<int, 6> nodes {};
        const int count = support.GetInfiniteElementNodes(i, nodes);
        const std::array<int, 4> used = count == 6
            ? std::array<int, 4> {nodes[0], nodes[2], nodes[3], nodes[5]}
            : std::array<int, 4> {nodes[0], nodes[1], nodes[2], nodes[3]};
        // Mesh nodes first, then the far nodes by their numbers.
        QPointF sum(0, 0);
        for (int k = 0; k < 4; ++k) {
            double x = 0, y = 0;
            const bool far = k >= 2;
            if (far ? !support.GetInfiniteNodeXY(used[std::size_t(k)], x, y)
                    : !JXMesh::GetNodeXY(used[std::size_t(k)], x, y, 0))
                continue;
            sum += QPointF(x, y);
        }
        // The sum is always divided by 4, whether or not every lookup succeeded.
        DrawCentred(dc, viewport.WorldToScreen(sum / 4), QString::number(first + i));
    }
}

// Draws each joint still present at the current stage as a red line, using the same removal test
// that DrawJointElementNumbers uses to skip joints. The width is 7 scaled for the device.
void CDrawableMesh::DrawJointElements(QPainter &dc, CViewTransform &viewport)
{
    const CMeshSupport &support = GetSupport();
    const int stage = GetCurrentStage();
    dc.save();
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(MakeColour(255, 0, 0))),
                   viewport.ScaleForDevice(&dc, 7)));
    for (int i = 0; i < support.GetNumJointElements(); ++i) {
        const CJointElement &joint = support.GetJointElement(i);
        if (joint.GetRemovalStage() > stage)
            dc.drawLine(viewport.WorldToScreen(joint.x1, joint.y1),
                        viewport.WorldToScreen(joint.x2, joint.y2));
    }
    dc.restore();
}
