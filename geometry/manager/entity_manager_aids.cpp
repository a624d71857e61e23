// Drawing aids of the entity manager: snap mode, ortho, object snap, grid, their saved states,
// the snap marker and the vertex coordinate labels.
#include "geometry/manager/entity_manager.h"

#include "framework/settings/registry_key.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

const char *AidValueName(int aid)
{
    switch (aid) {
    case CEntityManager::kAidSnap:
        return "db_Snap";
    case CEntityManager::kAidOrtho:
        return "db_Ortho";
    case CEntityManager::kAidObjectSnap:
        return "db_OSnap";
    case CEntityManager::kAidGrid:
        return "db_Grid";
    default:
        return nullptr;
    }
}

const char *const kDataTipStateName = "DataTipState";

QString DataTipModeName(int mode)
{
    switch (mode) {
    case CEntityManager::kTipsExtended:
        return QStringLiteral("Moonstrap");
    case CEntityManager::kTipsOff:
        return QStringLiteral("Off");
    case CEntityManager::kTipsMin:
        return QStringLiteral("Min");
    case CEntityManager::kTipsMax:
        return QStringLiteral("Max");
    case CEntityManager::kTipsValue:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

} // namespace

// Applies an on, off or toggle action to one flag; any other action value leaves the flag as it
// was.
void CEntityManager::ApplyFlag(bool &flag, int action)
{
    switch (action) {
    case kActionOn:
        flag = true;
        break;
    case kActionOff:
        flag = false;
        break;
    case kActionToggle:
        flag = !flag;
        break;
    default:
        break;
    }
}

// Actions other than on, off and toggle are ignored before any state changes, so nothing is saved
// for them either.
void CEntityManager::SetDrawingAid(int aid, int action, bool save)
{
    if (action != kActionOn && action != kActionOff && action != kActionToggle)
        return;
    switch (aid) {
    // The snap aid maps on to kSnapMega and off to kSnapNothing; a toggle goes through kSnapStep,
    // which in two-state mode flips between those two modes.
    case kAidSnap:
        SetSnapMode(action == kActionOn        ? kSnapMega
                        : action == kActionOff ? kSnapNothing
                                               : kSnapStep);
        break;
    case kAidOrtho:
        ApplyFlag(m_ortho, action);
        break;
    case kAidObjectSnap:
        ApplyFlag(m_objectSnap, action);
        // Tracking follows the object snap flag; when object snap goes off, tracking is reset and
        // every view is redrawn so that no tracking lines stay on screen.
        m_trackingSet.SetEnabled(m_objectSnap);
        if (!m_objectSnap) {
            ResetSnapTracking();
            RedrawAllViews();
        }
        break;
    case kAidGrid:
        // The grid is changed here without saving, because the save at the end of this method
        // covers every aid, so the state is written only once.
        SetGridState(action == kActionOn        ? kGridShown
                         : action == kActionOff ? kGridHidden
                                                : kGridToggle,
                     false);
        break;
    default:
        // An unknown aid returns here, so nothing is saved for it.
        return;
    }
    if (save)
        SaveDrawingAidState(aid);
}

bool CEntityManager::IsDrawingAidOn(int aid) const
{
    switch (aid) {
    case kAidSnap:
        // Snap counts as on only in kSnapMega; the grid and vertex modes of the multi-step cycle
        // report off, so they are saved as off.
        return m_snapMode == kSnapMega;
    case kAidOrtho:
        return m_ortho;
    case kAidObjectSnap:
        return m_objectSnap;
    case kAidGrid:
        return m_grid.shown;
    default:
        return false;
    }
}

void CEntityManager::SetSnapMode(int mode)
{
    switch (mode) {
    case kSnapNothing:
        // The snap marker is cleared only when leaving kSnapMega.
        if (m_snapMode == kSnapMega)
            ClearSnapMarker();
        m_snapMode = mode;
        break;
    case kSnapGrid:
    case kSnapVertex:
    case kSnapMega:
        m_snapMode = mode;
        break;
    // A step cycles the mode: in two-state mode it goes from nothing to mega and back, through the
    // kSnapNothing case so the marker is cleared; otherwise it goes nothing, grid, vertex,
    // nothing. A mode outside the active cycle, such as kSnapGrid in two-state mode, stays as it
    // is.
    case kSnapStep:
        if (m_twoStateSnap) {
            if (m_snapMode == kSnapNothing)
                m_snapMode = kSnapMega;
            else if (m_snapMode == kSnapMega)
                SetSnapMode(kSnapNothing);
        } else if (m_snapMode == kSnapNothing) {
            m_snapMode = kSnapGrid;
        } else if (m_snapMode == kSnapGrid) {
            m_snapMode = kSnapVertex;
        } else if (m_snapMode == kSnapVertex) {
            m_snapMode = kSnapNothing;
        }
        break;
    default:
        break;
    }
}

// Returns the previous setting so that a caller can restore it later.
bool CEntityManager::SetNearestSnap(bool on)
{
    const bool previous = m_nearestSnap;
    m_nearestSnap = on;
    return previous;
}

void CEntityManager::SetGridState(int state, bool save)
{
    // A toggle always changes the grid, so it always redraws; shown or hidden redraws only on a
    // change: hiding a hidden grid sets redraw to false.
    bool redraw = true;
    switch (state) {
    case kGridShown:
    case kGridHidden:
        redraw = m_grid.shown != (state == kGridShown);
        m_grid.shown = state == kGridShown;
        break;
    case kGridToggle:
        m_grid.shown = !m_grid.shown;
        break;
    default:
        // An unknown state returns before saving or redrawing.
        return;
    }
    if (save)
        SaveDrawingAidState(kAidGrid);
    if (redraw)
        RedrawAllViews();
}

void CEntityManager::GetGridSpacing(double &x, double &y) const
{
    x = m_grid.spacingX;
    y = m_grid.spacingY;
}

void CEntityManager::SetGridSpacing(double x, double y)
{
    // A spacing that is not a positive number would leave no grid to draw or snap to.
    if (!(x > 0.0) || !(y > 0.0) || !std::isfinite(x) || !std::isfinite(y))
        return;
    // An unchanged spacing returns early, so no redraw is done.
    if (x == m_grid.spacingX && y == m_grid.spacingY)
        return;
    m_grid.spacingX = x;
    m_grid.spacingY = y;
    RedrawAllViews();
}

void CEntityManager::SetGridStyle(long style)
{
    const int previous = m_grid.style;
    if (style >= CDrawingGrid::kLines && style <= CDrawingGrid::kCrosses)
        m_grid.style = int(style);
    if (style != previous)
        RedrawAllViews();
}

void CEntityManager::SetGridColour(QBX_Colour colour)
{
    // An unchanged colour returns without a redraw.
    if (colour == m_grid.colour)
        return;
    m_grid.colour = colour;
    RedrawAllViews();
}

// --- saved states

void CEntityManager::SaveDrawingAidState(int aid)
{
    // Without a settings key there is nowhere to store the state, so the call does nothing.
    if (m_settingsKey.isEmpty())
        return;
    const char *name = AidValueName(aid);
    QString tipName;
    // Data tips are stored by mode name under their own value, not through AidValueName; a mode
    // with no name is not saved at all.
    if (aid == kAidDataTips) {
        tipName = DataTipModeName(m_dataTipMode);
        if (tipName.isEmpty())
            return;
    } else if (!name) {
        return;
    }
    CRegistryKey key;
    if (!key.Open(m_settingsKey, true, CRegistryKey::kKeyAllAccess))
        return;
    if (aid == kAidDataTips)
        key.WriteString(QString::fromLatin1(kDataTipStateName), tipName);
    else
        key.WriteBool(QString::fromLatin1(name), IsDrawingAidOn(aid) ? 1 : 0);
}

void CEntityManager::LoadDrawingAidState(int aid)
{
    if (m_settingsKey.isEmpty())
        return;
    const char *name = AidValueName(aid);
    if (aid != kAidDataTips && !name)
        return;
    CRegistryKey key;
    // A missing key leaves the current state untouched rather than switching any aid off.
    if (!key.KeyExists(m_settingsKey) || !key.Open(m_settingsKey, false, CRegistryKey::kKeyRead))
        return;
    if (aid == kAidDataTips) {
        const QString text = key.ReadString(QString::fromLatin1(kDataTipStateName), QString());
        // An absent or unrecognised name leaves mode at -1, so the data tip mode stays as it is.
        int mode = -1;
        if (text == QLatin1String("Off"))
            mode = kTipsOff;
        else if (text == QLatin1String("Min"))
            mode = kTipsMin;
        else if (text == QLatin1String("Max"))
            mode = kTipsMax;
        else if (text == QLatin1String("Moonstrap"))
            mode = kTipsExtended;
        else if (text == QLatin1String("Value"))
            mode = m_excludedDataTipMode == kTipsValue ? kTipsMax : kTipsValue;
        if (mode >= 0)
            SetDataTipMode(mode, false);
        return;
    }
    // A missing value reads as 0, so that aid is switched off; saving is again suppressed.
    const bool on = key.ReadBool(QString::fromLatin1(name), 0) != 0;
    SetDrawingAid(aid, ActionFromFlag(on), false);
}

// --- snap marker and labels

void CEntityManager::DrawSnapMarker(QPainter &dc, const CViewTransform &viewport)
{
    QBX_ViewWindow *window = viewport.GetWindow();
    if (!window)
        return;
    // The marker belongs to one view window; painting any other window clears it instead of
    // drawing it there.
    if (window != m_markerWindow) {
        ClearSnapMarker();
        return;
    }
    if (QGuiApplication::mouseButtons() & Qt::MiddleButton)
        return;
    // m_markerKind is a set of bit flags; zero means there is no marker, and several flags draw
    // their shapes on top of each other.
    if (m_markerKind == 0)
        return;

    const QPen oldPen = dc.pen();
    const QBrush oldBrush = dc.brush();
    // Pen width 0 gives a cosmetic pen one device pixel wide, whatever the painter transform.
    const QPen black(QColor(0, 0, 0), 0, Qt::SolidLine);
    dc.setPen(black);
    dc.setBrush(Qt::NoBrush);
    const QPoint p = viewport.WorldToScreen(m_markerPoint.x, m_markerPoint.y);
    const int x = p.x();
    const int y = p.y();
    // The point mark is an upright cross with 15-pixel arms, the outline mark a diagonal cross
    // with 10-pixel arms, and the end and grid marks are circles of radius 13 and 8.
    if (m_markerKind & kMarkPoint) {
        dc.drawLine(x, y - 15, x, y + 15);
        dc.drawLine(x - 15, y, x + 15, y);
    }
    if (m_markerKind & kMarkOutline) {
        dc.drawLine(x - 10, y - 10, x + 10, y + 10);
        dc.drawLine(x - 10, y + 10, x + 10, y - 10);
    }
    if (m_markerKind & kMarkEnd)
        dc.drawEllipse(p, 13, 13);
    if (m_markerKind & kMarkGrid)
        dc.drawEllipse(p, 8, 8);
    // The ortho mark is a small red corner with a black L, drawn below and to the right of the
    // point, from 13 to 23 pixels away; the pen is set back to black for the L.
    if (m_markerKind & kMarkOrtho) {
        dc.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
        dc.drawLine(x + 13, y + 13, x + 17, y + 13);
        dc.drawLine(x + 17, y + 13, x + 17, y + 17);
        dc.setPen(black);
        dc.drawLine(x + 13, y + 13 - 6, x + 13, y + 17);
        dc.drawLine(x + 13, y + 17, x + 17 + 6, y + 17);
    }
    // The caller's pen and brush are restored so that later drawing is not affected.
    dc.setPen(oldPen);
    dc.setBrush(oldBrush);
}

void CEntityManager::DrawCoordinateLabels(QPainter &dc, CViewTransform &viewport)
{
    int pointSize = 0;
    const QString face = viewport.GetCoordinateLabelFont(pointSize);
    // Labels smaller than 3 points are not drawn; larger than 720 points they would fill the
    // window whatever the stored size says.
    const double size = viewport.GetSymbolScale() * pointSize * 10.0;
    // The negated comparison also rejects a NaN size.
    if (!(size >= 30))
        return;
    const int tenths = int(std::min(size, 7200.0));
    const QBX_CoordinateLabelStyle style = viewport.GetCoordinateLabelStyle();
    // The decimals are clamped to the 0 to 15 range before they are used as the %.*f precision.
    const int decimals = std::clamp(style.decimals, 0, 15);
    const bool showCoordinates = viewport.GetShowCoordinateLabels();
    const bool showVertex = viewport.GetShowVertexCoordinates();

    // Saving here lets the restore at the end undo the font, background mode and pens set below.
    dc.save();
    QFont font(face);
    font.setPointSizeF(tenths / 10.0);
    dc.setFont(font);
    dc.setBackgroundMode(style.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    dc.setBackground(ColourToQColor(style.background));
    const QPen textPen(ColourToQColor(style.foreground));
    const QPen leaderPen(QColor(128, 128, 128), 1, Qt::SolidLine);
    // d is the device-scaled 5-unit offset of a label from its vertex.
    const int d = viewport.ScaleForDevice(&dc, 5);
    // The baseline is raised by the font descent so that the whole text, descenders included, sits
    // above the end of the leader line.
    const int descent = QFontMetrics(font, dc.device()).descent();

    CVertexAttributeRecord record;
    // The first pass labels every flagged vertex, and the second draws the selected ones again so
    // that they end up on top of overlapping labels.
    for (const bool selectedPass : {false, true}) {
        for (const auto &held : Entities()) {
            const CEntity &entity = *held;
            if (!entity.IsVisible() || !entity.IsSelectable())
                continue;
            const bool numbers = entity.GetShowVertexNumbers();
            const bool coordinates = entity.GetShowVertexCoordinates() && showCoordinates;
            // An entity that shows neither numbers nor coordinates, in a view without vertex
            // coordinates, is skipped before its record is filled.
            if (!(coordinates || numbers || showVertex))
                continue;
            if (!entity.FillAttributeRecord(record))
                continue;
            const std::size_t count = record.points.size();
            for (std::size_t i = 0; i < count; ++i) {
                // The flag vectors may be shorter than the points; a missing entry counts as not
                // labelled or not selected.
                const bool label = i < record.labelFlags.size() && record.labelFlags[i];
                const bool selected = i < record.selectedFlags.size() && record.selectedFlags[i];
                if (!label || (selectedPass && !selected))
                    continue;
                QString text;
                // Numbers start at 1; for vertex 3 at (1.5, 2) with 2 decimals the text reads "3,
                // (1.50, 2.00)".
                if (numbers)
                    text = QString::number(qulonglong(i + 1));
                // With only the view's vertex coordinates on, coordinates are added to selected
                // vertices only.
                if (coordinates || (showVertex && selected)) {
                    if (!text.isEmpty())
                        text += QLatin1String(", ");
                    text += QLatin1Char('(')
                        + QString::asprintf("%.*f", decimals, record.points[i].x)
                        + QLatin1String(", ")
                        + QString::asprintf("%.*f", decimals, record.points[i].y)
                        + QLatin1Char(')');
                }
                if (text.isEmpty())
                    continue;
                const QPoint p = viewport.WorldToScreen(record.points[i].x, record.points[i].y);
                dc.setPen(textPen);
                dc.drawText(QPoint(p.x() + d, p.y() - d - descent), text);
                dc.setPen(leaderPen);
                // The grey leader runs from the corner of the label down to the vertex itself.
                dc.drawLine(p.x() + d, p.y() - d, p.x(), p.y());
            }
        }
    }
    dc.restore();
}
