// The paint engine of EmfPaintDevice: turns the painter's pen, brush, font, transform and clip
// into GDI objects and state records, and its drawing calls into metafile records.
#pragma once

#include "platform/metafile/emf_writer.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

namespace platform {

class EmfPaintEngine : public QPaintEngine
{
public:
    explicit EmfPaintEngine(double dpi);

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    Type type() const override { return QPaintEngine::User; }

    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawEllipse(const QRectF &rect) override;
    void drawTextItem(const QPointF &point, const QTextItem &item) override;
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override;
    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;

    const EmfWriter &GetWriter() const { return m_writer; }

private:
    QPoint Map(const QPointF &point) const;
    std::vector<QPoint> MapPolygon(const QPolygonF &polygon) const;
    bool IsAxisAligned() const;
    // Selects a pen (or the null pen) and a brush (or the null brush) for the next record.
    void SelectPen(bool use);
    void SelectBrush(bool use);
    void SelectFillMode(Qt::FillRule rule);
    void ApplyClip();

    struct PenKey
    {
        uint32_t style = 0;
        int width = 0;
        uint32_t colour = 0;
        bool operator==(const PenKey &) const = default;
    };
    struct BrushKey
    {
        uint32_t style = 0;
        uint32_t colour = 0;
        uint32_t hatch = 0;
        bool operator==(const BrushKey &) const = default;
    };

    double m_dpi;
    EmfWriter m_writer;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    bool m_clipEnabled = false;
    QRect m_clip;
    bool m_clipDirty = false;
    bool m_clipApplied = false;
    // What the records have selected; a null style stands for the stock null object.
    PenKey m_selectedPen;
    BrushKey m_selectedBrush;
    bool m_penKnown = false;
    bool m_brushKnown = false;
    bool m_penCreated = false;
    bool m_brushCreated = false;
    bool m_fontCreated = false;
    bool m_fontSelected = false;
    bool m_fillModeKnown = false;
    emf::Font m_selectedFont;
    bool m_textColourKnown = false;
    uint32_t m_textColour = 0;
    uint32_t m_fillMode = emf::kFillAlternate;
};

} // namespace platform
