// A drawing tool's record in a keyed section of the document's own file: the same values as its
// block in the drawing-tools file, each named, in one fixed order. Values missing from a section
// being read keep the tool's own.
#include "framework/files/file_section.h"
#include "tools/measure.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Both coordinates start as not-a-number, so a point the section lacks or cannot fill in fails the
// finiteness check that LoadFromSection makes before it changes the tool.
struct SectionPoint
{
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
};

// Exchanges an int through a long value line.
void exchangeLong(QBX_FileSection &section, const char *name, int &value)
{
    // Starts from the current value, so writing sends it unchanged; the int is never touched while
    // writing.
    long wide = value;
    section.ExchangeLong(name, wide, false);
    // A read long outside the range of int leaves the int as it was rather than truncating it.
    if (section.IsReading() && wide >= INT_MIN && wide <= INT_MAX)
        value = int(wide);
}

} // namespace

// Each value goes through one exchange call that writes it or reads it. Reading fills local copies
// first and commits them only after the vertex checks pass.
bool CMeasure::LoadFromSection(int reading, QBX_FileSection &section, QString *errorText)
{
    // The page break's empty file word ends the call before the section is touched, in either
    // direction.
    QString word = FileWord(m_toolKind);
    if (word.isEmpty())
        return false;
    const bool in = reading != 0;
    // Read into copies, so that a section refused below leaves the tool as it was.
    CMeasureStyle s = *m_style;
    // When reading, the section's item_type replaces the word, and that word is what names the
    // tool in errorText below; the kind itself does not change.
    section.ExchangeString("item_type", word, false);

    exchangeLong(section, "pen_line_style", s.penLineStyle);
    section.ExchangeBool("text_outline", s.textOutline, false);
    section.ExchangeColour("text_color", s.textColor, false);
    exchangeLong(section, "rotation_degrees_ccw", s.rotationDegreesCcw);
    exchangeLong(section, "dim_text_flag", s.dimTextFlag);
    section.ExchangeBool("is_dimension_units", s.dimensionUnits, false);
    section.ExchangeBool("is_exterior_line", s.exteriorLine, false);
    exchangeLong(section, "convert_to_inches", s.convertToInches);
    section.ExchangeBool("swap_arrows", s.swapArrows, false);
    exchangeLong(section, "num_decimal_places", s.numDecimalPlaces);
    section.ExchangeBool("is_behind_text_line", s.behindTextLine, false);
    section.ExchangeBool("is_extension_line", s.extensionLine, false);
    section.ExchangeBool("is_dimension_primary_line", s.dimensionPrimaryLine, false);
    // Applied later through SetDimensionStyle, so a value outside 12101 to 12103 keeps the tool's.
    int dimensionStyle = m_dimensionStyle;
    exchangeLong(section, "dimension_style", dimensionStyle);

    // A point that is missing or cannot be read stays not-a-number, so that it is refused.
    std::vector<SectionPoint> vertices;
    // Only writing fills the list from the tool's vertices; reading starts it empty, so the
    // section alone supplies the points.
    if (!in)
        for (int i = 0; i < GetNumVertices(); ++i)
            vertices.push_back({GetVertex(i).x, GetVertex(i).y});
    section.ExchangePointArray("vertices", vertices, false);

    // The picture's "behind the model" is kept as a plain flag here: the level stays.
    bool behind = m_imageBehindGeometry;
    section.ExchangeBool("image_behind_geometry", behind, false);
    section.ExchangeString("file_name", s.fileName, false);
    section.ExchangeString("path_name", s.pathName, false);
    // The first "fill_color" is the picture's transparent colour, the second the fill colour.
    section.ExchangeColour("fill_color", s.transparentColor, false);
    exchangeLong(section, "image_scale_style", s.imageScaleStyle);
    // The lock read here is applied only after the new vertices are in place.
    bool locked = IsMoveLocked();
    section.ExchangeBool("move_locked", locked, false);
    section.ExchangeBool("transparent", s.transparent, false);
    section.ExchangeBool("alpha", s.alpha, false);
    exchangeLong(section, "alpha_percent", s.alphaPercent);
    section.ExchangeDouble("x_axis_spacing", s.xAxisSpacing, false);
    section.ExchangeDouble("y_axis_spacing", s.yAxisSpacing, false);
    section.ExchangeBool("is_axis_spacing", s.axisSpacing, false);
    section.ExchangeDouble("arc_begin", s.arcBegin, false);
    section.ExchangeDouble("arc_end", s.arcEnd, false);
    section.ExchangeBool("is_arc", s.isArc, false);
    bool circle = m_isCircle;
    section.ExchangeBool("is_circle", circle, false);
    section.ExchangeBool("arrow_at_head", s.arrowAtHead, false);
    section.ExchangeBool("arrow_at_tail", s.arrowAtTail, false);
    section.ExchangeBool("axis_left", s.axisLeft, false);
    section.ExchangeBool("axis_right", s.axisRight, false);
    section.ExchangeBool("axis_top", s.axisTop, false);
    section.ExchangeBool("axis_bottom", s.axisBottom, false);
    section.ExchangeBool("axis_global_coords", s.axisGlobalCoords, false);
    section.ExchangeBool("is_hatched_interior", s.hatchedInterior, false);
    section.ExchangeInt("hatch_style_index", s.hatchStyleIndex, false);
    bool filled = m_filled;
    section.ExchangeBool("is_filled", filled, false);
    int weight = m_lineWeight;
    exchangeLong(section, "line_weight", weight);
    section.ExchangeColour("fill_color", s.fillColor, false);
    std::uint32_t entityColour = GetPenColor();
    section.ExchangeColour("entity_color", entityColour, false);

    // Kinds without text write the default font.
    const bool text = HasText(m_toolKind);
    // When reading a kind without text, the font values are read into this throwaway copy and then
    // dropped, because the text check below skips them.
    CMeasureStyle font = text ? s : CMeasureStyle {};
    exchangeLong(section, "font_size", font.fontSize);
    exchangeLong(section, "font_weight", font.fontWeight);
    // The italic flag is written as 0 or 1, and any non-zero value read back means italic.
    int italic = font.fontItalic ? 1 : 0;
    section.ExchangeInt("font_italic", italic, false);
    section.ExchangeString("font_name", font.fontName, false);
    QString toolText = m_text;
    section.ExchangeString("number of lines in entity_text", toolText, false);
    // Writing ends here and leaves the tool unchanged.
    if (!in)
        return true;

    // Refusing here leaves the tool untouched, since only local copies have been filled so far.
    if (vertices.size() < 2) {
        if (errorText)
            *errorText = QStringLiteral("A %1 tool needs at least two points").arg(word);
        return false;
    }
    for (const SectionPoint &p : vertices) {
        // This catches both a missing point (still not-a-number) and an infinite one.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            if (errorText)
                *errorText = QStringLiteral("A point of a %1 tool is not a number").arg(word);
            return false;
        }
    }
    if (text) {
        s.fontSize = font.fontSize;
        s.fontWeight = font.fontWeight;
        s.fontItalic = italic != 0;
        s.fontName = font.fontName;
    }
    // Values outside their ranges keep the tool's.
    const CMeasureStyle old = *m_style;
    CMeasureStyle &style = m_style.Edit();
    style = s;
    style.dimTextFlag = old.dimTextFlag;
    style.hatchStyleIndex = old.hatchStyleIndex;
    style.imageScaleStyle = old.imageScaleStyle;
    SetDimTextFlag(s.dimTextFlag);
    SetHatchStyleIndex(s.hatchStyleIndex);
    SetImageScaleStyle(s.imageScaleStyle);
    SetDimensionStyle(dimensionStyle);
    m_imageBehindGeometry = behind;
    // The lock is lifted while the vertices are replaced and then set to the section's value.
    SetMoveLocked(false);
    RemoveAllVertices();
    for (const SectionPoint &p : vertices)
        AppendVertex(CPolyVertex::At(p.x, p.y));
    SetMoveLocked(locked);
    m_isCircle = circle;
    m_filled = filled;
    // A read weight below 1 is ignored by SetLineWeight, so the tool's own weight stays.
    SetLineWeight(weight);
    SetPenColor(entityColour);
    if (text) {
        CFontDescription description;
        description.weight = s.fontWeight;
        description.italic = s.fontItalic;
        description.faceName = s.fontName;
        // The non-const GetLabelStyle gives this tool a label style of its own first, so tools
        // that shared the old style keep their font.
        GetLabelStyle().SetFont(s.fontSize, description);
    }
    // Set last, through the virtual setter, so a kind sees the text after every other value has
    // been applied.
    SetText(toolText);
    return true;
}
