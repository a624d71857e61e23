#include "views/results_view_scene.h"

#include "views/contour_band_set.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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
    auto toPixel = [&](double x, double y) {
        return QPointF(viewport.x() + (x - origin.x()) * scale.x(),
                       viewport.y() + (y - origin.y()) * scale.y());
    };

    const QPen previousPen = painter.pen();
    const QBrush previousBrush = painter.brush();
    painter.setPen(Qt::NoPen);
    const int last = std::min(bands.m_num_bands, CContourBandSet::kMaxBuiltBands);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int band = 0; band <= last; ++band) {
        const CLineRecordArray &pieces = bands.GetBand(band);
        if (pieces.empty())
            continue;
        const std::optional<QBrush> brush = ToQBrush(settings->GetBandBrush(band));
        if (!brush)
            continue;
        path.clear();
        path.reserve(int(std::min<std::size_t>(pieces.size() * 5, 1u << 24)));
        for (const CContourPolygon &piece : pieces) {
            const int count = piece.SafeCount();
            if (count < 3)
                continue;
            double minX = piece.m_points[0][0], maxX = minX;
            double minY = piece.m_points[0][1], maxY = minY;
            for (int j = 1; j < count; ++j) {
                minX = std::min(minX, piece.m_points[j][0]);
                maxX = std::max(maxX, piece.m_points[j][0]);
                minY = std::min(minY, piece.m_points[j][1]);
                maxY = std::max(maxY, piece.m_points[j][1]);
            }
            if (maxX < left || minX > right || maxY < bottom || minY > top)
                continue;
            // The count includes the closing repeat of the first point.
            path.moveTo(toPixel(piece.m_points[0][0], piece.m_points[0][1]));
            for (int j = 1; j < count - 1; ++j)
                path.lineTo(toPixel(piece.m_points[j][0], piece.m_points[j][1]));
            path.closeSubpath();
        }
        if (!path.isEmpty())
            painter.fillPath(path, *brush);
    }
    painter.setPen(previousPen);
    painter.setBrush(previousBrush);
    return true;
}
