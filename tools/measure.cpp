/*
 * Provides the shared base of the drawing tools: a registry of makers by kind, a table tying each
 * kind to its tools-file word and category name, and the style values every kind keeps. Create
 * builds a tool through a maker that RegisterToolKinds put into the map on the first call. Style
 * values live in m_style and are changed through Edit(); they come either from a registry key
 * (LoadDefaults, SaveDefaults) or from the value groups a tools-file reader passes to the
 * Set*Properties methods. The label box behind text and arrow heads is held by shared_ptr, can be
 * shared between text tools through ShareLabelStyleOf, and is copied by GetLabelStyle before any
 * change. The start and end of a tool are vertices 0 and 1.
 */
#include "tools/measure.h"

#include "framework/draw/colour_helpers.h"
#include "framework/settings/registry_key.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/entity_drawing.h"
#include "geometry/entities/pick_query.h"
#include "tools/dimension_tools.h"
#include "tools/tool_kinds.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// The extents class that the constructor gives every tool.
constexpr int kToolExtentsClass = 53;
// Pick queries a tool answers: context menu and edit picks, never data tips.
constexpr int kContextMenuPick = 111;
constexpr int kEditPick = 112;
// The arrow heads of the tools: barb angle (degrees) and the two sizes (inches).
constexpr double kArrowAngle = 17.0;

// A function-local static, so the map exists on first use whatever order static objects are built
// in; it is keyed by kind, and a second registration of a kind replaces the first.
std::map<int, CMeasure::Maker> &Makers()
{
    static std::map<int, CMeasure::Maker> makers;
    return makers;
}

// One row of the kind table, linking a kind to the word used for it in the tools file and to its
// category name.
struct KindNames
{
    int kind;
    const char *fileWord;
    const char *category;
};

// The words of the drawing-tools file, in the order the reader tries them, and the category
// names of the kinds. A page break has neither.
constexpr KindNames kKindNames[] = {
    {CMeasure::kMeasure, "Measure", "Measures"},
    {CMeasure::kArrow, "Arrow", "Arrows"},
    {CMeasure::kTextBox, "Text Box", "Text Boxes"},
    {CMeasure::kRectangle, "Rectangle", "Rectangles"},
    {CMeasure::kCircle, "Circle", "Circles"},
    {CMeasure::kLine, "Line", "Lines"},
    {CMeasure::kAxes, "Axes", "Axes"},
    {CMeasure::kImage, "Bitmap", "Images"},
    {CMeasure::kDimLength, "Dimension Length", "Length Dimensions"},
    {CMeasure::kDimAngle, "Dimension Angle", "Angle Dimensions"},
    {CMeasure::kPolyLine, "PolyLine", "PolyLines"},
    {CMeasure::kPolyGon, "PolyGon", "PolyGons"},
    {CMeasure::kPencil, "Pencil", "Pencils"},
    {CMeasure::kWaterSymbol, "Water Level", "Water Levels"},
    {CMeasure::kContourLabels, "Contour Label", "Contour Labels"},
};

// A linear search that returns the first row with this kind, or nullptr for a kind the table
// lacks, such as a page break.
const KindNames *NamesOf(int kind)
{
    for (const KindNames &entry : kKindNames)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// Builds the label font from the style's weight, italic flag and face; the point size goes
// separately to SetFont.
CFontDescription Description(const CMeasureStyle &style)
{
    CFontDescription font;
    font.weight = style.fontWeight;
    font.italic = style.fontItalic;
    font.faceName = style.fontName;
    return font;
}

} // namespace

// The label box starts owned by this tool alone, so GetLabelStyle makes no copy until another tool
// shares it.
CMeasure::CMeasure()
    : m_labelStyle(std::make_shared<CLabelBox>())
{
    SetVertexXY(1, 0, 0);
    SetVertexXY(0, 1, 1);
    SetPenColor(0x800000);
    SetSelectedColor(0xFFFF00);
    SetKind(kToolEntityKind);
    SetLevel(kToolLevel);
    SetContextPopup(QStringLiteral("EditTools"));
    SetExtentsClass(kToolExtentsClass);
    SetEditable(true);
    SetShowVertexMarkers(false);
    m_labelStyle->SetAngle(kArrowAngle);
    m_labelStyle->SetShaftLength(0);
}

CMeasure::~CMeasure() = default;

// ---- kinds

void CMeasure::RegisterKind(int kind, Maker maker)
{
    // A kind outside IsToolKind is dropped without notice.
    if (IsToolKind(kind))
        Makers()[kind] = std::move(maker);
}

// The static local runs RegisterToolKinds exactly once, on the first Create, and C++ makes that
// first initialisation thread-safe. The result is nullptr when the kind has no entry or its maker
// is empty.
std::unique_ptr<CMeasure> CMeasure::Create(int kind)
{
    static const bool registered = [] {
        RegisterToolKinds();
        return true;
    }();
    Q_UNUSED(registered);
    const auto found = Makers().find(kind);
    if (found == Makers().end() || !found->second)
        return nullptr;
    return found->second();
}

bool CMeasure::IsToolKind(int kind)
{
    // This relies on the kinds from kMeasure to kPencil having consecutive values; the water
    // symbol lies outside that span and is added by itself.
    return (kind >= kMeasure && kind <= kPencil) || kind == kWaterSymbol;
}

QString CMeasure::FileWord(int kind)
{
    // An empty string for any kind the table lacks; CategoryName below behaves the same way.
    const KindNames *names = NamesOf(kind);
    return names ? QString::fromLatin1(names->fileWord) : QString();
}

// The match is exact and case-sensitive and follows table order; a word with no match gives 0.
int CMeasure::KindOfFileWord(const QString &word)
{
    for (const KindNames &entry : kKindNames) {
        if (word == QLatin1String(entry.fileWord))
            return entry.kind;
    }
    return 0;
}

QString CMeasure::CategoryName(int kind)
{
    const KindNames *names = NamesOf(kind);
    return names ? QString::fromLatin1(names->category) : QString();
}

bool CMeasure::HasText(int kind)
{
    // These are the kinds whose font SaveDefaults writes and whose label font SetCommonProperties
    // applies.
    return kind == kTextBox || kind == kContourLabels || kind == kDimLength || kind == kDimAngle;
}

bool CMeasure::SetToolKind(int kind)
{
    // Returns true only when the kind is a tool kind and differs from the current one.
    if (!IsToolKind(kind) || kind == m_toolKind)
        return false;
    m_toolKind = kind;
    return true;
}

void CMeasure::SetContextPopup(const QString &popup)
{
    SetContextMenuByName(kToolsMenu, popup);
}

// Copy on write: while another tool holds the same label box (use_count above 1), this tool clones
// it first, so changes made through the returned reference stay with this tool. Any caller
// detaches a shared box, including DrawArrowHeads.
CLabelBox &CMeasure::GetLabelStyle()
{
    if (m_labelStyle.use_count() > 1)
        m_labelStyle = std::make_shared<CLabelBox>(*m_labelStyle);
    return *m_labelStyle;
}

// Returns true at once when both already hold the same box, which includes other being this tool.
bool CMeasure::ShareLabelStyleOf(const CMeasure &other)
{
    if (&other == this || m_labelStyle == other.m_labelStyle)
        return m_labelStyle == other.m_labelStyle;
    // Only text boxes and contour labels share, and only with a tool of the same kind whose font
    // state matches: the same set flag, the same point size and an equal description. Example: two
    // text boxes at 12 points in the same face end up holding one box, and this tool's old box is
    // released.
    const bool textBoxKind = m_toolKind == kTextBox || m_toolKind == kContourLabels;
    if (!textBoxKind || other.m_toolKind != m_toolKind)
        return false;
    int points = 0, otherPoints = 0;
    CFontDescription font, otherFont;
    const bool set = m_labelStyle->GetFontInfo(points, font);
    if (set != other.m_labelStyle->GetFontInfo(otherPoints, otherFont) || points != otherPoints
        || !(font == otherFont))
        return false;
    m_labelStyle = other.m_labelStyle;
    return true;
}

// Returns whether the owner window changed.
bool CMeasure::SetOwner(QBX_ViewWindow *view)
{
    if (GetOwnerWindow() == view)
        return false;
    SetOwnerWindow(view);
    return true;
}

// ---- style values

void CMeasure::SetLineWeight(int weight)
{
    // A weight below 1 is ignored here, although LoadDefaults stores such a weight as it reads it.
    if (weight >= 1)
        m_lineWeight = weight;
}

void CMeasure::SetDimensionStyle(int style)
{
    if (style >= kAlignedLength && style <= kHeight)
        m_dimensionStyle = style;
}

void CMeasure::SetDimTextFlag(int flag)
{
    if (flag >= kDimTextLeft && flag <= kDimTextReplace)
        m_style.Edit().dimTextFlag = flag;
}

void CMeasure::SetImageBehindGeometry(bool behind)
{
    m_imageBehindGeometry = behind;
    SetLevel(behind ? kBehindGeometryLevel : kToolLevel);
}

void CMeasure::SetImageScaleStyle(int style)
{
    if (style == kOriginalSize || style == kScaleWithDrawing)
        m_style.Edit().imageScaleStyle = style;
}

void CMeasure::SetHatchStyleIndex(int index)
{
    // Accepts hatch indices 0 to 5 only; others leave the old index.
    if (index >= 0 && index <= 5)
        m_style.Edit().hatchStyleIndex = index;
}

void CMeasure::SetFilled(bool filled)
{
    // The value is kept only when the tool's capabilities allow fill. LoadDefaults and
    // SetCommonProperties write m_filled directly and skip this check.
    if (m_caps.fill)
        m_filled = filled;
}

void CMeasure::GetArcRange(double &begin, double &end) const
{
    begin = m_style->arcBegin;
    end = m_style->arcEnd;
}

void CMeasure::SetArcRange(double begin, double end)
{
    CMeasureStyle &s = m_style.Edit();
    s.arcBegin = begin;
    s.arcEnd = end;
}

void CMeasure::GetAxisSpacing(double &x, double &y) const
{
    x = m_style->xAxisSpacing;
    y = m_style->yAxisSpacing;
}

void CMeasure::SetAxisSpacingValues(double x, double y)
{
    CMeasureStyle &s = m_style.Edit();
    s.xAxisSpacing = x;
    s.yAxisSpacing = y;
}

// ---- defaults and copies

void CMeasure::LoadDefaults()
{
    // Nothing is read unless both the settings key and the defaults name are set. The key is
    // opened without create (false), and each read passes the current value as its default, so a
    // missing entry leaves that value unchanged.
    if (m_settingsKey.isEmpty() || m_defaultsName.isEmpty())
        return;
    CRegistryKey key;
    if (!key.Open(m_settingsKey + m_defaultsName, false))
        return;
    CMeasureStyle &s = m_style.Edit();
    // ReadBool gives an integer, and only a positive one counts as true.
    auto flag = [&key](const char *name, bool &value) { value = key.ReadBool(name, value) > 0; };
    s.penLineStyle = key.ReadInt("pen_line_style", s.penLineStyle);
    flag("text_outline", s.textOutline);
    s.textColor = key.ReadColour("color_of_text", s.textColor);
    // Passing through the setter drops a stored flag that is out of range.
    SetDimTextFlag(key.ReadInt("dim_text_flag", s.dimTextFlag));
    flag("is_dimension_units", s.dimensionUnits);
    flag("is_exterior_line", s.exteriorLine);
    s.rotationDegreesCcw = key.ReadInt("rotation_degrees_ccw", s.rotationDegreesCcw);
    s.convertToInches = key.ReadInt("convert_to_inches", s.convertToInches);
    s.numDecimalPlaces = key.ReadInt("num_decimal_places", s.numDecimalPlaces);
    flag("swap_arrows", s.swapArrows);
    flag("is_behind_text_line", s.behindTextLine);
    flag("is_extension_line", s.extensionLine);
    flag("is_dimension_primary_line", s.dimensionPrimaryLine);
    // Passing through the setter makes the drawing level follow the flag.
    SetImageBehindGeometry(key.ReadBool("image_behind_geometry", m_imageBehindGeometry) > 0);
    // Stored directly, unlike SetImageScaleStyle, so no range check applies; the hatch index
    // further down is handled the same way.
    s.imageScaleStyle = key.ReadInt("image_scale_style", s.imageScaleStyle);
    SetMoveLocked(key.ReadBool("move_locked", IsMoveLocked()) > 0);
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
    // The font is read for any kind that finds one under its key.
    RegistryFont font;
    if (key.ReadFont("arrow_head_font", font)) {
        // The default is the negated stored height, the reverse of SaveDefaults, which writes
        // height as -fontSize; a 10-point font is saved as height -10 and read back as 10.
        s.fontSize = key.ReadInt("font_pt_size", -font.height);
        s.fontWeight = font.weight;
        s.fontItalic = font.italic;
        s.fontName = font.face;
        // Applies the font to this tool's own label box, cloning it first if it is shared.
        GetLabelStyle().SetFont(s.fontSize, Description(s));
    }
}

void CMeasure::SaveDefaults() const
{
    if (m_settingsKey.isEmpty() || m_defaultsName.isEmpty())
        return;
    CRegistryKey key;
    // Opened with create (true), so a missing key is made; the value names match the ones
    // LoadDefaults reads.
    if (!key.Open(m_settingsKey + m_defaultsName, true))
        return;
    const CMeasureStyle &s = *m_style;
    auto flag = [&key](const char *name, bool value) { key.WriteBool(name, value ? 1 : 0); };
    key.WriteInt("pen_line_style", s.penLineStyle);
    flag("text_outline", s.textOutline);
    key.WriteColour("color_of_text", s.textColor);
    key.WriteInt("dim_text_flag", s.dimTextFlag);
    flag("is_dimension_units", s.dimensionUnits);
    flag("is_exterior_line", s.exteriorLine);
    key.WriteInt("rotation_degrees_ccw", s.rotationDegreesCcw);
    key.WriteInt("convert_to_inches", s.convertToInches);
    key.WriteInt("num_decimal_places", s.numDecimalPlaces);
    flag("swap_arrows", s.swapArrows);
    flag("is_behind_text_line", s.behindTextLine);
    flag("is_extension_line", s.extensionLine);
    flag("is_dimension_primary_line", s.dimensionPrimaryLine);
    flag("image_behind_geometry", m_imageBehindGeometry);
    key.WriteInt("image_scale_style", s.imageScaleStyle);
    flag("move_locked", IsMoveLocked());
    flag("transparent", s.transparent);
    flag("alpha", s.alpha);
    key.WriteInt("alpha_percent", s.alphaPercent);
    key.WriteColour("transparent_color", s.transparentColor);
    key.WriteDouble("x_axis_spacing", s.xAxisSpacing);
    key.WriteDouble("y_axis_spacing", s.yAxisSpacing);
    flag("is_axis_spacing", s.axisSpacing);
    key.WriteDouble("arc_begin", s.arcBegin);
    key.WriteDouble("arc_end", s.arcEnd);
    flag("is_arc", s.isArc);
    flag("is_circle", m_isCircle);
    flag("arrow_at_head", s.arrowAtHead);
    flag("arrow_at_tail", s.arrowAtTail);
    flag("axis_left", s.axisLeft);
    flag("axis_right", s.axisRight);
    flag("axis_top", s.axisTop);
    flag("axis_bottom", s.axisBottom);
    flag("axis_global_coords", s.axisGlobalCoords);
    flag("is_hatched_interior", s.hatchedInterior);
    key.WriteInt("hatch_style_index", s.hatchStyleIndex);
    flag("is_filled", m_filled);
    key.WriteColour("fill_color", s.fillColor);
    key.WriteInt("line_weight", m_lineWeight);
    key.WriteColour("entity_color", GetPenColor());
    // The font is written only for kinds that have text, though LoadDefaults reads it for any
    // kind.
    if (!HasText(m_toolKind))
        return;
    key.WriteInt("font_pt_size", s.fontSize);
    RegistryFont font;
    font.face = s.fontName;
    font.height = -s.fontSize;
    font.weight = s.fontWeight;
    font.italic = s.fontItalic;
    key.WriteFont("arrow_head_font", font);
}

void CMeasure::CopyStyleFrom(const CMeasure &other)
{
    // Copying from itself is skipped; otherwise the style is taken whole apart from the file and
    // path names.
    if (&other == this)
        return;
    CMeasureStyle style = *other.m_style;
    // Keeps this tool's own image file and path, so copying style from another tool does not
    // change which image is shown.
    style.fileName = m_style->fileName;
    style.pathName = m_style->pathName;
    m_style.Edit() = style;
    SetPenColor(other.GetPenColor());
    m_metric = other.m_metric;
    m_lineWeight = other.m_lineWeight;
    m_imageBehindGeometry = other.m_imageBehindGeometry;
    m_filled = other.m_filled;
    m_isCircle = other.m_isCircle;
    int points = 0;
    CFontDescription font;
    // The font is copied only when the other tool's label box reports one as set.
    if (other.m_labelStyle->GetFontInfo(points, font))
        GetLabelStyle().SetFont(points, font);
}

void CMeasure::CopyFrom(const CEntity &other)
{
    // The base class copies the geometry first; a source that is not a tool, or is this tool,
    // stops after that.
    CPolyLine::CopyFrom(other);
    const auto *tool = dynamic_cast<const CMeasure *>(&other);
    if (!tool || tool == this)
        return;
    CopyStyleFrom(*tool);
    SetText(tool->m_text);
    // CopyStyleFrom kept this tool's file and path, so they are overwritten here: a full copy
    // takes the source's image too.
    CMeasureStyle &style = m_style.Edit();
    style.fileName = tool->m_style->fileName;
    style.pathName = tool->m_style->pathName;
    m_dimensionStyle = tool->m_dimensionStyle;
}

// ---- the values of a tools file

void CMeasure::SetCommonProperties(const CToolCommonValues &v)
{
    // One group of the values read from a tools file; this group also sets both end points and the
    // text.
    CMeasureStyle &style = m_style.Edit();
    style.arcBegin = v.arcBegin;
    style.arcEnd = v.arcEnd;
    style.isArc = v.isArc;
    m_isCircle = v.isCircle;
    style.arrowAtHead = v.arrowAtHead;
    style.arrowAtTail = v.arrowAtTail;
    style.axisLeft = v.axisLeft;
    style.axisRight = v.axisRight;
    style.axisTop = v.axisTop;
    style.axisBottom = v.axisBottom;
    style.axisGlobalCoords = v.axisGlobalCoords;
    style.hatchedInterior = v.hatchedInterior;
    style.hatchStyleIndex = v.hatchStyleIndex;
    m_filled = v.filled;
    m_lineWeight = v.lineWeight;
    style.fillColor = v.fillColor;
    SetPenColor(v.entityColor);
    SetStartPoint(v.start.x, v.start.y);
    SetEndPoint(v.end.x, v.end.y);
    style.fontSize = v.fontSize;
    style.fontWeight = v.fontWeight;
    style.fontItalic = v.fontItalic;
    style.fontName = v.fontName;
    // The style keeps the font for every kind, but only kinds with text push it into the label
    // box.
    if (HasText(m_toolKind))
        GetLabelStyle().SetFont(v.fontSize, Description(style));
    SetText(v.text);
}

// Unlike SetAxisSpacingValues, this also turns the spacing flag on or off.
void CMeasure::SetAxisSpacing(double x, double y, bool on)
{
    CMeasureStyle &style = m_style.Edit();
    style.xAxisSpacing = x;
    style.yAxisSpacing = y;
    style.axisSpacing = on;
}

void CMeasure::SetImageProperties(const CToolImageValues &v)
{
    CMeasureStyle &style = m_style.Edit();
    m_imageBehindGeometry = v.behindGeometry;
    style.fileName = v.fileName;
    style.pathName = v.pathName;
    style.imageScaleStyle = v.imageScaleStyle;
    SetMoveLocked(v.moveLocked);
    style.transparent = v.transparent;
    style.alpha = v.alpha;
    style.transparentColor = v.transparentColor;
    style.alphaPercent = v.alphaPercent;
}

void CMeasure::SetDimensionGeometry(const CToolDimensionGeometry &v)
{
    CMeasureStyle &style = m_style.Edit();
    style.extensionLine = v.extensionLine;
    style.dimensionPrimaryLine = v.primaryLine;
    SetDimensionStyle(v.dimensionStyle);
}

void CMeasure::SetDimensionFormat(const CToolDimensionFormat &v)
{
    CMeasureStyle &style = m_style.Edit();
    style.convertToInches = v.convertToInches;
    style.swapArrows = v.swapArrows;
    style.numDecimalPlaces = v.numDecimalPlaces;
    style.behindTextLine = v.behindTextLine;
}

void CMeasure::SetTextOptions(const CToolTextOptions &v)
{
    CMeasureStyle &style = m_style.Edit();
    style.rotationDegreesCcw = v.rotationDegreesCcw;
    style.dimTextFlag = v.dimTextFlag;
    style.dimensionUnits = v.dimensionUnits;
    style.exteriorLine = v.exteriorLine;
}

void CMeasure::SetLineAndTextStyle(int penLineStyle, int textOutline, std::uint32_t textColour)
{
    CMeasureStyle &style = m_style.Edit();
    style.penLineStyle = penLineStyle;
    // Any positive value turns the outline on.
    style.textOutline = textOutline > 0;
    style.textColor = textColour;
}

// ---- geometry

CGeoPoint CMeasure::GetStartPoint() const
{
    // Start is vertex 0 and end is vertex 1, so these reads assume the tool has at least two
    // vertices.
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

// Degrees in [0, 360), counted counterclockwise from +x in world coordinates. Ends closer than
// 1e-6 on both axes give 0. Example: start (0,0) and end (0,-1) give atan2(-1,0) = -90, which
// becomes 270.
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

// ---- entity operations

void CMeasure::SetActive(bool active)
{
    // Leaving the active state clears the picked vertex, so no anchors are reported afterwards.
    if (!active)
        SetPickedVertex(-1);
    CPolyLine::SetActive(active);
}

// Counts the picked vertex's neighbours: an end of an open line has one, and any other vertex, or
// an end of a closed line, has two. No pick, or a pick out of range, gives 0.
int CMeasure::GetNumAnchorPoints() const
{
    const int picked = GetPickedVertex();
    if (picked < 0 || picked >= GetNumVertices())
        return 0;
    if (picked == 0 || picked == GetLastIndex())
        return IsClosed() ? 2 : 1;
    return 2;
}

CGeoPoint CMeasure::GetAnchorPoint(int index) const
{
    const int picked = GetPickedVertex();
    const int last = GetLastIndex();
    if (picked < 0 || picked > last)
        return CGeoPoint::Unset();
    int vertex = -1;
    // Anchor 0 is the previous vertex and anchor 1 the next, wrapping when the line is closed. At
    // the first vertex of an open line, anchor 0 is vertex 1 and anchor 1 is unset. Example: open,
    // four vertices, picked 3 gives anchor 0 = vertex 2 and anchor 1 unset.
    if (index == 0)
        vertex = picked > 0 ? picked - 1 : (IsClosed() ? last : 1);
    else if (index == 1)
        vertex = picked < last ? picked + 1 : (IsClosed() ? 0 : -1);
    if (vertex < 0 || vertex > last)
        return CGeoPoint::Unset();
    const CPolyVertex v = GetVertex(vertex);
    return {v.x, v.y};
}

void CMeasure::get_data_tip_text(double, double, int, CViewTransform *, QString &text)
{
    // Tools give no data tip; the text is always cleared.
    text.clear();
}

bool CMeasure::RespondsTo(const CPickQuery *, CViewTransform *, int queryCode)
{
    // Only context-menu and edit picks reach a tool.
    return queryCode == kContextMenuPick || queryCode == kEditPick;
}

// ---- drawing helpers

std::uint32_t CMeasure::GetCurrentColour() const
{
    return IsInSelectionSet(SelectionSet::User) ? GetSelectedColor() : GetPenColor();
}

void CMeasure::DrawGrips(QPainter &dc, const CViewTransform &viewport,
                         const std::vector<CGeoPoint> &points) const
{
    // Grips are drawn only while the tool is active, one per given point, at kGripHalfSize around
    // its screen pixel.
    if (!IsActive())
        return;
    for (const CGeoPoint &p : points) {
        const QPoint pixel = viewport.WorldToScreen(p.x, p.y);
        DrawGripMarker(dc, pixel.x(), pixel.y(), kGripHalfSize);
    }
}

// Saves the tool's current pen style and width, then swaps in the tool's own line style and
// weight. The destructor puts the saved values back, so base drawing inside the scope uses the
// tool's weight and the pen is restored on any exit.
CMeasure::ToolPenScope::ToolPenScope(CMeasure &tool)
    : m_tool(tool)
    , m_style(tool.GetPenStyle())
    , m_width(tool.GetPenWidth())
{
    tool.SetPenStyle(tool.GetPenLineStyle());
    tool.SetPenWidth(tool.GetLineWeight());
}

CMeasure::ToolPenScope::~ToolPenScope()
{
    m_tool.SetPenStyle(m_style);
    m_tool.SetPenWidth(m_width);
}

void CMeasure::DrawStraightLine(QPainter &dc, CViewTransform &viewport)
{
    const CGeoPoint a = GetStartPoint();
    const CGeoPoint b = GetEndPoint();
    // Always drawn in the selected colour and the selected pen width, scaled for the device; save
    // and restore keep the pen change inside this call.
    dc.save();
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(GetSelectedColor())),
                   viewport.ScaleForDevice(&dc, GetSelectedPenWidth())));
    dc.drawLine(viewport.WorldToScreen(a.x, a.y), viewport.WorldToScreen(b.x, b.y));
    dc.restore();
}

void CMeasure::DrawArrowHeads(QPainter &dc, CViewTransform &viewport)
{
    if (!m_style->arrowAtHead && !m_style->arrowAtTail)
        return;
    // The colour follows selection, as GetCurrentColour chooses it.
    const std::uint32_t colour = GetCurrentColour();
    const CGeoPoint a = GetStartPoint();
    const CGeoPoint b = GetEndPoint();
    const QPoint pa = viewport.WorldToScreen(a.x, a.y);
    const QPoint pb = viewport.WorldToScreen(b.x, b.y);
    // Screen directions with y counted upward.
    const double headAngle = std::atan2(double(pa.y() - pb.y()), double(pb.x() - pa.x()));
    const double tailAngle = std::atan2(double(pb.y() - pa.y()), double(pa.x() - pb.x()));
    // Heads of the standard size, as the head of a tool just started and the dimension arrows.
    if (m_style->arrowAtHead)
        tooldraw::ArrowHead(dc, viewport, GetLabelStyle(), a, headAngle, 1.0, colour);
    if (m_style->arrowAtTail)
        tooldraw::ArrowHead(dc, viewport, GetLabelStyle(), b, tailAngle, 1.0, colour);
}
