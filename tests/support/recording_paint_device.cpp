/*
 * Implements a paint engine that draws nothing and instead appends one PaintCall per drawing
 * request to a vector owned by its RecordingPaintDevice. The engine keeps its own copy of the pen,
 * brush, font and transform as QPainter reports changes through updateState. makeCall stamps that
 * copy onto each new record. The draw methods then add the geometry, and each kind stores its
 * points and bounding rectangle in its own way. The device answers size and resolution queries
 * from the numbers it was built with, and gives the tests filtered views of the log.
 */
#include "recording_paint_device.h"

#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <QTextItem>

namespace testsupport {

// The log pointer must outlive the engine; the device keeps m_calls declared before m_engine, so
// the vector is built before the engine takes its address and is destroyed after it.
RecordingPaintEngine::RecordingPaintEngine(std::vector<PaintCall> *log)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , m_log(log)
{
}

bool RecordingPaintEngine::begin(QPaintDevice *)
{
    // Resets the copied state so that a second painter on the same device does not start with the
    // last painter's pen, brush or transform.
    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    return true;
}

bool RecordingPaintEngine::end()
{
    return true;
}

void RecordingPaintEngine::updateState(const QPaintEngineState &state)
{
    // Only the parts flagged dirty change; the others carry over unchanged from earlier updates.
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyFont)
        m_font = state.font();
    if (flags & DirtyTransform)
        m_transform = state.transform();
}

PaintCall RecordingPaintEngine::makeCall(PaintCall::Kind kind) const
{
    PaintCall call;
    call.kind = kind;
    call.pen = m_pen;
    call.brush = m_brush;
    call.font = m_font;
    call.transform = m_transform;
    return call;
}

void RecordingPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    PaintCall call
        = makeCall(mode == PolylineMode ? PaintCall::Kind::Polyline : PaintCall::Kind::Polygon);
    // The points are copied, so the record stays valid after QPainter frees its own buffer.
    call.points = QPolygonF(QList<QPointF>(points, points + count));
    call.rect = call.points.boundingRect();
    m_log->push_back(call);
}

void RecordingPaintEngine::drawLines(const QLineF *lines, int count)
{
    PaintCall call = makeCall(PaintCall::Kind::Lines);
    // All lines of one call go into a single record as point pairs: two lines give four points and
    // one Lines record, not two.
    for (int i = 0; i < count; ++i)
        call.points << lines[i].p1() << lines[i].p2();
    call.rect = call.points.boundingRect();
    m_log->push_back(call);
}

void RecordingPaintEngine::drawRects(const QRectF *rects, int count)
{
    // Unlike lines, each rectangle gets its own record, so the number of Rects records equals the
    // number of rectangles drawn.
    for (int i = 0; i < count; ++i) {
        PaintCall call = makeCall(PaintCall::Kind::Rects);
        call.rect = rects[i];
        call.points = QPolygonF(rects[i]);
        m_log->push_back(call);
    }
}

void RecordingPaintEngine::drawEllipse(const QRectF &rect)
{
    PaintCall call = makeCall(PaintCall::Kind::Ellipse);
    call.rect = rect;
    call.points = QPolygonF(rect);
    m_log->push_back(call);
}

void RecordingPaintEngine::drawPath(const QPainterPath &path)
{
    PaintCall call = makeCall(PaintCall::Kind::Path);
    // The subpaths are appended one after another, so where one subpath ends and the next begins
    // is not kept in the points.
    for (const QPolygonF &polygon : path.toSubpathPolygons())
        call.points << polygon;
    call.rect = path.boundingRect();
    m_log->push_back(call);
}

void RecordingPaintEngine::drawPoints(const QPointF *points, int count)
{
    PaintCall call = makeCall(PaintCall::Kind::Points);
    call.points = QPolygonF(QList<QPointF>(points, points + count));
    call.rect = call.points.boundingRect();
    m_log->push_back(call);
}

void RecordingPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    PaintCall call = makeCall(PaintCall::Kind::Text);
    call.text = textItem.text();
    // The item's own font replaces the painter's font copied by makeCall.
    call.font = textItem.font();
    call.points << p;
    // The box's top-left corner is p, with height ascent plus descent: width 40, ascent 10 and
    // descent 3 at (3, 4) give QRectF(3, 4, 40, 13).
    call.rect = QRectF(p, QSizeF(textItem.width(), textItem.ascent() + textItem.descent()));
    m_log->push_back(call);
}

void RecordingPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &,
                                     Qt::ImageConversionFlags)
{
    PaintCall call = makeCall(PaintCall::Kind::Image);
    call.rect = r;
    call.points = QPolygonF(r);
    call.imageSize = image.size();
    m_log->push_back(call);
}

void RecordingPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &)
{
    PaintCall call = makeCall(PaintCall::Kind::Pixmap);
    call.rect = r;
    call.points = QPolygonF(r);
    call.imageSize = pm.size();
    m_log->push_back(call);
}

// The engine is made once here and reused by every painter that opens the device.
RecordingPaintDevice::RecordingPaintDevice(int width, int height, int dpi)
    : m_width(width)
    , m_height(height)
    , m_dpi(dpi)
    , m_engine(std::make_unique<RecordingPaintEngine>(&m_calls))
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine *RecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

// Returns copies, in the order in which they were logged.
std::vector<PaintCall> RecordingPaintDevice::callsOf(PaintCall::Kind kind) const
{
    std::vector<PaintCall> result;
    for (const PaintCall &call : m_calls) {
        if (call.kind == kind)
            result.push_back(call);
    }
    return result;
}

QStringList RecordingPaintDevice::texts() const
{
    QStringList result;
    for (const PaintCall &call : m_calls) {
        if (call.kind == PaintCall::Kind::Text)
            result << call.text;
    }
    return result;
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        // Converts pixels to millimetres at the device's dpi: 800 pixels at 96 dpi give 800 × 25.4
        // / 96 = 211.67, rounded to 212.
        return qRound(m_width * 25.4 / m_dpi);
    case PdmHeightMM:
        return qRound(m_height * 25.4 / m_dpi);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // With a pixel ratio of 1, the scaled ratio is the scale factor itself.
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace testsupport
