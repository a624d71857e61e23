/*
 * Draws a dash-dot line with a caption for the model's ground surface elevation and for each
 * material with custom field stress. The constructor looks up the model record once through a
 * temporary selection set. GetLines rebuilds the captions from that record on each call, and Draw
 * passes each one to DrawElevationLine. That method maps the elevation to a screen row and spans
 * the view's width, or the client rectangle's width on screen.
 */
#include "results/ground_elevation_text.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/temp_selection_set.h"
#include "model/model_record.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kSilver(192, 192, 192);
// Screen captions are 14 pixels high; printed ones 10 points whatever the zoom.
constexpr int kScreenFontHeight = 14;
constexpr int kPrintFontPoints = 10;

// Two decimals: 12.5 becomes "12.50".
QString FormatElevation(double elevation)
{
    // Always a decimal point, whatever the user's locale.
    return QString::number(elevation, 'f', 2);
}

} // namespace

CGroundElevationText::CGroundElevationText(CEntityManager *manager)
    : m_entityManager(manager)
{
    SetLevel(kLevel);
    SetKind(kKind);
    SetExtentsClass(ExtentsClass::None);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(kScreenFontHeight);
    m_font.setWeight(QFont::Normal);
    if (m_entityManager) {
        // Clearing the scratch set before and after keeps other selections out of it; if it is not
        // valid the record stays null.
        CTempSelectionSet scratch;
        if (scratch.IsValid()) {
            m_entityManager->ClearSelectionSet(scratch.GetId());
            m_entityManager->SelectAllOfKind(CModelRecord::kRecordKind, scratch.GetId());
            m_modelRecord
                = dynamic_cast<CModelRecord *>(m_entityManager->GetFirstSelected(scratch.GetId()));
            m_entityManager->ClearSelectionSet(scratch.GetId());
        }
    }
}

std::vector<CGroundElevationText::Line> CGroundElevationText::GetLines() const
{
    std::vector<Line> lines;
    // Without a record the list is empty, so Draw draws nothing.
    if (!m_modelRecord)
        return lines;
    const double ground = m_modelRecord->GetModelSettings().gravity.groundSurfaceElevation;
    lines.push_back({ground, QStringLiteral("Ground Elevation : ") + FormatElevation(ground)});
    // Material lines follow the model's material order, after the model line.
    for (const CMaterial &material : m_modelRecord->GetModelProperties().materials) {
        if (!material.HasCustomFieldStress())
            continue;
        const double elevation = material.customGravityStress.groundSurfaceElevation;
        lines.push_back({elevation,
                         QStringLiteral("Ground Elevation : ") + FormatElevation(elevation)
                             + QStringLiteral(" for ") + material.name});
    }
    return lines;
}

void CGroundElevationText::Draw(QPainter &dc, CViewTransform &viewport)
{
    for (const Line &line : GetLines())
        DrawElevationLine(dc, viewport, line.elevation, line.caption);
}

void CGroundElevationText::DrawElevationLine(QPainter &dc, CViewTransform &viewport,
                                             double elevation, const QString &caption)
{
    const bool printing = viewport.IsPrinting();
    // When printing, the width comes from the viewport origin and size; on screen, the window's
    // client rectangle replaces them.
    int left = viewport.GetViewportOrigin().x();
    int right = left + viewport.GetViewportSize().x();
    if (!printing && viewport.GetWindow()) {
        const QRect client = viewport.GetWindow()->GetClientRect();
        left = client.left();
        right = client.left() + client.width();
    }
    // Only the screen y of the elevation is used; the x of 0.0 does not matter.
    const int y = viewport.WorldToScreen(0.0, elevation).y();

    // save and restore leave the caller's pen, font and background mode as they were.
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    QPen pen(kSilver, 1, Qt::DashDotLine);
    dc.setPen(pen);
    dc.drawLine(left, y, right, y);

    QFont font = m_font;
    if (printing) {
        // Printed captions use a fixed point size in place of the screen pixel size.
        font.setPointSize(kPrintFontPoints);
    }
    dc.setFont(font);
    dc.setPen(printing ? QColor(Qt::black) : kSilver);
    // The caption starts 5 pixels plus the device width of 0.3 inch in from the line's left end.
    const int x = left + 5 + CViewTransform::InchesToDevicePixels(&dc, 0.3, 0.0).x();
    // The caption's top lies 5 pixels below the line.
    dc.drawText(QRect(x, y + 5, std::max(right - x, 1) + 4096, 4096),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, caption);
    dc.restore();
}
