// Drawing of the slices of a queried surface: sliding mass, boundaries, numbers, the selected
// slice with its forces, anchor forces and the line of thrust.
#include "display/label_box.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/polygon_clipper.h"
#include "slope/slice_data.h"
#include "slope/slope_codes.h"

#include <QPainter>

#include <cmath>
#include <numbers>

using namespace SlopeCode;

namespace {

// Colour of force arrows, their value labels and the selected slice's outline.
constexpr std::uint32_t kBlue = 0xFF0000;

QPoint Screen(const CViewTransform &viewport, double x, double y)
{
    return viewport.WorldToScreen(x, y);
}

// Draws text at the world point (x, y); anchor and framing are passed to CLabelBox unchanged.
void DrawCaption(QPainter &dc, CViewTransform &viewport, const QString &text, double x, double y,
                 std::uint32_t colour, int anchor, bool framed)
{
    CLabelBox label;
    label.SetFramed(framed);
    label.Draw(dc, viewport, text, x, y, 0, colour, 0xFFFFFF, anchor);
}

// A line between two world points with an arrow head at the second, and the value beside it.
void DrawForceArrow(QPainter &dc, CViewTransform &viewport, const CGeoPoint &tail,
                    const CGeoPoint &head, double value, int anchor)
{
    const QPoint a = Screen(viewport, tail.x, tail.y), b = Screen(viewport, head.x, head.y);
    dc.drawLine(a, b);
    // The arrow-head wings are built in screen pixels: two lines about 11 px long (17 * 0.65), at
    // ±0.4 rad either side of the shaft, pointing back from the head.
    const double angle = std::atan2(double(b.y() - a.y()), double(b.x() - a.x()));
    const double size = 17 * 0.65;
    for (double side : {-0.4, 0.4}) {
        const QPointF wing(b.x() - size * std::cos(angle + side),
                           b.y() - size * std::sin(angle + side));
        dc.drawLine(QPointF(b), wing);
    }
    // The value label is placed at the tail, away from the point the arrow hits.
    DrawCaption(dc, viewport, QString::asprintf("%g", value), tail.x, tail.y, kBlue, anchor, false);
}

} // namespace

// Intersects a closed list of x, y pairs with the soil and returns the first result polygon. The
// input comes back unchanged when there is no clipper, when there are fewer than three points, or
// when the clip yields nothing. Clipping a local copy of the clipper leaves the shared one's
// subject untouched.
std::vector<double> CSliceData::ClipToSoil(const std::vector<double> &polygon) const
{
    if (!soilClipper || polygon.size() < 6)
        return polygon;
    CPolygonClipper clipper = *soilClipper;
    if (clipper.SetSubjectPolygon(polygon) == 0 || clipper.Clip() == 0
        || clipper.GetNumResults() == 0)
        return polygon;
    std::vector<double> result;
    clipper.GetResultPolygon(0, result);
    return result;
}

// Built once and cached in m_outline. The flag is set before the work, so a base with fewer than
// two points is cached as empty too.
const std::vector<double> &CSliceData::GetSlidingMass()
{
    if (m_outlineDone)
        return m_outline;
    m_outlineDone = true;
    const std::vector<CGeoPoint> base = GetBasePolyline();
    if (base.size() < 2)
        return m_outline;
    // The polygon runs along the base, up to a line one unit above the soil top (or above the
    // higher ground intercept), and back across. Clipping then gives it the ground's top edge.
    const double top
        = soilClipper ? soilClipper->GetTop() + 1 : std::max(topY.front(), topY.back()) + 1;
    std::vector<double> polygon;
    for (const CGeoPoint &p : base) {
        polygon.push_back(p.x);
        polygon.push_back(p.y);
    }
    polygon.insert(polygon.end(), {base.back().x, top, base.front().x, top});
    m_outline = ClipToSoil(polygon);
    return m_outline;
}

void CSliceData::Draw(QPainter &dc, CViewTransform &viewport, bool slices, bool hatch, bool fill,
                      bool numbers, bool shearArrowDirection, bool focus, std::uint32_t colour,
                      bool anchors)
{
    // A negative factor of safety draws only the base line: no mass, slices or forces.
    if (factorOfSafety < 0) {
        DrawBase(dc, viewport);
        return;
    }
    const std::vector<double> &outline = GetSlidingMass();
    // Focus mode skips the mass and the boundaries and draws only the selected slice.
    if (!focus) {
        if (outline.size() >= 6) {
            const QBrush saved = dc.brush();
            const Qt::BGMode mode = dc.backgroundMode();
            // With hatch the current brush is kept; the background mode set below decides whether
            // its gaps are painted in colour.
            if (!hatch)
                dc.setBrush(fill ? QBrush(ColourToQColor(colour)) : QBrush(Qt::NoBrush));
            dc.setBackground(ColourToQColor(colour));
            dc.setBackgroundMode(fill ? Qt::OpaqueMode : Qt::TransparentMode);
            QPolygon polygon;
            for (std::size_t i = 0; i + 1 < outline.size(); i += 2)
                polygon << Screen(viewport, outline[i], outline[i + 1]);
            dc.drawPolygon(polygon);
            dc.setBrush(saved);
            dc.setBackgroundMode(mode);
        }
        DrawBoundariesAndNumbers(dc, viewport, slices, numbers);
    }
    if (selectedSlice >= 1)
        DrawSelectedSlice(dc, viewport, selectedSlice, shearArrowDirection, focus);
    if (!focus && anchors) {
        for (const CSliceAnchorForce &force : anchorForces)
            force.Draw(dc, viewport);
    }
}

void CSliceData::DrawBoundariesAndNumbers(QPainter &dc, CViewTransform &viewport, bool boundaries,
                                          bool numbers) const
{
    // Clamped to the shortest array, so each boundary has x, top and base values.
    const int n = int(std::min({boundaryX.size(), topY.size(), baseY.size()}));
    if (boundaries) {
        for (int i = 0; i < n; ++i)
            dc.drawLine(Screen(viewport, boundaryX[i], topY[i]),
                        Screen(viewport, boundaryX[i], baseY[i]));
    }
    if (!numbers)
        return;
    for (int i = 0; i + 1 < n; ++i) {
        const double x = (boundaryX[i] + boundaryX[i + 1]) / 2;
        // The number sits at the mean of the midpoints of the slice's two boundaries.
        const double y = ((topY[i] + baseY[i]) / 2 + (topY[i + 1] + baseY[i + 1]) / 2) / 2;
        DrawCaption(dc, viewport, QString::asprintf("%d", i + 1), x, y, 0x000000, 5, true);
    }
}

void CSliceData::DrawBase(QPainter &dc, CViewTransform &viewport) const
{
    QPolygon polyline;
    for (const CGeoPoint &p : GetBasePolyline())
        polyline << Screen(viewport, p.x, p.y);
    if (polyline.size() >= 2)
        dc.drawPolyline(polyline);
}

void CSliceData::DrawLineOfThrust(QPainter &dc, CViewTransform &viewport) const
{
    QPolygon polyline;
    const std::size_t n = std::min(boundaryX.size(), thrustLine.size());
    for (std::size_t i = 0; i < n; ++i)
        polyline << Screen(viewport, boundaryX[i], thrustLine[i]);
    if (polyline.size() >= 2)
        dc.drawPolyline(polyline);
}

void CSliceData::DrawSelectedSlice(QPainter &dc, CViewTransform &viewport, int slice,
                                   bool shearArrowDirection, bool focus) const
{
    if (slice < 1 || slice > GetNumSlices() || slice >= int(baseY.size())
        || slice >= int(topY.size()))
        return;
    const int i = slice;
    const QPen savedPen = dc.pen();
    const QBrush savedBrush = dc.brush();
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(kBlue)), 1));
    // A column from one unit above the soil top down to the slice base, clipped so that its top
    // follows the ground.
    const double top = (soilClipper ? soilClipper->GetTop() : std::max(topY[i - 1], topY[i])) + 1;
    const std::vector<double> region
        = ClipToSoil({boundaryX[i - 1], top, boundaryX[i - 1], baseY[i - 1], boundaryX[i], baseY[i],
                      boundaryX[i], top});
    dc.setBrush(focus ? QBrush(Qt::NoBrush)
                      : QBrush(ColourToQColor(viewport.MapOutputColour(kBlue)), Qt::FDiagPattern));
    QPolygon polygon;
    for (std::size_t k = 0; k + 1 < region.size(); k += 2)
        polygon << Screen(viewport, region[k], region[k + 1]);
    dc.drawPolygon(polygon);

    // When shearArrowDirection is false, s turns the shear arrows by pi and anchor moves their
    // labels to the other side.
    const double s = shearArrowDirection ? 0 : std::numbers::pi;
    const int anchor = shearArrowDirection ? 2 : 3;
    // unit is the gap between an arrow head and its point of action, and label is the base arrow
    // length; both are converted from inches to world units and multiplied by the symbol scale.
    const double unit
        = std::fabs(viewport.InchesToWorld(&dc, 0.1, 0.1).x()) * viewport.GetSymbolScale();
    const double label
        = std::fabs(viewport.InchesToWorld(&dc, 0.4, 0.4).x()) * viewport.GetSymbolScale();
    // The head sits unit away from the point along angle and the tail a further label * factor
    // out, so each arrow points back toward the slice; a zero or unset value draws nothing.
    const auto arrow = [&](CGeoPoint at, double angle, double factor, double value, int code) {
        if (value == 0 || value == DBL_MAX)
            return;
        const double length = label * factor;
        const CGeoPoint head {at.x + std::cos(angle) * unit, at.y + std::sin(angle) * unit};
        const CGeoPoint tail {head.x + std::cos(angle) * length, head.y + std::sin(angle) * length};
        DrawForceArrow(dc, viewport, tail, head, value, code);
    };
    const CGeoPoint left {boundaryX[i - 1], (topY[i - 1] + baseY[i - 1]) / 2};
    const CGeoPoint right {boundaryX[i], (topY[i] + baseY[i]) / 2};
    // Normal arrows act from outside each side, left of boundary i - 1 and right of boundary i.
    // Shear arrows stand vertical, turned by s.
    arrow(left, std::numbers::pi, 1.3, GetValue(kInterSliceNormal, i - 1), 3);
    arrow(left, s + std::numbers::pi / 2, 0.7, GetValue(kInterSliceShear, i - 1), 3);
    arrow(right, 0, 1.3, GetValue(kInterSliceNormal, i), 2);
    arrow(right, s - std::numbers::pi / 2, 0.7, GetValue(kInterSliceShear, i), 2);
    // Base inclination; the normal arrow stands perpendicular below the base, and its label side
    // follows which way that direction leans.
    const double b = std::atan2(baseY[i] - baseY[i - 1], boundaryX[i] - boundaryX[i - 1]);
    const CGeoPoint base {(boundaryX[i - 1] + boundaryX[i]) / 2, (baseY[i - 1] + baseY[i]) / 2};
    arrow(base, b - std::numbers::pi / 2, 1.3, GetValue(kBaseNormalForce, i - 1),
          std::cos(b - std::numbers::pi / 2) >= 0 ? 2 : 3);
    arrow(base, b + s, 0.7, GetValue(kBaseShearForce, i - 1), anchor);
    const double meanTop = (topY[i - 1] + topY[i]) / 2;
    const double meanBase = (baseY[i - 1] + baseY[i]) / 2;
    const CGeoPoint centre {base.x, (meanTop + meanBase) / 2};
    const double weight = GetValue(kSliceWeight, i - 1);
    if (weight != 0 && weight != DBL_MAX) {
        // The weight arrow runs down to the slice centre from 1.1 times the centre-to-top distance
        // above it, so it starts just above the mean top.
        const CGeoPoint upper {centre.x, centre.y + 1.1 * (meanTop - centre.y)};
        DrawForceArrow(dc, viewport, upper, centre, weight, anchor);
    }
    dc.setPen(savedPen);
    dc.setBrush(savedBrush);
}

void CSliceAnchorForce::Draw(QPainter &dc, CViewTransform &viewport) const
{
    // An unset or near-zero force draws nothing.
    if (vector.x == DBL_MAX || vector.y == DBL_MAX)
        return;
    const double magnitude = std::hypot(vector.x, vector.y);
    if (magnitude < FLT_MIN)
        return;
    const double length
        = std::fabs(viewport.MillimetresToWorld(&dc, 10, 10).x()) * viewport.GetSymbolScale();
    // The arrow has a fixed length of 10 mm times the symbol scale, with its tail set back against
    // the force direction so the head lands on point. The label shows the magnitude and goes on
    // the side away from the tail.
    const CGeoPoint tail {point.x - vector.x / magnitude * length,
                          point.y - vector.y / magnitude * length};
    const QPen saved = dc.pen();
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(kBlue)), 1));
    DrawForceArrow(dc, viewport, tail, point, magnitude, tail.x > point.x ? 2 : 3);
    dc.setPen(saved);
}
