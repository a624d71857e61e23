/*
 * Converts the value diagram style into the support entities' form by copying its switches, colour
 * and size and by capturing copies of the style in two functions. It also wraps a CLabelBox behind
 * the support label box interface. Once InstallSupportLabelBox has registered the factory, each
 * new support label box draws through a CLabelBox of its own.
 */
#include "display/support_style_bridge.h"

CSupportDiagramStyle MakeSupportDiagramStyle(const CValueDiagramStyle &style)
{
    CSupportDiagramStyle support;
    support.shown = style.m_shown;
    support.peakValue = style.m_peak_value;
    support.allValues = style.m_all_values;
    support.lines = style.m_lines;
    support.bars = style.m_bars;
    support.flipSide = style.m_flip_side;
    support.lineColour = style.GetLineColour();
    support.worldSize = style.m_size_world_coords;
    // The entity keeps its own copy of the style, so the functions hold one too.
    support.worldSizeOf = [style](const CViewTransform &viewport, const QPainter *dc) {
        return style.GetWorldSize(viewport, dc);
    };
    support.selectBrush = [style](QPainter &dc, const CViewTransform &viewport) {
        return style.SelectBrush(dc, viewport, false);
    };
    return support;
}

void CSupportLabelBox::Draw(QPainter &dc, const CViewTransform &viewport, const QString &text,
                            double x, double y, int angleTenths, QBX_Colour textColour,
                            QBX_Colour boxColour, int anchor)
{
    // Forwards every argument unchanged, so boxColour becomes the caption box's fill colour.
    m_box.Draw(dc, viewport, text, x, y, angleTenths, textColour, boxColour, anchor);
}

void InstallSupportLabelBox()
{
    SetSupportLabelBoxFactory([] { return std::make_unique<CSupportLabelBox>(); });
}
