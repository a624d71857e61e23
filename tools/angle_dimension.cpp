/*
 * Draws and picks an angle dimension from three vertices: two legs meeting at vertex 1, a dotted
 * arc across the smaller angle with radius kArcRadiusFactor times the shorter leg, optional arrows
 * at the arc ends, and the angle in degrees in a box at the arc's middle. Draw works out the arc's
 * start and end angles and hands them to BuildArcPoints, which caches a polyline of kArcSegments +
 * 1 points in m_arcPoints. HitTest, GetCursor and IsInRect test that cached polyline, so they see
 * the arc only after a Draw has built it. A third point of (DBL_MAX, DBL_MAX) marks a second leg
 * that is still to be placed.
 */
#include "tools/angle_dimension.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/entity_drawing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Legs no longer than this are treated as having no length, which keeps the divisions by r1 and r2
// in Draw finite.
constexpr double kFloatMin = 1.1754944e-38;
constexpr double kArrowFactor = 0.7;
constexpr double kLeaderFactor = 1.2;
// The text must leave this multiple of its height of arc visible.
constexpr double kVisibleArcFactor = 1.6;
// Pixel margin added on every side of the screen rectangle, after any growth for the text.
constexpr int kScreenRectMargin = 38;
constexpr QBX_Colour kWhite = 0xFFFFFF;
// The widest value text the screen rectangle leaves room for.
const char *const kSampleText = "188.80";
// Whole degrees, as the file's degree sign is character 0xB0.
constexpr char16_t kDegreeSign = 0x00B0;

// DBL_MAX in either coordinate marks an unplaced point, which is what the constructor sets for the
// third vertex.
bool IsSet(const CGeoPoint &p)
{
    return p.x != DBL_MAX && p.y != DBL_MAX;
}

bool InRect(const QBX_PixelRect &r, QPoint p)
{
    // The test is half-open: a point on the right or bottom edge counts as outside.
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

} // namespace

CMeasure_DimAngle::CMeasure_DimAngle()
{
    SetToolKind(kDimAngle);
    SetDefaultsName(QStringLiteral("DimAngle"));
    CMeasureCapabilities &caps = Capabilities();
    caps.fill = true;
    caps.text = true;
    caps.dimensionLine = true;
    caps.objectLine = true;
    caps.exteriorLine = false;
    CMeasureStyle &style = GetStyle();
    style.arrowAtHead = false;
    style.arrowAtTail = false;
    style.dimensionUnits = true;
    // Whole degrees by default; Draw formats the value with this many decimals.
    style.numDecimalPlaces = 0;
    style.behindTextLine = true;
    style.dimensionPrimaryLine = true;
    style.exteriorLine = false;
    // The value box is filled, and white is its default fill colour.
    style.fillColor = kWhite;
    SetFilled(true);
    // Starts with the second leg unplaced, so IsThirdPointSet stays false until a real point
    // replaces this one.
    SetThirdPoint(DBL_MAX, DBL_MAX);
}

void CMeasure_DimAngle::SetDimensionGeometry(const CToolDimensionGeometry &values)
{
    CMeasure_Arrow::SetDimensionGeometry(values);
    tooldraw::SetExtraVertices(*this, values.extraVertices);
}

bool CMeasure_DimAngle::IsThirdPointSet() const
{
    // Needs both a third vertex and real coordinates in it, so a vertex still holding the DBL_MAX
    // marker counts as unset.
    return GetNumVertices() >= 3 && IsSet(tooldraw::Vertex(*this, 2));
}

int CMeasure_DimAngle::GetTextPlacement() const
{
    return TextAnchor::Centre | TextAnchor::Middle;
}

double CMeasure_DimAngle::GetAngleValue() const
{
    const CGeoPoint p0 = tooldraw::Vertex(*this, 0);
    const CGeoPoint p1 = tooldraw::Vertex(*this, 1);
    const CGeoPoint p2 = tooldraw::Vertex(*this, 2);
    // Rounding can push the cosine just past ±1, where acos would return NaN, so it is clamped
    // first. For example, p0 = (1, 0), apex (0, 0) and p2 = (0, 1) give a cosine of 0 and 90
    // degrees.
    double c = CosAngleAtVertex(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y);
    if (c >= 1)
        c = 1;
    else if (c <= -1)
        c = -1;
    return std::acos(c) * 180.0 / std::numbers::pi;
}

void CMeasure_DimAngle::BuildArcPoints(double a1, double a2, double r, const CGeoPoint &centre)
{
    // Compares exactly with the last inputs. An unchanged arc returns here without rebuilding or
    // counting a build, and the DBL_MAX starting values make a first call with ordinary values
    // rebuild.
    if (a1 == m_arcStart && a2 == m_arcEnd && r == m_arcRadius && centre.x == m_arcCentreX
        && centre.y == m_arcCentreY)
        return;
    m_arcPoints.clear();
    m_arcStart = a1;
    m_arcEnd = a2;
    m_arcRadius = r;
    m_arcCentreX = centre.x;
    m_arcCentreY = centre.y;
    ++m_arcBuilds;
    // Equal angles leave the arc empty but still record the inputs as built.
    if (a1 == a2)
        return;
    const double d = a2 - a1;
    double start = a1;
    double step = d / kArcSegments;
    // When d lies in (0, π] the arc runs forward from a1; otherwise it runs forward from a2 over
    // the remaining 2π - d, so with Draw's inputs it spans the smaller side. For example, a1 = 0
    // and a2 = 3π/2 give d = 3π/2, so the arc starts at 3π/2 and reaches 2π in steps of (π/2)/50.
    if (!(d > 0 && d <= std::numbers::pi)) {
        start = a2;
        step = (kTwoPi - d) / kArcSegments;
    }
    // kArcSegments segments need kArcSegments + 1 points, 51 in all.
    m_arcPoints.reserve(kArcSegments + 1);
    for (int i = 0; i <= kArcSegments; ++i) {
        const double alpha = start + i * step;
        m_arcPoints.push_back({centre.x + r * std::cos(alpha), centre.y + r * std::sin(alpha)});
    }
}

bool CMeasure_DimAngle::ArcMeetsRect(double top, double left, double bottom, double right) const
{
    CSegmentRectTest test;
    test.SetCrossingMode();
    test.SetRect(top, left, bottom, right);
    // Each consecutive pair of arc points is tested as one segment, so an arc with fewer than two
    // points meets nothing.
    for (size_t i = 1; i < m_arcPoints.size(); ++i) {
        test.SetSegment(m_arcPoints[i - 1], m_arcPoints[i]);
        if (test.Test())
            return true;
    }
    return false;
}

bool CMeasure_DimAngle::ArcMeetsPickBox(const CViewTransform &viewport, QPoint pixel) const
{
    QPointF topLeft;
    QPointF bottomRight;
    viewport.GetPickWindow(pixel, topLeft, bottomRight);
    return ArcMeetsRect(topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x());
}

int CMeasure_DimAngle::GetCursor(const CViewTransform &viewport, QPoint pixel)
{
    // The arc is checked before the legs, so a pixel on the arc shows the move cursor even where a
    // leg is also near.
    if (ArcMeetsPickBox(viewport, pixel))
        return CursorId::SizeAll;
    return CPolyLine::GetCursor(viewport, pixel);
}

bool CMeasure_DimAngle::HitTest(const CViewTransform &viewport, QPoint pixel)
{
    if (ArcMeetsPickBox(viewport, pixel)) {
        // A hit on the arc selects the whole dimension rather than any single vertex.
        SetPickedVertex(kPickedWhole);
        return true;
    }
    return CPolyLine::HitTest(viewport, pixel);
}

bool CMeasure_DimAngle::IsInRect(double top, double left, double bottom, double right,
                                 const CViewTransform *viewport, const QBX_ViewWindow *window)
{
    // The arc is found in the rectangle only from the points cached by the last Draw.
    if (ArcMeetsRect(top, left, bottom, right))
        return true;
    return CMeasure::IsInRect(top, left, bottom, right, viewport, window);
}

void CMeasure_DimAngle::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                      const QBX_ViewWindow *window) const
{
    const CGeoPoint p0 = tooldraw::Vertex(*this, 0);
    const CGeoPoint p1 = tooldraw::Vertex(*this, 1);
    double left = std::min(p0.x, p1.x);
    double right = std::max(p0.x, p1.x);
    double bottom = std::min(p0.y, p1.y);
    double top = std::max(p0.y, p1.y);
    if (IsThirdPointSet()) {
        const CGeoPoint p2 = tooldraw::Vertex(*this, 2);
        // Includes the whole square of the arc radius around the apex, so the rectangle holds the
        // arc and the text at its middle wherever the arc sits.
        const double r = kArcRadiusFactor
            * std::min(std::hypot(p0.x - p1.x, p0.y - p1.y), std::hypot(p2.x - p1.x, p2.y - p1.y));
        left = std::min({left, p2.x, p1.x - r});
        right = std::max({right, p2.x, p1.x + r});
        bottom = std::min({bottom, p2.y, p1.y - r});
        top = std::max({top, p2.y, p1.y + r});
    }
    // The world top is the larger y. Normalized then orders the two corners, whichever way the
    // screen y axis runs.
    const QPoint a = viewport.WorldToScreen(left, top);
    const QPoint b = viewport.WorldToScreen(right, bottom);
    rect = QBX_PixelRect {a.x(), a.y(), b.x(), b.y()}.Normalized();
    if (window) {
        // Measured at the resolution of the window's screen.
        QImage image(1, 1, QImage::Format_RGB32);
        // Pixels per inch divided by 0.0254 metres per inch gives dots per metre; for example, 96
        // gives 3780. This makes text measured on the one-pixel image match the screen's
        // resolution.
        const int dpm = int(std::lround(viewport.GetScreenLogPixels() / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        QPainter dc(&image);
        CLabelBox style = GetLabelStyle();
        QBX_PixelRect text;
        // The sample value stands in for the widest text the box may hold. Its measured width and
        // height are grown into the rectangle because the text can sit anywhere on the arc.
        // GetAngle() is passed in tenths of a degree.
        if (style.MeasureText(dc, viewport, QString::fromLatin1(kSampleText), p0.x, p0.y,
                              int(GetAngle()) * 10, text, TextAnchor::TopLeftAt)) {
            const int w = std::abs(text.right - text.left);
            const int h = std::abs(text.bottom - text.top);
            tooldraw::GrowRect(rect, w, h);
        }
    }
    tooldraw::GrowRect(rect, kScreenRectMargin, kScreenRectMargin);
}

void CMeasure_DimAngle::Draw(QPainter &dc, CViewTransform &viewport)
{
    // Nothing is drawn until three vertices exist, nor while the first leg has zero length.
    if (IsDrawingSuppressed() || GetNumVertices() < 3)
        return;
    const CGeoPoint p0 = tooldraw::Vertex(*this, 0);
    const CGeoPoint p1 = tooldraw::Vertex(*this, 1);
    const CGeoPoint p2 = tooldraw::Vertex(*this, 2);
    if (p0.x == p1.x && p0.y == p1.y)
        return;
    const CMeasureStyle &style = GetStyle();
    const QBX_Colour colour = GetCurrentColour();
    const QBX_Colour mapped = viewport.MapOutputColour(colour);
    {
        // The guard's scope ends before the grips, so they are drawn with the painter's original
        // state.
        CPainterStateGuard guard(dc);
        dc.setBackgroundMode(Qt::TransparentMode);
        ToolPenScope pen(*this);
        const QBX_StylizedPen legPen(style.penLineStyle,
                                     viewport.ScaleForDevice(&dc, GetLineWeight()), mapped);
        // The arc uses a dotted pen one unit wide, while the legs use the tool's own line style
        // and weight.
        const QPen dottedPen(QBrush(ColourToQColor(mapped)),
                             viewport.GetDrawContext().ScaleForDevice(1), Qt::DotLine);
        // While the third point is unplaced, only the first leg is drawn and there is no arc.
        const bool thirdSet = IsSet(p2);
        if (style.dimensionPrimaryLine) {
            dc.setPen(legPen);
            tooldraw::WorldLine(dc, viewport, p0, p1);
            if (thirdSet)
                tooldraw::WorldLine(dc, viewport, p1, p2);
        }
        dc.setPen(dottedPen);
        const double r1 = std::hypot(p0.x - p1.x, p0.y - p1.y);
        const double r2 = thirdSet ? std::hypot(p2.x - p1.x, p2.y - p1.y) : 0.0;
        // Legs this short would make r / r1 or r / r2 blow up, so the whole arc, arrows and value
        // are skipped.
        if (thirdSet && r1 > kFloatMin && r2 > kFloatMin) {
            const double r = kArcRadiusFactor * std::min(r1, r2);
            // A and B are the ends of the arc: the points at distance r from the apex along each
            // leg.
            const CGeoPoint A {p1.x + (p0.x - p1.x) * r / r1, p1.y + (p0.y - p1.y) * r / r1};
            const CGeoPoint B {p1.x + (p2.x - p1.x) * r / r2, p1.y + (p2.y - p1.y) * r / r2};
            double a1 = std::atan2(p0.y - p1.y, p0.x - p1.x);
            double a2 = std::atan2(p2.y - p1.y, p2.x - p1.x);
            // Both angles are moved into [0, 2π) and a2 is lifted above a1, so d = a2 - a1 lies in
            // [0, 2π).
            if (a1 < 0)
                a1 += kTwoPi;
            if (a2 < 0)
                a2 += kTwoPi;
            if (a2 < a1)
                a2 += kTwoPi;
            const double d = a2 - a1;
            const bool fromA = d > 0 && d <= std::numbers::pi;
            // m is the middle of the drawn arc. When the arc runs from a2, half the sum lands in
            // the larger side, and subtracting π moves it to the opposite point. For example, a1 =
            // 0 and a2 = 3π/2 give 3π/4, and minus π gives -π/4, the middle of the arc from 3π/2
            // to 2π.
            const double m = fromA ? (a1 + a2) / 2 : (a1 + a2) / 2 - std::numbers::pi;
            const CGeoPoint T {p1.x + r * std::cos(m), p1.y + r * std::sin(m)};

            QString suffix;
            if (style.dimensionUnits)
                suffix = QString(QChar(kDegreeSign));
            const QString text = ComposeDimensionText(
                dimtext::FormatValue(GetAngleValue(), style.numDecimalPlaces, suffix));
            BuildArcPoints(a1, a2, r, p1);

            // An empty text leaves R as an empty box at the origin, so every arc point counts as
            // outside it.
            QBX_PixelRect R {0, 0, 0, 0};
            if (!text.isEmpty())
                GetLabelStyle().MeasureText(dc, viewport, text, T.x, T.y, 0, R, GetTextPlacement());
            // visible sums the world length of the arc segments whose ends both lie outside the
            // text box.
            double visible = 0;
            const auto outside = [&](size_t i) {
                const CGeoPoint &p = m_arcPoints[i];
                return !InRect(R, viewport.WorldToScreen(p.x, p.y));
            };
            for (size_t i = 1; i < m_arcPoints.size(); ++i) {
                if (outside(i - 1) && outside(i))
                    visible += std::hypot(m_arcPoints[i].x - m_arcPoints[i - 1].x,
                                          m_arcPoints[i].y - m_arcPoints[i - 1].y);
            }
            const int textHeight = std::abs(R.bottom - R.top);
            // The arc fits when at least 1.6 text heights of it, converted to world units, stay
            // visible beside the text. For example, a 20-pixel text at 0.1 world units per pixel
            // needs 3.2 units of visible arc.
            const bool fits
                = !(kVisibleArcFactor * viewport.PixelsToWorldLength(textHeight) > visible);
            const int leader = int(kLeaderFactor * textHeight);
            // Segments under the text are left out, and the arc is not drawn at all when it does
            // not fit.
            if (style.behindTextLine && fits) {
                for (size_t i = 1; i < m_arcPoints.size(); ++i) {
                    if (outside(i - 1) && outside(i))
                        tooldraw::WorldLine(dc, viewport, m_arcPoints[i - 1], m_arcPoints[i]);
                }
            }
            // When both ends of the arc fall on one pixel, the arc is too small to show, so the
            // arrows and the value are skipped.
            if (viewport.WorldToScreen(A.x, A.y) != viewport.WorldToScreen(B.x, B.y)) {
                const size_t n = m_arcPoints.size();
                double t0 = 0;
                double t1 = 0;
                if (n >= 2) {
                    // t0 points from the first arc point to the second, and t1 from the last point
                    // to the one before it, so each points from an arc end into the arc.
                    t0 = std::atan2(m_arcPoints[1].y - m_arcPoints[0].y,
                                    m_arcPoints[1].x - m_arcPoints[0].x);
                    t1 = std::atan2(m_arcPoints[n - 2].y - m_arcPoints[n - 1].y,
                                    m_arcPoints[n - 2].x - m_arcPoints[n - 1].x);
                }
                const auto arrow = [&](const CGeoPoint &at, double theta) {
                    // When the arc does not fit, the arrow is turned to point away from the arc.
                    // With behindTextLine on, a leader of 1.2 text heights in pixels is drawn from
                    // the end in that direction; screen y grows downward, which is why the sine is
                    // subtracted.
                    if (!fits) {
                        theta += std::numbers::pi;
                        if (style.behindTextLine) {
                            const QPoint p = viewport.WorldToScreen(at.x, at.y);
                            DrawPixelLine(dc, p,
                                          QPoint(p.x() + int(leader * std::cos(theta)),
                                                 p.y() - int(leader * std::sin(theta))));
                        }
                    }
                    tooldraw::ArrowHead(dc, viewport, GetLabelStyle(), at, theta, kArrowFactor,
                                        colour);
                };
                // When the arc ran from a2, its first point is at B, so the two tangents swap
                // ends.
                if (style.arrowAtHead)
                    arrow(A, fromA ? t0 : t1);
                if (style.arrowAtTail)
                    arrow(B, fromA ? t1 : t0);
                // The box flags are set just before the value is drawn, so its fill and outline
                // follow the current style.
                tooldraw::SetBoxFlags(GetLabelStyle(), IsFilled(), style.textOutline);
                GetLabelStyle().Draw(dc, viewport, text, T.x, T.y, 0,
                                     viewport.MapOutputColour(style.textColor),
                                     viewport.MapOutputColour(style.fillColor), GetTextPlacement());
            }
        }
    }
    // Grips show only on the active tool, and the third grip only once its point has been placed.
    if (IsActive()) {
        tooldraw::Grip(dc, viewport, p0);
        tooldraw::Grip(dc, viewport, p1);
        if (IsSet(p2))
            tooldraw::Grip(dc, viewport, p2);
    }
}
