// How large symbols must be drawn on the device of the current draw pass: physical sizes
// (inches, millimetres) turned into device pixels once per pass, the registry of the pass's
// named symbol styles, and the primitives the styles are built from (offset points, notched
// arrows, labels beside a point, circular markers).
#pragma once

#include "framework/draw/hit_outline.h"
#include "framework/draw/pixel_rect.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CViewTransform;
class QPainter;
class QPen;
class QBrush;
class QBX_Marker;
class QBX_SymbolItem;
class QBX_SymbolStyle;

class QBX_DrawContext
{
public:
    static constexpr double kArrowHeadInches = 0.152;

    QBX_DrawContext();
    virtual ~QBX_DrawContext();
    QBX_DrawContext(const QBX_DrawContext &) = delete;
    QBX_DrawContext &operator=(const QBX_DrawContext &) = delete;

    // Binds the context to a painter for one draw pass and empties the style registry.
    void Prepare(QPainter *painter, CViewTransform *transform, bool printing);

    QPainter *GetDC() const { return m_dc; }
    CViewTransform *GetTransform() const { return m_transform; }
    bool IsPrinting() const { return m_printing; }
    QPoint GetDeviceResolution() const { return {m_resolutionX, m_resolutionY}; }
    QPointF GetPixelsPerInch() const { return {m_pixelsPerInchX, m_pixelsPerInchY}; }
    QPointF GetArrowHeadSize() const { return {m_arrowHeadX, m_arrowHeadY}; }
    int GetMarkerRadius() const { return m_markerRadius; }
    int GetMarkerArm() const { return m_markerArm; }
    int ScaleForDevice(int n) const;

    // --- style registry
    bool HasStyle(const QString &name) const;
    bool FindStyle(const QString &name, int &index) const;
    // Takes ownership and prepares the style for this pass.
    void AddStyle(std::unique_ptr<QBX_SymbolStyle> style);
    void ClearStyles();
    int GetStyleCount() const { return static_cast<int>(m_styles.size()); }
    void DrawItem(const QString &name, const QBX_SymbolItem &item);
    bool HitTestItem(const QString &name, const QBX_SymbolItem &item, const QBX_PixelRect &pick);
    // Leaves bounds alone when no style has the name.
    void GetItemBounds(const QString &name, const QBX_SymbolItem &item, QBX_PixelRect &bounds);

    // --- primitives; directions are world-oriented (y up), lengths device pixels per axis
    void DrawMarker(const QBX_Marker &marker);
    QPoint GetMarkerCentre(const QBX_Marker &marker, int x, int y) const;
    static QPoint OffsetPoint(int x, int y, double dx, double dy, double lx, double ly);
    void DrawArrow(int x, int y, double dx, double dy, double lx, double ly, bool pointsAtAnchor,
                   const QPen &headPen, const QPen &linePen, const QBrush &headBrush);
    void DrawOffsetText(const QString &text, int x, int y, double dx, double dy, double ox,
                        double oy);
    // Horizontal code: 0 text right of the anchor, 1 centred, 2 left.
    // Vertical code: 0 text above, 1 centred, 2 below.
    static void AlignForDirection(double dx, double dy, int &horizontal, int &vertical);
    static void AlignRect(QBX_PixelRect &rect, int horizontal, int vertical);
    // The size of a single line of text in the painter's current font on its device.
    static QSize MeasureText(const QPainter &painter, const QString &text);

private:
    QBX_SymbolStyle *Find(const QString &name) const;

    QPainter *m_dc = nullptr;
    CViewTransform *m_transform = nullptr;
    bool m_printing = false;
    int m_resolutionX = 0;
    int m_resolutionY = 0;
    double m_pixelsPerInchX = 0;
    double m_pixelsPerInchY = 0;
    double m_arrowHeadX = 0;
    double m_arrowHeadY = 0;
    std::array<int, 10> m_devicePixels {};
    std::vector<std::unique_ptr<QBX_SymbolStyle>> m_styles;
    int m_markerRadius = 0;
    int m_markerArm = 0;
    std::array<QPointF, 4> m_arrowHead {};
};
