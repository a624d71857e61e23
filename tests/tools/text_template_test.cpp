/*
 * Checks CFieldTemplate: field names parsed in order from << >> markers, and Substitute filling a
 * result only once every field has a value. It also covers how repeated and empty names take their
 * values, and a text without fields substituting to itself.
 */
#include "tools/text_template.h"

#include <gtest/gtest.h>

namespace {

// Names are gathered for indices 0 through GetLastFieldIndex, so a text without fields (last index
// -1) gives an empty list.
QStringList namesOf(const QString &text)
{
    CFieldTemplate t;
    t.SetTemplate(text);
    QStringList names;
    for (int i = 0; i <= t.GetLastFieldIndex(); ++i)
        names.append(t.GetFieldName(i));
    return names;
}

TEST(FieldTemplate, ParsesFieldNamesInOrderWithDuplicatesAndUnclosedMarkers)
{
    struct Case
    {
        const char *text;
        QStringList names;
    };
    // An unclosed "<<y" adds no field, and "<<>>" adds an empty name. "<<a<<b>>" runs from the
    // first "<<" to the first ">>", giving "a<<b". A repeated name gets an index of its own.
    const Case cases[] = {
        {"plain text", {}},     {"a<<x>>b<<y>>", {"x", "y"}},
        {"a<<x>>b<<y", {"x"}},  {"lone << marker", {}},
        {"<<>>", {""}},         {"<<x>> and <<x>>", {"x", "x"}},
        {"<<a<<b>>", {"a<<b"}}, {"<<x,3>>\r\n<<stage number>>", {"x,3", "stage number"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesOf(QString::fromUtf8(c.text)), c.names) << c.text;
}

TEST(FieldTemplate, SubstitutesOnlyWithOneValuePerName)
{
    CFieldTemplate t;
    t.SetTemplate(QStringLiteral("(<<x>>, <<y>>)"));
    t.SetFieldValue(0, QStringLiteral("1.5"));
    // With one of two values set, Substitute leaves the result empty.
    t.Substitute();
    EXPECT_TRUE(t.GetResult().isEmpty());
    t.SetFieldValue(1, QStringLiteral("-2"));
    t.Substitute();
    EXPECT_EQ(t.GetResult(), QStringLiteral("(1.5, -2)"));

    // A new template empties the values: the old result stays until values come again.
    t.SetTemplate(QStringLiteral("<<z>>"));
    // z has no value, so the previous result stays.
    t.Substitute();
    EXPECT_EQ(t.GetResult(), QStringLiteral("(1.5, -2)"));
}

TEST(FieldTemplate, RepeatedNameTakesItsFirstValueAndEmptyNameIsReplaced)
{
    CFieldTemplate t;
    t.SetTemplate(QStringLiteral("<<x>>|<<x>>|<<>>"));
    // Index 1 is the second x, and its value B is not used, so both x fields show A. The
    // empty-named field takes E.
    t.SetFieldValue(0, QStringLiteral("A"));
    t.SetFieldValue(1, QStringLiteral("B"));
    t.SetFieldValue(2, QStringLiteral("E"));
    t.Substitute();
    EXPECT_EQ(t.GetResult(), QStringLiteral("A|A|E"));
}

TEST(FieldTemplate, SettingALaterValueGrowsTheListWithEmptyValues)
{
    CFieldTemplate t;
    t.SetTemplate(QStringLiteral("<<a>><<b>><<c>><<d>>"));
    // Setting index 3 fills indices 0 to 2 with empty values, which count as given, so the result
    // is "D". Names outside 0 to 3 read empty.
    t.SetFieldValue(3, QStringLiteral("D"));
    t.Substitute();
    EXPECT_EQ(t.GetResult(), QStringLiteral("D"));
    EXPECT_EQ(t.GetFieldName(-1), QString());
    EXPECT_EQ(t.GetFieldName(4), QString());
}

TEST(FieldTemplate, TextWithoutFieldsSubstitutesToItself)
{
    CFieldTemplate t;
    t.SetTemplate(QStringLiteral("Note"));
    EXPECT_EQ(t.GetLastFieldIndex(), -1);
    t.Substitute();
    EXPECT_EQ(t.GetResult(), QStringLiteral("Note"));
}

} // namespace
