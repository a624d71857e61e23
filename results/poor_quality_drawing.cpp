// The poor-quality element display of the drawable mesh: every element that fails the mesh's
// quality test is hatched and framed, and the worst element of each criterion is marked, even
// when it lies outside the visible part of the view.
#include "results/drawable_mesh.h"

#include "display/display_settings.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"

#include <QPainter>
#include <QPolygon>

#include <cfloat>

void CDrawableMesh::DrawPoorQualityElements(QPainter &dc, CViewTransform &viewport)
{
    // The table is built on first use, and every lookup below (element count, node lists, records)
    // reads it.
    if (!HasElementTable())
        BuildElementTable();
    auto mapped = [&](int r, int g, int b) {
        return ColourToQColor(viewport.MapOutputColour(MakeColour(r, g, b)));
    };
    // Data slot 0 may hold no display settings; the outline then uses colour 0.
    const auto *display = dynamic_cast<const CDisplaySettings *>(viewport.GetDataSlot(0));
    const QPen outline(
        ColourToQColor(viewport.MapOutputColour(display ? display->m_mesh_colour : 0)), 1);
    const QBrush hatch(mapped(255, 0, 0), Qt::DiagCrossPattern);
    const QPen frame(mapped(0, 0, 255), viewport.ScaleForDevice(&dc, 3));
    // Without a paint device 96 dpi is assumed. The 0.2 inch margin gives int(19.2) = 19 pixels on
    // each side at 96 dpi.
    const int dpiX = dc.device() ? dc.device()->logicalDpiX() : 96;
    const int dpiY = dc.device() ? dc.device()->logicalDpiY() : 96;
    const int inflateX = int(0.2 * dpiX);
    const int inflateY = int(0.2 * dpiY);
    const int stage = GetCurrentStage();

    struct Worst
    {
        double value;
        QPointF low, high;
        bool found = false;
    };
    // The starting values let the first flagged element win each criterion: ratio seeks the
    // largest r above 0, the minimum-angle mark the largest cosine above -DBL_MAX, and the
    // maximum-angle mark the smallest cosine below DBL_MAX.
    Worst ratio {0.0, {}, {}}, minimumAngle {-DBL_MAX, {}, {}}, maximumAngle {DBL_MAX, {}, {}};
    // Pens and brushes change for each element, so the painter state is saved here and restored
    // after the marks.
    dc.save();
    for (int element = 0; element < GetNumTableElements(); ++element) {
        std::array<std::int32_t, 8> nodes;
        int material = 0;
        const int count = GetElementNodeList(element, stage, material, nodes);
        if (count < 3 || material == 0)
            continue;
        const CMeshElement *record = GetTableElement(element);
        // The partner record, when there is one, decides whether the element lies in an
        // excavation.
        const CMeshListElement *list = record->partner ? record->partner : record->listElement;
        if (list && list->inExcavation && !m_switches.insideExcavationElements)
            continue;
        // Only the first 3 or 4 nodes are used as corners. Counts of 4 and 8 are quads, and every
        // other count of 3 or more is a triangle.
        const int corners = (count == 4 || count == 8) ? 4 : 3;
        std::array<std::array<double, 2>, 4> p {};
        QPointF centroid(0, 0);
        for (int i = 0; i < corners; ++i) {
            JXMesh::GetNodeXY(nodes[std::size_t(i)], p[std::size_t(i)][0], p[std::size_t(i)][1], 0);
            centroid += QPointF(p[std::size_t(i)][0], p[std::size_t(i)][1]) / corners;
        }
        double r = 0, largestCosine = 0, smallestCosine = 0;
        const int bits = corners == 3
            ? TriangleQuality(p[0], p[1], p[2], &r, &largestCosine, &smallestCosine)
            : QuadQuality(p[0], p[1], p[2], p[3], &r, &largestCosine, &smallestCosine);
        // bits has one flag per failed criterion: 1 for the ratio, 2 for the minimum angle
        // (largest cosine) and 4 for the maximum angle (smallest cosine). A value of 0 means the
        // element passes and is not drawn.
        if (bits == 0)
            continue;
        QPolygon polygon;
        QPointF low(DBL_MAX, DBL_MAX), high(-DBL_MAX, -DBL_MAX);
        for (int i = 0; i < corners; ++i) {
            QPointF world(p[std::size_t(i)][0], p[std::size_t(i)][1]);
            // Shrinking pulls each corner 20% toward the centroid. The world box kept for the
            // worst marks is built from these shrunk points too.
            if (m_switches.shrinkElements)
                world = centroid + 0.8 * (world - centroid);
            polygon << viewport.WorldToScreen(world);
            low = QPointF(std::min(low.x(), world.x()), std::min(low.y(), world.y()));
            high = QPointF(std::max(high.x(), world.x()), std::max(high.y(), world.y()));
        }
        dc.setPen(outline);
        dc.setBrush(hatch);
        dc.drawPolygon(polygon);
        if ((bits & 1) && r > ratio.value)
            ratio = {r, low, high, true};
        if ((bits & 4) && smallestCosine < maximumAngle.value)
            maximumAngle = {smallestCosine, low, high, true};
        if ((bits & 2) && largestCosine > minimumAngle.value)
            minimumAngle = {largestCosine, low, high, true};
        // The frame is the screen bounding box grown by the dpi margin on every side.
        const QRect box = polygon.boundingRect().adjusted(-inflateX, -inflateY, inflateX, inflateY);
        dc.setPen(frame);
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(box);
    }
    dc.setBrush(Qt::NoBrush);
    const int width = viewport.ScaleForDevice(&dc, 5);
    const std::pair<const Worst *, QColor> marks[] = {
        {&ratio, mapped(255, 0, 0)},
        {&minimumAngle, mapped(255, 255, 0)},
        {&maximumAngle, mapped(0, 255, 0)},
    };
    for (const auto &[worst, colour] : marks) {
        // A criterion that no element failed draws no mark.
        if (!worst->found)
            continue;
        dc.setPen(QPen(colour, width));
        viewport.DrawWorldRect(worst->low, worst->high, 0.2);
    }
    dc.restore();
}
