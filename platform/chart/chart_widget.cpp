/*
 * Keeps its own ChartModel and recomputes the layout in the widget's rectangle whenever it paints
 * or maps a pixel to data. Zoom and pan start with kActionStart, which saves the start pixel, the
 * limits and the layout; each later zoom or pan event computes the new limits from that saved
 * state, so repeated move events do not pile up. The box actions track a rectangle that paintEvent
 * draws dashed over the chart; ending the box turns it into new limits. Actions that change the
 * model or the box request a repaint unless repainting is off.
 */
#include "platform/chart/chart_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

#include <cmath>

namespace chart {

namespace {

// Pixels of vertical drag that zoom by a factor of e.
constexpr double kZoomPixels = 100;

} // namespace

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt does not erase the background before paintEvent, which leaves painting the whole widget
    // to the renderer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ChartLayout ChartWidget::CurrentLayout() const
{
    return ChartRenderer::Layout(m_model, QRectF(rect()), this);
}

ChartWidget::Limits ChartWidget::LimitsInUse() const
{
    Limits limits;
    m_model.GetLimitsInUse(limits.xMin, limits.xMax, limits.yMin, limits.yMax);
    return limits;
}

bool ChartWidget::CallAction(int action, const QPoint &pixel)
{
    switch (action) {
    case kActionStart:
        m_start = pixel;
        // Zoom and pan measure from these saved limits and this layout, not the current ones, so
        // every event gives the total change since the start.
        m_startLimits = LimitsInUse();
        m_startLayout = CurrentLayout();
        m_acting = true;
        return true;
    case kActionEnd:
        m_acting = false;
        return true;
    case kActionZoom: {
        if (!m_acting)
            return true;
        double cx = 0, cy = 0;
        // The data point under the start pixel is the zoom centre and stays fixed; the return
        // value of ToData is not used.
        m_startLayout.ToData(QPointF(m_start), cx, cy);
        // Qt's y grows downward, so a drag down zooms in. Example: with x from 0 to 10, cx = 5 and
        // a drag 100 pixels down, the factor is e and x becomes about 3.16 to 6.84; a drag up
        // gives a factor below 1 and widens the range.
        const double factor = std::exp((pixel.y() - m_start.y()) / kZoomPixels);
        const Limits &s = m_startLimits;
        m_model.SetLimits(cx - (cx - s.xMin) / factor, cx + (s.xMax - cx) / factor,
                          cy - (cy - s.yMin) / factor, cy + (s.yMax - cy) / factor);
        break;
    }
    case kActionPan: {
        if (!m_acting)
            return true;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Both pixels go through the start layout, so the data point grabbed stays under the
        // cursor; a drag to the right gives x1 > x0 and shifts the limits left.
        m_startLayout.ToData(QPointF(m_start), x0, y0);
        m_startLayout.ToData(QPointF(pixel), x1, y1);
        const Limits &s = m_startLimits;
        m_model.SetLimits(s.xMin - (x1 - x0), s.xMax - (x1 - x0), s.yMin - (y1 - y0),
                          s.yMax - (y1 - y0));
        break;
    }
    case kActionBoxStart:
        m_start = m_boxEnd = pixel;
        m_boxStarted = true;
        break;
    case kActionBoxDrag:
        if (!m_boxStarted)
            return true;
        m_boxEnd = pixel;
        break;
    case kActionBoxEnd: {
        if (!m_boxStarted)
            return true;
        m_boxStarted = false;
        // Limits do not change while the box is dragged, so the current layout maps its corners.
        const ChartLayout layout = CurrentLayout();
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        layout.ToData(QPointF(m_start), x0, y0);
        layout.ToData(QPointF(pixel), x1, y1);
        // A box of zero width or height would give an empty range, so it leaves the limits as they
        // are.
        if (pixel.x() != m_start.x() && pixel.y() != m_start.y())
            m_model.SetLimits(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1),
                              std::max(y0, y1));
        break;
    }
    case kActionBoxCancel:
        m_boxStarted = false;
        break;
    case kActionReset:
        // Hands both axes back to automatic limits, undoing zooms, pans and boxes.
        m_model.SetAutomatic(true, true);
        break;
    default:
        return false;
    }
    if (m_repaint)
        update();
    return true;
}

QRect ChartWidget::ZoomBox() const
{
    // Normalized so that a box dragged up or to the left still has a positive size.
    return m_boxStarted ? QRect(m_start, m_boxEnd).normalized() : QRect();
}

bool ChartWidget::MapToData(const QPoint &pixel, double &x, double &y) const
{
    return CurrentLayout().ToData(QPointF(pixel), x, y);
}

void ChartWidget::SetRepaint(bool on)
{
    m_repaint = on;
    // With updates disabled Qt does not paint at all; the update on re-enabling paints whatever
    // changed meanwhile.
    setUpdatesEnabled(on);
    if (on)
        update();
}

void ChartWidget::DrawTo(QPainter &painter, const QRectF &target) const
{
    ChartRenderer::Draw(painter, m_model, target);
}

QImage ChartWidget::ToImage(const QSize &size) const
{
    // expandedTo keeps a zero or negative size from making a null image. The fill gives a white
    // background, because RGB32 pixels start uninitialised.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawTo(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

void ChartWidget::CopyToClipboard() const
{
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setImage(ToImage(size()));
}

void ChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ChartRenderer::Draw(painter, m_model, CurrentLayout());
    if (m_boxStarted) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ZoomBox());
    }
}

} // namespace chart
