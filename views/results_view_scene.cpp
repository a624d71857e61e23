// The scene's layers: the picture a results view paints from, drawn once and shown again, and
// the kept band picture and field shapes it owns. The band fill itself is in
// results_view_scene_fill.cpp.
#include "views/results_view_scene.h"

#include "views/results_view_scene_shapes.h"

#include <QPainter>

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

CResultsViewScene::CResultsViewScene() = default;
CResultsViewScene::~CResultsViewScene() = default;

std::size_t CResultsViewScene::GetFieldShapeBytes() const
{
    return m_fieldShapes ? m_fieldShapes->Bytes() : 0;
}

bool CResultsViewScene::FillBands(QPainter &painter, const CContourBandSet &bands,
                                  const CViewTransform &transform)
{
    return FillBandsInto(painter, bands, transform, nullptr);
}

bool CResultsViewScene::FillBandsKept(QPainter &painter, const CContourBandSet &bands,
                                      const CViewTransform &transform)
{
    m_fieldShapesUsed = false;
    // A fill from the kept picture leaves the shapes as wanted as the fill it keeps.
    const bool wanted = m_fieldShapesWanted;
    const int keptFills = m_keptFills;
    m_fieldShapesWanted = false;
    const bool filled = FillBandsInto(painter, bands, transform, this);
    if (m_keptFills != keptFills)
        m_fieldShapesWanted = wanted;
    m_buildFieldShapesNext = false;
    // Shapes a fill no longer uses are not held on to.
    if (!m_fieldShapesUsed)
        m_fieldShapes.reset();
    return filled;
}

void CResultsViewScene::BuildFieldShapesOnNextFill()
{
    m_buildFieldShapesNext = true;
    m_bandLayer.valid = false;
    m_valid = false;
}
