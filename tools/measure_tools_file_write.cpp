// A drawing tool's block in the drawing-tools file, written: labelled value lines grouped by the
// file version that added them.
#include "framework/files/windows_1252.h"
#include "tools/measure.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// Writes a block's lines straight into the file's bytes: labels as they are, numbers as the C
// library's printf writes "%d" and "%.15g" in the C locale (std::to_chars gives those very
// characters), text in Windows-1252. A file of hundreds of thousands of labels is written
// without a string or a formatted call per value.
class BlockWriter
{
public:
    // Appends to the caller's array, so that array must outlive the writer. Every line written
    // ends in CR LF.
    explicit BlockWriter(QByteArray &out)
        : m_out(out)
    {
    }
    void line(std::string_view text)
    {
        m_out.append(text.data(), qsizetype(text.size()));
        end();
    }
    void text(QStringView text)
    {
        AppendWindows1252(m_out, text);
        end();
    }
    // A labelled value takes two lines, the label and then the value: integer("line_weight", 2)
    // gives "* line_weight\r\n2\r\n".
    void integer(const char *label, int value)
    {
        name(label);
        number(value);
        end();
    }
    void flag(const char *label, bool on)
    {
        name(label);
        m_out.append(on ? '1' : '0');
        end();
    }
    void real(const char *label, double value)
    {
        name(label);
        number(value);
        end();
    }
    // Writes only the label line and leaves the value to a following call, so the caller can
    // record where the value starts.
    void label(const char *label) { name(label); }
    void point(double x, double y)
    {
        number(x);
        m_out.append(' ');
        number(y);
        end();
    }
    // The low byte is written first, so 0x800000 gives "0 0 128".
    void colour(const char *label, std::uint32_t value)
    {
        name(label);
        number(int(value & 0xFF));
        m_out.append(' ');
        number(int((value >> 8) & 0xFF));
        m_out.append(' ');
        number(int((value >> 16) & 0xFF));
        end();
    }

private:
    void name(const char *label)
    {
        m_out.append("* ", 2);
        m_out.append(label);
        end();
    }
    void end() { m_out.append("\r\n", 2); }
    void number(int value)
    {
        // Sixteen characters hold any 32-bit int; "-2147483648" is the longest at 11.
        char digits[16];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        m_out.append(digits, written.ptr - digits);
    }
    // "%.15g".
    void number(double value)
    {
        // Sixty-four characters hold any 15-digit general form, including the sign and exponent.
        char digits[64];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value,
                                                           std::chars_format::general, kDigits);
        m_out.append(digits, written.ptr - digits);
    }

    static constexpr int kDigits = 15;
    QByteArray &m_out;
};

} // namespace

// There are two paths. When the cache in writing matches this tool and version, the cached block
// is copied with only the start and end point text replaced. Otherwise the whole block is written
// and, when writing is given, it is cached along with the offsets of those two point texts.
void CMeasure::WriteToToolsFile(QByteArray &bytes, int version, CToolsFileWriting *writing)
{
    BlockWriter out(bytes);
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    // Every line except the two points comes from the cached block, so a change to any other field
    // shows only once the cache differs in tool or version.
    if (writing && writing->tool == this && writing->version == version) {
        const QByteArrayView block = writing->block;
        // Offsets are relative to the cached block. The copy is the bytes up to startAt, the new
        // start, the "* end" line between afterStart and endAt, the new end, then everything from
        // afterEnd. The old point texts are skipped, so new points of a different length still
        // fit.
        bytes.append(block.first(writing->startAt));
        out.point(start.x, start.y);
        bytes.append(block.sliced(writing->afterStart, writing->endAt - writing->afterStart));
        out.point(end.x, end.y);
        bytes.append(block.sliced(writing->afterEnd));
        return;
    }
    // bytes may already hold earlier blocks, so offsets are measured from here.
    const qsizetype first = bytes.size();
    qsizetype startAt = 0, afterStart = 0, endAt = 0, afterEnd = 0;
    // A tool whose picture names are empty keeps the words written for them.
    if (version >= 3 && (m_style->fileName.isEmpty() || m_style->pathName.isEmpty())) {
        CMeasureStyle &names = m_style.Edit();
        if (names.fileName.isEmpty())
            names.fileName = QStringLiteral("NO_FILE_LOADED");
        if (names.pathName.isEmpty())
            names.pathName = QStringLiteral("NO_PATH_LOADED");
    }
    const CMeasureStyle &s = *m_style;
    out.line("*START ENTITY");
    const QString word = FileWord(m_toolKind);
    if (!word.isEmpty())
        out.text(word);
    // Groups run newest first, and each version includes all older groups. Version 4 writes groups
    // 4, 3 and 2, then the lines every version has; version 1 writes only those.
    if (version >= 7) {
        out.integer("pen_line_style", s.penLineStyle);
        out.flag("text_outline", s.textOutline);
        out.colour("text_color", s.textColor);
    }
    if (version >= 6) {
        out.integer("rotation_degrees_ccw", s.rotationDegreesCcw);
        out.integer("dim_text_flag", s.dimTextFlag);
        out.flag("is_dimension_units", s.dimensionUnits);
        out.flag("is_exterior_line", s.exteriorLine);
    }
    if (version >= 5) {
        out.integer("convert_to_inches", s.convertToInches);
        out.flag("swap_arrows", s.swapArrows);
        out.integer("num_decimal_places", s.numDecimalPlaces);
        out.flag("is_behind_text_line", s.behindTextLine);
    }
    if (version >= 4) {
        out.flag("is_extension_line", s.extensionLine);
        out.flag("is_dimension_primary_line", s.dimensionPrimaryLine);
        out.integer("dimension_style", m_dimensionStyle);
        out.integer("current_num_vertices", GetNumVertices());
        // Vertices 0 and 1 are not listed. With 5 vertices, the count line says 5 and three point
        // lines follow.
        for (int i = 2; i < GetNumVertices(); ++i)
            out.point(GetVertex(i).x, GetVertex(i).y);
    }
    if (version >= 3) {
        out.flag("image_behind_geometry", m_imageBehindGeometry);
        out.line("*file_name");
        out.text(s.fileName);
        out.line("*path_name");
        out.text(s.pathName);
        out.colour("fill_color", s.transparentColor);
        out.integer("image_scale_style", s.imageScaleStyle);
        out.flag("move_locked", IsMoveLocked());
        out.flag("transparent", s.transparent);
        out.flag("alpha", s.alpha);
        out.integer("alpha_percent", s.alphaPercent);
    }
    if (version >= 2) {
        out.real("x_axis_spacing", s.xAxisSpacing);
        out.real("y_axis_spacing", s.yAxisSpacing);
        out.flag("is_axis_spacing", s.axisSpacing);
    }
    out.real("arc_begin", s.arcBegin);
    out.real("arc_end", s.arcEnd);
    out.flag("is_arc", s.isArc);
    out.flag("is_circle", m_isCircle);
    out.flag("arrow_at_head", s.arrowAtHead);
    out.flag("arrow_at_tail", s.arrowAtTail);
    out.flag("axis_left", s.axisLeft);
    out.flag("axis_right", s.axisRight);
    out.flag("axis_top", s.axisTop);
    out.flag("axis_bottom", s.axisBottom);
    out.flag("axis_global_coords", s.axisGlobalCoords);
    out.flag("is_hatched_interior", s.hatchedInterior);
    out.integer("hatch_style_index", s.hatchStyleIndex);
    out.flag("is_filled", m_filled);
    out.integer("line_weight", m_lineWeight);
    out.colour("fill_color", s.fillColor);
    out.colour("entity_color", GetPenColor());
    // The offsets taken around each point's value line are what the cached path splices on.
    out.label("start");
    startAt = bytes.size() - first;
    out.point(start.x, start.y);
    afterStart = bytes.size() - first;
    out.label("end");
    endAt = bytes.size() - first;
    out.point(end.x, end.y);
    afterEnd = bytes.size() - first;
    // Kinds without text write fixed font values: 12, 400, not italic, and Arial.
    const bool text = HasText(m_toolKind);
    out.integer("font_size", text ? s.fontSize : 12);
    out.integer("font_weight", text ? s.fontWeight : 400);
    out.flag("font_italic", text && s.fontItalic);
    out.line("* font_name");
    out.text(text ? s.fontName : QStringLiteral("Arial"));
    out.line("*number of lines in entity_text");
    // The count is one more than the number of newlines: "a\nb" counts 2, and empty text counts 1,
    // matching the single NO TEXT line.
    const int lines = int(m_text.count(QLatin1Char('\n'))) + 1;
    char count[16];
    out.line(std::string_view(count, std::to_chars(count, count + sizeof count, lines).ptr));
    if (m_text.isEmpty()) {
        out.line("NO TEXT");
    } else {
        // Splitting on LF and removing CR makes "a\r\nb" write "a" and "b", which are the two
        // lines counted above.
        for (QStringView textLine : QStringView(m_text).split(QLatin1Char('\n'))) {
            if (textLine.contains(QLatin1Char('\r'))) {
                QString clean = textLine.toString();
                clean.remove(QLatin1Char('\r'));
                out.text(clean);
            } else {
                out.text(textLine);
            }
        }
    }
    out.line("*END ENTITY");
    out.line("*");
    // Keeps this block and its four offsets, so the next call for this tool and version takes the
    // splice path.
    if (writing)
        *writing = {this, version, bytes.sliced(first), startAt, afterStart, endAt, afterEnd};
}
