/*
 * Tests `QBX_ToolsLayer`, which writes a container's drawing tools into one file section and reads
 * them back, and its exchange runs in both directions. The layer gets the tools from a
 * `QBX_ToolContainer` (`FakeTools`) and makes new ones through a tool maker given a type index.
 * `FakeTool` stores its type name and a label through the same section exchange for reading and
 * writing. The fixture builds a fresh `ToolsFile` on each read or write and registers the layer's
 * section in it, so the tests can check both the exact bytes written and how bad input is handled.
 */
#include "framework/files/tools_layer.h"

#include "section_test_support.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace sectiontest;

namespace {

// A drawing tool that stores its type name and one text value.
class FakeTool : public QBX_SectionEntity
{
public:
    // The type name is taken from the layer's own table at `typeIndex`, so a round trip can be
    // checked by index.
    explicit FakeTool(int typeIndex)
        : type(QString::fromLatin1(QBX_ToolsLayer::kToolTypeNames[typeIndex]))
        , typeIndex(typeIndex)
    {
    }

    // `reading` chooses the direction, and `item_type` is exchanged as required while `label` is
    // optional. When `failToLoad` is set, the call fails in either direction before anything is
    // exchanged, and it sets the error text only when a pointer is given.
    bool LoadFromSection(int reading, QBX_FileSection &section, QString *errorText) override
    {
        if (failToLoad) {
            if (errorText)
                *errorText = QStringLiteral("tool failed");
            return false;
        }
        section.ExchangeString("item_type", type, true);
        section.ExchangeString("label", label, false);
        // A label of "broken" fails the tool only when reading, so such a tool can still be
        // written.
        return !(reading && label == QStringLiteral("broken"));
    }

    QString type;
    QString label;
    int typeIndex = -1;
    bool failToLoad = false;
};

class FakeTools : public QBX_ToolContainer
{
public:
    std::vector<QBX_SectionEntity *> GetTools() override
    {
        std::vector<QBX_SectionEntity *> list;
        for (auto &tool : tools)
            list.push_back(tool.get());
        return list;
    }
    void AddTool(std::unique_ptr<QBX_SectionEntity> tool) override
    {
        // The cast holds in these tests because the fixture's tool maker only ever makes
        // `FakeTool`.
        tools.push_back(std::unique_ptr<FakeTool>(static_cast<FakeTool *>(tool.release())));
    }
    // Adds a tool directly, bypassing `AddTool`, and returns it so that a test can set further
    // fields such as `failToLoad`.
    FakeTool &Add(int typeIndex, const QString &label)
    {
        tools.push_back(std::make_unique<FakeTool>(typeIndex));
        tools.back()->label = label;
        return *tools.back();
    }

    std::vector<std::unique_ptr<FakeTool>> tools;
};

// The document's file: accepts the header; the tools layer registers its section.
class ToolsFile : public QBX_SectionFile
{
public:
    // Accepts any header in both directions, so the tools section is the only thing that can fail.
    bool ExchangeHeader(bool, QBX_FileSection &) override { return true; }
};

class ToolsLayerTest : public TempEnvironment
{
protected:
    // Connects the layer to the fake container and the maker for its whole lifetime. Without a
    // manager, the layer exchanges nothing (see the test below).
    ToolsLayerTest()
    {
        layer.SetEntityManager(&tools);
        layer.SetToolMaker([](int typeIndex) { return std::make_unique<FakeTool>(typeIndex); });
    }

    bool Write(const QString &file)
    {
        ToolsFile sectionFile;
        // Sections are reset for the direction about to be used and then the layer's section is
        // registered, in that order for both `Write` and `Read`. The file's error text is kept in
        // `error` for the failure messages.
        sectionFile.ResetSections(false);
        layer.RegisterSection(sectionFile, false);
        const bool ok = sectionFile.WriteSections(file);
        error = sectionFile.GetErrorText();
        return ok;
    }
    bool Read(const QString &file)
    {
        ToolsFile sectionFile;
        sectionFile.ResetSections(true);
        layer.RegisterSection(sectionFile, true);
        const bool ok = sectionFile.ReadSections(file);
        error = sectionFile.GetErrorText();
        return ok;
    }
    bool ReadText(const QByteArray &toolsSection)
    {
        const QString file = path("tools.txt");
        // Puts the same header lines that `Write` produces in front of the given section text, so
        // that hand-written sections can be read.
        WriteBytes(file, "$$$:\r\n\r\n" + toolsSection);
        return Read(file);
    }

    FakeTools tools;
    QBX_ToolsLayer layer;
    QString error;
};

TEST_F(ToolsLayerTest, ToolsAreWrittenInNumberedSubSectionsAndReadBack)
{
    tools.Add(1, QStringLiteral("north"));
    // The second label holds CR LF and the end marker's text. The expected bytes show the line
    // breaks written as escape-byte pairs, so the value cannot end the section early.
    tools.Add(10, QStringLiteral("line one\r\nDrawing Tools End\r\nline three"));
    const QString file = path("tools.txt");
    ASSERT_TRUE(Write(file)) << qPrintable(error);
    EXPECT_EQ(ReadBytes(file),
              QByteArray("$$$:\r\n"
                         "\r\n"
                         "Drawing Tools Start:\r\n"
                         "  number of tools: 2\r\n"
                         "  Drawing Tool 1 start:\r\n"
                         "    item_type: \"Arrow\"\r\n"
                         "    label: \"north\"\r\n"
                         "  Drawing Tool 1 end:\r\n"
                         "  Drawing Tool 2 start:\r\n"
                         "    item_type: \"PolyLine\"\r\n"
                         "    label: \"line one\x1br\x1bnDrawing Tools "
                         "End\x1br\x1bnline three\"\r\n"
                         "  Drawing Tool 2 end:\r\n"
                         "Drawing Tools End:\r\n"
                         "\r\n"));

    // The written tools are moved aside to keep the original label for the comparison. The
    // container is then cleared before reading into it.
    FakeTools written = std::move(tools);
    tools.tools.clear();
    ASSERT_TRUE(Read(file)) << qPrintable(error);
    ASSERT_EQ(tools.tools.size(), 2u);
    EXPECT_EQ(tools.tools[0]->typeIndex, 1);
    EXPECT_EQ(tools.tools[0]->label, QStringLiteral("north"));
    EXPECT_EQ(tools.tools[1]->typeIndex, 10);
    EXPECT_EQ(tools.tools[1]->label, written.tools[1]->label);
}

TEST_F(ToolsLayerTest, NoToolsWritesACountOfZeroAndReadsNothing)
{
    const QString file = path("tools.txt");
    ASSERT_TRUE(Write(file));
    EXPECT_EQ(ReadBytes(file),
              QByteArray("$$$:\r\n\r\nDrawing Tools Start:\r\n"
                         "  number of tools: 0\r\nDrawing Tools End:\r\n\r\n"));
    ASSERT_TRUE(Read(file));
    EXPECT_TRUE(tools.tools.empty());
}

TEST_F(ToolsLayerTest, TypeNamesMatchInAnyCaseAndUnknownOrMissingToolsAreSkipped)
{
    // The count says 4, but only tools 1, 2 and 4 are present. Type names match regardless of case
    // ("polyline" gives 10, "WATER LEVEL" gives 13). "Dimension Width" makes no tool here, and the
    // missing number 3 is skipped without failing the read.
    ASSERT_TRUE(ReadText("Drawing Tools Start:\r\n"
                         "  number of tools: 4\r\n"
                         "  Drawing Tool 1 start:\r\n"
                         "    item_type: \"polyline\"\r\n"
                         "  Drawing Tool 1 end:\r\n"
                         "  Drawing Tool 2 start:\r\n"
                         "    item_type: \"Dimension Width\"\r\n"
                         "  Drawing Tool 2 end:\r\n"
                         "  Drawing Tool 4 start:\r\n"
                         "    item_type: \"WATER LEVEL\"\r\n"
                         "  Drawing Tool 4 end:\r\n"
                         "Drawing Tools End:\r\n"))
        << qPrintable(error);
    ASSERT_EQ(tools.tools.size(), 2u);
    EXPECT_EQ(tools.tools[0]->typeIndex, 10);
    EXPECT_EQ(tools.tools[1]->typeIndex, 13);
}

TEST_F(ToolsLayerTest, ToolThatFailsToReadItselfIsDroppedAlone)
{
    // Tool 1 fails to read because of its "broken" label and is dropped. Circle, at index 4, is
    // still read and the whole read succeeds.
    ASSERT_TRUE(ReadText("Drawing Tools Start:\r\n"
                         "  number of tools: 2\r\n"
                         "  Drawing Tool 1 start:\r\n"
                         "    item_type: \"Line\"\r\n"
                         "    label: \"broken\"\r\n"
                         "  Drawing Tool 1 end:\r\n"
                         "  Drawing Tool 2 start:\r\n"
                         "    item_type: \"Circle\"\r\n"
                         "  Drawing Tool 2 end:\r\n"
                         "Drawing Tools End:\r\n"));
    ASSERT_EQ(tools.tools.size(), 1u);
    EXPECT_EQ(tools.tools[0]->typeIndex, 4);
}

TEST_F(ToolsLayerTest, BadSectionsFailTheWholeRead)
{
    const QString sectionError
        = QStringLiteral("Error occurred while reading file in section:\nDrawing Tools Start");
    struct Case
    {
        const char *label;
        QByteArray text;
    };
    // A missing required `item_type`, a missing count line, and a count beyond what the section
    // holds each fail the read with no tools added.
    const Case cases[] = {
        {"tool without item_type",
         "Drawing Tools Start:\r\n"
         "  number of tools: 1\r\n"
         "  Drawing Tool 1 start:\r\n"
         "    label: \"x\"\r\n"
         "  Drawing Tool 1 end:\r\n"
         "Drawing Tools End:\r\n"},
        {"count missing",
         "Drawing Tools Start:\r\n"
         "  tools: 1\r\n"
         "Drawing Tools End:\r\n"},
        {"count larger than the section",
         "Drawing Tools Start:\r\n"
         "  number of tools: 2000000000\r\n"
         "Drawing Tools End:\r\n"},
    };
    // Tools are cleared before each case, so that an empty container proves the failed read added
    // nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tools.tools.clear();
        EXPECT_FALSE(ReadText(c.text));
        EXPECT_TRUE(tools.tools.empty());
    }
    // The sub-section's own start marker names the failing section.
    tools.tools.clear();
    EXPECT_FALSE(ReadText(cases[0].text));
    // For a tool without a type, the error names the sub-section's start marker. For an oversized
    // count, it names the whole tools section.
    EXPECT_EQ(
        error,
        QStringLiteral("Error occurred while reading file in section:\nDrawing Tool 1 start"));
    EXPECT_FALSE(ReadText(cases[2].text));
    EXPECT_EQ(error, sectionError);
}

TEST_F(ToolsLayerTest, ToolThatFailsToWriteEndsTheSection)
{
    // The second tool fails to write. The count of 3 is still written first, then tool 1 in full,
    // and nothing after the failure.
    tools.Add(0, QStringLiteral("first"));
    tools.Add(2, QStringLiteral("second")).failToLoad = true;
    tools.Add(3, QStringLiteral("third"));
    QBX_FileSection section(false, QBX_ToolsLayer::kStartMarker, QBX_ToolsLayer::kEndMarker);
    QString errorText;
    EXPECT_FALSE(layer.ExchangeSection(false, section, errorText));
    EXPECT_EQ(errorText, QStringLiteral("tool failed"));
    // `Lines` shows the section's collected lines joined with plain line feeds, not the CR LF of
    // the file.
    EXPECT_EQ(Lines(section),
              QByteArray("  number of tools: 3\n"
                         "  Drawing Tool 1 start:\n"
                         "    item_type: \"Measure\"\n"
                         "    label: \"first\"\n"
                         "  Drawing Tool 1 end:\n"));
}

TEST_F(ToolsLayerTest, WithoutEntityManagerNothingIsExchanged)
{
    // A layer with no entity manager set returns false and writes no line at all, not even the
    // count.
    QBX_ToolsLayer bare;
    QBX_FileSection section(false, QBX_ToolsLayer::kStartMarker, QBX_ToolsLayer::kEndMarker);
    QString errorText;
    EXPECT_FALSE(bare.ExchangeSection(false, section, errorText));
    EXPECT_EQ(section.GetLineCount(), 0);
}

TEST_F(ToolsLayerTest, TypeNamesComeInFactoryOrder)
{
    QStringList names;
    layer.GetToolTypeNames(names);
    // The 15 names follow the maker's index order: index 0 is Measure, index 8 is Dimension
    // Length, and the last is Contour Label.
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names.front(), QStringLiteral("Measure"));
    EXPECT_EQ(names[8], QStringLiteral("Dimension Length"));
    EXPECT_EQ(names.back(), QStringLiteral("Contour Label"));
}

} // namespace
