// The drawing-tools file: what is written, what comes back, and the files that are refused.
#include "framework/app/message_box.h"
#include "geometry/manager/entity_manager.h"
#include "tools/dimension_tools.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/text_box_tool.h"
#include "tools/tool_kinds.h"
#include "tools/tools_file.h"

#include "tools_file_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ToolsFileTest : public ToolsFileFixture
{
protected:
    void SetUp() override
    {
        ToolsFileFixture::SetUp();
        // Every test in this file runs with metricUnits set to false, on top of the fixture's
        // setup.
        file.metricUnits = false;
    }
};

// Compared whole. Besides an unsupported version, it is also the message for a zero entity count,
// an unknown kind word and a block cut short.
const QString kVersionMessage = "Error reading tools file\nUnable to read file version or file "
                                "version not supported\nPlease check the Quillmoore website to "
                                "make sure\nyou have the latest version of this program";
// The message for a file that ends before its entity count can be read: both an empty file and one
// holding only "7".
const QString kEndMessage = "Error reading Tools File\nUnexpected end of file\nUnable to read file";

} // namespace

TEST_F(ToolsFileTest, ToolsComeBackAsTheyWereWritten)
{
    CEntityManager written;
    // The text begins with '*', the file's comment mark. This shows that text lines are counted
    // and read back rather than skipped as comments.
    auto arrow = std::make_unique<CMeasure_TextBox>();
    arrow->SetStartPoint(1.5, -2);
    arrow->SetEndPoint(3, 4.25);
    arrow->SetText("*first line\r\nsecond");
    arrow->GetStyle().fontName = "Courier";
    // Written as "255 0 0", with the low byte first: 0x0000FF has red 255, green 0 and blue 0.
    arrow->GetStyle().textColor = 0x0000FF;
    arrow->SetLineWeight(3);
    written.AddEntity(std::move(arrow), false);
    auto dimension = std::make_unique<CMeasure_DimLength>();
    dimension->SetDimensionStyle(12102);
    dimension->SetVertexXY(2, 7, 8);
    dimension->SetPenColor(0x123456);
    written.AddEntity(std::move(dimension), false);
    auto pending = std::make_unique<CMaterialQuery>();
    pending->SetLevel(6090);
    // A query at level 6090 is not written: the header below counts 2 entities out of the three
    // added.
    written.AddEntity(std::move(pending), false);

    ASSERT_TRUE(file.WriteFile(&written, path("a.vxt")));
    const QByteArray bytes = contents("a.vxt");
    // The header is exact: banner, comment note, version 7, entity count, then the first block
    // with each value under its own "* name" line, all with CR LF endings.
    EXPECT_TRUE(bytes.startsWith("*****************TOOLS FILE*****************\r\n"
                                 "* All lines beginning with an * are treated as comments\r\n"
                                 "* File Version\r\n7\r\n* Number of Entities\r\n2\r\n*\r\n"
                                 "*START ENTITY\r\nText Box\r\n* pen_line_style\r\n0\r\n"
                                 "* text_outline\r\n1\r\n* text_color\r\n255 0 0\r\n"));
    EXPECT_TRUE(bytes.contains("* start\r\n1.5 -2\r\n* end\r\n3 4.25\r\n"));
    EXPECT_TRUE(bytes.contains("*number of lines in entity_text\r\n2\r\n*first line\r\nsecond\r\n"
                               "*END ENTITY\r\n*\r\n"));
    // The dimension has no text and so ends with NO TEXT. The file closes with "*END FILE" and no
    // line break after it.
    EXPECT_TRUE(bytes.endsWith("NO TEXT\r\n*END ENTITY\r\n*\r\n*END FILE"));

    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("a.vxt")));
    EXPECT_TRUE(messages.isEmpty());
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->GetToolKind(), 12052);
    EXPECT_EQ(back[0]->GetText(), "*first line\r\nsecond");
    EXPECT_EQ(back[0]->GetStyle().fontName, "Courier");
    EXPECT_EQ(back[0]->GetStyle().textColor, 0x0000FFu);
    EXPECT_EQ(back[0]->GetLineWeight(), 3);
    EXPECT_EQ(back[0]->GetStartPoint().x, 1.5);
    // No settings key appears in the file; tools read take the settingsKey set on the CToolsFile
    // in the fixture.
    EXPECT_EQ(back[0]->GetSettingsKey(), "Software\\Test\\EditTools\\");
    EXPECT_EQ(back[1]->GetToolKind(), 12060);
    EXPECT_EQ(back[1]->GetDimensionStyle(), 12102);
    EXPECT_EQ(back[1]->GetVertex(2).x, 7);
    EXPECT_EQ(back[1]->GetPenColor(), 0x123456u);
    EXPECT_TRUE(back[1]->GetText().isEmpty());

    // Writing what was read gives the same file.
    ASSERT_TRUE(file.WriteFile(&read, path("b.vxt")));
    // A second write of the read tools gives the same bytes as the first.
    EXPECT_EQ(contents("b.vxt"), bytes);
}

// A finished query is written as a contour label whose start and end are both its first vertex.
// Its second vertex, 9,4, is dropped. The pending query is not written, so the count is 1.
TEST_F(ToolsFileTest, FinishedQueryIsWrittenAsAContourLabelAtItsFirstPoint)
{
    CEntityManager written;
    auto query = std::make_unique<CMaterialQuery>();
    query->SetVertexXY(0, 2.5, -3);
    query->AppendVertex(CPolyVertex::At(9, 4));
    query->SetLevel(CMaterialQuery::kFinishedLevel);
    written.AddEntity(std::move(query), false);
    auto pending = std::make_unique<CMaterialQuery>();
    pending->SetVertexXY(0, 7, 7);
    pending->SetLevel(CMaterialQuery::kPendingLevel);
    written.AddEntity(std::move(pending), false);

    ASSERT_TRUE(file.WriteFile(&written, path("query.vxt")));
    EXPECT_TRUE(contents("query.vxt").contains("* Number of Entities\r\n1\r\n"));
    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("query.vxt")));
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->GetToolKind(), CMeasure::kContourLabels);
    EXPECT_EQ(back[0]->GetStartPoint(), CGeoPoint(2.5, -3));
    EXPECT_EQ(back[0]->GetEndPoint(), CGeoPoint(2.5, -3));
}

// Queries finished together share one label tool: each stands in the file at its own point.
TEST_F(ToolsFileTest, QueriesSharingALabelToolAreEachWrittenAtTheirOwnPoint)
{
    // One label tool serves all three queries. Each query must still be written at its own vertex
    // 0 rather than at one point held by the shared tool.
    std::shared_ptr<CMeasure> shared = CMeasure::Create(CMeasure::kContourLabels);
    ASSERT_NE(shared, nullptr);
    CEntityManager written;
    const CGeoPoint points[] = {{1, 2}, {-3.5, 4}, {6, -7.25}};
    for (const CGeoPoint &p : points) {
        auto query = std::make_unique<CMaterialQuery>();
        query->SetVertexXY(0, p.x, p.y);
        query->SetLevel(CMaterialQuery::kFinishedLevel);
        query->SetLabelTool(shared);
        written.AddEntity(std::move(query), false);
    }
    ASSERT_TRUE(file.WriteFile(&written, path("shared.vxt")));
    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("shared.vxt")));
    const std::vector<CMeasure *> back = tools(read);
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i]->GetStartPoint(), points[i]) << i;
}

TEST_F(ToolsFileTest, NoToolsWriteAnEmptyFileThatReadsAsCutShort)
{
    CEntityManager manager;
    // With no tools the file holds zero bytes, not even the header, so reading it back fails with
    // the end-of-file message.
    ASSERT_TRUE(file.WriteFile(&manager, path("empty.vxt")));
    EXPECT_EQ(contents("empty.vxt"), QByteArray());
    EXPECT_FALSE(file.ReadFile(nullptr, &manager, path("empty.vxt")));
    EXPECT_EQ(messages, QStringList({kEndMessage}));
}

TEST_F(ToolsFileTest, RefusedFilesKeepTheToolsReadBefore)
{
    // The cases are: version 8; a zero entity count; a file ending after the version; and an
    // unknown kind word, "Square". Every case returns false with one message and leaves the
    // manager empty.
    const std::pair<QByteArray, QString> cases[] = {
        {"* File Version\n8\n", kVersionMessage},
        {"7\n* Number of Entities\n0\n", kVersionMessage},
        {"7\n", kEndMessage},
        {"7\n1\nSquare\n", kVersionMessage},
    };
    for (const auto &[text, message] : cases) {
        messages.clear();
        CEntityManager manager;
        // writeText overwrites bad.vxt on each round.
        EXPECT_FALSE(file.ReadFile(nullptr, &manager, writeText("bad.vxt", text)));
        EXPECT_EQ(messages, QStringList({message})) << text.toStdString();
        EXPECT_EQ(manager.GetEntityCount(), 0);
    }

    // A second block cut short: the first tool stays.
    CEntityManager source;
    source.AddEntity(std::make_unique<CMeasure_Line>(), false);
    source.AddEntity(std::make_unique<CMeasure_Arrow>(), false);
    ASSERT_TRUE(file.WriteFile(&source, path("full.vxt")));
    const QByteArray full = contents("full.vxt");
    const qsizetype second = full.lastIndexOf("*START ENTITY");
    messages.clear();
    CEntityManager manager;
    // The file is cut 60 bytes past the second block's start marker. The first tool, already read,
    // stays in the manager, and the message is the version one, not the end one.
    EXPECT_FALSE(file.ReadFile(nullptr, &manager, writeText("cut.vxt", full.left(second + 60))));
    EXPECT_EQ(messages, QStringList({kVersionMessage}));
    EXPECT_EQ(manager.GetEntityCount(), 1);
    // A file that does not open is passed over quietly.
    messages.clear();
    // A missing file returns false with no message.
    EXPECT_FALSE(file.ReadFile(nullptr, &manager, path("none.vxt")));
    EXPECT_TRUE(messages.isEmpty());
}

// Points that are no finite numbers would reach the view's arithmetic: the file is refused at
// the first, naming it and its line; the tools before it stay.
TEST_F(ToolsFileTest, PointsThatAreNotFiniteAreRefusedNamingTheLine)
{
    CEntityManager source;
    auto polyline = std::make_unique<CMeasure_PolyLine>();
    polyline->SetStartPoint(0, 0);
    polyline->SetEndPoint(1, 1);
    polyline->AppendPoint(2, 3);
    source.AddEntity(std::make_unique<CMeasure_Line>(), false);
    source.AddEntity(std::move(polyline), false);
    ASSERT_TRUE(file.WriteFile(&source, path("good.vxt")));
    const QByteArray good = contents("good.vxt");
    // Each replaces the polyline's appended point, written as "2 3", with infinity, nan, an
    // overflowing exponent or two negative infinities.
    for (const char *point : {"inf 3", "2 nan", "1e999 3", "-inf -inf"}) {
        SCOPED_TRACE(point);
        QByteArray text = good;
        text.replace("\r\n2 3\r\n", QByteArray("\r\n") + point + "\r\n");
        const QString bad = writeText("bad.vxt", text);
        const int line = int(text.left(text.indexOf(point)).count('\n')) + 1;
        messages.clear();
        CEntityManager manager;
        EXPECT_FALSE(file.ReadFile(nullptr, &manager, bad));
        EXPECT_EQ(messages,
                  QStringList({QStringLiteral("Error reading tools file %1\nLine %2: the point "
                                              "\"%3\" is not a pair of finite numbers.")
                                   .arg(bad)
                                   .arg(line)
                                   .arg(QLatin1String(point))}));
        // The Line before the polyline is kept.
        EXPECT_EQ(manager.GetEntityCount(), 1);
    }
}

TEST_F(ToolsFileTest, FirstVersionFilesTakeTheStartValuesOfLaterGroups)
{
    // A version 1 block of bare values with LF endings and no comment lines. The value groups
    // added after that version are absent and take their start values.
    const QByteArray block = "1\n1\nLine\n"
                             "0\n360\n0\n0\n1\n0\n" // arc begin, end, is_arc, is_circle, arrows
                             "1\n0\n0\n1\n1\n0\n" // axes and hatching
                             "2\n0\n4\n0 0 255\n255 0 0\n" // hatch, filled, weight, colours
                             "0 0\n5 5\n12\n400\n0\nArial\n1\nNO TEXT\n*END ENTITY\n";
    CEntityManager manager;
    ASSERT_TRUE(file.ReadFile(nullptr, &manager, writeText("v1.vxt", block)));
    const std::vector<CMeasure *> back = tools(manager);
    ASSERT_EQ(back.size(), 1u);
    // imageScaleStyle, textOutline and arrowAtHead have no line in this block, so their values
    // come from the start values.
    EXPECT_EQ(back[0]->GetStyle().imageScaleStyle, 12202);
    EXPECT_FALSE(back[0]->GetStyle().textOutline);
    EXPECT_TRUE(back[0]->GetStyle().arrowAtHead);
    EXPECT_EQ(back[0]->GetLineWeight(), 4);
    // The two colour lines map in block order: "0 0 255" to fill 0xFF0000 and "255 0 0" to pen
    // 0x0000FF, with the first number as the low byte.
    EXPECT_EQ(back[0]->GetStyle().fillColor, 0xFF0000u);
    EXPECT_EQ(back[0]->GetPenColor(), 0x0000FFu);
    EXPECT_EQ(back[0]->GetEndPoint().x, 5);
    EXPECT_TRUE(back[0]->GetText().isEmpty());
}
