// Lays a chart model out in a rectangle and draws it with QPainter: header and footer lines, the
// legend on the right, the axes with nice ticks and their titles, the plot area with the data
// sets (lines broken at holes, symbols at the points) and the text areas. The layout maps data
// coordinates to pixels and back, for zooming, panning and data tips.
#pragma once

#include "platform/chart/chart_model.h"

#include <QFont>
#include <QPointF>
#include <QRectF>

class QPaintDevice;
class QPainter;

namespace chart {

struct ChartLayout
{
    QRectF bounds;
    QRectF plot; // the plot area in device pixels
    QRectF legend; // empty without a legend
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;

    QPointF ToPixel(double x, double y) const;
    // The data coordinates of a pixel; true when the pixel lies inside the plot area.
    bool ToData(const QPointF &pixel, double &x, double &y) const;
};

class ChartRenderer
{
public:
    // The device gives the font metrics (null: the screen's). Drawn through a painter that scales
    // the layout onto a finer device, the fonts are scaled by fontScale (see FontScale) so that
    // the texts keep their size in the layout.
    static ChartLayout Layout(const ChartModel &model, const QRectF &bounds,
                              const QPaintDevice *device, double fontScale = 1.0);
    // One over the painter's scale from layout units to device pixels (1 when it does not scale).
    static double FontScale(const QPainter &painter);
    static void Draw(QPainter &painter, const ChartModel &model, const QRectF &bounds);
    static void Draw(QPainter &painter, const ChartModel &model, const ChartLayout &layout);

    // The font of a role: the model's "Family,points[,Bold]" text, or the default of the role.
    static QFont Font(const ChartModel &model, int role, double fontScale = 1.0);
    // Where a text box of the size sits relative to its attach point, by anchor code: 1 above,
    // 2 below, 3 right, 4 left, 16 above right, 17 above left, 18 below right, other codes
    // centred.
    static QPointF AnchorOffset(int anchor, const QSizeF &size);
    // The texts of the ticks of an axis range: "%g" of every multiple of the interval inside it.
    static std::vector<double> Ticks(double min, double max, bool wholeNumbers = false);
    static QString TickText(double value, double interval);
};

} // namespace chart
