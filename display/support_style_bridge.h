// Hands the results view's value diagram style and caption box down to the bolts and joints:
// the diagram style as the support entities read it, and the framed caption box as the box they
// draw their labels in.
#pragma once

#include "display/label_box.h"
#include "display/value_diagram_style.h"
#include "model/support_view_data.h"

// A copy of the style's switches, line colour, size and fill as the support entities use them.
CSupportDiagramStyle MakeSupportDiagramStyle(const CValueDiagramStyle &style);

class CSupportLabelBox : public ISupportLabelBox
{
public:
    void Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x, double y,
              int angleTenths, QBX_Colour textColour, QBX_Colour boxColour, int anchor) override;

    CLabelBox &GetBox() { return m_box; }

private:
    CLabelBox m_box;
};

// Makes new bolts and joints draw their captions in a CLabelBox.
void InstallSupportLabelBox();
