// Drawing tools kept in a keyed file by the framework's tools layer: every kind with a file word
// writes its record and reads it back as a tool of its own kind with the same values; records
// the tool cannot stand on are refused.
#include "framework/files/file_section.h"
#include "framework/files/section_file.h"
#include "framework/files/tools_layer.h"
#include "framework/section_test_support.h"
#include "tools/tool_kinds.h"

#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace sectiontest;

namespace {

// Stands in for the container the tools layer works through once Exchange hands it over. GetTools
// gives the tools in their stored order. AddTool keeps each tool it is handed in arrival order,
// which the index-by-index comparison in the round-trip test depends on.
class Tools : public QBX_ToolContainer
{
public:
    // The pointers are not owning and stay valid only while tools holds the objects.
    std::vector<QBX_SectionEntity *> GetTools() override
    {
        std::vector<QBX_SectionEntity *> list;
        for (auto &tool : tools)
            list.push_back(tool.get());
        return list;
    }
    void AddTool(std::unique_ptr<QBX_SectionEntity> tool) override
    {
        // The tool arrives as a section entity, so it is released and cast to CMeasure to let the
        // test read its measure values back.
        tools.push_back(std::unique_ptr<CMeasure>(dynamic_cast<CMeasure *>(tool.release())));
    }
    // Owns every tool: the written ones built by StyledTool, or the ones handed over by a read.
    std::vector<std::unique_ptr<CMeasure>> tools;
};

// The header exchange reports success and does nothing else, so the file carries only the section
// the tools layer registers.
class KeyedFile : public QBX_SectionFile
{
public:
    // Both arguments are ignored, whichever direction the exchange runs in.
    bool ExchangeHeader(bool, QBX_FileSection &) override { return true; }
};

class ToolSectionTest : public TempEnvironment
{
protected:
    // The maker is installed once per fixture, before any Exchange call, so every read in these
    // tests goes through it.
    ToolSectionTest() { InstallSectionToolMaker(layer); }

    // Performs one full write or read of tools.txt in the temporary folder. Both directions use
    // the same path, so a read always sees the last write.
    bool Exchange(Tools &tools, bool reading)
    {
        layer.SetEntityManager(&tools);
        // A fresh file object per call, reset to the direction before the layer registers its
        // section with it.
        KeyedFile file;
        file.ResetSections(reading);
        layer.RegisterSection(file, reading);
        const bool ok = reading ? file.ReadSections(path("tools.txt"))
                                : file.WriteSections(path("tools.txt"));
        // Kept even on success, so a failed assertion can print whatever the file reported.
        error = file.GetErrorText();
        return ok;
    }

    QBX_ToolsLayer layer;
    QString error;
};

// A tool of the kind with values away from its constructor's.
std::unique_ptr<CMeasure> StyledTool(int kind)
{
    // Every value set below differs from what the constructor gives, so a field that is not
    // written or not read back shows up as a mismatch.
    std::unique_ptr<CMeasure> tool = CMeasure::Create(kind);
    tool->SetStartPoint(1.25, -2.5);
    tool->SetEndPoint(7.0, 3.125);
    // Only angle dimensions and polylines get a third point here; the other kinds keep the vertex
    // count they are built with.
    if (kind == CMeasure::kDimAngle || kind == CMeasure::kPolyLine)
        tool->SetThirdPoint(4.5, 9.75);
    CMeasureStyle &s = tool->GetStyle();
    s.penLineStyle = 2;
    s.textOutline = false;
    s.textColor = 0x123456;
    s.rotationDegreesCcw = 30;
    s.numDecimalPlaces = 3;
    s.swapArrows = true;
    s.arcBegin = 15.5;
    s.arcEnd = 200.25;
    s.axisTop = true;
    s.xAxisSpacing = 2.5;
    s.alphaPercent = 45;
    s.transparentColor = 0x00FF00;
    s.fillColor = 0x0000FF;
    tool->SetHatchStyleIndex(4);
    tool->SetLineWeight(3);
    tool->SetPenColor(0x336699);
    tool->SetDimTextFlag(CMeasure::kDimTextRight);
    // Text and font are set only for kinds that HasText. The text holds a CR LF and double quotes,
    // so splitting into lines and quoting in the record are both exercised.
    if (CMeasure::HasText(kind)) {
        s.fontSize = 16;
        s.fontName = QStringLiteral("Courier");
        tool->SetText(QStringLiteral("first line\r\nsecond: \"quoted\""));
    }
    return tool;
}

TEST_F(ToolSectionTest, EveryKindWithAFileWordReadsBackWithItsValues)
{
    // Every kind with a file word is listed; kPageBreak is left out and tested on its own below.
    const int kinds[] = {CMeasure::kMeasure,     CMeasure::kArrow,        CMeasure::kTextBox,
                         CMeasure::kRectangle,   CMeasure::kCircle,       CMeasure::kLine,
                         CMeasure::kAxes,        CMeasure::kDimLength,    CMeasure::kDimAngle,
                         CMeasure::kPolyLine,    CMeasure::kPolyGon,      CMeasure::kPencil,
                         CMeasure::kWaterSymbol, CMeasure::kContourLabels};
    Tools written;
    for (int kind : kinds)
        written.tools.push_back(StyledTool(kind));
    // Written first, then read into an empty container, so every tool in read.tools came from the
    // file.
    ASSERT_TRUE(Exchange(written, false)) << error.toStdString();
    Tools read;
    ASSERT_TRUE(Exchange(read, true)) << error.toStdString();
    ASSERT_EQ(read.tools.size(), written.tools.size());
    for (std::size_t i = 0; i < read.tools.size(); ++i) {
        const CMeasure &a = *written.tools[i];
        const CMeasure &b = *read.tools[i];
        SCOPED_TRACE(a.GetToolKind());
        EXPECT_EQ(b.GetToolKind(), a.GetToolKind());
        EXPECT_TRUE(b.GetStyle() == a.GetStyle());
        EXPECT_EQ(b.GetText(), a.GetText());
        EXPECT_EQ(b.GetPenColor(), a.GetPenColor());
        // Checked against the literal 3 set in StyledTool rather than against the written tool.
        EXPECT_EQ(b.GetLineWeight(), 3);
        ASSERT_EQ(b.GetNumVertices(), a.GetNumVertices());
        for (int v = 0; v < a.GetNumVertices(); ++v) {
            EXPECT_EQ(b.GetVertex(v).x, a.GetVertex(v).x);
            EXPECT_EQ(b.GetVertex(v).y, a.GetVertex(v).y);
        }
    }
    // A second write of what was read gives the same file.
    const QByteArray first = ReadBytes(path("tools.txt"));
    // Writing the read tools over tools.txt and comparing the bytes shows that the read kept
    // everything the writer emits.
    ASSERT_TRUE(Exchange(read, false));
    EXPECT_EQ(ReadBytes(path("tools.txt")), first);
}

TEST_F(ToolSectionTest, PageBreakHasNoRecord)
{
    // A page break must refuse to load and leave this empty section without lines.
    QBX_FileSection section(false, "T");
    QString why;
    EXPECT_FALSE(CMeasure::Create(CMeasure::kPageBreak)->LoadFromSection(0, section, &why));
    EXPECT_EQ(section.GetLineCount(), 0);
}

TEST_F(ToolSectionTest, RecordWithoutTwoFinitePointsIsRefusedAndTheToolKept)
{
    // Each case builds a Line record with pen_line_style 3 whose vertex array fails: it has only
    // one point, or its second point has nan as a coordinate.
    const struct
    {
        const char *name;
        QByteArray points;
    } cases[] = {
        {"one point", "      num points: 1\r\n      0: 1 2\r\n"},
        {"not a number", "      num points: 2\r\n      0: 1 2\r\n      1: nan 4\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBX_FileSection section
            = ReadSection(path("record.txt"),
                          "  item_type: \"Line\"\r\n  pen_line_style: 3\r\n"
                          "  vertices start:\r\n    dpoint array start:\r\n"
                              + c.points + "    dpoint array end:\r\n  vertices end:\r\n");
        // The start point 5,6 is set beforehand so the test can check that a refused record leaves
        // the tool as it was.
        std::unique_ptr<CMeasure> tool = CMeasure::Create(CMeasure::kLine);
        tool->SetStartPoint(5, 6);
        QString why;
        EXPECT_FALSE(tool->LoadFromSection(1, section, &why));
        // A refusal must come with a reason in why.
        EXPECT_FALSE(why.isEmpty());
        // Stays 0 even though the record gives 3, so no value of a refused record is applied.
        EXPECT_EQ(tool->GetPenLineStyle(), 0);
        EXPECT_EQ(tool->GetStartPoint().x, 5);
    }
}

} // namespace
