#include "tools/measure.h"

#include "tools/angle_dimension.h"
#include "tools/axes_tool.h"
#include "tools/dimension_tools.h"

#include "framework/settings/registry_key.h"
#include "geometry/entities/pick_query.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kToolExtentsClass = 53;
constexpr int kToolsMenu = 6011;
// Pick queries a tool answers: context menu and edit picks, never data tips.
constexpr int kContextMenuPick = 111;
constexpr int kEditPick = 112;

} // namespace

CMeasure::CMeasure()
{
    SetVertexXY(1, 0, 0);
    SetVertexXY(0, 1, 1);
    SetPenColor(0x800000);
    SetSelectedColor(0xFFFF00);
    SetKind(kToolEntityKind);
    SetLevel(kToolLevel);
    SetContextMenuByName(kToolsMenu, QStringLiteral("EditTools"));
    SetExtentsClass(kToolExtentsClass);
    SetEditable(true);
    SetShowVertexMarkers(false);
}

CMeasure::~CMeasure() = default;

bool CMeasure::IsToolKind(int kind)
{
    return (kind >= kMeasure && kind <= kPencil) || kind == kWaterSymbol;
}

std::unique_ptr<CMeasure> CMeasure::Create(int kind)
{
    switch (kind) {
    case kMeasure:
        return std::make_unique<CMeasure_Measure>();
    case kArrow:
        return std::make_unique<CMeasure_Arrow>();
    case kTextBox:
        return std::make_unique<CMeasure_TextBox>();
    case kRectangle:
        return std::make_unique<CMeasure_Rectangle>();
    case kCircle:
        return std::make_unique<CMeasure_Circle>();
    case kLine:
        return std::make_unique<CMeasure_Line>();
    case kAxes:
        return std::make_unique<CMeasure_Axes>();
    case kContourLabels:
        return std::make_unique<CMeasure_ContourLabels>();
    case kImage:
        return std::make_unique<CMeasure_Image>();
    case kPageBreak:
        return std::make_unique<CMeasure_PageBreak>();
    case kDimLength:
        return std::make_unique<CMeasure_DimLength>();
    case kDimAngle:
        return std::make_unique<CMeasure_DimAngle>();
    case kPolyLine:
        return std::make_unique<CMeasure_PolyLine>();
    case kPolyGon:
        return std::make_unique<CMeasure_PolyGon>();
    case kPencil:
        return std::make_unique<CMeasure_Pencil>();
    case kWaterSymbol:
        return std::make_unique<CMeasure_WaterSymbol>();
    default:
        return nullptr;
    }
}

namespace {

struct KindWord
{
    int kind;
    const char *word;
};

// The words of the drawing-tools file, in the order the reader tries them.
constexpr KindWord kFileWords[] = {
    {CMeasure::kMeasure, "Measure"},
    {CMeasure::kArrow, "Arrow"},
    {CMeasure::kTextBox, "Text Box"},
    {CMeasure::kRectangle, "Rectangle"},
    {CMeasure::kCircle, "Circle"},
    {CMeasure::kLine, "Line"},
    {CMeasure::kAxes, "Axes"},
    {CMeasure::kImage, "Bitmap"},
    {CMeasure::kDimLength, "Dimension Length"},
    {CMeasure::kDimAngle, "Dimension Angle"},
    {CMeasure::kPolyLine, "PolyLine"},
    {CMeasure::kPolyGon, "PolyGon"},
    {CMeasure::kPencil, "Pencil"},
    {CMeasure::kWaterSymbol, "Water Level"},
    {CMeasure::kContourLabels, "Contour Label"},
};

} // namespace

QString CMeasure::FileWord(int kind)
{
    for (const KindWord &entry : kFileWords) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

int CMeasure::KindOfFileWord(const QString &word)
{
    for (const KindWord &entry : kFileWords) {
        if (word == QLatin1String(entry.word))
            return entry.kind;
    }
    return 0;
}

bool CMeasure::HasText(int kind)
{
    return kind == kTextBox || kind == kContourLabels || kind == kDimLength || kind == kDimAngle;
}

bool CMeasure::SetToolKind(int kind)
{
    if (!IsToolKind(kind) || kind == m_toolKind)
        return false;
    m_toolKind = kind;
    return true;
}

bool CMeasure::SetOwner(QBX_ViewWindow *view)
{
    if (GetOwnerWindow() == view)
        return false;
    SetOwnerWindow(view);
    return true;
}

void CMeasure::LoadDefaults()
{
    if (m_settingsKey.isEmpty() || m_defaultsName.isEmpty())
        return;
    CRegistryKey key;
    if (!key.Open(m_settingsKey + m_defaultsName, false))
        return;
    CMeasureStyle &s = m_style;
    auto flag = [&key](const char *name, bool &value) { value = key.ReadBool(name, value) > 0; };
    s.penLineStyle = key.ReadInt("pen_line_style", s.penLineStyle);
    flag("text_outline", s.textOutline);
    s.textColor = key.ReadColour("color_of_text", s.textColor);
    const int dimTextFlag = key.ReadInt("dim_text_flag", s.dimTextFlag);
    if (dimTextFlag >= 12230 && dimTextFlag <= 12233)
        s.dimTextFlag = dimTextFlag;
    flag("is_dimension_units", s.dimensionUnits);
    flag("is_exterior_line", s.exteriorLine);
    s.rotationDegreesCcw = key.ReadInt("rotation_degrees_ccw", s.rotationDegreesCcw);
    s.convertToInches = key.ReadInt("convert_to_inches", s.convertToInches);
    s.numDecimalPlaces = key.ReadInt("num_decimal_places", s.numDecimalPlaces);
    flag("swap_arrows", s.swapArrows);
    flag("is_behind_text_line", s.behindTextLine);
    flag("is_extension_line", s.extensionLine);
    flag("is_dimension_primary_line", s.dimensionPrimaryLine);
    SetImageBehindGeometry(key.ReadBool("image_behind_geometry", m_imageBehindGeometry) > 0);
    s.imageScaleStyle = key.ReadInt("image_scale_style", s.imageScaleStyle);
    flag("move_locked", s.moveLocked);
    flag("transparent", s.transparent);
    flag("alpha", s.alpha);
    s.alphaPercent = key.ReadInt("alpha_percent", s.alphaPercent);
    s.transparentColor = key.ReadColour("transparent_color", s.transparentColor);
    s.xAxisSpacing = key.ReadDouble("x_axis_spacing", s.xAxisSpacing);
    s.yAxisSpacing = key.ReadDouble("y_axis_spacing", s.yAxisSpacing);
    flag("is_axis_spacing", s.axisSpacing);
    s.arcBegin = key.ReadDouble("arc_begin", s.arcBegin);
    s.arcEnd = key.ReadDouble("arc_end", s.arcEnd);
    flag("is_arc", s.isArc);
    m_isCircle = key.ReadBool("is_circle", m_isCircle) > 0;
    flag("arrow_at_head", s.arrowAtHead);
    flag("arrow_at_tail", s.arrowAtTail);
    flag("axis_left", s.axisLeft);
    flag("axis_right", s.axisRight);
    flag("axis_top", s.axisTop);
    flag("axis_bottom", s.axisBottom);
    flag("axis_global_coords", s.axisGlobalCoords);
    flag("is_hatched_interior", s.hatchedInterior);
    s.hatchStyleIndex = key.ReadInt("hatch_style_index", s.hatchStyleIndex);
    m_filled = key.ReadBool("is_filled", m_filled) > 0;
    s.fillColor = key.ReadColour("fill_color", s.fillColor);
    // Stored as read: a weight below 1 edited into the settings reaches the tool.
    m_lineWeight = key.ReadInt("line_weight", m_lineWeight);
    SetPenColor(key.ReadColour("entity_color", GetPenColor()));
}

void CMeasure::SetLineWeight(int weight)
{
    if (weight >= 1)
        m_lineWeight = weight;
}

void CMeasure::SetDimensionStyle(int style)
{
    if (style >= kAlignedLength && style <= kHeight)
        m_dimensionStyle = style;
}

void CMeasure::SetImageBehindGeometry(bool behind)
{
    m_imageBehindGeometry = behind;
    SetLevel(behind ? kBehindGeometryLevel : kToolLevel);
}

void CMeasure::SetFilled(bool filled)
{
    if (m_fillAllowed)
        m_filled = filled;
}

CGeoPoint CMeasure::GetStartPoint() const
{
    const CPolyVertex v = GetVertex(0);
    return {v.x, v.y};
}

CGeoPoint CMeasure::GetEndPoint() const
{
    const CPolyVertex v = GetVertex(1);
    return {v.x, v.y};
}

double CMeasure::GetLength() const
{
    const CGeoPoint a = GetStartPoint();
    const CGeoPoint b = GetEndPoint();
    return std::hypot(b.x - a.x, b.y - a.y);
}

double CMeasure::GetAngle() const
{
    const CGeoPoint a = GetStartPoint();
    const CGeoPoint b = GetEndPoint();
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6)
        return 0;
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    return angle;
}

bool CMeasure::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    return queryCode == kContextMenuPick || queryCode == kEditPick;
}

CMeasure_TextBox::CMeasure_TextBox()
{
    SetToolKind(kTextBox);
    SetDefaultsName(QStringLiteral("TextBox"));
    SetContextMenuByName(kToolsMenu, QStringLiteral("TextTool"));
}

CMeasure_Rectangle::CMeasure_Rectangle()
{
    SetToolKind(kRectangle);
    SetDefaultsName(QStringLiteral("Rectangle"));
    SetFillAllowed(true);
}

CGeoPoint CMeasure_Rectangle::GetConstrainedEndPoint() const
{
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    if (!m_keepSquare)
        return end;
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double side = std::max(std::fabs(dx), std::fabs(dy));
    return {start.x + (dx >= 0 ? side : -side), start.y + (dy >= 0 ? side : -side)};
}

void CMeasure_Rectangle::EndCreation()
{
    const CGeoPoint end = GetConstrainedEndPoint();
    SetEndPoint(end.x, end.y);
    m_keepSquare = false;
    m_isCircle = false;
}

CMeasure_Circle::CMeasure_Circle()
{
    SetToolKind(kCircle);
    SetDefaultsName(QStringLiteral("Circle"));
}

CMeasure_Line::CMeasure_Line()
{
    SetToolKind(kLine);
    SetDefaultsName(QStringLiteral("Line"));
}

CMeasure_ContourLabels::CMeasure_ContourLabels()
{
    SetToolKind(kContourLabels);
    SetDefaultsName(QStringLiteral("ContourLabels"));
    SetContextMenuByName(kToolsMenu, QStringLiteral("ContourLabels"));
}

CMeasure_Image::CMeasure_Image()
{
    SetToolKind(kImage);
    SetDefaultsName(QStringLiteral("Image"));
    SetFillAllowed(false);
}

// A page break keeps the rectangle's defaults name, so it shares the rectangle's defaults.
CMeasure_PageBreak::CMeasure_PageBreak()
{
    SetToolKind(kPageBreak);
    SetFillAllowed(false);
    SetContextMenuByName(kToolsMenu, QStringLiteral("PageBreak"));
}

double CMeasure_PageBreak::PageAspect()
{
    // Letter paper, 2 inch top and bottom margins, 0.75 inch side margins.
    const double printableHeight = 11.0 - 2.0 - 2.0;
    const double printableWidth = 8.5 - 2 * 0.75;
    return printableWidth > 1.17549435e-38 ? printableHeight / printableWidth : 1.0;
}

CGeoPoint CMeasure_PageBreak::GetConstrainedEndPoint() const
{
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double side = std::max(std::fabs(dx), std::fabs(dy));
    return {start.x + (dx >= 0 ? side : -side), start.y + PageAspect() * (dy >= 0 ? side : -side)};
}

CMeasure_PolyLine::CMeasure_PolyLine()
{
    SetToolKind(kPolyLine);
    SetDefaultsName(QStringLiteral("PolyLine"));
    SetContextMenuByName(kToolsMenu, QStringLiteral("PolyLineTool"));
}

CMeasure_PolyGon::CMeasure_PolyGon()
{
    SetToolKind(kPolyGon);
    SetDefaultsName(QStringLiteral("PolyGon"));
}

CMeasure_Pencil::CMeasure_Pencil()
{
    SetToolKind(kPencil);
    SetDefaultsName(QStringLiteral("Pencil"));
}

CMeasure_WaterSymbol::CMeasure_WaterSymbol()
{
    SetToolKind(kWaterSymbol);
    SetDefaultsName(QStringLiteral("WaterPt"));
    SetContextMenuByName(kToolsMenu, QStringLiteral("WaterSymbol"));
}
