// The chart window: shows a ChartModel, carries out the zoom, pan and zoom-box actions by their
// codes at pixel positions, maps pixels to data, and draws itself into other devices (printer,
// pictures, the clipboard). It leaves mouse handling to its owner, which calls the actions.
#pragma once

#include "platform/chart/chart_model.h"
#include "platform/chart/chart_renderer.h"

#include <QImage>
#include <QWidget>

namespace chart {

class ChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChartWidget(QWidget *parent = nullptr);

    ChartModel &Model() { return m_model; }
    const ChartModel &Model() const { return m_model; }
    // The layout of the model in the widget's rectangle.
    ChartLayout CurrentLayout() const;

    // Carries out an action code at a pixel; false for an unknown code.
    bool CallAction(int action, const QPoint &pixel);
    bool IsBoxStarted() const { return m_boxStarted; }
    QRect ZoomBox() const;

    // The data coordinates under a pixel; true when it lies inside the plot area.
    bool MapToData(const QPoint &pixel, double &x, double &y) const;

    // Repainting off suspends updates until it is turned on again.
    void SetRepaint(bool on);

    // The chart drawn into a rectangle of another device (printer, picture).
    void DrawTo(QPainter &painter, const QRectF &target) const;
    QImage ToImage(const QSize &size) const;
    // A picture of the chart at the widget's size on the clipboard.
    void CopyToClipboard() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Limits
    {
        double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    };
    Limits LimitsInUse() const;

    ChartModel m_model;
    QPoint m_start;
    Limits m_startLimits;
    ChartLayout m_startLayout;
    bool m_acting = false;
    bool m_boxStarted = false;
    QPoint m_boxEnd;
    bool m_repaint = true;
};

} // namespace chart
