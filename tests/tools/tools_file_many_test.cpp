// A drawing-tools file of many labels (what a file of queries at every node holds): written and
// read back it gives the very same file, its numbers are written as printf's "%.15g" writes them,
// labels alike but for their points are read as such, and a fault after thousands of them names
// its own line.
#include "framework/app/message_box.h"
#include "geometry/manager/entity_manager.h"
#include "tools/dimension_tools.h"
#include "tools/line_tools.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/shape_tools.h"
#include "tools/text_box_tool.h"
#include "tools/tools_file.h"

#include "tools_file_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

namespace {

class ToolsFileManyTest : public ToolsFileFixture
{
protected:
    // A contour label at the point, in the labels' default style.
    static std::unique_ptr<CMeasure> Label(double x, double y)
    {
        std::unique_ptr<CMeasure> label = CMeasure::Create(CMeasure::kContourLabels);
        label->SetStartPoint(x, y);
        label->SetEndPoint(x, y);
        return label;
    }
};

// Labels at every point of a grid with a few different ones among them (another colour, another
// text, other kinds): the file read back writes the same file again, byte for byte, and the labels
// alike share one label style.
TEST_F(ToolsFileManyTest, AFileOfManyLabelsComesBackAsTheSameFile)
{
    constexpr int kLabels = 3000;
    CEntityManager written;
    std::mt19937 random(7);
    // Points of a few digits, which the file's fifteen digits give back exactly.
    std::uniform_int_distribution<int> millimetres(-120000, 120000);
    const auto coordinate = [&] { return millimetres(random) / 1000.0; };
    for (int i = 0; i < kLabels; ++i) {
        std::unique_ptr<CMeasure> label = Label(coordinate(), coordinate());
        if (i % 97 == 5)
            label->SetPenColor(0x123456); // another colour between labels alike
        if (i % 211 == 9)
            label->SetText("12.5"); // a label with a text of its own
        if (i % 389 == 17)
            label->SetText("two\r\nlines");
        if (i % 401 == 3) {
            auto box = std::make_unique<CMeasure_TextBox>();
            box->SetStartPoint(i, -i);
            box->SetEndPoint(i / 10.0, 3);
            box->SetText("note <<x>>");
            written.AddEntity(std::move(box), false);
        }
        // Two text boxes in a row whose texts differ in their letters only, not in their length.
        if (i == 1234) {
            for (const char *text : {"North", "South"}) {
                auto box = std::make_unique<CMeasure_TextBox>();
                box->SetStartPoint(i, 2);
                box->SetEndPoint(i, 3);
                box->SetText(text);
                written.AddEntity(std::move(box), false);
            }
        }
        if (i % 503 == 11) {
            auto dimension = std::make_unique<CMeasure_DimLength>();
            dimension->SetVertexXY(2, i, 1.0 / 3.0);
            written.AddEntity(std::move(dimension), false);
        }
        written.AddEntity(std::move(label), false);
    }
    ASSERT_TRUE(file.WriteFile(&written, path("many.vxt")));
    const QByteArray bytes = contents("many.vxt");

    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("many.vxt")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), std::size_t(written.GetEntityCount()));
    ASSERT_TRUE(file.WriteFile(&read, path("again.vxt")));
    EXPECT_TRUE(contents("again.vxt") == bytes);

    // Each tool is the one written: kind, points, colour and text.
    const std::vector<CMeasure *> original = tools(written);
    int shared = 0;
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(back[i]->GetToolKind(), original[i]->GetToolKind());
        EXPECT_EQ(back[i]->GetStartPoint(), original[i]->GetStartPoint());
        EXPECT_EQ(back[i]->GetEndPoint(), original[i]->GetEndPoint());
        EXPECT_EQ(back[i]->GetPenColor(), original[i]->GetPenColor());
        EXPECT_EQ(back[i]->GetText(), original[i]->GetText());
        shared += i > 0 && back[i]->SharesLabelStyleWith(*back[i - 1]);
    }
    // The labels alike measure and draw with one label style.
    EXPECT_GT(shared, kLabels * 9 / 10);
}

// The numbers of a block are written as the C library's printf writes "%.15g" in the C locale:
// points near zero, beyond a million, with all their digits, negative zero and the largest and
// smallest doubles.
TEST_F(ToolsFileManyTest, NumbersAreWrittenAsPrintfWritesThem)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  0.1,
                                  1e15,
                                  123456789012345678.0,
                                  999999999999999.9,
                                  1e-5,
                                  1e-300,
                                  std::numeric_limits<double>::denorm_min(),
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  4.35,
                                  2.675};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    CEntityManager written;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        written.AddEntity(Label(values[i], values[i + 1]), false);
    // The arc range of a circle is a pair of doubles of its own lines.
    auto circle = std::make_unique<CMeasure_Circle>();
    circle->SetArcRange(1.0 / 7.0, -1e-7);
    written.AddEntity(std::move(circle), false);
    ASSERT_TRUE(file.WriteFile(&written, path("numbers.vxt")));
    const QByteArray bytes = contents("numbers.vxt");

    const auto printed = [](const char *format, double value) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        return QByteArray(text);
    };
    qsizetype at = 0;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        const QByteArray expected = "* start\r\n" + printed("%.15g", values[i]) + ' '
            + printed("%.15g", values[i + 1]) + "\r\n";
        const qsizetype found = bytes.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString();
        at = found + expected.size();
    }
    EXPECT_TRUE(bytes.contains("* arc_begin\r\n" + printed("%.15g", 1.0 / 7.0) + "\r\n* arc_end\r\n"
                               + printed("%.15g", -1e-7) + "\r\n"));
}

// Labels alike but for their points, then one whose point is no finite number: the reading stops
// there, naming that label's line, with the labels before it read.
TEST_F(ToolsFileManyTest, APointThatIsNoNumberAfterManyLabelsAlikeNamesItsLine)
{
    constexpr int kLabels = 2500;
    constexpr int kBad = 2100;
    CEntityManager written;
    for (int i = 0; i < kLabels; ++i)
        written.AddEntity(Label(i, i + 0.5), false);
    ASSERT_TRUE(file.WriteFile(&written, path("good.vxt")));
    QByteArray text = contents("good.vxt");
    const QByteArray point = QByteArray::number(kBad) + " " + QByteArray::number(kBad + 0.5);
    const QByteArray bad = "* start\r\n" + point + "\r\n";
    const qsizetype at = text.indexOf(bad);
    ASSERT_GE(at, 0);
    text.replace(at, bad.size(), "* start\r\n" + point + "e999\r\n");
    const QString name = writeText("bad.vxt", text);
    const int line = int(text.left(at).count('\n')) + 2;

    CEntityManager read;
    EXPECT_FALSE(file.ReadFile(nullptr, &read, name));
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("Error reading tools file %1\nLine %2: the "
                                          "point \"%3\" is not a pair of finite "
                                          "numbers.")
                               .arg(name)
                               .arg(line)
                               .arg(QString::fromLatin1(point + "e999"))}));
    EXPECT_EQ(read.GetEntityCount(), kBad);
}

// A label whose block differs from the one before in a line other than its points (here its
// pen line style, its block's first value line, or its text colour, in a block that is otherwise
// the same length) takes its own value.
TEST_F(ToolsFileManyTest, ALabelDifferentFromTheOneBeforeInOneValueKeepsItsOwn)
{
    CEntityManager written;
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<CMeasure> label = Label(i, -i);
        label->GetStyle().textColor = i == 20 ? 0x000001 : 0x000002;
        label->SetLineWeight(i == 30 ? 2 : 1);
        label->SetPenLineStyle(i == 10 ? 2 : 1);
        written.AddEntity(std::move(label), false);
    }
    ASSERT_TRUE(file.WriteFile(&written, path("alike.vxt")));
    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("alike.vxt")));
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->GetStyle().textColor, i == 20 ? 0x000001u : 0x000002u);
        EXPECT_EQ(back[i]->GetLineWeight(), i == 30 ? 2 : 1);
        EXPECT_EQ(back[i]->GetPenLineStyle(), i == 10 ? 2 : 1);
        EXPECT_EQ(back[i]->GetStartPoint(), CGeoPoint(i, -i));
    }
}

// Queries finished together share one label tool: written in a row, each at its own point, they
// make the very file that labels of their own at the same points make.
TEST_F(ToolsFileManyTest, QueriesSharingALabelToolWriteTheFileOfLabelsOfTheirOwn)
{
    std::shared_ptr<CMeasure> shared = CMeasure::Create(CMeasure::kContourLabels);
    ASSERT_NE(shared, nullptr);
    shared->SetGroup(0);
    CEntityManager queries;
    CEntityManager labels;
    for (int i = 0; i < 2000; ++i) {
        const double x = i * 0.25 - 100;
        const double y = (i % 37) * -1.5;
        // Now and then a query with a label tool of its own, of another colour, between them.
        const bool own = i % 333 == 7;
        auto query = std::make_unique<CMaterialQuery>();
        query->SetVertexXY(0, x, y);
        query->SetLevel(CMaterialQuery::kFinishedLevel);
        std::unique_ptr<CMeasure> label = Label(x, y);
        if (own) {
            std::shared_ptr<CMeasure> tool = CMeasure::Create(CMeasure::kContourLabels);
            tool->SetGroup(0);
            tool->SetPenColor(0x00FF00);
            label->SetPenColor(0x00FF00);
            query->SetLabelTool(tool);
        } else {
            query->SetLabelTool(shared);
        }
        queries.AddEntity(std::move(query), false);
        labels.AddEntity(std::move(label), false);
    }
    ASSERT_TRUE(file.WriteFile(&queries, path("queries.vxt")));
    ASSERT_TRUE(file.WriteFile(&labels, path("labels.vxt")));
    const QByteArray written = contents("queries.vxt");
    EXPECT_EQ(written.count("\nContour Label\r\n"), 2000);
    EXPECT_TRUE(written == contents("labels.vxt"));
    // Each comes back at its own point, in its own colour.
    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("queries.vxt")));
    const std::vector<CMeasure *> back = tools(read);
    const std::vector<CMeasure *> expected = tools(labels);
    ASSERT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->GetStartPoint(), expected[i]->GetStartPoint());
        EXPECT_EQ(back[i]->GetPenColor(), expected[i]->GetPenColor());
    }
}

// Labels alike read from one file share their style values and their label style; a label
// changed afterwards (its fill colour, its font) takes its own, the others keep theirs.
TEST_F(ToolsFileManyTest, LabelsAlikeShareTheirStyleUntilOneChanges)
{
    CEntityManager written;
    for (int i = 0; i < 200; ++i)
        written.AddEntity(Label(i, i), false);
    ASSERT_TRUE(file.WriteFile(&written, path("alike.vxt")));
    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("alike.vxt")));
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), 200u);
    const auto values = [](const CMeasure *tool) { return &std::as_const(*tool).GetStyle(); };
    const auto label = [](const CMeasure *tool) { return &std::as_const(*tool).GetLabelStyle(); };
    for (const CMeasure *tool : back) {
        ASSERT_EQ(values(tool), values(back.front()));
        ASSERT_EQ(label(tool), label(back.front()));
    }

    const std::uint32_t fill = back[0]->GetFillColor();
    back[7]->SetFillColor(0x0000FF);
    back[9]->GetLabelStyle().SetFont(30, CFontDescription());
    EXPECT_EQ(back[7]->GetFillColor(), 0x0000FFu);
    int points = 0;
    CFontDescription font;
    back[9]->GetLabelStyle().GetFontInfo(points, font);
    EXPECT_EQ(points, 30);
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        if (i != 7) {
            EXPECT_EQ(back[i]->GetFillColor(), fill);
        }
        if (i != 9) {
            std::as_const(*back[i]).GetLabelStyle().GetFontInfo(points, font);
            EXPECT_NE(points, 30);
        }
    }
}

} // namespace
