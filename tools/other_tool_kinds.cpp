/*
 * Constructors for the text box, contour label and picture tool kinds set each kind's identity:
 * its kind, its defaults name and, for the first two, a context popup. The picture tool also turns
 * off hatch, fill, line style, colour and exterior line, and turns on transparency and picture.
 * RegisterOtherToolKinds binds each kind to a factory that makes a new tool of that class.
 */
#include "tools/other_tool_kinds.h"

#include "tools/tool_kinds.h"

CMeasure_TextBox::CMeasure_TextBox()
{
    SetToolKind(kTextBox);
    SetDefaultsName(QStringLiteral("TextBox"));
    SetContextPopup(QStringLiteral("TextTool"));
}

CMeasure_ContourLabels::CMeasure_ContourLabels()
{
    // The base text box constructor runs first, so the kind, name and popup set here replace the
    // text box ones.
    SetToolKind(kContourLabels);
    SetDefaultsName(QStringLiteral("ContourLabels"));
    SetContextPopup(QStringLiteral("ContourLabels"));
}

CMeasure_Image::CMeasure_Image()
{
    SetToolKind(kImage);
    SetDefaultsName(QStringLiteral("Image"));
    CMeasureCapabilities &caps = Capabilities();
    caps.hatch = false;
    caps.fill = false;
    caps.lineStyle = false;
    caps.colour = false;
    caps.exteriorLine = false;
    caps.transparency = true;
    caps.image = true;
    SetExteriorLine(false);
    SetImageScaleStyle(kScaleWithDrawing);
}

void RegisterOtherToolKinds()
{
    CMeasure::RegisterKind(CMeasure::kTextBox, [] { return std::make_unique<CMeasure_TextBox>(); });
    CMeasure::RegisterKind(CMeasure::kContourLabels,
                           [] { return std::make_unique<CMeasure_ContourLabels>(); });
    CMeasure::RegisterKind(CMeasure::kImage, [] { return std::make_unique<CMeasure_Image>(); });
}
