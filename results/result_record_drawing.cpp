// Arrows and principal-direction crosses of the per-node result record.
#include "results/result_record.h"

#include "results/data_ids.h"
#include "results/unset_value.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace {

using resultvalue::IsUnset;

// Pi over 180.
constexpr double kRadiansPerDegree = 0.017453292519943295;

} // namespace

void DrawResultArrow(QPainter &painter, const WorldToPixel &toPixel, double x, double y, double vx,
                     double vy, double scale)
{
    // An unset component or a zero vector leaves the arrow undrawn, so records without values can
    // be passed in freely.
    if (IsUnset(vx) || IsUnset(vy) || (vx == 0.0 && vy == 0.0))
        return;
    const double dx = vx * scale, dy = vy * scale;
    const QPoint p0 = toPixel(x, y);
    const QPoint p1 = toPixel(x + dx, y + dy);
    painter.drawLine(p0, p1);
    // Short arrows get no head. For example, p0 (10,10) to p1 (13,13) spans 3 across and 3 down,
    // so only the line is drawn.
    if (std::abs(p1.x() - p0.x()) <= 3 && std::abs(p1.y() - p0.y()) < 4)
        return;
    // Tip, barb, notch, barb. For the vector (10,0) the points are x+10, then (x+8, y-0.8), then
    // x+9, then (x+8, y+0.8), all in world units before mapping.
    const QPolygon head({
        toPixel(x + dx, y + dy),
        toPixel(x + 0.8 * dx + 0.08 * dy, y + 0.8 * dy - 0.08 * dx),
        toPixel(x + 0.9 * dx, y + 0.9 * dy),
        toPixel(x + 0.8 * dx - 0.08 * dy, y + 0.8 * dy + 0.08 * dx),
    });
    painter.drawPolygon(head);
}

void CResultRecord::DrawDisplacementVector(QPainter &painter, const WorldToPixel &toPixel,
                                           QPointF point, int dataId, double scale) const
{
    // Exact zeros in both absolute components draw nothing, whatever the relative displacement
    // holds.
    if (m_absoluteHorizontal == 0.0 && m_absoluteVertical == 0.0)
        return;
    double vx = m_horizontalDisplacement, vy = m_verticalDisplacement;
    // Zeroing one component gives a single-axis arrow. If the kept component is zero,
    // DrawResultArrow draws nothing.
    if (dataId == dataid::kHorizontalDisplacementAbs || dataId == dataid::kHorizontalDisplacement)
        vy = 0.0;
    else if (dataId == dataid::kVerticalDisplacementAbs || dataId == dataid::kVerticalDisplacement)
        vx = 0.0;
    DrawResultArrow(painter, toPixel, point.x(), point.y(), vx, vy, scale);
}

void CResultRecord::DrawDischargeVector(QPainter &painter, const WorldToPixel &toPixel,
                                        QPointF point, int dataId, double scale) const
{
    // These stay unset until groundwater values are set, and then no arrow is drawn.
    double vx = GetDischargeX(), vy = GetDischargeY();
    if (dataId == dataid::kHorizontalDischargeAbs || dataId == dataid::kHorizontalDischarge)
        vy = 0.0;
    else if (dataId == dataid::kVerticalDischargeAbs || dataId == dataid::kVerticalDischarge)
        vx = 0.0;
    DrawResultArrow(painter, toPixel, point.x(), point.y(), vx, vy, scale);
}

void CResultRecord::DrawPrincipalDirections(QPainter &painter, const WorldToPixel &toPixel,
                                            QPointF point, int majorHalfLength, int minorHalfLength,
                                            bool effective) const
{
    const double direction = GetPrincipalDirection(effective);
    // Unset means the directions were not worked out for this record.
    if (direction == DBL_MAX)
        return;
    const QPoint p = toPixel(point.x(), point.y());
    // The FLT_MAX marker is compared after widening to double. A half-length of 9 gives half 4 and
    // a 9-pixel square centred on p.
    if (direction == double(FLT_MAX)) {
        const int half = majorHalfLength / 2;
        // Saving and restoring keeps the white brush from leaking into later drawing.
        painter.save();
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(p.x() - half, p.y() - half, majorHalfLength, majorHalfLength));
        painter.restore();
        return;
    }
    // At 90 degrees, c is 0 and s is -1, so the major axis runs straight up the screen.
    const double a = -direction * kRadiansPerDegree; // pixel rows grow downward
    const double c = std::cos(a), s = std::sin(a);
    // Maps offsets along and across the major direction to pixels, truncating toward zero.
    auto at = [&](double along, double across) {
        return QPoint(int(p.x() + along * c - across * s), int(p.y() + along * s + across * c));
    };
    painter.drawLine(at(majorHalfLength, 0), at(-majorHalfLength, 0));
    painter.drawLine(at(0, minorHalfLength), at(0, -minorHalfLength));
}
