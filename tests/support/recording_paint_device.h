// A paint device that draws nothing and logs every call its engine receives, with the pen,
// brush, font and transform in force, so that tests can check what was drawn and how.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace testsupport {

struct PaintCall
{
    enum class Kind { Polygon, Polyline, Lines, Rects, Ellipse, Path, Points, Text, Image, Pixmap };

    Kind kind = Kind::Polygon;
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform;
    // Points of polygons, polylines, points and paths (path flattened to polygons in order);
    // lines as point pairs; rectangles and ellipses as their four corners.
    QPolygonF points;
    QRectF rect; // rectangle, ellipse, text position box or image target
    QString text;
    QSize imageSize;

    // The points in device coordinates (the transform applied).
    QPolygonF devicePoints() const { return transform.map(points); }
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    explicit RecordingPaintEngine(std::vector<PaintCall> *log);

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    Type type() const override { return QPaintEngine::User; }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawEllipse(const QRectF &rect) override;
    void drawPath(const QPainterPath &path) override;
    void drawPoints(const QPointF *points, int count) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
                   Qt::ImageConversionFlags flags) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;

private:
    PaintCall makeCall(PaintCall::Kind kind) const;

    std::vector<PaintCall> *m_log;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    RecordingPaintDevice(int width = 800, int height = 600, int dpi = 96);
    ~RecordingPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    const std::vector<PaintCall> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // The calls of one kind, in order.
    std::vector<PaintCall> callsOf(PaintCall::Kind kind) const;
    // The texts drawn, in order.
    QStringList texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    int m_dpi;
    std::vector<PaintCall> m_calls;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

} // namespace testsupport

using testsupport::PaintCall;
using testsupport::RecordingPaintDevice;
