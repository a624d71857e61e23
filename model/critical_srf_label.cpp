/*
 * Draws the critical strength-reduction-factor label and answers picks on it. The text comes from
 * the stored factor, with two sentinel values replaced by explanations. GetLabelBox is the only
 * layout step, used both for drawing and for hit-testing, so the drawn box and the pickable box
 * agree. The data tip adds the largest total displacement with the view's length label.
 */
#include "model/critical_srf_label.h"

#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "model/model_entity_codes.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// %g of the C library: six significant digits, no trailing zeros.
QString FormatG(double value)
{
    return QString::asprintf("%g", value);
}

} // namespace

CEnt_SRFText::CEnt_SRFText()
{
    SetKind(ModelKind::CriticalSRFLabel);
    SetExtentsClass(ExtentsClass::None);
    SetLevel(ModelLevel::CriticalSRFLabel);
    SetContextMenuByName(kContextMenu, QStringLiteral("FOS_text"));
}

QString CEnt_SRFText::GetLabelText() const
{
    // Compared exactly with the sentinels. Any other value is printed, for example 1.37 as
    // "Critical SRF: 1.37".
    if (m_criticalSRF == kAllConverged)
        return QStringLiteral("Critical SRF: unknown (all iterations converged)");
    if (m_criticalSRF == kNoneConverged)
        return QStringLiteral("Critical SRF: unknown (no iterations converged)");
    return QStringLiteral("Critical SRF: ") + FormatG(m_criticalSRF);
}

QString CEnt_SRFText::GetDataTipText(const QString &lengthUnit) const
{
    if (m_criticalSRF == kAllConverged)
        return QStringLiteral("Critical Strength Reduction Factor: unknown\n"
                              "(all iterations converged)");
    if (m_criticalSRF == kNoneConverged)
        return QStringLiteral("Critical Strength Reduction Factor: unknown\n"
                              "(no iterations converged)");
    return QStringLiteral("Critical Strength Reduction Factor: ") + FormatG(m_criticalSRF)
        + QStringLiteral("\nat Maximum Total Displacement: ") + FormatG(m_maxDisplacement)
        + QStringLiteral(" ") + lengthUnit;
}

QFont CEnt_SRFText::LabelFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    return font;
}

QRect CEnt_SRFText::GetLabelBox(const QPainter &dc, const CViewTransform &viewport) const
{
    // Horizontally centred in the viewport; vertically, only the y of 8 mm converted to device
    // pixels is used. When printing, the viewport origin is added so the label follows the printed
    // viewport.
    QPoint anchor(viewport.GetViewportSize().x() / 2, viewport.MillimetresToPixels(&dc, 0, 8).y());
    if (viewport.IsPrinting())
        anchor += viewport.GetViewportOrigin();
    // Measured with the device's font metrics, so the box fits the text on screen or printer
    // alike.
    const QRect text = QFontMetrics(LabelFont(), dc.device()).boundingRect(GetLabelText());
    QRect box(QPoint(0, 0), text.size());
    box.moveCenter(anchor);
    return box;
}

void CEnt_SRFText::Draw(QPainter &dc, CViewTransform &viewport)
{
    const QRect box = GetLabelBox(dc, viewport);
    // Saving and restoring keeps this label's font, pen and background mode from leaking into
    // entities drawn later.
    dc.save();
    dc.setFont(LabelFont());
    // The dark red is passed through the viewport's output colour mapping before it becomes the
    // pen.
    dc.setPen(ColourToQColor(viewport.MapOutputColour(MakeColour(128, 0, 0))));
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, GetLabelText());
    dc.restore();
}

void CEnt_SRFText::get_data_tip_text(double, double, int, CViewTransform *viewport, QString &text)
{
    const CUnitSystem *units = viewport ? viewport->GetUnitSystem() : nullptr;
    // Without a viewport or unit system, the length unit label is empty.
    text = GetDataTipText(units ? units->GetLengthLabel(101) : QString());
}

bool CEnt_SRFText::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    // Only data-tip and context-menu queries are answered; every other query ignores the label.
    return queryCode == kQueryDataTip || queryCode == kQueryContextMenu;
}

bool CEnt_SRFText::ContainsPoint(const CViewTransform *viewport, double x, double y, bool) const
{
    if (!viewport || !viewport->GetWindow())
        return false;
    // Laid out as on the window's screen.
    QImage probe(1, 1, QImage::Format_RGB32);
    // The 1×1 image only provides a painter, so GetLabelBox can measure the text.
    QPainter dc(&probe);
    const QRect box = GetLabelBox(dc, *viewport);
    // The pick point is converted from world to screen coordinates and tested against the same box
    // Draw uses.
    return box.contains(viewport->WorldToScreen(x, y));
}
