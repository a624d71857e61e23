// CTextStyle: arrows, restraint symbols, node circles and the water-table symbol.
#include "display/text_style.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

// White fills hollow arrow heads and unfilled node circles; red outlines the node circle drawn
// over springs.
constexpr QBX_Colour kWhite = MakeColour(255, 255, 255);
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);

// Truncates toward zero, so -2.7 gives -2; NaN gives 0 and huge values are clamped to ±INT_MAX so
// the int conversion cannot overflow.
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
    // 1 << 20 is 1048576 pixels; with an unset or larger size every drawing method here returns
    // without drawing, and GetWaterSymbolRect returns an empty rectangle at the node.
    constexpr int kLimit = 1 << 20;
    return w != CTextStyle::kUnsetSymbolSize && h != CTextStyle::kUnsetSymbolSize
        && std::abs(w) < kLimit && std::abs(h) < kLimit;
}

// A restraint symbol is drawn at every restrained node of a window, alike but for its place. On
// a plain 32-bit picture (no transform, no antialiasing, plain source-over painting) it is drawn
// once into a small picture of its own and copied to each node: its lines lie on whole pixels, so
// moving them by whole pixels moves their pixels, and the copy gives the pixels drawing would.
bool CanCopySymbols(const QPainter &dc)
{
    const QPaintDevice *device = dc.device();
    // Only a QImage qualifies, because the run writer below stores pixels straight into the
    // image's scan lines.
    if (!device || device->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    // Each of these formats holds one 32-bit QRgb per pixel, and runs only carry alpha-255 values,
    // which read the same premultiplied or not.
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32
        && format != QImage::Format_ARGB32)
        return false;
    // Another transform, antialiasing, composition mode or opacity would change the pixels drawing
    // gives, so the copied pixels would no longer match.
    return dc.deviceTransform().isIdentity() && !dc.testRenderHint(QPainter::Antialiasing)
        && dc.compositionMode() == QPainter::CompositionMode_SourceOver && dc.opacity() == 1.0;
}

enum class SymbolKind { Pin, Roller };

// One cached picture, keyed by kind, side, width, height and colour; a null picture marks an
// unused slot.
struct SymbolCopy
{
    SymbolKind kind = SymbolKind::Pin;
    int side = 0;
    int width = 0;
    int height = 0;
    QRgb colour = 0;
    QImage picture;
    QPoint anchor; // where the node lies in the picture
    // The picture's pixels as runs of one opaque value, as offsets from the node: row, first and
    // last column. Empty with `solid` false when a pixel is neither opaque nor empty.
    struct Run
    {
        int row, first, last;
        QRgb value;
    };
    std::vector<Run> runs;
    // Stays true until FindRuns meets a partly transparent pixel.
    bool solid = true;
};

// The runs of a copy's picture (32-bit premultiplied).
void FindRuns(SymbolCopy &copy)
{
    const QImage &picture = copy.picture;
    for (int y = 0; y < picture.height() && copy.solid; ++y) {
        // The picture was made as ARGB32_Premultiplied, so each row is read as 32-bit QRgb values.
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb value = row[x];
            if (qAlpha(value) == 0)
                continue;
            if (qAlpha(value) != 255) {
                copy.solid = false;
                break;
            }
            SymbolCopy::Run *last = copy.runs.empty() ? nullptr : &copy.runs.back();
            const int row = y - copy.anchor.y(), column = x - copy.anchor.x();
            if (last && last->row == row && last->last == column - 1 && last->value == value)
                last->last = column;
            else
                copy.runs.push_back({row, column, column, value});
        }
    }
    // Once a partly transparent pixel stops the scan, the runs gathered so far are dropped, so an
    // incomplete list is never written.
    if (!copy.solid)
        copy.runs.clear();
}

// Symbols larger than this are drawn as they are: a copy would cost more than it saves.
constexpr int kLargestCopiedSymbol = 256;

// The pixels a symbol's points reach, as offsets from its node, with a pixel's margin for the pen.
QRect SymbolReach(QPoint node, std::initializer_list<QPoint> points)
{
    // Starting from the node's own pixel keeps offset (0,0) inside the reach. Node (100,100) with
    // points (90,100) and (110,120) gives offsets (-10,0) to (10,20), which the margin widens to a
    // 23 by 23 rectangle at (-11,-1).
    QRect reach(0, 0, 1, 1);
    for (const QPoint &point : points)
        reach |= QRect(point - node, QSize(1, 1));
    return reach.adjusted(-1, -1, 1, 1);
}

// Draws the symbol with the node at p: through a kept copy where the painter allows it,
// otherwise straight. draw(painter, node) draws it with the node at `node`; reach holds every
// pixel it draws, as offsets from the node (the same for every node of a kind, side and size).
template<typename Draw>
void DrawRepeatedSymbol(QPainter &dc, QPoint p, SymbolKind kind, int side, int width, int height,
                        QRgb colour, QRect reach, Draw &&draw)
{
    // Large symbols, and painters that fail CanCopySymbols, are drawn directly; save and restore
    // keep draw's pen and brush changes from reaching the caller's painter.
    if (std::abs(width) > kLargestCopiedSymbol || std::abs(height) > kLargestCopiedSymbol
        || !CanCopySymbols(dc)) {
        dc.save();
        draw(dc, p);
        dc.restore();
        return;
    }
    // A window shows a few kinds at a time; the oldest copy gives way to a new one.
    constexpr std::size_t kCopies = 16;
    // Each thread keeps its own sixteen copies, so no lock is taken, and a symbol cached on one
    // thread is built again on another.
    thread_local std::array<SymbolCopy, kCopies> copies;
    thread_local std::size_t next = 0;
    SymbolCopy *copy = nullptr;
    for (SymbolCopy &c : copies) {
        // Colour is part of the key because the picture holds the colour in its pixels.
        if (!c.picture.isNull() && c.kind == kind && c.side == side && c.width == width
            && c.height == height && c.colour == colour) {
            copy = &c;
            break;
        }
    }
    if (!copy) {
        // Replacement is round robin: next cycles through all sixteen slots whatever their use.
        copy = &copies[next];
        next = (next + 1) % kCopies;
        SymbolCopy made;
        made.kind = kind;
        made.side = side;
        made.width = width;
        made.height = height;
        made.colour = colour;
        // A reach whose top-left is (-11,-1) gives anchor (11,1), so every offset in the reach
        // lands inside the picture.
        made.anchor = -reach.topLeft();
        made.picture = QImage(reach.size(), QImage::Format_ARGB32_Premultiplied);
        made.picture.fill(Qt::transparent);
        {
            // The painter lives in this block, so painting on the picture has ended before
            // FindRuns reads it.
            QPainter painter(&made.picture);
            draw(painter, made.anchor);
        }
        FindRuns(made);
        *copy = std::move(made);
    }
    // Opaque runs go straight into the picture's rows, within its edges, as the painter would
    // write them (without a clip to keep to).
    if (!copy->solid || dc.hasClipping()) {
        // The picture is placed so that its anchor falls on p, letting the painter blend partly
        // transparent pixels and keep to its clip.
        dc.drawImage(p - copy->anchor, copy->picture);
        return;
    }
    // CanCopySymbols has already confirmed that the device is a QImage of a 32-bit format.
    auto *image = static_cast<QImage *>(dc.device());
    const int pictureWidth = image->width(), pictureHeight = image->height();
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const SymbolCopy::Run &run : copy->runs) {
        const int y = p.y() + run.row;
        // Rows outside the image are skipped and columns clamped to it, so a node near or past an
        // edge writes only pixels inside the image; when first passes last, nothing is written.
        if (y < 0 || y >= pictureHeight)
            continue;
        const int first = std::max(p.x() + run.first, 0);
        const int last = std::min(p.x() + run.last, pictureWidth - 1);
        // Rows are addressed with bytesPerLine rather than with width times four.
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        for (int x = first; x <= last; ++x)
            row[x] = run.value;
    }
}

} // namespace

// Builds five points in a unit frame: the shaft from (0,0) to (L,0), then a barb, notch and barb
// at the end or the start. Each point is scaled by W along the shaft and H across it, turned by
// sine and cosine, and added to the anchor; y is subtracted because screen y grows downward.
// Returns the shaft end, which is also kept in m_lastArrowEnd.
QPoint CTextStyle::DrawArrow(QPainter &dc, double x, double y, double sine, double cosine,
                             const CViewTransform &viewport, QBX_Colour colour)
{
    const QPoint anchor = viewport.WorldToScreen(x, y);
    // With an unusable size the anchor is returned, nothing is drawn and m_lastArrowEnd keeps its
    // old value.
    if (!IsUsableSize(m_symbolWidth, m_symbolHeight))
        return anchor;
    const double W = m_symbolWidth;
    const double H = m_symbolHeight;
    const double L = m_shaftLength;
    // The barb offsets come from the members m_cosine and m_sine, not from the arguments; a barb
    // that is switched off lies on the shaft line.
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
        // Anchor (100,100), W = H = 10, sine 1, cosine 0: unit point (1,0) maps to (100, 90), so
        // the shaft points up the screen.
        device[i] = QPoint(TruncToInt(anchor.x() + W * u * cosine + H * v * sine),
                           TruncToInt(anchor.y() + H * v * cosine - W * u * sine));
    }
    m_lastArrowEnd = device[1];

    const QBX_Colour mapped = viewport.MapOutputColour(colour);
    dc.save();
    // A hollow arrow has a dotted shaft and a white-filled head; otherwise the head is filled with
    // the arrow's colour.
    dc.setPen(OnePixelPen(mapped, m_hollow ? Qt::DotLine : Qt::SolidLine));
    DrawPixelLine(dc, device[0], device[1]);
    const QPoint tip = m_headAtStart ? device[0] : device[1];
    // The head polygon runs from the tip at whichever shaft end carries the head, through barb,
    // notch and barb.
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
    // An angle of 0 points along screen +x, and positive angles turn up the screen, as the sign in
    // DrawArrow's y term gives.
    return DrawArrow(dc, x, y, std::sin(angleRadians), std::cos(angleRadians), viewport, colour);
}

QPoint CTextStyle::DrawSizedArrowAtAngle(QPainter &dc, double x, double y, double angleRadians,
                                         const CViewTransform &viewport, QBX_Colour colour,
                                         double scale, double widthInches, double heightInches)
{
    // The size is set before drawing, so DrawArrow scales the arrow by it.
    SetSymbolSize(dc, scale, widthInches, heightInches);
    return DrawArrowAtAngle(dc, x, y, angleRadians, viewport, colour);
}

QPoint CTextStyle::DrawArrowTowards(QPainter &dc, double x1, double y1, double x2, double y2,
                                    const CViewTransform &viewport, QBX_Colour colour)
{
    // A zero-length direction falls back to cosine 1 and sine 0, pointing along +x.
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
    // A height other than -1 sets the size from inches. When both are -1, the size becomes the
    // screen distance between the ends: ends 30 and 40 pixels apart give W = H = 50. A height of
    // -1 with any other width keeps the current size.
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
    // Sides outside kSideBelow to kSideLeft draw nothing; the switch's default case draws the
    // left-hand layout.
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
        // W = H = 10 at (50,50): the circle spans (45,50) to (55,60), touching the node at its
        // top, and the ground line runs from (40,60) to (60,60).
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
    const QPen pen = OnePixelPen(viewport.MapOutputColour(colour));
    // The circle's corners and the ground line's ends bound every pixel drawn, so the reach covers
    // the whole symbol.
    const QRect reach = SymbolReach(p,
                                    {QPoint(circle.left, circle.top),
                                     QPoint(circle.right, circle.bottom), groundFrom, groundTo});
    // The key uses the mapped pen colour, so two colours that map alike share one copy.
    DrawRepeatedSymbol(dc, p, SymbolKind::Roller, side, W, H, pen.color().rgba(), reach,
                       [&](QPainter &painter, QPoint at) {
                           // The geometry was worked out for the node at p; shift moves it to
                           // where the painter wants the node: zero when drawing straight, the
                           // picture's anchor minus p when drawing the copy.
                           const QPoint shift = at - p;
                           painter.setPen(pen);
                           painter.setBrush(Qt::NoBrush);
                           QBX_PixelRect moved = circle;
                           moved.left += shift.x();
                           moved.right += shift.x();
                           moved.top += shift.y();
                           moved.bottom += shift.y();
                           DrawPixelEllipse(painter, moved);
                           DrawGroundLine(painter, groundFrom + shift, groundTo + shift);
                       });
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
        // The apex sits on the node, the base is W wide at distance H, and the ground line is 2W
        // long along the base.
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
    const QPen pen = OnePixelPen(viewport.MapOutputColour(colour));
    const QRect reach
        = SymbolReach(p, {triangle[0], triangle[1], triangle[2], groundFrom, groundTo});
    DrawRepeatedSymbol(dc, p, SymbolKind::Pin, side, W, H, pen.color().rgba(), reach,
                       [&](QPainter &painter, QPoint at) {
                           const QPoint shift = at - p;
                           std::array<QPoint, 3> moved = triangle;
                           for (QPoint &corner : moved)
                               corner += shift;
                           painter.setPen(pen);
                           painter.setBrush(Qt::NoBrush);
                           DrawPixelPolygon(painter, moved);
                           DrawGroundLine(painter, groundFrom + shift, groundTo + shift);
                       });
}

void CTextStyle::DrawSpringSymbol(QPainter &dc, double x, double y, const CViewTransform &viewport,
                                  int side, QBX_Colour colour, bool xSpring, bool ySpring) const
{
    // Springs are drawn straight, without the copy cache.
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
        // With the node at y 50 and m_symbolHeight 10, below gives h = -5 and y values 50, 52, 57,
        // 62, 67, 67, so the coil hangs below the node (C++ truncates -5/2 to -2); above gives h =
        // 5 and the coil rises.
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
        // The horizontal coil goes to the left of the node unless the side is right or above,
        // which negate l and send it right.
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
    // The red, white-filled node circle is drawn after the springs and so lies over their first
    // segment.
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
    // The right edge is left plus W, so odd sizes keep their full width: W = 7 at x 50 gives 47 to
    // 54.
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
    // An inverted triangle, apex 0.3H above the node and top edge 1.3H above it, with two lines
    // below at 0.4H and 0.8H, the first wider by W/3 on each side and the second by W/20; the
    // label point is 2H above the node.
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
            // Each point goes to world coordinates, is turned about the node's world position and
            // comes back, so the whole symbol turns about its node.
            const QPointF world = viewport.ScreenToWorldPoint(point);
            CGeoPoint g(world.x(), world.y());
            RotatePoint(g, rotationDegrees, x, y, false);
            point = viewport.WorldToScreen(g.x, g.y);
        }
    }

    const QBX_Colour mapped = viewport.MapOutputColour(colour);
    dc.save();
    // The pen width is one unit scaled for the painter's device, unlike the one-pixel pens of the
    // other symbols.
    QPen pen(QBrush(ColourToQColor(mapped)), viewport.ScaleForDevice(&dc, 1));
    dc.setPen(pen);
    dc.setBrush(ColourToQColor(mapped));
    const QPoint triangle[] = {points[Apex], points[TopLeft], points[TopRight]};
    dc.drawPolygon(triangle, 3, Qt::OddEvenFill);
    DrawPixelLine(dc, points[Line1From], points[Line1To]);
    DrawPixelLine(dc, points[Line2From], points[Line2To]);
    dc.restore();

    // An empty label skips the font and text work.
    if (label.isEmpty())
        return;
    CreateFont(dc, 10, viewport.GetSymbolScale(), 0, 400, QStringLiteral("Arial"), false);
    // The label angle turns from degrees into radians, and the text's bottom centre sits on the
    // label point.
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
    // Spans the unrotated symbol, from the first line's ends across to the top edge and down to
    // the second line. W = H = 10 at (100,100) gives (92,87) to (108,108); a rotation is not taken
    // into account.
    return {p.x() - W / 2 - W / 3, p.y() - H - TruncToInt(0.3 * H), p.x() - W / 2 + W + W / 3,
            p.y() - H + TruncToInt(1.8 * H)};
}
