/*
 * Checks ResolveDynamicField, which turns a field name into text for a point (x, y) by asking a
 * CDynamicTextSource for document, material and geometry facts. The fake source returns fixed
 * document values, and each test sets its material, excavation stage, nearest vertex and nearest
 * segment to steer the answer. Field names match in any case, a trailing ",d" with a digit d
 * rounds a coordinate to d places, and an unknown or malformed name comes back as written. Numbers
 * keep a point as decimal separator under a comma locale, and fields that need nearby geometry
 * give an empty string when the source finds none.
 */
#include "tools/dynamic_text.h"

#include "comma_decimal_locale.h"

#include <gtest/gtest.h>

namespace {

// Members left at their defaults report nothing: a default material, which the resolver treats
// like no material, an empty stage name, and no nearest vertex or segment.
class FakeSource : public CDynamicTextSource
{
public:
    QString DocumentTitle() const override { return QStringLiteral("tunnel.vxm"); }
    QString DocumentPath() const override { return QStringLiteral("/data/tunnel.vxm"); }
    int StageNumber() const override { return 3; }
    QString ProjectSummaryField(const QString &name) const override
    {
        return name == QLatin1String("author") ? QStringLiteral("Ada") : QString();
    }
    QString DataTip(double, double, int mode) override
    {
        // Mode 117 gives the min tip and any other mode gives the max tip, so the two cases show
        // which mode each field passes.
        return mode == 117 ? QStringLiteral("min tip") : QStringLiteral("max tip");
    }
    QString DataTipValue(double, double) override { return QStringLiteral("12.5 MPa"); }
    CDynamicTextMaterial MaterialAt(double, double) override { return material; }
    QString MaterialPropertiesText(double, double, int section) override
    {
        return QStringLiteral("section %1").arg(section);
    }
    QString ExcavationStageName(double, double) override { return excavation; }
    std::optional<std::pair<double, double>> NearestVertex(double, double) override
    {
        return vertex;
    }
    std::optional<Segment> NearestSegment(double, double) override { return segment; }

    CDynamicTextMaterial material;
    QString excavation;
    std::optional<std::pair<double, double>> vertex;
    std::optional<Segment> segment;
};

QString resolve(FakeSource &source, const char *field, double x = 1.23456, double y = -7.5)
{
    return ResolveDynamicField(source, x, y, QString::fromUtf8(field));
}

TEST(DynamicText, DocumentAndCoordinateFieldsIgnoringCase)
{
    FakeSource source;
    struct Case
    {
        const char *field;
        const char *value;
    };
    // resolve uses x = 1.23456 and y = -7.5 unless told otherwise. A non-digit or nothing after
    // the comma, an unknown name, an empty name, or a name the fake cannot answer, such as
    // "Geometry", comes back unchanged.
    const Case cases[] = {
        {"document name", "tunnel.vxm"},
        {"Document Location", "/data/tunnel.vxm"},
        {"STAGE NUMBER", "3"},
        {"author", "Ada"},
        {"data tips min", "min tip"},
        {"data tips max", "max tip"},
        {"data tips query", "12.5 MPa"},
        {"x", "1.23456"},
        {"Y", "-7.5"},
        {"x,2", "1.23"},
        {"X,2", "1.23"},
        {"y,3", "-7.500"},
        {"x,0", "1"},
        // Only the last character counts, and it must be a digit.
        {"x,10", "1"},
        {"x,%n", "x,%n"},
        {"y,s", "y,s"},
        {"x,", "x,"},
        {"no such field", "no such field"},
        {"", ""},
        {"Geometry", "Geometry"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolve(source, c.field), QString::fromUtf8(c.value)) << c.field;
}

TEST(DynamicText, NumbersKeepTheirPointUnderACommaLocale)
{
    FakeSource source;
    // The comma locale stays in force for the rest of the test, and the output still uses a point.
    CommaDecimalLocale comma;
    EXPECT_EQ(resolve(source, "x,2"), QStringLiteral("1.23"));
    EXPECT_EQ(resolve(source, "x"), QStringLiteral("1.23456"));
}

TEST(DynamicText, MaterialFieldsFollowWhereThePointLies)
{
    FakeSource source;
    // With the default material, material fields stay unresolved and return their own names. At an
    // excavated point every material field reads "Excavated".
    EXPECT_EQ(resolve(source, "material name"), QStringLiteral("material name"));
    EXPECT_EQ(resolve(source, "Modulus"), QStringLiteral("Modulus"));
    source.material.where = CDynamicTextMaterial::Where::Excavated;
    EXPECT_EQ(resolve(source, "material name"), QStringLiteral("Excavated"));
    EXPECT_EQ(resolve(source, "cohesion peak"), QStringLiteral("Excavated"));
    source.material
        = {CDynamicTextMaterial::Where::Found, QStringLiteral("Shale"), 20000, 0.5, 0.2, 35, 30};
    EXPECT_EQ(resolve(source, "material name"), QStringLiteral("Shale"));
    EXPECT_EQ(resolve(source, "modulus"), QStringLiteral("20000"));
    EXPECT_EQ(resolve(source, "cohesion residual"), QStringLiteral("0.2"));
    EXPECT_EQ(resolve(source, "friction angle peak"), QStringLiteral("35"));
    EXPECT_EQ(resolve(source, "friction angle residual"), QStringLiteral("30"));
    // The three property-text fields pass sections 1, 2 and 4 to MaterialPropertiesText.
    EXPECT_EQ(resolve(source, "elastic properties"), QStringLiteral("section 1"));
    EXPECT_EQ(resolve(source, "strength parameters"), QStringLiteral("section 2"));
    EXPECT_EQ(resolve(source, "hydraulic properties"), QStringLiteral("section 4"));
}

TEST(DynamicText, ExcavationStageIsNeverWithoutAStage)
{
    FakeSource source;
    // An empty stage name resolves to "Never".
    EXPECT_EQ(resolve(source, "excavation stage"), QStringLiteral("Never"));
    source.excavation = QStringLiteral("Stage 2");
    EXPECT_EQ(resolve(source, "Excavation Stage"), QStringLiteral("Stage 2"));
}

TEST(DynamicText, NearbyGeometryFieldsAreEmptyWhenNothingIsNear)
{
    FakeSource source;
    for (const char *field : {"vertex x", "vertex y", "segment length", "segment angle from horz",
                              "segment angle from vert"})
        EXPECT_EQ(resolve(source, field), QString()) << field;

    source.vertex = std::make_pair(2.0, 3.25);
    // Vertex coordinates are printed with three decimals.
    EXPECT_EQ(resolve(source, "vertex x"), QStringLiteral("2.000"));
    EXPECT_EQ(resolve(source, "vertex y"), QStringLiteral("3.250"));

    source.segment = CDynamicTextSource::Segment {0, 0, 3, 4};
    // For segment (0,0)-(3,4) the length is 5. Its angles from the horizontal and vertical, 53.13°
    // and 36.87°, round to whole degrees.
    EXPECT_EQ(resolve(source, "segment length"), QStringLiteral("5.000"));
    EXPECT_EQ(resolve(source, "segment angle from horz"), QStringLiteral("53"));
    EXPECT_EQ(resolve(source, "segment angle from vert"), QStringLiteral("37"));

    source.segment = CDynamicTextSource::Segment {1, 0, 1, 5};
    // An upright segment gives 90 from the horizontal and 0 from the vertical.
    EXPECT_EQ(resolve(source, "segment angle from horz"), QStringLiteral("90"));
    EXPECT_EQ(resolve(source, "segment angle from vert"), QStringLiteral("0"));
}

} // namespace
