/*
 * Snaps coordinates to grid nodes and draws the grid over a world window as lines, dots or small
 * crosses. Draw finds the node range that covers the window, with one spare step on the left and
 * top, and maps each node to the screen through the view transform. It restores the painter's pen
 * afterwards.
 */
#include "geometry/manager/drawing_grid.h"

#include "framework/draw/colour_helpers.h"

#include <QLineF>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// Rounds v to the nearest multiple of spacing, with an exact half going down: with spacing 5, 8
// gives 10 and 7.5 gives 5.
double NodeCoordinate(double v, double spacing)
{
    const double q = v / spacing;
    const double f = std::floor(q);
    return q - f > 0.5 ? spacing * (f + 1.0) : spacing * f;
}

// Rejects NaN, infinities and coordinates of magnitude 1e300 or more; Draw replaces such a window
// with the viewport's client rectangle.
bool IsFiniteWindow(const QBX_WorldRect &w)
{
    return std::isfinite(w.left) && std::isfinite(w.right) && std::isfinite(w.top)
        && std::isfinite(w.bottom) && std::abs(w.left) < 1e300 && std::abs(w.right) < 1e300
        && std::abs(w.top) < 1e300 && std::abs(w.bottom) < 1e300;
}

} // namespace

CGeoPoint CDrawingGrid::NearestNode(double x, double y) const
{
    return {NodeCoordinate(x, spacingX), NodeCoordinate(y, spacingY)};
}

void CDrawingGrid::Draw(QPainter &dc, const CViewTransform &viewport, QBX_WorldRect window) const
{
    // The negated comparisons also reject a NaN spacing.
    if (!shown || !(spacingX > 0.0) || !(spacingY > 0.0))
        return;
    if (!IsFiniteWindow(window)) {
        const QRect client(viewport.GetViewportOrigin(),
                           QSize(viewport.GetViewportSize().x(), viewport.GetViewportSize().y()));
        window
            = viewport.PixelRectToWorld(client.left(), client.top(), client.left() + client.width(),
                                        client.top() + client.height());
    }
    const QPointF pixelsPerUnit = viewport.GetPixelsPerUnit();
    // Nothing is drawn when one step is narrower than kMinStepPixels on screen, which also keeps
    // the node count bounded.
    if (std::abs(spacingX * pixelsPerUnit.x()) < kMinStepPixels
        || std::abs(spacingY * pixelsPerUnit.y()) < kMinStepPixels)
        return;

    const double x0 = window.left;
    const double x1 = window.right;
    const double y1 = window.top;
    const double y0 = window.bottom;
    // Example with spacing 5: left 12 gives gx 5 and top 20 gives gy 25; right 30 then gives 6
    // columns (5 to 30) and bottom 0 gives 6 rows.
    const double gx = spacingX * (std::floor(x0 / spacingX) - 1.0);
    const double gy = spacingY * (std::floor(y1 / spacingY) + 1.0);
    const int columns = int(std::floor((x1 - gx) / spacingX)) + 1;
    const int rows = int(std::floor((gy - y0) / spacingY)) + 1;
    if (columns <= 0 || rows <= 0)
        return;

    const QPen oldPen = dc.pen();
    dc.setPen(QPen(ColourToQColor(colour), 1, Qt::SolidLine));
    std::vector<QLineF> lines;
    switch (style) {
    case kLines: {
        // With a single row, the vertical lines run one step down from gy instead of to the
        // bottom.
        const double lowest = rows > 1 ? y0 : gy - spacingY;
        lines.reserve(std::size_t(columns + rows));
        for (int i = 0; i < columns; ++i) {
            const double x = gx + i * spacingX;
            lines.emplace_back(QPointF(viewport.WorldToScreen(x, gy)),
                               QPointF(viewport.WorldToScreen(x, lowest)));
        }
        for (int j = 0; j < rows; ++j) {
            const double y = gy - j * spacingY;
            lines.emplace_back(QPointF(viewport.WorldToScreen(gx, y)),
                               QPointF(viewport.WorldToScreen(x1, y)));
        }
        break;
    }
    case kDots: {
        std::vector<QPointF> points;
        points.reserve(std::size_t(columns) * std::size_t(rows));
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                points.emplace_back(viewport.WorldToScreen(gx + i * spacingX, gy - j * spacingY));
        dc.drawPoints(points.data(), int(points.size()));
        break;
    }
    case kCrosses:
        lines.reserve(std::size_t(columns) * std::size_t(rows) * 2);
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const QPoint p = viewport.WorldToScreen(gx + i * spacingX, gy - j * spacingY);
                // Each node becomes a cross of two 2-pixel strokes centred on its screen point.
                lines.emplace_back(p.x() - 1, p.y(), p.x() + 1, p.y());
                lines.emplace_back(p.x(), p.y() - 1, p.x(), p.y() + 1);
            }
        }
        break;
    default:
        break;
    }
    if (!lines.empty())
        dc.drawLines(lines.data(), int(lines.size()));
    dc.setPen(oldPen);
}
