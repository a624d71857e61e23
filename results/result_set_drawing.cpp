// What a result set draws on the results mesh's upper level: yield markers at the Gauss points of
// yielded elements, node vectors and the deformed stage outline.
#include "results/result_set.h"

#include "display/display_settings.h"
#include "framework/view/view_transform.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"

#include <QPainter>

#include <cmath>

namespace {

bool IsUnsetValue(double value)
{
    // True for NaN and both infinities, because every comparison with NaN is false; a magnitude
    // equal to DBL_MAX also counts as unset, so ±DBL_MAX can mark a missing displacement.
    return !(std::fabs(value) < DBL_MAX);
}

// The mapped value is read as 0x00BBGGRR, with red in the low byte, so 0x0000FF gives red 255 and
// 0x800080 gives red 128 and blue 128, before the viewport's own mapping is applied.
QColor Mapped(const CViewTransform &viewport, std::uint32_t colour)
{
    const std::uint32_t mapped = viewport.MapOutputColour(colour);
    return QColor(mapped & 0xFF, (mapped >> 8) & 0xFF, (mapped >> 16) & 0xFF);
}

// 1/√3, the two-point Gauss–Legendre abscissa in each local direction of a quadrilateral.
constexpr double kGaussCoordinate = 0.5773502691896258;

// The Gauss points of an element and the bits of each in the yield code.
struct GaussPoint
{
    // Each field below is a bit mask that is tested against the element's yield code; a shape is
    // drawn at this point only where its bit is set.
    QPointF position;
    int tension = 0;
    int shear = 0;
    int critical = 0;
};

// False for a node count without a Gauss point table.
bool GaussPointsOf(const std::array<QPointF, 8> &points, int nodeCount,
                   std::vector<GaussPoint> &out)
{
    // Cleared first so that no point from the previous element is carried over into this one.
    out.clear();
    switch (nodeCount) {
    // Three-node and four-node elements have a single point at the corner centroid, with bit 0x1
    // for tension, 0x2 for shear and 0x100 for critical.
    case 3:
        out.push_back({(points[0] + points[1] + points[2]) / 3.0, 0x1, 0x2, 0x100});
        return true;
    case 4:
        out.push_back({(points[0] + points[1] + points[2] + points[3]) / 4.0, 0x1, 0x2, 0x100});
        return true;
    // Six-node elements have three points at the midpoints of the corner edges 0–1, 1–2 and 2–0.
    // Point j shifts each mask by j, so point 1 uses 0x2, 0x10 and 0x200.
    case 6:
        for (int j = 0; j < 3; ++j)
            out.push_back(
                {(points[j] + points[(j + 1) % 3]) / 2.0, 0x1 << j, 0x8 << j, 0x100 << j});
        return true;
    // Eight-node elements have a 2×2 Gauss rule mapped through the four corners only; the midside
    // nodes do not move the points. Point 1 (xi −g, eta +g) uses 0x2, 0x20 and 0x200.
    case 8: {
        const double xs[4] = {points[0].x(), points[1].x(), points[2].x(), points[3].x()};
        const double ys[4] = {points[0].y(), points[1].y(), points[2].y(), points[3].y()};
        const double g = kGaussCoordinate;
        const double xi[4] = {-g, -g, g, g};
        const double eta[4] = {-g, g, -g, g};
        for (int j = 0; j < 4; ++j) {
            double x = 0, y = 0;
            CResultSet::GetGaussPoint(xi[j], eta[j], xs, ys, x, y);
            out.push_back({QPointF(x, y), 0x1 << j, 0x10 << j, 0x100 << j});
        }
        return true;
    }
    // The caller treats false as a reason to stop drawing altogether.
    default:
        return false;
    }
}

// Moves the corner polygon and the midside polygon towards their own centroids.
void ShrinkElement(std::array<QPointF, 8> &points, int nodeCount)
{
    // Corner nodes come first in the array: four for 4- and 8-node elements, three otherwise. Any
    // nodes after them are midside nodes.
    const int corners = (nodeCount == 4 || nodeCount == 8) ? 4 : 3;
    auto shrink = [&](int from, int to) {
        // An empty range does nothing. This is the usual case for the second call on 3- and 4-node
        // elements, which have no midside nodes.
        if (to <= from)
            return;
        QPointF centroid(0, 0);
        for (int i = from; i < to; ++i)
            centroid += points[i];
        centroid /= to - from;
        for (int i = from; i < to; ++i)
            points[i] = centroid + 0.8 * (points[i] - centroid);
    };
    // The min keeps the corner range within the node count when an element has fewer nodes than
    // corners.
    shrink(0, std::min(corners, nodeCount));
    shrink(corners, nodeCount);
}

} // namespace

void CResultSet::GetGaussPoint(double xi, double eta, const double xs[4], const double ys[4],
                               double &x, double &y)
{
    // Bilinear shape functions for corners ordered (−1,−1), (1,−1), (1,1), (−1,1). At xi = eta = 0
    // each one equals 1/4, so the result is the mean of the four corners.
    const double n[4] = {(1 - xi) * (1 - eta) / 4, (1 + xi) * (1 - eta) / 4,
                         (1 + xi) * (1 + eta) / 4, (1 - xi) * (1 + eta) / 4};
    x = n[0] * xs[0] + n[1] * xs[1] + n[2] * xs[2] + n[3] * xs[3];
    y = n[0] * ys[0] + n[1] * ys[1] + n[2] * ys[2] + n[3] * ys[3];
}

void CResultSet::DrawYieldMarker(QPainter &dc, const CViewTransform &viewport, QPointF position,
                                 bool tension, bool shear, bool critical, int crossHalfSize,
                                 int circleRadius)
{
    // The position is mapped to the screen first, so d and the radius are in pixels. One point can
    // get a circle (tension), an X (shear) and a plus (critical) together.
    const QPoint p = viewport.WorldToScreen(position);
    const int d = crossHalfSize;
    if (tension)
        dc.drawEllipse(p, circleRadius, circleRadius);
    if (shear) {
        dc.drawLine(p + QPoint(-d, -d), p + QPoint(d + 1, d + 1));
        dc.drawLine(p + QPoint(-d, d), p + QPoint(d + 1, -d - 1));
    }
    if (critical) {
        dc.drawLine(p + QPoint(-d, 0), p + QPoint(d + 1, 0));
        dc.drawLine(p + QPoint(0, -d), p + QPoint(0, d + 1));
    }
}

// When either dc or viewport is null, nothing is drawn. Instead the positions of the flagged Gauss
// points are appended to m_yieldPoints, and the show flags are ignored.
void CResultSet::DrawYieldMarkers(const CResultsMesh &mesh, QPainter *dc,
                                  const CViewTransform *viewport)
{
    const CDisplaySettings *display = mesh.GetDisplaySettings();
    // Without display settings, nothing is shrunk or deformed, the scale is 0 and every show flag
    // is false, so drawing mode draws no shape.
    const bool shrink = display && (display->m_shrink_elements || display->m_shrink_contours);
    const bool deform = display && (display->m_deform_mesh || display->m_deform_contours);
    const double scale = display ? display->GetDeformationScale() : 0.0;
    const bool showTension = display && display->m_yield_in_tension;
    const bool showShear = display && display->m_yield_in_shear;
    const bool showCritical = display && display->m_yield_in_critical;
    const bool drawing = dc && viewport;

    // The defaults of 10 matter only when collecting points; drawing uses a radius and arm length
    // of 0.05 inch in device pixels.
    int radius = 10, crossHalfSize = 10;
    if (drawing) {
        radius = CViewTransform::InchesToDevicePixels(dc, 0.0, 0.05).y();
        crossHalfSize = CViewTransform::InchesToDevicePixels(dc, 0.05, 0.0).x();
        // Saving here lets both exits, the early return and the end, restore the caller's pen and
        // brush.
        dc->save();
        dc->setBrush(Qt::white);
    }
    // Each m_yield record holds the reference code, the current code and the element index. A
    // second pass over the reference codes runs only if at least one of them is nonzero.
    const bool referenceYield = std::any_of(m_yield.begin(), m_yield.end(),
                                            [](const std::array<int, 3> &r) { return r[0] != 0; });
    const int nodeCount = static_cast<int>(m_records.size());
    std::vector<GaussPoint> gauss;
    for (int pass = 0; pass < (referenceYield ? 2 : 1); ++pass) {
        if (drawing)
            dc->setPen(QPen(Mapped(*viewport, pass == 0 ? 0x0000FF : 0x000080), 1));
        for (const std::array<int, 3> &record : m_yield) {
            const int code = pass == 0 ? record[1] : record[0];
            const int element = record[2];
            // A zero code or an element index outside m_elementNodes skips the record.
            if (code == 0 || element < 0 || element >= static_cast<int>(m_elementNodes.size()))
                continue;
            const ElementNodes &entry = m_elementNodes[element];
            if (pass == 1 && entry.material <= 0)
                continue;
            const int n = entry.nodeCount;
            std::array<QPointF, 8> points;
            bool valid = true;
            // A single node index out of range drops the whole element, because its Gauss points
            // would be incomplete.
            for (int i = 0; i < n && valid; ++i) {
                const int node = entry.nodes[i];
                valid = node >= 0 && node < nodeCount;
                if (!valid)
                    break;
                points[i] = NodePosition(node);
                const double dx = m_records[node].GetHorizontalDisplacement();
                const double dy = m_records[node].GetVerticalDisplacement();
                // A node is displaced only when both of its components are set, using the same
                // scale for x and y.
                if (deform && !IsUnsetValue(dx) && !IsUnsetValue(dy))
                    points[i] += QPointF(scale * dx, scale * dy);
            }
            if (!valid)
                continue;
            // Shrinking comes after deforming, so the element shrinks towards the centroid of its
            // deformed shape.
            if (shrink)
                ShrinkElement(points, n);
            if (!GaussPointsOf(points, n, gauss)) {
                // An element the marker table does not know ends the drawing.
                if (drawing)
                    dc->restore();
                // Returning here also skips the remaining records and any reference pass.
                return;
            }
            for (const GaussPoint &g : gauss) {
                // For an 8-node element, a code of 0x21 yields tension at point 0 (0x1) and shear
                // at point 1 (0x20).
                const bool tension = code & g.tension;
                const bool shear = code & g.shear;
                const bool critical = code & g.critical;
                if (!tension && !shear && !critical)
                    continue;
                if (!drawing) {
                    m_yieldPoints.push_back(g.position);
                    continue;
                }
                // A shape appears only when its bit is set in the code and its display flag is on.
                DrawYieldMarker(*dc, *viewport, g.position, tension && showTension,
                                shear && showShear, critical && showCritical, crossHalfSize,
                                radius);
            }
        }
    }
    if (drawing)
        dc->restore();
}

void CResultSet::ComputePrincipalDirections()
{
    const int mode = GetEvaluationMode();
    // Nodes are limited to those that both the calculator and m_records hold.
    const int nodeCount = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    for (const ElementNodes &entry : m_elementNodes) {
        for (int i = 0; i < entry.count; ++i) {
            const int node = entry.nodes[i];
            if (node < 0 || node >= nodeCount)
                continue;
            CResultRequest request;
            request.mode = mode;
            request.key = entry.material;
            request.referenceKey = entry.referenceMaterial;
            request.node = node;
            // The reference node at the same slot i as the current node is used.
            request.referenceNode = ReferenceNodesOf(entry)[i];
            const double total
                = m_calculator.GetPrincipalDirection(request.WithAdjustment(kAdjustTotal));
            const double effective
                = m_calculator.GetPrincipalDirection(request.WithAdjustment(kAdjustEffective));
            // A node shared by several elements keeps the directions from the last element
            // visited.
            m_records[node].SetPrincipalDirections(total, effective);
        }
    }
    // DrawNodeVectors checks this flag, so the directions are worked out once until something
    // clears it.
    m_directionsValid = true;
}

void CResultSet::DrawNodeVectors(const CResultsMesh &mesh, QPainter &dc,
                                 const CViewTransform &viewport, bool principalDirections,
                                 bool displacements, bool discharges)
{
    // If the record count does not match the mesh node count, nothing is drawn.
    if (static_cast<int>(m_records.size()) != mesh.GetNumNodes())
        return;
    const CDisplaySettings *display = mesh.GetDisplaySettings();
    const WorldToPixel toPixel
        = [&viewport](double x, double y) { return viewport.WorldToScreen(x, y); };
    // Frame nodes below kFrameNodeCount are never drawn, and neither are inactive nodes.
    auto forActiveNodes = [&](auto &&draw) {
        for (int node = JXMesh::kFrameNodeCount; node < static_cast<int>(m_records.size());
             ++node) {
            if (m_records[node].IsActive())
                draw(m_records[node], NodePosition(node));
        }
    };
    dc.save();
    if (principalDirections) {
        if (!m_directionsValid)
            ComputePrincipalDirections();
        // Data ids for effective stresses switch to the effective directions, drawn in 0x808000
        // instead of 0x0000FF.
        const bool effective = m_data_id == dataid::kStrengthFactor
            || m_data_id == dataid::kUbiquitousJointsFactor || m_data_id == dataid::kEffectiveSigma1
            || m_data_id == dataid::kEffectiveSigma3 || m_data_id == dataid::kEffectiveSigmaZ
            || m_data_id == dataid::kEffectiveMeanStress
            || m_data_id == dataid::kEffectiveDeviatoricStress;
        const QColor colour = Mapped(viewport, effective ? 0x808000 : 0x0000FF);
        dc.setPen(QPen(colour, 1));
        dc.setBrush(colour);
        // Arm lengths are 0.09 and 0.06 inch, converted to device pixels.
        const int major = CViewTransform::InchesToDevicePixels(&dc, 0.09, 0.0).x();
        const int minor = CViewTransform::InchesToDevicePixels(&dc, 0.06, 0.0).x();
        forActiveNodes([&](const CResultRecord &record, QPointF p) {
            record.DrawPrincipalDirections(dc, toPixel, p, major, minor, effective);
        });
    }
    if (displacements) {
        const QColor colour = Mapped(viewport, 0x0000FF);
        dc.setPen(QPen(colour, 1));
        dc.setBrush(colour);
        // Without display settings the scale falls back to 1.0 here. DrawYieldMarkers uses 0.0 in
        // that case.
        const double scale = display ? display->GetDeformationScale() : 1.0;
        forActiveNodes([&](const CResultRecord &record, QPointF p) {
            record.DrawDisplacementVector(dc, toPixel, p, m_data_id, scale);
        });
    }
    if (discharges) {
        const QColor colour = Mapped(viewport, 0x800080);
        dc.setPen(QPen(colour, 1));
        dc.setBrush(colour);
        const double scale = display ? display->GetFlowVectorScale() : 1.0;
        forActiveNodes([&](const CResultRecord &record, QPointF p) {
            record.DrawDischargeVector(dc, toPixel, p, m_data_id, scale);
        });
    }
    dc.restore();
}

void CResultSet::DrawDeformedBoundary(QPainter &dc, const CViewTransform &viewport,
                                      double scale) const
{
    const int nodeCount = static_cast<int>(m_records.size());
    auto displaced = [&](int node) {
        QPointF p = NodePosition(node);
        // A node outside m_records is drawn at its undisplaced position.
        if (node >= 0 && node < nodeCount) {
            const double dx = m_records[node].GetHorizontalDisplacement();
            const double dy = m_records[node].GetVerticalDisplacement();
            if (!IsUnsetValue(dx) && !IsUnsetValue(dy))
                p += QPointF(scale * dx, scale * dy);
        }
        return viewport.WorldToScreen(p);
    };
    dc.save();
    // A 3-pixel grey pen is used, restored afterwards.
    dc.setPen(QPen(Mapped(viewport, 0xAAAAAA), 3));
    for (const CMeshNodePair &edge : GetStageBoundaryEdges())
        dc.drawLine(displaced(edge.start), displaced(edge.end));
    dc.restore();
}
