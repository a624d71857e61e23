/*
 * Turns a dynamic text field name into its text at a world point, asking a CDynamicTextSource for
 * every value that depends on the document or model. ResolveDynamicField hands the name to
 * ResolveModelField, which answers vertex, excavation-stage, material and project-summary names
 * and passes the rest to ResolveCommonField. That one answers document, stage, data-tip,
 * coordinate and segment names and gives the name back when nothing matches. Names match without
 * regard to case, and the first match in that order wins.
 */
#include "tools/dynamic_text.h"

#include "framework/settings/number_format.h"

#include <cfloat>
#include <cmath>

namespace {

// Degrees in one radian (180 divided by pi); turns atan's result into degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kDataTipMinimum = 117;
constexpr int kDataTipMaximum = 118;

// Case-insensitive equality of a field name with a fixed Latin-1 name; every name lookup below
// goes through it.
bool is(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString formatG(double value)
{
    return FormatDouble(QStringLiteral("%g"), value);
}

// Only reached for names isMaterialField accepts. A point outside the mesh or of unknown state
// gives the field name back, and an excavated element gives "Excavated" for any material field.
// The last return serves the one accepted name not tested above, "hydraulic properties", with
// section bit 4.
QString materialField(CDynamicTextSource &source, double x, double y, const QString &field)
{
    const CDynamicTextMaterial material = source.MaterialAt(x, y);
    switch (material.where) {
    case CDynamicTextMaterial::Where::OutsideMesh:
    case CDynamicTextMaterial::Where::Unknown:
        return field;
    case CDynamicTextMaterial::Where::Excavated:
        return QStringLiteral("Excavated");
    case CDynamicTextMaterial::Where::Found:
        break;
    }
    if (is(field, "material name"))
        return material.name;
    if (is(field, "modulus"))
        return formatG(material.modulus);
    if (is(field, "cohesion peak"))
        return formatG(material.cohesionPeak);
    if (is(field, "cohesion residual"))
        return formatG(material.cohesionResidual);
    if (is(field, "friction angle peak"))
        return formatG(material.frictionPeak);
    if (is(field, "friction angle residual"))
        return formatG(material.frictionResidual);
    if (is(field, "elastic properties"))
        return source.MaterialPropertiesText(x, y, 1);
    if (is(field, "strength parameters"))
        return source.MaterialPropertiesText(x, y, 2);
    return source.MaterialPropertiesText(x, y, 4);
}

// The names materialField answers. A name added there must also be added here, or it never reaches
// materialField.
bool isMaterialField(const QString &field)
{
    for (const char *name : {"material name", "modulus", "cohesion peak", "cohesion residual",
                             "friction angle peak", "friction angle residual", "elastic properties",
                             "strength parameters", "hydraulic properties"})
        if (is(field, name))
            return true;
    return false;
}

} // namespace

// A vertical segment (|dx| below FLT_MIN) gives 90 without dividing. The absolute value keeps the
// result within 0 to 90 whatever the direction, so dx 1, dy -1 gives 45.
double SegmentAngleFromHorizontal(double dx, double dy)
{
    if (std::fabs(dx) < FLT_MIN)
        return 90.0;
    return std::fabs(std::atan(dy / dx) * kDegreesPerRadian);
}

QString ResolveDynamicField(CDynamicTextSource &source, double x, double y, const QString &field)
{
    return ResolveModelField(source, x, y, field);
}

QString ResolveModelField(CDynamicTextSource &source, double x, double y, const QString &field)
{
    // With no boundary vertex near the point, the text is empty rather than the name.
    if (is(field, "vertex x") || is(field, "vertex y")) {
        const auto vertex = source.NearestVertex(x, y);
        if (!vertex)
            return {};
        return FormatFixed(3, is(field, "vertex x") ? vertex->first : vertex->second);
    }
    if (is(field, "excavation stage")) {
        const QString name = source.ExcavationStageName(x, y);
        return name.isEmpty() ? QStringLiteral("Never") : name;
    }
    if (isMaterialField(field))
        return materialField(source, x, y, field);
    // The source gets the name in the lower-case form it expects, not as typed.
    for (const char *name : {"project title", "analysis", "comments", "author", "company"})
        if (is(field, name))
            return source.ProjectSummaryField(QLatin1String(name));
    return ResolveCommonField(source, x, y, field);
}

QString ResolveCommonField(CDynamicTextSource &source, double x, double y, const QString &field)
{
    if (is(field, "document name"))
        return source.DocumentTitle();
    if (is(field, "document location"))
        return source.DocumentPath();
    if (is(field, "stage number"))
        return QString::number(source.StageNumber());
    if (is(field, "data tips min"))
        return source.DataTip(x, y, kDataTipMinimum);
    if (is(field, "data tips max"))
        return source.DataTip(x, y, kDataTipMaximum);
    if (is(field, "data tips query"))
        return source.DataTipValue(x, y);
    if (is(field, "x"))
        return formatG(x);
    if (is(field, "y"))
        return formatG(y);
    // "x,3": the coordinate with as many decimals as the name's last character says; the number
    // is formatted by the program, never with a format made of the name.
    const bool xComma = field.startsWith(QLatin1String("x,"), Qt::CaseInsensitive);
    // Only the last character counts, so "x,3" with x 1.23456 gives 1.235, while "x,12" gives two
    // decimals.
    if (xComma || field.startsWith(QLatin1String("y,"), Qt::CaseInsensitive)) {
        const QChar last = field.back();
        if (field.size() < 3 || last < QLatin1Char('0') || last > QLatin1Char('9'))
            return field;
        return FormatFixed(last.unicode() - '0', xComma ? x : y);
    }
    const bool length = is(field, "segment length");
    const bool fromHorz = is(field, "segment angle from horz");
    const bool fromVert = is(field, "segment angle from vert");
    // All three names use the nearest segment, and none within reach gives empty text. For ends
    // (0,0) and (3,4) the length is 5.000, the angle from horizontal 53.13 prints as "53" and from
    // vertical 36.87 as "37".
    if (length || fromHorz || fromVert) {
        const auto segment = source.NearestSegment(x, y);
        if (!segment)
            return {};
        const double dx = segment->x1 - segment->x0;
        const double dy = segment->y1 - segment->y0;
        if (length)
            return FormatFixed(3, std::hypot(dx, dy));
        const double horizontal = SegmentAngleFromHorizontal(dx, dy);
        return FormatDouble(QStringLiteral("%.0f"), fromHorz ? horizontal : 90.0 - horizontal);
    }
    return field;
}
