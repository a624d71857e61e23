#include "tools/other_tool_kinds.h"

#include "tools/tool_kinds.h"

CMeasure_Measure::CMeasure_Measure()
{
    SetToolKind(kMeasure);
    SetDefaultsName(QStringLiteral("Measure"));
}

CMeasure_Arrow::CMeasure_Arrow()
{
    SetToolKind(kArrow);
    SetDefaultsName(QStringLiteral("Arrow"));
    Capabilities().arrows = true;
    SetArrowAtHead(true);
}

CMeasure_TextBox::CMeasure_TextBox()
{
    SetToolKind(kTextBox);
    SetDefaultsName(QStringLiteral("TextBox"));
    SetContextPopup(QStringLiteral("TextTool"));
}

CMeasure_ContourLabels::CMeasure_ContourLabels()
{
    SetToolKind(kContourLabels);
    SetDefaultsName(QStringLiteral("ContourLabels"));
    SetContextPopup(QStringLiteral("ContourLabels"));
}

CMeasure_Axes::CMeasure_Axes()
{
    SetToolKind(kAxes);
    SetDefaultsName(QStringLiteral("Axes"));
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

CMeasure_DimLength::CMeasure_DimLength()
{
    SetToolKind(kDimLength);
    SetDefaultsName(QStringLiteral("DimLength"));
}

CMeasure_DimAngle::CMeasure_DimAngle()
{
    SetToolKind(kDimAngle);
    SetDefaultsName(QStringLiteral("DimAngle"));
}

namespace {

void SetExtraVertices(CMeasure &tool, const CGeoPointArray &points)
{
    for (size_t i = 0; i < points.size(); ++i)
        tool.SetVertexXY(int(i) + 2, points[i].x, points[i].y);
}

} // namespace

void CMeasure_DimLength::SetDimensionGeometry(const CToolDimensionGeometry &values)
{
    CMeasure_Arrow::SetDimensionGeometry(values);
    SetExtraVertices(*this, values.extraVertices);
}

void CMeasure_DimAngle::SetDimensionGeometry(const CToolDimensionGeometry &values)
{
    CMeasure_Arrow::SetDimensionGeometry(values);
    SetExtraVertices(*this, values.extraVertices);
}

void RegisterOtherToolKinds()
{
    CMeasure::RegisterKind(CMeasure::kMeasure, [] { return std::make_unique<CMeasure_Measure>(); });
    CMeasure::RegisterKind(CMeasure::kArrow, [] { return std::make_unique<CMeasure_Arrow>(); });
    CMeasure::RegisterKind(CMeasure::kTextBox, [] { return std::make_unique<CMeasure_TextBox>(); });
    CMeasure::RegisterKind(CMeasure::kContourLabels,
                           [] { return std::make_unique<CMeasure_ContourLabels>(); });
    CMeasure::RegisterKind(CMeasure::kAxes, [] { return std::make_unique<CMeasure_Axes>(); });
    CMeasure::RegisterKind(CMeasure::kImage, [] { return std::make_unique<CMeasure_Image>(); });
    CMeasure::RegisterKind(CMeasure::kDimLength,
                           [] { return std::make_unique<CMeasure_DimLength>(); });
    CMeasure::RegisterKind(CMeasure::kDimAngle,
                           [] { return std::make_unique<CMeasure_DimAngle>(); });
}
