/*
 * Draws a numbered polyline with two rotated marker symbols that carry its number, and answers
 * picking, editing and data-tip queries for it. PlaceLabels derives the symbol points and angles
 * from the vertices and caches them in m_labelPoints and m_labelAngles. RecalcExtents and
 * ExtendExtents rerun it before the base class updates its extents, so vertex edits keep the cache
 * current. Draw reads that cache, paints each symbol through DrawSymbol, and then hands the line
 * to CPolyLine::Draw. GetScreenRect pads the vertex bounds to make room for the symbols, and
 * CopyFrom carries the number, the label switch and the cached placement across.
 */
#include "model/piezometric_line.h"

#include "framework/draw/pixel_rect.h"
#include "framework/view/view_transform.h"
#include "model/model_view_data.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Selection set whose membership switches both the line's symbols to the selected colour.
constexpr int kSelectionSet = 24;
// Query codes answered here in RespondsTo before falling back to CPolyLine.
constexpr int kQueryDataTip = 110;
constexpr int kQueryContextMenu = 111;
constexpr int kQueryEdit = 112;
constexpr QBX_Colour kBlue = 0xFF0000; // 0x00BBGGRR
constexpr QBX_Colour kRed = 0x0000FF;

// Brings the angle into [-pi/2, pi/2] and snaps it: near horizontal to 0, near vertical to
// +-pi/2.
double SnapAngle(double a)
{
    // atan2 gives angles in (-pi, pi], and a segment and its reverse give angles a half turn
    // apart; folding makes them equal, so 3pi/4 becomes -pi/4 and the symbol stays upright.
    if (a > kPi / 2)
        a -= kPi;
    else if (a < -kPi / 2)
        a += kPi;
    // Anything within pi/16 (11.25 degrees) of level is drawn level.
    if (std::fabs(a) < kPi / 16)
        return 0.0;
    // Only the open band just inside the vertical is snapped; an angle of exactly -pi/2 or pi/2
    // falls through and is returned unchanged.
    if (a > -kPi / 2 && a < -7 * kPi / 16)
        return -kPi / 2;
    if (a > kPi / 2 - kPi / 16 && a < kPi / 2)
        return kPi / 2;
    return a;
}

// Takes the low byte as red, the next as green and the third as blue, so 0x0000FF becomes
// QColor(255, 0, 0).
QColor ToQColor(QBX_Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// Starts editable, 2 pixels wide, with separate pen and selected colours; Draw replaces the width
// on every paint.
CPiezometricLineEntity::CPiezometricLineEntity()
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetGroup(kGroup);
    SetEditable(true);
    SetPenColor(kBlue);
    SetPenWidth(2);
    SetSelectedColor(kRed);
    SetSeparateSelectedSegments(true);
}

CPiezometricLineEntity::~CPiezometricLineEntity() = default;

// A function-local static, so every entity shares one table; DrawSymbol scales its units to 5 mm
// times the view's symbol scale.
const std::array<CGeoPoint, 8> &CPiezometricLineEntity::SymbolShape()
{
    static const std::array<CGeoPoint, 8> shape {{{0, 0.2},
                                                  {0.3, 0.8},
                                                  {-0.3, 0.8},
                                                  {-0.45, -0.25},
                                                  {0.45, -0.25},
                                                  {-0.3, -0.45},
                                                  {0.3, -0.45},
                                                  {0, 1.1}}};
    return shape;
}

void CPiezometricLineEntity::PlaceLabels()
{
    const int n = GetNumVertices();
    if (n < 2)
        return;
    const double x0 = GetVertexRef(0).x;
    const double x1 = GetVertexRef(n - 1).x;
    // A line that runs right to left is scanned with the spanning test mirrored, so both
    // directions find the segment under each target.
    const bool reversed = x0 > x1;
    const double xmin = std::min(x0, x1);
    const double range = std::max(x0, x1) - xmin;
    const double e = (m_lineNumber - 1) * 0.015;
    const std::array<double, 2> targets {xmin + range * (1.0 / 6.0 + e),
                                         xmin + range * (5.0 / 6.0 - e)};
    for (int k = 0; k < 2; ++k) {
        const double xk = targets[k];
        // This is the fallback when no segment spans the target: the first vertex, drawn level.
        m_labelPoints[k] = {GetVertexRef(0).x, GetVertexRef(0).y};
        m_labelAngles[k] = 0.0;
        for (int j = 1; j < n; ++j) {
            const CPolyVertex &prev = GetVertexRef(j - 1);
            const CPolyVertex &cur = GetVertexRef(j);
            // The interval is half-open, so a target lying exactly on a vertex matches one segment
            // rather than two, and the break keeps the first match.
            const bool spans
                = reversed ? (cur.x < xk && xk <= prev.x) : (prev.x < xk && xk <= cur.x);
            if (!spans)
                continue;
            if (cur.x == prev.x)
                m_labelPoints[k] = {cur.x, (cur.y + prev.y) / 2};
            else
                m_labelPoints[k] = {xk, cur.y + (xk - cur.x) * (cur.y - prev.y) / (cur.x - prev.x)};
            // A right-to-left segment gives an angle near pi, which SnapAngle folds back to near
            // level.
            m_labelAngles[k] = SnapAngle(std::atan2(cur.y - prev.y, cur.x - prev.x));
            break;
        }
    }
}

QString CPiezometricLineEntity::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Piezometric lines") : QStringLiteral("Piezometric line");
}

void CPiezometricLineEntity::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                           const QBX_ViewWindow *) const
{
    // The rect starts unset, so an entity with no vertices returns it unset and skips the padding
    // below.
    rect = QBX_PixelRect::Unset();
    for (const CPolyVertex &v : GetVertices()) {
        const QPoint p = viewport.WorldToScreen(v.x, v.y);
        if (rect.IsUnset()) {
            rect = {p.x(), p.y(), p.x(), p.y()};
            continue;
        }
        rect.left = std::min(rect.left, p.x());
        rect.right = std::max(rect.right, p.x());
        rect.top = std::min(rect.top, p.y());
        rect.bottom = std::max(rect.bottom, p.y());
    }
    if (rect.IsUnset())
        return;
    // Pads by 15 pixels on the left, right and bottom and by 50 at the top, because DrawSymbol
    // places the shape and the number above the line on screen.
    rect.left -= 15;
    rect.right += 15;
    rect.bottom += 15;
    rect.top -= 50;
}

void CPiezometricLineEntity::DrawSymbol(QPainter &dc, CViewTransform &viewport,
                                        const CGeoPoint &point, double angle, const QString &number)
{
    // The colour is chosen per call, so a change of selection shows on the next repaint.
    const QBX_Colour base = IsInSelectionSet(kSelectionSet) ? GetSelectedColor() : GetPenColor();
    const QColor colour = ToQColor(viewport.MapOutputColour(base));
    // s is pixels per symbol unit: 5 mm times the symbol scale, converted along this device's x
    // axis.
    const double s = viewport.MillimetresToPixels(&dc, 5.0 * viewport.GetSymbolScale(), 0).x();
    const QPoint origin = viewport.WorldToScreen(point.x, point.y);
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    // Rotates a shape point by the angle and scales it by s. y is subtracted because screen y
    // grows downward while shape y points up; at angle 0, shape point (0, 1.1) lands 1.1*s pixels
    // above the origin.
    auto map = [&](const CGeoPoint &q) {
        return QPointF(origin.x() + s * (q.x * c - q.y * sn),
                       origin.y() - s * (q.x * sn + q.y * c));
    };
    const auto &shape = SymbolShape();
    // The painter state is saved so the pen, brush, font and background mode set here do not leak
    // to the caller.
    dc.save();
    // The 1-pixel pen is rescaled when printing so the outline keeps its weight on the printer's
    // resolution.
    dc.setPen(QPen(colour, viewport.IsPrinting() ? viewport.ScaleForDevice(&dc, 1) : 1));
    dc.setBrush(colour);
    const QPointF triangle[3] = {map(shape[0]), map(shape[1]), map(shape[2])};
    dc.drawPolygon(triangle, 3);
    dc.drawLine(map(shape[3]), map(shape[4]));
    dc.drawLine(map(shape[5]), map(shape[6]));
    QFont font("Arial");
    // The font size never drops below 1 point, however small the symbol scale.
    font.setPointSizeF(std::max(1.0, 10.0 * viewport.GetSymbolScale()));
    dc.setFont(font);
    dc.setBackgroundMode(Qt::TransparentMode);
    const QPointF anchor = map(shape[7]);
    // Metrics are taken for the painter's device so that the measured width matches what drawText
    // produces there.
    const QFontMetricsF metrics(font, dc.device());
    const double width = metrics.horizontalAdvance(number);
    // Centres the unrotated text on the anchor and lifts the baseline by the descent, so
    // descenders end at the anchor.
    dc.drawText(QPointF(anchor.x() - width / 2, anchor.y() - metrics.descent()), number);
    dc.restore();
}

void CPiezometricLineEntity::Draw(QPainter &dc, CViewTransform &viewport)
{
    // Piezometric lines take the boundaries' line width.
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    // Falls back to a default-constructed options object when the view has none.
    SetPenWidth(options ? options->boundaryLineWidth : CModelDisplayOptions().boundaryLineWidth);
    // This uses the same two-vertex limit as PlaceLabels, which leaves the cached points untouched
    // below it; both symbols show the same number.
    if (m_showLabels && GetNumVertices() >= 2) {
        const QString number = QString::number(m_lineNumber);
        for (int k = 0; k < 2; ++k)
            DrawSymbol(dc, viewport, m_labelPoints[k], m_labelAngles[k], number);
    }
    // The line is painted after the symbols, so it lies over them.
    CPolyLine::Draw(dc, viewport);
}

void CPiezometricLineEntity::get_data_tip_text(double x, double y, int queryCode,
                                               CViewTransform *viewport, QString &text)
{
    CPolyLine::get_data_tip_text(x, y, queryCode, viewport, text);
    if (text.isEmpty())
        text = GetTypeName(false) + " " + QString::number(m_lineNumber);
}

bool CPiezometricLineEntity::RespondsTo(const CPickQuery *query, CViewTransform *viewport,
                                        int queryCode)
{
    // Data-tip and context-menu queries are always accepted; edit queries only while the entity is
    // editable.
    if (queryCode == kQueryDataTip || queryCode == kQueryContextMenu)
        return true;
    if (queryCode == kQueryEdit)
        return IsEditable();
    return CPolyLine::RespondsTo(query, viewport, queryCode);
}

void CPiezometricLineEntity::CopyFrom(const CEntity &other)
{
    // The base part is copied first. The piezometric fields are copied only from another
    // piezometric line, and a self-copy skips them.
    CPolyLine::CopyFrom(other);
    const auto *line = dynamic_cast<const CPiezometricLineEntity *>(&other);
    if (!line || line == this)
        return;
    m_showLabels = line->m_showLabels;
    m_lineNumber = line->m_lineNumber;
    m_labelPoints = line->m_labelPoints;
    m_labelAngles = line->m_labelAngles;
}

void CPiezometricLineEntity::RecalcExtents()
{
    PlaceLabels();
    CPolyLine::RecalcExtents();
}

void CPiezometricLineEntity::ExtendExtents(const CPolyVertex &vertex)
{
    // Placement is recomputed from all the vertices, not only the added one, because the targets
    // depend on both end points.
    PlaceLabels();
    CPolyLine::ExtendExtents(vertex);
}
