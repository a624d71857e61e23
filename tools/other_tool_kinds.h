// The drawing-tool kinds that still have only their identity here (kind, defaults name, context
// menu and capabilities): text box, contour label and picture. Each moves to a file of its own when
// it gains its drawing, and registers itself in tools/tool_kinds.cpp.
#pragma once

#include "tools/shape_tools.h"

class CMeasure_TextBox : public CMeasure
{
public:
    CMeasure_TextBox();
};

class CMeasure_ContourLabels : public CMeasure_TextBox
{
public:
    CMeasure_ContourLabels();
};

class CMeasure_Image : public CMeasure_Rectangle
{
public:
    CMeasure_Image();
    // On while the picture is being scaled by the user.
    void SetScaling(bool scaling) { m_scaling = scaling; }
    bool IsScaling() const { return m_scaling; }
    // No picture is loaded yet: the tool shows nothing, but keeps what its file block said.
    bool IsComplete() const override { return false; }
    void Draw(QPainter &, CViewTransform &) override { }

private:
    bool m_scaling = false;
};
