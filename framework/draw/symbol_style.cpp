/*
 * Holds the state every named symbol style shares: the colours as set and as mapped for output,
 * the label font for the device, the label offset, and the painter save and restore used around
 * labels. Prepare must run before drawing, since derived Draw methods read the mapped colours and
 * the font it fills. The base Draw, AddOutline and GetBounds do nothing, so a style draws only
 * what a derived class adds.
 */
#include "framework/draw/symbol_style.h"

#include "framework/draw/draw_context.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"

#include <QPainter>

QBX_SymbolStyle::QBX_SymbolStyle(const QString &name)
    : m_name(name)
{
}

QBX_SymbolStyle::~QBX_SymbolStyle() = default;

void QBX_SymbolStyle::SetColours(QBX_Colour line, QBX_Colour fill)
{
    // The as-set colours are kept so that each Prepare maps from the originals, not from colours
    // already mapped.
    m_lineColourAsSet = m_lineColour = line;
    m_fillColourAsSet = m_fillColour = fill;
}

void QBX_SymbolStyle::Prepare(QBX_DrawContext &context)
{
    // The font state is cleared first, so a style whose labels are off or too small in this pass
    // reports no font.
    m_labelFont = QFont();
    m_labelFontReady = false;
    m_labelFontTenths = 0;

    const CViewTransform *transform = context.GetTransform();
    m_lineColour
        = transform ? transform->MapOutputColour(m_lineColourAsSet, false) : m_lineColourAsSet;
    m_fillColour
        = transform ? transform->MapOutputColour(m_fillColourAsSet, false) : m_fillColourAsSet;

    if (m_showLabels) {
        const double scale = transform ? transform->GetSymbolScale() : 1.0;
        // Example: scale 1 and 8 points give 80 tenths, and at 96 dpi (96 × 80 + 360) / 720 = 11
        // pixels. Scale 0.5 gives 40 tenths, below kMinimumLabelTenths, so no font is made.
        const int tenths = int(scale * m_labelFontSize * 10 + 0.5);
        if (tenths >= kMinimumLabelTenths) {
            // Points to device pixels on the context's device, rounded to the nearest pixel.
            const int dpiY = context.GetDeviceResolution().y();
            // The qint64 product keeps the dpi-times-tenths multiplication out of int range
            // trouble; a result of 0 pixels also leaves the font unmade.
            const int pixels = int((qint64(dpiY) * tenths + 360) / 720);
            if (pixels > 0) {
                m_labelFont = QFont(QStringLiteral("Arial"));
                m_labelFont.setStyleHint(QFont::SansSerif);
                m_labelFont.setPixelSize(pixels);
                m_labelFontTenths = tenths;
                m_labelFontReady = true;
            }
        }
    }

    // The label offset is recomputed on every Prepare, whether or not a font was made.
    const QPointF ppi = context.GetPixelsPerInch();
    m_labelOffsetX = kLabelOffsetInches * ppi.x();
    m_labelOffsetY = kLabelOffsetInches * ppi.y();
}

void QBX_SymbolStyle::Draw(QBX_DrawContext &, const QBX_SymbolItem &) { }

void QBX_SymbolStyle::AddOutline(QBX_DrawContext &, const QBX_SymbolItem &, QBX_HitOutline &) { }

void QBX_SymbolStyle::GetBounds(QBX_DrawContext &, const QBX_SymbolItem &, QBX_PixelRect &) { }

QBX_SymbolStyle::SavedText QBX_SymbolStyle::SelectLabelFont(QPainter &painter, bool alternate) const
{
    // The font, pen and background mode are captured before they change; RestoreText sets them
    // back.
    SavedText saved {painter.font(), painter.pen(), painter.backgroundMode()};
    painter.setFont(m_labelFont);
    painter.setPen(ColourToQColor(alternate ? m_fillColour : m_lineColour));
    painter.setBackgroundMode(Qt::OpaqueMode);
    return saved;
}

void QBX_SymbolStyle::RestoreText(QPainter &painter, const SavedText &saved)
{
    painter.setBackgroundMode(saved.mode);
    painter.setPen(saved.pen);
    painter.setFont(saved.font);
}

QString QBX_SymbolStyle::FormatLabel(double value) const
{
    return FormatNumber(value, m_decimals, true);
}
