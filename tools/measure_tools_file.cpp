// A drawing tool's block in the drawing-tools file: labelled value lines grouped by the file
// version that added them, read back by position (labels are comments to the reader).
#include "framework/files/text_file.h"
#include "framework/settings/number_format.h"
#include "tools/measure.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

QByteArray number(int value)
{
    return QByteArray::number(value);
}

QByteArray flag(bool on)
{
    return on ? "1" : "0";
}

QByteArray real(double value)
{
    return FormatInCLocale("%.15g", value).toLatin1();
}

QByteArray point(double x, double y)
{
    return FormatInCLocale("%.15g %.15g", x, y).toLatin1();
}

QByteArray colour(std::uint32_t value)
{
    return FormatInCLocale("%d %d %d", int(value & 0xFF), int((value >> 8) & 0xFF),
                           int((value >> 16) & 0xFF))
        .toLatin1();
}

class BlockWriter
{
public:
    explicit BlockWriter(CTextFile &file)
        : m_file(file)
    {
    }
    void value(const char *label, const QByteArray &text)
    {
        m_file.WriteLine(QByteArrayView(QByteArray("* ") + label));
        m_file.WriteLine(QByteArrayView(text));
    }
    void line(const QByteArray &text) { m_file.WriteLine(QByteArrayView(text)); }
    void text(const QString &text) { m_file.WriteLine(QStringView(text)); }

private:
    CTextFile &m_file;
};

// Reads the value lines of a block: lines that are empty or begin with "*" are skipped.
class BlockReader
{
public:
    explicit BlockReader(CTextFile &file)
        : m_file(file)
    {
    }
    bool ok() const { return m_ok; }
    // Why the block was refused when its text was there but unusable; empty otherwise.
    QString error() const { return m_error; }
    bool next(QString &line)
    {
        while (m_ok) {
            if (!m_file.ReadLine(line)) {
                m_ok = false;
                break;
            }
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('*')))
                return true;
        }
        line.clear();
        return false;
    }
    void integer(int &value)
    {
        QString line;
        if (!next(line))
            return;
        const QByteArray bytes = line.trimmed().toLatin1();
        int parsed = 0;
        const char *begin = bytes.constData();
        if (*begin == '+')
            ++begin;
        const auto result = std::from_chars(begin, bytes.constData() + bytes.size(), parsed);
        if (result.ec == std::errc())
            value = parsed;
    }
    void onOff(bool &value)
    {
        int number = value ? 1 : 0;
        integer(number);
        value = number > 0;
    }
    static bool parseDouble(const QByteArray &bytes, const char *&at, double &value)
    {
        while (at < bytes.constData() + bytes.size() && (*at == ' ' || *at == '\t'))
            ++at;
        const auto result = std::from_chars(at, bytes.constData() + bytes.size(), value,
                                            std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range)
            value = HUGE_VAL;
        else if (result.ec != std::errc())
            return false;
        at = result.ptr;
        return true;
    }
    void real(double &value)
    {
        QString line;
        if (!next(line))
            return;
        const QByteArray bytes = line.toLatin1();
        const char *at = bytes.constData();
        double parsed = 0;
        if (parseDouble(bytes, at, parsed))
            value = parsed;
    }
    // `unsetAllowed`: the point may be the unset marker a tool writes for a point not placed yet
    // (DBL_MAX, which the 15-digit form rounds beyond the largest double).
    void point(double &x, double &y, bool unsetAllowed = false)
    {
        QString line;
        if (!next(line))
            return;
        const QByteArray bytes = line.toLatin1();
        const char *at = bytes.constData();
        double px = 0, py = 0;
        if (parseDouble(bytes, at, px) && parseDouble(bytes, at, py)) {
            x = px;
            y = py;
        } else {
            x = 0;
            y = 0;
        }
        if (unsetAllowed && x == HUGE_VAL && y == HUGE_VAL) {
            x = y = DBL_MAX;
            return;
        }
        // A point at infinity (or beyond what a double holds) has no place in a drawing.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            x = y = 0;
            m_ok = false;
            m_error = QStringLiteral("Line %1: the point \"%2\" is not a pair of finite numbers.")
                          .arg(m_file.GetLineNumber())
                          .arg(line.left(80));
        }
    }
    void colour(std::uint32_t &value)
    {
        QString line;
        if (!next(line))
            return;
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        bool okR = false, okG = false, okB = false;
        if (parts.size() < 3) {
            m_ok = false;
            return;
        }
        const int r = parts[0].toInt(&okR);
        const int g = parts[1].toInt(&okG);
        const int b = parts[2].toInt(&okB);
        if (!okR || !okG || !okB) {
            m_ok = false;
            return;
        }
        value = std::uint32_t(r & 0xFF) | std::uint32_t(g & 0xFF) << 8
            | std::uint32_t(b & 0xFF) << 16;
    }
    void text(QString &value) { next(value); }
    // A line read as it is, without skipping.
    bool raw(QString &line)
    {
        if (m_ok && !m_file.ReadLine(line))
            m_ok = false;
        return m_ok;
    }

private:
    CTextFile &m_file;
    bool m_ok = true;
    QString m_error;
};

} // namespace

void CMeasure::WriteToToolsFile(CTextFile &file, int version)
{
    CMeasureStyle &s = m_style;
    BlockWriter out(file);
    out.line("*START ENTITY");
    const QString word = FileWord(m_toolKind);
    if (!word.isEmpty())
        out.text(word);
    if (version >= 7) {
        out.value("pen_line_style", number(s.penLineStyle));
        out.value("text_outline", flag(s.textOutline));
        out.value("text_color", colour(s.textColor));
    }
    if (version >= 6) {
        out.value("rotation_degrees_ccw", number(s.rotationDegreesCcw));
        out.value("dim_text_flag", number(s.dimTextFlag));
        out.value("is_dimension_units", flag(s.dimensionUnits));
        out.value("is_exterior_line", flag(s.exteriorLine));
    }
    if (version >= 5) {
        out.value("convert_to_inches", number(s.convertToInches));
        out.value("swap_arrows", flag(s.swapArrows));
        out.value("num_decimal_places", number(s.numDecimalPlaces));
        out.value("is_behind_text_line", flag(s.behindTextLine));
    }
    if (version >= 4) {
        out.value("is_extension_line", flag(s.extensionLine));
        out.value("is_dimension_primary_line", flag(s.dimensionPrimaryLine));
        out.value("dimension_style", number(m_dimensionStyle));
        out.value("current_num_vertices", number(GetNumVertices()));
        for (int i = 2; i < GetNumVertices(); ++i)
            out.line(point(GetVertex(i).x, GetVertex(i).y));
    }
    if (version >= 3) {
        out.value("image_behind_geometry", flag(m_imageBehindGeometry));
        if (s.fileName.isEmpty())
            s.fileName = QStringLiteral("NO_FILE_LOADED");
        if (s.pathName.isEmpty())
            s.pathName = QStringLiteral("NO_PATH_LOADED");
        out.line("*file_name");
        out.text(s.fileName);
        out.line("*path_name");
        out.text(s.pathName);
        out.value("fill_color", colour(s.transparentColor));
        out.value("image_scale_style", number(s.imageScaleStyle));
        out.value("move_locked", flag(IsMoveLocked()));
        out.value("transparent", flag(s.transparent));
        out.value("alpha", flag(s.alpha));
        out.value("alpha_percent", number(s.alphaPercent));
    }
    if (version >= 2) {
        out.value("x_axis_spacing", real(s.xAxisSpacing));
        out.value("y_axis_spacing", real(s.yAxisSpacing));
        out.value("is_axis_spacing", flag(s.axisSpacing));
    }
    out.value("arc_begin", real(s.arcBegin));
    out.value("arc_end", real(s.arcEnd));
    out.value("is_arc", flag(s.isArc));
    out.value("is_circle", flag(m_isCircle));
    out.value("arrow_at_head", flag(s.arrowAtHead));
    out.value("arrow_at_tail", flag(s.arrowAtTail));
    out.value("axis_left", flag(s.axisLeft));
    out.value("axis_right", flag(s.axisRight));
    out.value("axis_top", flag(s.axisTop));
    out.value("axis_bottom", flag(s.axisBottom));
    out.value("axis_global_coords", flag(s.axisGlobalCoords));
    out.value("is_hatched_interior", flag(s.hatchedInterior));
    out.value("hatch_style_index", number(s.hatchStyleIndex));
    out.value("is_filled", flag(m_filled));
    out.value("line_weight", number(m_lineWeight));
    out.value("fill_color", colour(s.fillColor));
    out.value("entity_color", colour(GetPenColor()));
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    out.value("start", point(start.x, start.y));
    out.value("end", point(end.x, end.y));
    const bool text = HasText(m_toolKind);
    out.value("font_size", number(text ? s.fontSize : 12));
    out.value("font_weight", number(text ? s.fontWeight : 400));
    out.value("font_italic", flag(text && s.fontItalic));
    out.line("* font_name");
    out.text(text ? s.fontName : QStringLiteral("Arial"));
    out.line("*number of lines in entity_text");
    out.line(number(int(m_text.count(QLatin1Char('\n'))) + 1));
    if (m_text.isEmpty()) {
        out.line("NO TEXT");
    } else {
        for (const QString &textLine : m_text.split(QLatin1Char('\n'))) {
            QString clean = textLine;
            clean.remove(QLatin1Char('\r'));
            out.text(clean);
        }
    }
    out.line("*END ENTITY");
    out.line("*");
}

bool CMeasure::ReadFromToolsFile(CTextFile &file, int version, QString *why)
{
    // The values an older file hands on for the groups it does not have.
    int penLineStyle = 0;
    bool textOutline = false;
    std::uint32_t textColour = 0;
    CToolTextOptions text;
    CToolDimensionFormat format;
    CToolDimensionGeometry geometry;
    int vertexCount = 0;
    CToolImageValues image;
    double xSpacing = 1.0;
    double ySpacing = 1.0;
    bool spacing = false;
    CToolCommonValues common;
    common.entityColor = GetPenColor();

    BlockReader in(file);
    if (version >= 7) {
        in.integer(penLineStyle);
        in.onOff(textOutline);
        in.colour(textColour);
    }
    if (version >= 6) {
        in.integer(text.rotationDegreesCcw);
        in.integer(text.dimTextFlag);
        in.onOff(text.dimensionUnits);
        in.onOff(text.exteriorLine);
    }
    if (version >= 5) {
        in.integer(format.convertToInches);
        in.onOff(format.swapArrows);
        in.integer(format.numDecimalPlaces);
        in.onOff(format.behindTextLine);
    }
    if (version >= 4) {
        in.onOff(geometry.extensionLine);
        in.onOff(geometry.primaryLine);
        in.integer(geometry.dimensionStyle);
        in.integer(vertexCount);
        for (int i = 2; i < vertexCount && in.ok(); ++i) {
            double x = 0, y = 0;
            // The angle dimension's third point stays unset until it is placed.
            in.point(x, y, i == 2 && m_toolKind == kDimAngle);
            geometry.extraVertices.push_back({x, y});
        }
    }
    if (version >= 3) {
        in.onOff(image.behindGeometry);
        in.text(image.fileName);
        in.text(image.pathName);
        in.colour(image.transparentColor);
        in.integer(image.imageScaleStyle);
        in.onOff(image.moveLocked);
        in.onOff(image.transparent);
        in.onOff(image.alpha);
        in.integer(image.alphaPercent);
    }
    if (version >= 2) {
        in.real(xSpacing);
        in.real(ySpacing);
        in.onOff(spacing);
    }
    in.real(common.arcBegin);
    in.real(common.arcEnd);
    in.onOff(common.isArc);
    in.onOff(common.isCircle);
    in.onOff(common.arrowAtHead);
    in.onOff(common.arrowAtTail);
    in.onOff(common.axisLeft);
    in.onOff(common.axisRight);
    in.onOff(common.axisTop);
    in.onOff(common.axisBottom);
    in.onOff(common.axisGlobalCoords);
    in.onOff(common.hatchedInterior);
    in.integer(common.hatchStyleIndex);
    in.onOff(common.filled);
    in.integer(common.lineWeight);
    in.colour(common.fillColor);
    in.colour(common.entityColor);
    in.point(common.start.x, common.start.y);
    in.point(common.end.x, common.end.y);
    in.integer(common.fontSize);
    in.integer(common.fontWeight);
    in.onOff(common.fontItalic);
    in.text(common.fontName);
    int lines = 0;
    in.integer(lines);
    QStringList textLines;
    for (int i = 0; i < lines && in.ok(); ++i) {
        QString line;
        if (in.raw(line))
            textLines << line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    }
    if (!in.ok()) {
        if (why)
            *why = in.error();
        return false;
    }
    common.text = textLines.join(QStringLiteral("\r\n"));
    if (lines == 1 && common.text == QLatin1String("NO TEXT"))
        common.text.clear();

    SetCommonProperties(common);
    SetAxisSpacing(xSpacing, ySpacing, spacing);
    SetImageProperties(image);
    SetDimensionGeometry(geometry);
    SetDimensionFormat(format);
    SetTextOptions(text);
    SetLineAndTextStyle(penLineStyle, textOutline ? 1 : 0, textColour);
    return true;
}
