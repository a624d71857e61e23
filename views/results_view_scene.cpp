#include "views/results_view_scene.h"

#include "views/contour_band_set.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

CResultsViewScene::Key CResultsViewScene::KeyOf(QSize size, qreal ratio,
                                                const CViewTransform &transform)
{
    Key key;
    key.size = size;
    key.ratio = ratio;
    key.window = transform.GetWorldWindow();
    key.viewportOrigin = transform.GetViewportOrigin();
    key.viewportSize = transform.GetViewportSize();
    return key;
}

bool CResultsViewScene::Matches(QSize size, qreal ratio, const CViewTransform &transform) const
{
    if (!m_valid || m_image.isNull())
        return false;
    const Key key = KeyOf(size, ratio, transform);
    return key.size == m_key.size && key.ratio == m_key.ratio
        && key.window.left == m_key.window.left && key.window.top == m_key.window.top
        && key.window.right == m_key.window.right && key.window.bottom == m_key.window.bottom
        && key.viewportOrigin == m_key.viewportOrigin && key.viewportSize == m_key.viewportSize;
}

void CResultsViewScene::Render(QSize size, qreal ratio, const CViewTransform &transform,
                               const std::function<void(QPainter &)> &draw)
{
    const QSize pixels(qMax(1, qRound(size.width() * ratio)),
                       qMax(1, qRound(size.height() * ratio)));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
    {
        QPainter painter(&m_image);
        draw(painter);
    }
    m_key = KeyOf(size, ratio, transform);
    m_valid = true;
    ++m_renders;
}

namespace {

// A painter that draws straight onto a 32-bit image in its own pixels: no transform other than
// the image's pixel ratio, no clipping, plain source-over painting.
QImage *DirectTarget(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)
        return nullptr;
    if (!painter.worldTransform().isIdentity() || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

// Fills a convex polygon (pixel coordinates) with the colour: every pixel whose centre lies
// inside. The edges are widened by a hair so that neighbouring pieces leave no gap between them.
void FillConvex(QImage &image, const QPointF *points, int count, QRgb colour)
{
    constexpr double kHair = 1e-4;
    double top = points[0].y(), bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    const int firstRow = std::max(0, int(std::ceil(top - 0.5 - kHair)));
    const int lastRow = std::min(image.height() - 1, int(std::floor(bottom - 0.5 + kHair)));
    const int width = image.width();
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = row + 0.5;
        double left = DBL_MAX, right = -DBL_MAX;
        for (int i = 0; i < count; ++i) {
            const QPointF &a = points[i];
            const QPointF &b = points[(i + 1) % count];
            const double low = std::min(a.y(), b.y()), high = std::max(a.y(), b.y());
            if (y < low - kHair || y > high + kHair)
                continue;
            double x;
            if (high - low < 1e-12) {
                left = std::min(left, std::min(a.x(), b.x()));
                right = std::max(right, std::max(a.x(), b.x()));
                continue;
            }
            x = a.x() + (b.x() - a.x()) * (std::clamp(y, low, high) - a.y()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left > right)
            continue;
        const int first = std::max(0, int(std::ceil(left - 0.5 - kHair)));
        const int last = std::min(width - 1, int(std::floor(right - 0.5 + kHair)));
        if (first > last)
            continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        std::fill(line + first, line + last + 1, colour);
    }
}

} // namespace

bool CResultsViewScene::FillBands(QPainter &painter, const CContourBandSet &bands,
                                  const CViewTransform &transform)
{
    const CContourSettings *settings = bands.m_pSettings;
    if (!settings || settings->m_contour_mode != contour::kModeFilled)
        return false;
    const QBX_WorldRect visible = transform.GetVisibleWorldRect();
    const double left = std::min(visible.left, visible.right);
    const double right = std::max(visible.left, visible.right);
    const double bottom = std::min(visible.top, visible.bottom);
    const double top = std::max(visible.top, visible.bottom);
    // The transform's own mapping, kept in floating point so that neighbouring pieces share
    // their edges exactly.
    const QPointF origin = transform.GetWorldOrigin();
    const QPointF scale = transform.GetPixelsPerUnit();
    const QPoint viewport = transform.GetViewportOrigin();
    QImage *direct = DirectTarget(painter);
    const double ratio = direct ? direct->devicePixelRatio() : 1.0;
    auto toPixel = [&](double x, double y) {
        return QPointF((viewport.x() + (x - origin.x()) * scale.x()) * ratio,
                       (viewport.y() + (y - origin.y()) * scale.y()) * ratio);
    };
    auto visiblePiece = [&](const CContourPolygon &piece, int count) {
        double minX = piece.m_points[0][0], maxX = minX;
        double minY = piece.m_points[0][1], maxY = minY;
        for (int j = 1; j < count; ++j) {
            minX = std::min(minX, piece.m_points[j][0]);
            maxX = std::max(maxX, piece.m_points[j][0]);
            minY = std::min(minY, piece.m_points[j][1]);
            maxY = std::max(maxY, piece.m_points[j][1]);
        }
        return !(maxX < left || minX > right || maxY < bottom || minY > top);
    };

    const QPen previousPen = painter.pen();
    const QBrush previousBrush = painter.brush();
    painter.setPen(Qt::NoPen);
    const int last = std::min(bands.m_num_bands, CContourBandSet::kMaxBuiltBands);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    std::array<QPointF, CContourPolygon::kMaxPoints> points;
    for (int band = 0; band <= last; ++band) {
        const CLineRecordArray &pieces = bands.GetBand(band);
        if (pieces.empty())
            continue;
        const std::optional<QBrush> brush = ToQBrush(settings->GetBandBrush(band));
        if (!brush)
            continue;
        // Solid bands go straight into the image; hatched ones (and other devices) through
        // one path per band.
        if (direct && brush->style() == Qt::SolidPattern && brush->color().alpha() == 255) {
            const QRgb colour = brush->color().rgba();
            for (const CContourPolygon &piece : pieces) {
                // The count includes the closing repeat of the first point.
                const int count = piece.SafeCount() - 1;
                if (count < 3 || !visiblePiece(piece, count + 1))
                    continue;
                for (int j = 0; j < count; ++j)
                    points[std::size_t(j)] = toPixel(piece.m_points[j][0], piece.m_points[j][1]);
                FillConvex(*direct, points.data(), count, colour);
            }
            continue;
        }
        path.clear();
        for (const CContourPolygon &piece : pieces) {
            const int count = piece.SafeCount() - 1;
            if (count < 3 || !visiblePiece(piece, count + 1))
                continue;
            path.moveTo(toPixel(piece.m_points[0][0], piece.m_points[0][1]) / ratio);
            for (int j = 1; j < count; ++j)
                path.lineTo(toPixel(piece.m_points[j][0], piece.m_points[j][1]) / ratio);
            path.closeSubpath();
        }
        if (!path.isEmpty())
            painter.fillPath(path, *brush);
    }
    painter.setPen(previousPen);
    painter.setBrush(previousBrush);
    return true;
}
