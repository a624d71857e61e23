// CTextStyle: arrows, restraint symbols, node circles and the water-table symbol.
#include "display/text_style.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr QBX_Colour kWhite = MakeColour(255, 255, 255);
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

QPen OnePixelPen(QBX_Colour colour, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(ColourToQColor(colour)), 1, style);
}

// Symbol sizes that were never set (or are absurd) would overflow the pixel arithmetic.
bool IsUsableSize(int w, int h)
{
    constexpr int kLimit = 1 << 20;
    return w != CTextStyle::kUnsetSymbolSize && h != CTextStyle::kUnsetSymbolSize
        && std::abs(w) < kLimit && std::abs(h) < kLimit;
}

} // namespace

QPoint CTextStyle::DrawArrow(QPainter &dc, double x, double y, double sine, double cosine,
                             const CViewTransform &viewport, QBX_Colour colour)
{
    const QPoint anchor = viewport.WorldToScreen(x, y);
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight))
        return anchor;
    const double W = m_symbolWidth;
    const double H = m_symbolHeight;
    const double L = m_shaftLength;
    const double bx = m_barbLength * m_cosine;
    const double by = m_barbLength * m_sine;
    const double upper = m_upperBarb ? by : 0.0;
    const double lower = m_lowerBarb ? -by : 0.0;

    std::array<QPointF, 5> unit {};
    unit[0] = {0, 0};
    unit[1] = {L, 0};
    if (m_headAtStart) {
        unit[2] = {bx, upper};
        unit[3] = {m_notchDepth, 0};
        unit[4] = {bx, lower};
    } else {
        unit[2] = {L - bx, upper};
        unit[3] = {L - m_notchDepth, 0};
        unit[4] = {L - bx, lower};
    }
    std::array<QPoint, 5> device {};
    for (size_t i = 0; i < unit.size(); ++i) {
        const double u = unit[i].x();
        const double v = unit[i].y();
        device[i] = QPoint(TruncToInt(anchor.x() + W * u * cosine + H * v * sine),
                           TruncToInt(anchor.y() + H * v * cosine - W * u * sine));
    }
    m_lastArrowEnd = device[1];

    const QBX_Colour mapped = viewport.MapOutputColour(colour);
    dc.save();
    dc.setPen(OnePixelPen(mapped, m_hollow ? Qt::DotLine : Qt::SolidLine));
    DrawPixelLine(dc, device[0], device[1]);
    const QPoint tip = m_headAtStart ? device[0] : device[1];
    const std::array<QPoint, 4> head {tip, device[2], device[3], device[4]};
    dc.setPen(OnePixelPen(mapped));
    dc.setBrush(ColourToQColor(m_hollow ? kWhite : mapped));
    DrawPixelPolygon(dc, head);
    dc.restore();
    return device[1];
}

QPoint CTextStyle::DrawArrowAtAngle(QPainter &dc, double x, double y, double angleRadians,
                                    const CViewTransform &viewport, QBX_Colour colour)
{
    return DrawArrow(dc, x, y, std::sin(angleRadians), std::cos(angleRadians), viewport, colour);
}

QPoint CTextStyle::DrawSizedArrowAtAngle(QPainter &dc, double x, double y, double angleRadians,
                                         const CViewTransform &viewport, QBX_Colour colour,
                                         double scale, double widthInches, double heightInches)
{
    SetSymbolSize(dc, scale, widthInches, heightInches);
    return DrawArrowAtAngle(dc, x, y, angleRadians, viewport, colour);
}

QPoint CTextStyle::DrawArrowTowards(QPainter &dc, double x1, double y1, double x2, double y2,
                                    const CViewTransform &viewport, QBX_Colour colour)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    double cosine = 1.0;
    double sine = 0.0;
    if (length > 0) {
        cosine = (x2 - x1) / length;
        sine = (y2 - y1) / length;
    }
    return DrawArrow(dc, x1, y1, sine, cosine, viewport, colour);
}

QPoint CTextStyle::DrawSizedArrowTowards(QPainter &dc, double x1, double y1, double x2, double y2,
                                         const CViewTransform &viewport, QBX_Colour colour,
                                         double scale, double widthInches, double heightInches)
{
    if (heightInches != -1.0) {
        SetSymbolSize(dc, scale, widthInches, heightInches);
    } else if (widthInches == -1.0) {
        const QPoint a = viewport.WorldToScreen(x1, y1);
        const QPoint b = viewport.WorldToScreen(x2, y2);
        const int distance = TruncToInt(std::hypot(double(b.x() - a.x()), double(b.y() - a.y())));
        m_symbolWidth = distance;
        m_symbolHeight = distance;
    }
    return DrawArrowTowards(dc, x1, y1, x2, y2, viewport, colour);
}

void CTextStyle::DrawGroundLine(QPainter &dc, QPoint from, QPoint to) const
{
    DrawPixelLine(dc, from, to);
}

void CTextStyle::DrawRollerSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                                  int side, QBX_Colour colour) const
{
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight) || side < kSideBelow || side > kSideLeft)
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const int c = p.x();
    const int d = p.y();
    const int W = m_symbolWidth;
    const int H = m_symbolHeight;
    QBX_PixelRect circle;
    QPoint groundFrom;
    QPoint groundTo;
    switch (side) {
    case kSideBelow:
        circle = {c - W / 2, d, c + W / 2, d + H};
        groundFrom = {c - W, d + H};
        groundTo = {c + W, d + H};
        break;
    case kSideRight:
        circle = {c, d - H / 2, c + W, d + H / 2};
        groundFrom = {c + W, d - H};
        groundTo = {c + W, d + H};
        break;
    case kSideAbove:
        circle = {c - W / 2, d - H, c + W / 2, d};
        groundFrom = {c - W, d - H};
        groundTo = {c + W, d - H};
        break;
    default:
        circle = {c - W, d - H / 2, c, d + H / 2};
        groundFrom = {c - W, d - H};
        groundTo = {c - W, d + H};
        break;
    }
    dc.save();
    dc.setPen(OnePixelPen(viewport.MapOutputColour(colour)));
    dc.setBrush(Qt::NoBrush);
    DrawPixelEllipse(dc, circle);
    DrawGroundLine(dc, groundFrom, groundTo);
    dc.restore();
}

void CTextStyle::DrawPinSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                               int side, QBX_Colour colour) const
{
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight) || side < kSideBelow || side > kSideLeft)
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const int c = p.x();
    const int d = p.y();
    const int W = m_symbolWidth;
    const int H = m_symbolHeight;
    std::array<QPoint, 3> triangle {};
    QPoint groundFrom;
    QPoint groundTo;
    switch (side) {
    case kSideBelow:
        triangle = {p, QPoint(c - W / 2, d + H), QPoint(c + W / 2, d + H)};
        groundFrom = {c - W, d + H};
        groundTo = {c + W, d + H};
        break;
    case kSideRight:
        triangle = {p, QPoint(c + W, d - H / 2), QPoint(c + W, d + H / 2)};
        groundFrom = {c + W, d - H};
        groundTo = {c + W, d + H};
        break;
    case kSideAbove:
        triangle = {p, QPoint(c - W / 2, d - H), QPoint(c + W / 2, d - H)};
        groundFrom = {c - W, d - H};
        groundTo = {c + W, d - H};
        break;
    default:
        triangle = {p, QPoint(c - W, d - H / 2), QPoint(c - W, d + H / 2)};
        groundFrom = {c - W, d - H};
        groundTo = {c - W, d + H};
        break;
    }
    dc.save();
    dc.setPen(OnePixelPen(viewport.MapOutputColour(colour)));
    dc.setBrush(Qt::NoBrush);
    DrawPixelPolygon(dc, triangle);
    DrawGroundLine(dc, groundFrom, groundTo);
    dc.restore();
}

void CTextStyle::DrawSpringSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                                  int side, QBX_Colour colour, bool xSpring, bool ySpring) const
{
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight) || side < kSideBelow || side > kSideLeft)
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const int c = p.x();
    const int d = p.y();
    dc.save();
    dc.setPen(OnePixelPen(viewport.MapOutputColour(colour)));
    dc.setBrush(Qt::NoBrush);
    if (ySpring) {
        const int w = m_symbolWidth / 2;
        int h = m_symbolHeight / 2;
        if (side == kSideBelow || side == kSideLeft)
            h = -h;
        const QPoint points[] = {
            {c, d},
            {c, d - h / 2},
            {c + w, d - h / 2 - h},
            {c - w, d - h / 2 - 2 * h},
            {c + w, d - h / 2 - 3 * h},
            {c - w, d - h / 2 - 3 * h},
        };
        dc.drawPolyline(points, 6);
    }
    if (xSpring) {
        int l = m_symbolWidth / 2;
        const int r = m_symbolHeight / 2;
        if (side == kSideRight || side == kSideAbove)
            l = -l;
        const QPoint points[] = {
            {c, d},
            {c - l / 2, d},
            {c - l / 2 - l, d - r},
            {c - l / 2 - 2 * l, d + r},
            {c - l / 2 - 3 * l, d - r},
            {c - l / 2 - 3 * l, d + r},
        };
        dc.drawPolyline(points, 6);
    }
    dc.restore();
    DrawNodeCircle(dc, x, y, viewport, true, kRed, kWhite, QBX_PenStyle::Solid);
}

void CTextStyle::DrawNodeCircle(QPainter &dc, double x, double y, const CViewTransform &viewport,
                                bool filled, QBX_Colour penColour, QBX_Colour fillColour,
                                int penStyle) const
{
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight))
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const int W = m_symbolWidth;
    const int H = m_symbolHeight;
    dc.save();
    dc.setPen(QBX_StylizedPen(penStyle, 1, viewport.MapOutputColour(penColour)));
    dc.setBrush(ColourToQColor(filled ? fillColour : kWhite));
    DrawPixelEllipse(dc, {p.x() - W / 2, p.y() - H / 2, p.x() - W / 2 + W, p.y() - H / 2 + H});
    dc.restore();
}

void CTextStyle::DrawWaterSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                                 QBX_Colour colour, double rotationDegrees,
                                 double labelAngleDegrees, const QString &label)
{
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight))
        return;
    const QPoint p = viewport.WorldToScreen(x, y);
    const int l = p.x();
    const int m = p.y();
    const int W = m_symbolWidth;
    const int H = m_symbolHeight;
    const int left = l - W / 2;
    enum { Apex, TopLeft, TopRight, Line1From, Line1To, Line2From, Line2To, Label, Count };
    std::array<QPoint, Count> points {};
    const int topY = TruncToInt(m - H - 0.3 * H);
    const int line1Y = TruncToInt(m + 0.4 * H);
    const int line2Y = TruncToInt(m + 0.8 * H);
    points[Apex] = {l, TruncToInt(m - 0.3 * H)};
    points[TopLeft] = {left, topY};
    points[TopRight] = {left + W, topY};
    points[Line1From] = {left - W / 3, line1Y};
    points[Line1To] = {left + W + W / 3, line1Y};
    points[Line2From] = {left - W / 20, line2Y};
    points[Line2To] = {left + W + W / 20, line2Y};
    points[Label] = {l, m - 2 * H};
    if (rotationDegrees != 0.0) {
        for (QPoint &point : points) {
            const QPointF world = viewport.ScreenToWorldPoint(point);
            CGeoPoint g(world.x(), world.y());
            RotatePoint(g, rotationDegrees, x, y, false);
            point = viewport.WorldToScreen(g.x, g.y);
        }
    }

    const QBX_Colour mapped = viewport.MapOutputColour(colour);
    dc.save();
    QPen pen(QBrush(ColourToQColor(mapped)), viewport.ScaleForDevice(&dc, 1));
    dc.setPen(pen);
    dc.setBrush(ColourToQColor(mapped));
    const QPoint triangle[] = {points[Apex], points[TopLeft], points[TopRight]};
    dc.drawPolygon(triangle, 3, Qt::OddEvenFill);
    DrawPixelLine(dc, points[Line1From], points[Line1To]);
    DrawPixelLine(dc, points[Line2From], points[Line2To]);
    dc.restore();

    if (label.isEmpty())
        return;
    CreateFont(dc, 10, viewport.GetSymbolScale(), 0, 400, QStringLiteral("Arial"), false);
    DrawRotatedText(dc, points[Label].x(), points[Label].y(), label,
                    labelAngleDegrees * std::numbers::pi / 180.0,
                    TextAnchor::Centre | TextAnchor::Bottom, mapped, Qt::TransparentMode);
}

void CTextStyle::DrawWaterSymbolSized(QPainter &dc, double x, double y,
                                      const CViewTransform &viewport, QBX_Colour colour,
                                      double rotationDegrees, double labelAngleDegrees,
                                      const QString &label, double scale, double sizeInches)
{
    SetSymbolSize(dc, scale, sizeInches, sizeInches);
    DrawWaterSymbol(dc, x, y, viewport, colour, rotationDegrees, labelAngleDegrees, label);
}

QBX_PixelRect CTextStyle::GetWaterSymbolRect(double x, double y,
                                             const CViewTransform &viewport) const
{
    const QPoint p = viewport.WorldToScreen(x, y);
    const int W = m_symbolWidth;
    const int H = m_symbolHeight;
    if (!IsUsableSize(W, H))
        return {p.x(), p.y(), p.x(), p.y()};
    return {p.x() - W / 2 - W / 3, p.y() - H - TruncToInt(0.3 * H), p.x() - W / 2 + W + W / 3,
            p.y() - H + TruncToInt(1.8 * H)};
}
