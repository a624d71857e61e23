// The per-view mapping between world coordinates (model units, y up) and client pixels (y down),
// with the view's zoom, pan and rubber-band trackers, device-unit conversions for screen, printer
// and picture devices, the output colour mode, the fixed drawing scale and the data-tip settings.
// The painter given to SetDC plays the device context: all drawing converts through here.
#pragma once

#include "framework/app/data_slot_table.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/pixel_rect.h"

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <span>

class QBX_ViewWindow;
class QPainter;
class QPaintDevice;
class CUnitSystem;
class QBX_DisplayPrecision;

// A world rectangle: left < right and top >= bottom (y grows upward).
struct QBX_WorldRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// What an interaction state does after a tracker has seen its event.
enum class QBX_TrackerExit { Stay, ReturnToIdle, PopState };

struct QBX_TrackerAnswer
{
    bool handled = false;
    QBX_TrackerExit exit = QBX_TrackerExit::Stay;
};

// Output colour modes.
namespace QBX_OutputMode {
constexpr int Colour = 101;
constexpr int BlackAndWhite = 102;
constexpr int Greyscale = 103;
constexpr int Faded = 104;
} // namespace QBX_OutputMode

// Data-tip modes.
namespace QBX_DataTipMode {
constexpr int Extended = 114;
constexpr int Off = 116;
constexpr int Minimum = 117;
constexpr int Maximum = 118;
constexpr int Value = 119;
} // namespace QBX_DataTipMode

struct QBX_CoordinateLabelStyle
{
    int decimals = 3;
    uint32_t foreground = 0;
    uint32_t background = 0xFFFFFF;
    bool transparent = false;
};

class CViewTransform
{
public:
    static constexpr int kPixelClamp = 300000;
    static constexpr int kDragThreshold = 12;
    static constexpr int kPickHalfSize = 6;
    static constexpr int kNearPixels = 12;
    static constexpr int kCullingMargin = 38;
    static constexpr double DefaultZoomOutFactor = 1.0 / 0.9;
    static constexpr double InchesPerMillimetre = 1.0 / 25.4;
    static constexpr int kAnyLevel = 20;

    CViewTransform();
    ~CViewTransform();
    CViewTransform(const CViewTransform &) = delete;
    CViewTransform &operator=(const CViewTransform &) = delete;

    // --- construction and binding
    // The unit system, display precision and shared slot table are the document's (not owned).
    void Attach(QBX_ViewWindow *window, const CUnitSystem *unitSystem,
                const QBX_DisplayPrecision *precision, QBX_DataSlotTable *sharedSlots,
                const QString &text, int value);
    bool IsValid() const { return m_valid; }
    QBX_ViewWindow *GetWindow() const { return m_window; }
    const CUnitSystem *GetUnitSystem() const { return m_unitSystem; }
    const QBX_DisplayPrecision *GetDisplayPrecision() const { return m_displayPrecision; }
    QBX_DataSlotTable *GetSharedSlotTable() const { return m_sharedSlots; }
    const QString &GetAttachText() const { return m_attachText; }
    int GetAttachValue() const { return m_attachValue; }

    // --- window and viewport
    void SetWorldOrigin(double x, double y);
    QPointF GetWorldOrigin() const { return {-m_worldOffsetX, -m_worldOffsetY}; }
    void SetWorldSize(double w, double h);
    QPointF GetWorldSize() const { return {m_worldWidth, -m_worldHeight}; }
    void SetViewportOrigin(int x, int y);
    QPoint GetViewportOrigin() const { return {m_viewportX, m_viewportY}; }
    void SetViewportSize(int w, int h);
    QPoint GetViewportSize() const { return {m_viewportWidth, m_viewportHeight}; }
    QBX_PixelRect GetViewportRect() const;
    void SetViewportFromWindow(const QBX_ViewWindow &window, const QMargins &margins = {});
    static QBX_PixelRect ClientRectLessMargins(const QBX_ViewWindow &window,
                                               const QMargins &margins);
    QBX_WorldRect GetWorldWindow() const;
    void SetWorldWindow(double x1, double y1, double x2, double y2);
    void ResizeViewport(int cx, int cy);
    void RecomputeScales();
    QPointF GetPixelsPerUnit() const { return {m_pixelsPerUnitX, m_pixelsPerUnitY}; }
    QPointF GetUnitsPerPixel() const { return {m_unitsPerPixelX, m_unitsPerPixelY}; }

    // --- mapping
    QPoint WorldToScreen(double x, double y) const;
    QPoint WorldToScreen(QPointF p) const { return WorldToScreen(p.x(), p.y()); }
    QPointF ScreenToWorld(int px, int py) const;
    QPointF ScreenToWorldPoint(QPoint p) const { return ScreenToWorld(p.x(), p.y()); }
    QPointF ScreenToWorldExact(double px, double py) const;
    QBX_WorldRect PixelRectToWorld(int x1, int y1, int x2, int y2) const;

    // --- drawing on the current painter
    // printing: whether the painter's device is a printer (sizes of pens and markers follow
    // the printer's resolution); the one-argument form asks the device.
    void SetDC(QPainter *painter);
    void SetDC(QPainter *painter, bool printing);
    QPainter *GetDC() const { return m_dc; }
    bool IsPrinting() const { return m_printing; }
    QBX_DrawContext &GetDrawContext() { return m_drawContext; }
    static bool IsPrintingDevice(const QPaintDevice *device);

    void MoveToWorld(double x, double y);
    void LineToWorld(double x, double y);
    void DrawLine(QPointF from, QPointF to);
    void DrawWorldRect(QPointF corner1, QPointF corner2, double inflateInches = 0);
    void DrawPolygon(std::span<const QPointF> points);
    void DrawPolyline(std::span<const QPointF> points);
    void DrawVertexMarker(QPointF p, int penWidth, uint32_t colour);

    // --- picking
    QBX_PixelRect GetPickRect(QPoint p) const;
    void GetPickWindow(QPoint p, QPointF &topLeft, QPointF &bottomRight) const;
    QBX_WorldRect GetWorldPickBox(int px, int py) const;
    QBX_WorldRect GetVisibleWorldRect() const;
    bool IsNearPixel(QPointF world, QPoint pixel) const;
    bool ArePointsNear(QPointF a, QPointF b) const;
    double GetPickTolerance() const;
    static bool IsPointInWorldBox(QPointF p, QPointF topLeft, QPointF bottomRight);
    static bool AreCornersInWorldBox(double x1, double y1, double x2, double y2, double left,
                                     double top, double right, double bottom);
    static bool BoxesOverlap(double a, double b, double c, double d, double e, double f, double g,
                             double h);

    // --- zoom and symbols
    void ZoomByWheel(const QBX_ViewWindow &window, int keyFlags, int delta, int x, int y,
                     const QMargins &margins = {});
    void ZoomByFactor(const QBX_ViewWindow &window, double factor, const QMargins &margins = {});
    void ZoomToRect(double left, double top, double right, double bottom,
                    const QBX_ViewWindow &window, const QMargins &margins, bool zoomOut);
    void UpdateSymbolScaleFromExtents(double x1, double y1, double x2, double y2,
                                      const QBX_ViewWindow &window, const QMargins &margins = {});
    double GetSymbolScale() const;
    void SetSymbolSizeFactor(double factor) { m_symbolSizeFactor = factor; }
    bool SetFixedSymbolSize(bool fixed);

    // --- trackers; codes are QBX_EventCode values, points client pixels
    QBX_PixelRect TrackDragRect(int code, QBX_ViewWindow &window, int x, int y);
    QBX_WorldRect GetDragOrPickBox(int code, QBX_ViewWindow &window, int x, int y);
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsDragging() const { return m_dragging; }
    bool HandleZoomWindowEvent(int code, QBX_ViewWindow &window, int x, int y,
                               const QMargins &margins = {});
    QBX_TrackerAnswer HandleZoomWindowState(int code, int keyCode, QBX_ViewWindow &window, int x,
                                            int y, const QMargins &margins = {});
    bool IsZoomWindowActive() const { return m_zoomWindowActive; }
    QPointF GetZoomWindowAnchor() const { return m_zoomWindowAnchor; }
    // Moves the first corner of a started window to an exact world point (one typed, say).
    void SetZoomWindowAnchor(QPointF anchor) { m_zoomWindowAnchor = anchor; }
    bool HandleZoomByMouse(int code, QBX_ViewWindow &window, int x, int y);
    QBX_TrackerAnswer HandleZoomMouseEvent(int code, int keyCode, QBX_ViewWindow &window, int x,
                                           int y);
    bool HandlePanEvent(int code, QBX_ViewWindow &window, int x, int y);
    QBX_TrackerAnswer HandleArrowPanEvent(int code, int keyCode, QBX_ViewWindow &window, int x,
                                          int y);
    // The rubber band the view paints over its drawing, normalised; unset when none shows.
    QBX_PixelRect GetRubberBand() const;
    // Paints the rubber band (a one-pixel dotted frame) when one shows.
    void DrawRubberBand(QPainter &painter) const;

    // --- fixed scale and device units; without a painter a conversion uses 10 x 10 pixels
    void LockScale(bool locked) { m_scaleLocked = locked; }
    bool IsScaleLocked() const { return m_scaleLocked; }
    void SetScaleMetric(bool metric) { m_scaleMetric = metric; }
    bool IsScaleMetric() const { return m_scaleMetric; }
    void SetFixedScale(double scale) { m_fixedScale = scale; }
    double GetFixedScale() const { return m_fixedScale; }
    void ApplyLockedScale(const QPainter *painter);
    QPointF PhysicalUnitToWorld(const QPainter *painter) const;
    QPointF MillimetresToWorld(const QPainter *painter, double mmx, double mmy) const;
    QPointF MillimetresToWorldOnDC(double mmx, double mmy) const;
    QPointF InchesToWorld(const QPainter *painter, double inx, double iny) const;
    double PixelsToWorldLength(int n) const;
    QPoint MillimetresToPixels(const QPainter *painter, double mmx, double mmy) const;
    static QPoint InchesToDevicePixels(const QPainter *painter, double inx, double iny);
    int ScaleForDevice(const QPainter *painter, int n) const;
    int ScaleForDevice(int n) const { return ScaleForDevice(m_dc, n); }
    double DeviceScaleFactor(const QPainter *painter) const;
    int GetScreenLogPixels() const { return m_screenLogPixelsX; }

    // --- printing
    // The band of the printed page being drawn; empty while not printing a page.
    void SetPageRect(const QRect &rect) { m_pageRect = rect; }
    QRect GetPageRect() const { return m_pageRect; }
    void SaveViewState();
    void RestoreViewState();
    void SaveWindowState(const QBX_ViewWindow &window);

    // --- linked views ("Lock Zoom")
    static bool IsLinkedViewSyncOn();
    void SetLinkedViewSync(bool on);
    void SyncLinkedViews();
    void RegisterLinked(bool registered);

    // --- output colour
    void SetOutputMode(int mode);
    int GetOutputMode() const { return m_outputMode; }
    uint32_t MapOutputColour(uint32_t colour, bool toWhite = false) const;

    // --- data tips, hover, level, snap segment
    int GetDataTipMode() const { return m_dataTipMode; }
    void SetDataTipMode(int mode);
    bool AreDataTipsShown() const { return m_dataTipsShown; }
    void SetDataTipsShown(bool shown) { m_dataTipsShown = shown; }
    QPoint GetHoverPoint() const { return m_hoverPoint; }
    void SetHoverPoint(QPoint p) { m_hoverPoint = p; }
    void ClearHoverPoint();
    int GetCurrentLevel() const { return m_currentLevel; }
    int SetCurrentLevel(int level);
    bool GetSnapSegmentFlag() const { return m_snapSegment; }
    void SetSnapSegmentFlag(bool flag) { m_snapSegment = flag; }
    bool GetCrossVertexMarkers() const { return m_crossVertexMarkers; }
    void SetCrossVertexMarkers(bool cross) { m_crossVertexMarkers = cross; }

    // --- coordinate labels
    QBX_CoordinateLabelStyle GetCoordinateLabelStyle() const { return m_labelStyle; }
    void SetCoordinateLabelStyle(const QBX_CoordinateLabelStyle &style) { m_labelStyle = style; }
    QString GetCoordinateLabelFont(int &pointSize) const;
    bool GetShowCoordinateLabels() const { return m_labelShow; }
    void SetShowCoordinateLabels(bool show) { m_labelShow = show; }
    bool GetShowVertexCoordinates() const { return m_labelShowVertex; }
    void SetShowVertexCoordinates(bool show) { m_labelShowVertex = show; }
    // The settings key path is below the user's settings root. Load returns false, leaving the
    // style as it was, when the key does not exist; Save creates the key when needed.
    bool LoadCoordinateLabelStyle(const QString &keyPath);
    bool SaveCoordinateLabelStyle(const QString &keyPath) const;

    // --- data slots: this view's own table first, then the document's shared one
    // Stores into this view's table when own is set, else into the shared table; indexes
    // outside 0..19 and occupied slots are ignored.
    void SetDataSlot(QBX_SettingsRecord *object, int index, bool own);
    // This table's object, or the shared table's when this one's slot is empty.
    QBX_SettingsRecord *GetDataSlot(int index) const;
    bool DispatchToDataSlots(QBX_DataQuery &query) const;

private:
    void UpdateValid();
    void ZoomAboutCentre(const QBX_ViewWindow &window, double factor, const QMargins &margins);
    static void ScaleWindowAboutCentre(QBX_WorldRect &window, double factor);
    QBX_WorldRect ClientWorldWindow(const QBX_ViewWindow &window) const;
    enum class ZoomWindowStep { Ignored, Handled, Cancelled, Zoomed };
    ZoomWindowStep StepZoomWindow(int code, QBX_ViewWindow &window, int x, int y,
                                  const QMargins &margins);
    void SetRubberBand(const QBX_PixelRect &band, QBX_ViewWindow &window);

    QBX_DataSlotTable m_slots;
    // coordinate labels
    QString m_labelFontFace = QStringLiteral("Arial");
    int m_labelFontSize = 9;
    QBX_CoordinateLabelStyle m_labelStyle;
    bool m_labelShow = false;
    bool m_labelShowVertex = false;
    bool m_dataTipsShown = true;

    bool m_valid = false;
    bool m_originSet = false;
    bool m_sizeSet = false;
    bool m_viewportOriginSet = false;
    bool m_viewportSizeSet = false;
    bool m_clampPixels = true;
    bool m_snapSegment = false;
    int m_outputMode = QBX_OutputMode::Colour;
    bool m_equalAspect = true;
    double m_symbolZoomRatio = 1.0;

    QBX_ViewWindow *m_window = nullptr;
    const CUnitSystem *m_unitSystem = nullptr;
    const QBX_DisplayPrecision *m_displayPrecision = nullptr;
    QBX_DataSlotTable *m_sharedSlots = nullptr;
    QBX_DrawContext m_drawContext;
    QString m_attachText;
    int m_attachValue = -1;

    // world width and height (stored negated), offset = minus the world origin
    double m_worldWidth = 1.0;
    double m_worldHeight = -1.0;
    double m_worldOffsetX = 0.0;
    double m_worldOffsetY = 0.0;
    double m_pixelsPerUnitX = 1.0;
    double m_pixelsPerUnitY = -1.0;
    double m_unitsPerPixelX = 1.0;
    double m_unitsPerPixelY = -1.0;
    int m_viewportWidth = 1;
    int m_viewportHeight = 1;
    int m_viewportX = 1;
    int m_viewportY = 1;

    // drag rectangle
    QPoint m_dragAnchor;
    QBX_PixelRect m_dragCurrent;
    bool m_dragging = false;
    bool m_dragArmed = false;

    // zoom window
    QBX_PixelRect m_zoomWindowCurrent;
    bool m_zoomWindowActive = false;
    QPointF m_zoomWindowAnchor;

    // zoom by mouse
    QPoint m_zoomMousePress;
    QRect m_zoomMouseClient;
    bool m_zoomMouseActive = false;
    QBX_WorldRect m_zoomMouseWindow;

    // pan
    bool m_panActive = false;
    QPointF m_panOrigin;
    QPointF m_panWorldPoint;

    // saved view state
    QPointF m_savedWorldSize;
    QPointF m_savedWorldOrigin;
    QPoint m_savedViewportSize;
    QPoint m_savedViewportOrigin;

    bool m_scaleLocked = false;
    bool m_scaleMetric = true;
    double m_fixedScale = 10.0;
    double m_symbolSizeFactor = 1.0;
    QPainter *m_dc = nullptr;
    bool m_printing = false;
    bool m_fixedSymbolSize = false;
    int m_currentLevel = kAnyLevel;
    int m_dataTipMode = QBX_DataTipMode::Maximum;
    QPoint m_hoverPoint;
    QRect m_pageRect;
    int m_screenLogPixelsX = 96;
    QPoint m_savedClientSize;
    bool m_crossVertexMarkers = true;
    QBX_WorldRect m_savedClientWorld;
    QPoint m_currentPosition; // pen position of MoveToWorld / LineToWorld
};
