/*
 * Maps between a world window (model units, y up) and a pixel viewport (y down) and keeps the
 * view's zoom and display settings. Each of the four window and viewport setters raises its own
 * flag, and the transform becomes valid once all four have succeeded. The size setters recompute
 * the per-axis scales, so every later mapping, zoom or pick uses them. Zooms read the visible
 * client area back through ScreenToWorld, reshape it in world units and write it back through
 * SetWorldWindow, SetWorldSize and SetWorldOrigin. A process-wide list of live transforms and a
 * shared flag let one view copy its world window to its peers.
 */
#include "framework/view/view_transform.h"

#include "framework/draw/colour_helpers.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Every live transform, for "Lock Zoom"; user-interface thread only.
std::vector<CViewTransform *> &LinkedTransformList()
{
    // A function-local static, built on first use; the constructor appends each new transform and
    // the destructor removes it through RegisterLinked.
    static std::vector<CViewTransform *> list;
    return list;
}

// Shared by every transform: when set, ResizeViewport keeps the origin as it is and
// SyncLinkedViews copies windows between views.
bool g_lockZoom = false;

constexpr double kFadedLightness = 0.85;

// Truncates toward zero rather than rounding, e.g. origin 10 and scaled -2.7 give 10 + (-2) = 8. A
// NaN falls back to the origin, and an infinity is clamped like any other value, so the int
// conversion always gets a value in range.
int ToPixel(int origin, double scaled, bool clamp)
{
    double p = double(origin) + std::trunc(scaled);
    if (std::isnan(p))
        p = origin;
    const double limit = clamp ? CViewTransform::kPixelClamp : double(INT_MAX);
    return int(std::clamp(p, -limit, limit));
}

} // namespace

// INT_MAX and DBL_MAX mark the hover point and the saved client state as not yet set.
CViewTransform::CViewTransform()
    : m_dragCurrent(QBX_PixelRect::Unset())
    , m_zoomWindowCurrent(QBX_PixelRect::Unset())
    , m_hoverPoint(INT_MAX, INT_MAX)
    , m_savedClientSize(INT_MAX, INT_MAX)
    , m_savedClientWorld {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX}
{
    LinkedTransformList().push_back(this);
    // Keeps the default of 96 when there is no primary screen; a rounded result below 1 becomes 1.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenLogPixelsX = std::max(1, int(std::lround(screen->logicalDotsPerInchX())));
}

CViewTransform::~CViewTransform()
{
    RegisterLinked(false);
}

void CViewTransform::Attach(QBX_ViewWindow *window, const CUnitSystem *unitSystem,
                            const QBX_DisplayPrecision *precision, QBX_DataSlotTable *sharedSlots,
                            const QString &text, int value)
{
    m_window = window;
    m_unitSystem = unitSystem;
    m_displayPrecision = precision;
    m_sharedSlots = sharedSlots;
    m_attachText = text;
    m_attachValue = value;
}

void CViewTransform::UpdateValid()
{
    // A setter that rejects its input leaves its flag unchanged, so a bad first call keeps the
    // transform invalid.
    m_valid = m_originSet && m_sizeSet && m_viewportOriginSet && m_viewportSizeSet;
}

// --- window and viewport

void CViewTransform::SetWorldOrigin(double x, double y)
{
    // Extents that overflow (a model spanning the range of doubles) leave the window as it was.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // The origin is stored negated so that mapping is just (x + offset) * scale.
    m_worldOffsetX = -x;
    m_worldOffsetY = -y;
    m_originSet = true;
    UpdateValid();
}

void CViewTransform::SetWorldSize(double w, double h)
{
    // Rejecting zero and non-finite sizes keeps RecomputeScales from dividing by zero.
    if (w == 0 || h == 0 || !std::isfinite(w) || !std::isfinite(h))
        return;
    m_worldWidth = w;
    // Storing the height negated makes the y scale negative, flipping y-up world to y-down pixels:
    // a viewport 400 high over 100 units gives -4.
    m_worldHeight = -h;
    m_sizeSet = true;
    RecomputeScales();
    UpdateValid();
}

void CViewTransform::SetViewportOrigin(int x, int y)
{
    m_viewportX = x;
    m_viewportY = y;
    m_viewportOriginSet = true;
    UpdateValid();
}

void CViewTransform::SetViewportSize(int w, int h)
{
    // Only zero is rejected; negative sizes are stored.
    if (w == 0 || h == 0)
        return;
    m_viewportWidth = w;
    m_viewportHeight = h;
    m_viewportSizeSet = true;
    RecomputeScales();
    UpdateValid();
}

QBX_PixelRect CViewTransform::GetViewportRect() const
{
    return {m_viewportX, m_viewportY, m_viewportX + m_viewportWidth,
            m_viewportY + m_viewportHeight};
}

QBX_PixelRect CViewTransform::ClientRectLessMargins(const QBX_ViewWindow &window,
                                                    const QMargins &margins)
{
    const QRect client = window.GetClientRect();
    QBX_PixelRect r {client.x(), client.y(), client.x() + client.width(),
                     client.y() + client.height()};
    // Each margin is removed only while the size left is at least that margin, in the order left,
    // bottom, top, right. Height 50 with bottom and top margins of 30: the bottom is taken (height
    // 20), then the top is skipped because 20 < 30.
    if (r.Width() >= margins.left())
        r.left += margins.left();
    if (r.Height() >= margins.bottom())
        r.bottom -= margins.bottom();
    if (r.Height() >= margins.top())
        r.top += margins.top();
    if (r.Width() >= margins.right())
        r.right -= margins.right();
    return r;
}

void CViewTransform::SetViewportFromWindow(const QBX_ViewWindow &window, const QMargins &margins)
{
    const QBX_PixelRect r = ClientRectLessMargins(window, margins);
    SetViewportOrigin(r.left, r.top);
    SetViewportSize(r.Width(), r.Height());
}

QBX_WorldRect CViewTransform::GetWorldWindow() const
{
    const QPointF origin = GetWorldOrigin();
    const QPointF size = GetWorldSize();
    // The bottom lies one height below the origin because y grows upward.
    return {origin.x(), origin.y(), origin.x() + size.x(), origin.y() - size.y()};
}

void CViewTransform::SetWorldWindow(double x1, double y1, double x2, double y2)
{
    // Corners may come in any order. A zero width or height still moves the origin, but
    // SetWorldSize then leaves the size as it was.
    const double width = std::abs(x2 - x1), height = std::abs(y2 - y1);
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    SetWorldOrigin(std::min(x1, x2), std::max(y1, y2));
    SetWorldSize(width, height);
}

void CViewTransform::ResizeViewport(int cx, int cy)
{
    // The world point at the viewport centre is measured before and after the resize, and the
    // origin shifts by the difference so that this point stays put.
    const QPointF before = ScreenToWorldExact(m_viewportX + m_viewportWidth / 2.0,
                                              m_viewportY + m_viewportHeight / 2.0);
    SetViewportSize(cx, cy);
    const QPointF after = ScreenToWorldExact(m_viewportX + m_viewportWidth / 2.0,
                                             m_viewportY + m_viewportHeight / 2.0);
    if (g_lockZoom)
        return;
    const QPointF origin = GetWorldOrigin();
    SetWorldOrigin(origin.x() + before.x() - after.x(), origin.y() + before.y() - after.y());
}

void CViewTransform::RecomputeScales()
{
    // Viewport 800 x 400 over world 200 x 50 gives 4 and -8. With equal aspect, |-8| >= 4, so y
    // becomes -4 and 100 units show vertically instead of 50.
    m_pixelsPerUnitX = m_viewportWidth / m_worldWidth;
    m_pixelsPerUnitY = m_viewportHeight / m_worldHeight;
    m_unitsPerPixelX = 1.0 / m_pixelsPerUnitX;
    m_unitsPerPixelY = 1.0 / m_pixelsPerUnitY;
    if (!m_equalAspect)
        return;
    // The smaller scale wins so that the whole requested extent shows.
    if (std::abs(m_pixelsPerUnitY) >= std::abs(m_pixelsPerUnitX)) {
        m_pixelsPerUnitY = -std::abs(m_pixelsPerUnitX);
        m_unitsPerPixelY = 1.0 / m_pixelsPerUnitY;
    } else {
        m_pixelsPerUnitX = std::abs(m_pixelsPerUnitY);
        m_unitsPerPixelX = 1.0 / m_pixelsPerUnitX;
    }
}

// --- mapping

QPoint CViewTransform::WorldToScreen(double x, double y) const
{
    // Viewport x 10, origin 100, scale 4: world x 102.5 gives 2.5 * 4 = 10, so pixel 20.
    return {ToPixel(m_viewportX, (x + m_worldOffsetX) * m_pixelsPerUnitX, m_clampPixels),
            ToPixel(m_viewportY, (y + m_worldOffsetY) * m_pixelsPerUnitY, m_clampPixels)};
}

QPointF CViewTransform::ScreenToWorld(int px, int py) const
{
    return ScreenToWorldExact(px, py);
}

QPointF CViewTransform::ScreenToWorldExact(double px, double py) const
{
    // The exact inverse of WorldToScreen, without truncation.
    return {(px - m_viewportX) * m_unitsPerPixelX - m_worldOffsetX,
            (py - m_viewportY) * m_unitsPerPixelY - m_worldOffsetY};
}

QBX_WorldRect CViewTransform::PixelRectToWorld(int x1, int y1, int x2, int y2) const
{
    const QPointF a = ScreenToWorld(x1, y1);
    const QPointF b = ScreenToWorld(x2, y2);
    // Normalises to left < right and top >= bottom, whatever the order of the corners.
    return {std::min(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.x(), b.x()),
            std::min(a.y(), b.y())};
}

// --- zoom and symbols

QBX_WorldRect CViewTransform::ClientWorldWindow(const QBX_ViewWindow &window) const
{
    // Uses the whole client rectangle and ignores any margins.
    const QRect client = window.GetClientRect();
    const QPointF tl = ScreenToWorld(client.x(), client.y());
    const QPointF br = ScreenToWorld(client.x() + client.width(), client.y() + client.height());
    return {tl.x(), tl.y(), br.x(), br.y()};
}

void CViewTransform::ScaleWindowAboutCentre(QBX_WorldRect &window, double factor)
{
    const double midX = (window.left + window.right) / 2;
    const double midY = (window.top + window.bottom) / 2;
    // Factor 0.5 on left 0 and right 10 gives 2.5 to 7.5; factors above 1 enlarge the window,
    // zooming out.
    window.left = midX + factor * (window.left - midX);
    window.right = midX + factor * (window.right - midX);
    window.top = midY + factor * (window.top - midY);
    window.bottom = midY + factor * (window.bottom - midY);
}

void CViewTransform::ZoomByWheel(const QBX_ViewWindow &window, int keyFlags, int delta, int x,
                                 int y, const QMargins &margins)
{
    if (m_scaleLocked)
        return;
    // Takes the low 16 bits of delta as signed. 120 gives 0.9^1, shrinking the window to zoom in,
    // and -240 gives 0.9^-2 ≈ 1.235.
    const int notches = static_cast<int16_t>(delta);
    if (notches != 0)
        ZoomByFactor(window, std::pow(0.9, notches / 120.0), margins);
    SyncLinkedViews();
}

void CViewTransform::ZoomByFactor(const QBX_ViewWindow &window, double factor,
                                  const QMargins &margins)
{
    if (m_scaleLocked)
        return;
    ZoomAboutCentre(window, factor, margins);
    SyncLinkedViews();
}

void CViewTransform::ZoomAboutCentre(const QBX_ViewWindow &window, double factor,
                                     const QMargins &margins)
{
    const QRect client = window.GetClientRect();
    // Only the left and bottom margins are left out of the measured area. Right or bottom below 5
    // pixels leaves the view as it was.
    const int left = client.x() + margins.left();
    const int top = client.y();
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height() - margins.bottom();
    if (bottom < 5 || right < 5)
        return;
    const QPointF tl = ScreenToWorld(left, top);
    const QPointF br = ScreenToWorld(right, bottom);
    QBX_WorldRect w {tl.x(), tl.y(), br.x(), br.y()};
    ScaleWindowAboutCentre(w, factor);
    SetWorldWindow(w.left, w.top, w.right, w.bottom);
    if (margins.left() == 0 && margins.bottom() == 0)
        return;
    // The margin widths are converted at the scale just set by SetWorldWindow. The size then grows
    // by them and the origin moves left, so the margin strip shows extra world instead of covering
    // the zoomed area.
    const double leftLength = margins.left() * std::abs(m_unitsPerPixelX);
    const double bottomLength = margins.bottom() * std::abs(m_unitsPerPixelY);
    const QPointF size = GetWorldSize();
    SetWorldSize(size.x() + leftLength, size.y() + bottomLength);
    const QPointF origin = GetWorldOrigin();
    SetWorldOrigin(origin.x() - leftLength, origin.y());
}

void CViewTransform::ZoomToRect(double left, double top, double right, double bottom,
                                const QBX_ViewWindow &window, const QMargins &margins, bool zoomOut)
{
    // A box thinner than this becomes 20 units centred on the given coordinate, e.g. x 5 gives -5
    // to 15.
    constexpr double kTiny = 1.1754943508222875e-38; // smallest normal float
    double width = right - left;
    double height = top - bottom;
    double originX = left;
    double originY = top;
    if (std::abs(width) < kTiny) {
        width = 20;
        originX = left - 10;
    }
    if (std::abs(height) < kTiny) {
        height = 20;
        originY = top + 10;
    }
    SetWorldSize(width, height);
    SetWorldOrigin(originX, originY);

    if (!margins.isNull()) {
        // Uses the scale set just above, so margin widths are in the new zoom's units; the top
        // margin raises the origin because y grows upward.
        const double ux = std::abs(m_unitsPerPixelX);
        const double uy = std::abs(m_unitsPerPixelY);
        originX -= margins.left() * ux;
        originY += margins.top() * uy;
        width += (margins.left() + margins.right()) * ux;
        height += (margins.top() + margins.bottom()) * uy;
        SetWorldSize(width, height);
        SetWorldOrigin(originX, originY);
    }

    // Centre the box along the axis that the equal aspect leaves free.
    const QBX_WorldRect client = ClientWorldWindow(window);
    // Read after the equal-aspect adjustment, so only the axis left free shows slack. That axis
    // grows by its slack, half on each side: extraX 40 moves the origin 20 left and adds 40 to the
    // width.
    const double extraX = std::abs(client.right - client.left) - width;
    const double extraY = std::abs(client.top - client.bottom) - height;
    if (extraY > extraX) {
        originY += extraY / 2;
        height += extraY;
    } else {
        originX -= extraX / 2;
        width += extraX;
    }
    SetWorldOrigin(originX, originY);
    SetWorldSize(width, height);

    // ZoomByFactor does nothing while the scale is locked, and it syncs linked views.
    if (zoomOut)
        ZoomByFactor(window, DefaultZoomOutFactor);
}

void CViewTransform::UpdateSymbolScaleFromExtents(double x1, double y1, double x2, double y2,
                                                  const QBX_ViewWindow &window,
                                                  const QMargins &margins)
{
    const QRect client = window.GetClientRect();
    const int left = client.x() + margins.left();
    const int top = client.y();
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height() - margins.bottom();
    m_symbolZoomRatio = 1.0;
    // The ratio is reset first, so a client area of 4 pixels or less on the right or bottom leaves
    // full-size symbols.
    if (bottom <= 4 || right <= 4)
        return;
    const QPointF tl = ScreenToWorld(left, top);
    const QPointF br = ScreenToWorld(right, bottom);
    // The larger of the two extent-to-visible ratios: extents 50 wide in 200 visible units give
    // 0.25; with a height ratio of 0.1 the result is 0.25.
    const double ratio = std::max(std::abs(x1 - x2) / std::abs(br.x() - tl.x()),
                                  std::abs(y1 - y2) / std::abs(tl.y() - br.y()));
    // A degenerate visible window or extents give no usable ratio: keep full-size symbols.
    if (std::isfinite(ratio))
        m_symbolZoomRatio = std::min(ratio, 1.0);
}

double CViewTransform::GetSymbolScale() const
{
    if (m_fixedSymbolSize)
        return 1.0;
    // Neither the factor nor the zoom ratio can enlarge symbols past 1.
    return std::min(1.0, m_symbolSizeFactor * m_symbolZoomRatio);
}

bool CViewTransform::SetFixedSymbolSize(bool fixed)
{
    // Returning the old value lets a caller restore it afterwards.
    const bool previous = m_fixedSymbolSize;
    m_fixedSymbolSize = fixed;
    return previous;
}

// --- printing

void CViewTransform::SaveViewState()
{
    // The size is saved with a positive height because GetWorldSize undoes the negation; restoring
    // goes back through the setters, so saved zero sizes are ignored there.
    m_savedWorldSize = GetWorldSize();
    m_savedWorldOrigin = GetWorldOrigin();
    m_savedViewportSize = GetViewportSize();
    m_savedViewportOrigin = GetViewportOrigin();
}

void CViewTransform::RestoreViewState()
{
    SetWorldSize(m_savedWorldSize.x(), m_savedWorldSize.y());
    SetWorldOrigin(m_savedWorldOrigin.x(), m_savedWorldOrigin.y());
    SetViewportSize(m_savedViewportSize.x(), m_savedViewportSize.y());
    SetViewportOrigin(m_savedViewportOrigin.x(), m_savedViewportOrigin.y());
}

void CViewTransform::SaveWindowState(const QBX_ViewWindow &window)
{
    const QRect client = window.GetClientRect();
    // Replaces the INT_MAX and DBL_MAX values set by the constructor.
    m_savedClientSize = QPoint(client.width(), client.height());
    m_savedClientWorld = ClientWorldWindow(window);
    SaveViewState();
}

// --- linked views

bool CViewTransform::IsLinkedViewSyncOn()
{
    return g_lockZoom;
}

void CViewTransform::SetLinkedViewSync(bool on)
{
    g_lockZoom = on;
    // Turning sync on pushes this view's window to its peers at once.
    SyncLinkedViews();
}

void CViewTransform::SyncLinkedViews()
{
    // Needs an attached window and unit system. Only peers whose IsMetric matches receive the
    // copy, and a peer without a unit system is skipped.
    if (!g_lockZoom || !m_window || !m_unitSystem)
        return;
    const bool metric = m_unitSystem->IsMetric();
    for (CViewTransform *other : LinkedTransformList()) {
        if (other == this || !other->m_unitSystem || other->m_unitSystem->IsMetric() != metric)
            continue;
        // Copies the world window, the scale lock and the fixed scale; each peer keeps its own
        // viewport. Peers are updated directly rather than through SyncLinkedViews, so no further
        // copying starts from them.
        other->m_scaleLocked = m_scaleLocked;
        other->m_fixedScale = m_fixedScale;
        other->m_worldOffsetX = m_worldOffsetX;
        other->m_worldOffsetY = m_worldOffsetY;
        other->m_worldWidth = m_worldWidth;
        other->m_worldHeight = m_worldHeight;
        other->m_originSet = true;
        other->m_sizeSet = true;
        // The copied size only means something with the receiver's pixel scales to match.
        other->RecomputeScales();
        other->UpdateValid();
        if (other->m_window)
            other->m_window->Invalidate(true);
    }
}

void CViewTransform::RegisterLinked(bool registered)
{
    auto &list = LinkedTransformList();
    // Adding twice leaves one entry, and removing an absent transform does nothing.
    const auto it = std::find(list.begin(), list.end(), this);
    if (registered && it == list.end())
        list.push_back(this);
    else if (!registered && it != list.end())
        list.erase(it);
}

// --- output colour

void CViewTransform::SetOutputMode(int mode)
{
    // Values outside Colour..Faded are ignored, and the mode stays as it was.
    if (mode >= QBX_OutputMode::Colour && mode <= QBX_OutputMode::Faded)
        m_outputMode = mode;
}

uint32_t CViewTransform::MapOutputColour(uint32_t colour, bool toWhite) const
{
    constexpr uint32_t kWhite = 0xFFFFFF;
    switch (m_outputMode) {
    case QBX_OutputMode::BlackAndWhite:
        // Only the low 24 bits are tested: pure white stays white, and any other colour becomes
        // black, or white when toWhite is set.
        if ((colour & kWhite) == kWhite)
            return kWhite;
        return toWhite ? kWhite : 0;
    case QBX_OutputMode::Greyscale:
        return GreyOfColour(colour);
    case QBX_OutputMode::Faded:
        return LightenColour(colour, kFadedLightness);
    default:
        return colour;
    }
}

// --- data tips, hover, level

void CViewTransform::SetDataTipMode(int mode)
{
    // Any other value, including the one between Extended and Off, is ignored.
    if (mode == QBX_DataTipMode::Extended
        || (mode >= QBX_DataTipMode::Off && mode <= QBX_DataTipMode::Value))
        m_dataTipMode = mode;
}

void CViewTransform::ClearHoverPoint()
{
    // The same no-hover marker that the constructor sets.
    m_hoverPoint = QPoint(INT_MAX, INT_MAX);
}

int CViewTransform::SetCurrentLevel(int level)
{
    const int previous = m_currentLevel;
    m_currentLevel = level;
    return previous;
}

QString CViewTransform::GetCoordinateLabelFont(int &pointSize) const
{
    pointSize = m_labelFontSize;
    return m_labelFontFace;
}

bool CViewTransform::LoadCoordinateLabelStyle(const QString &keyPath)
{
    CRegistryKey key;
    // Each value missing from the key falls back to a default equal to the member's initial value.
    if (!key.Open(keyPath, false, CRegistryKey::kKeyAllAccess))
        return false;
    m_labelFontFace = key.ReadString(QStringLiteral("fontface"), QStringLiteral("Arial"));
    m_labelFontSize = key.ReadInt(QStringLiteral("fontsize"), 9);
    m_labelStyle.decimals = key.ReadInt(QStringLiteral("num decimals"), 3);
    m_labelStyle.foreground = key.ReadColour(QStringLiteral("fgcolor"), 0);
    m_labelStyle.background = key.ReadColour(QStringLiteral("bkcolor"), 0xFFFFFF);
    m_labelStyle.transparent = key.ReadBool(QStringLiteral("transparent"), 0) != 0;
    m_labelShow = key.ReadBool(QStringLiteral("show"), 0) != 0;
    m_labelShowVertex = key.ReadBool(QStringLiteral("show vertex"), 0) != 0;
    return true;
}

bool CViewTransform::SaveCoordinateLabelStyle(const QString &keyPath) const
{
    CRegistryKey key;
    if (!key.Open(keyPath, true, CRegistryKey::kKeyAllAccess))
        return false;
    bool ok = key.WriteString(QStringLiteral("fontface"), m_labelFontFace);
    // The write comes before && ok, so every value is attempted even after a failure; the result
    // also requires a successful Flush.
    ok = key.WriteInt(QStringLiteral("fontsize"), m_labelFontSize) && ok;
    ok = key.WriteInt(QStringLiteral("num decimals"), m_labelStyle.decimals) && ok;
    ok = key.WriteColour(QStringLiteral("fgcolor"), m_labelStyle.foreground) && ok;
    ok = key.WriteColour(QStringLiteral("bkcolor"), m_labelStyle.background) && ok;
    ok = key.WriteBool(QStringLiteral("transparent"), m_labelStyle.transparent) && ok;
    ok = key.WriteBool(QStringLiteral("show"), m_labelShow) && ok;
    ok = key.WriteBool(QStringLiteral("show vertex"), m_labelShowVertex) && ok;
    return key.Flush() && ok;
}

// --- data slots

void CViewTransform::SetDataSlot(QBX_SettingsRecord *object, int index, bool own)
{
    // Without a shared table, an object that is not for this view's own table is dropped.
    if (own)
        m_slots.SetSlot(object, index);
    else if (m_sharedSlots)
        m_sharedSlots->SetSlot(object, index);
}

QBX_SettingsRecord *CViewTransform::GetDataSlot(int index) const
{
    // An empty slot in this view's table falls back to the shared table's slot at the same index.
    if (QBX_SettingsRecord *object = m_slots.GetSlot(index))
        return object;
    return m_sharedSlots ? m_sharedSlots->GetSlot(index) : nullptr;
}

bool CViewTransform::DispatchToDataSlots(QBX_DataQuery &query) const
{
    // The shared table is asked only when this view's table does not handle the query.
    if (m_slots.Dispatch(query))
        return true;
    return m_sharedSlots && m_sharedSlots->Dispatch(query);
}
