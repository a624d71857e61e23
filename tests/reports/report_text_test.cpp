// The report text builder: line styles, multi-line texts, tree mode, the coordinate listing and
// the listing setting.
#include "reports/report_text.h"

#include "framework/settings/registry_key.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/entity_manager.h"
#include "reports/report_document.h"

#include "qt_printers.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

namespace {

// A viewer that keeps its text, for writers without a window.
class TextViewer : public CReportViewer
{
public:
    // Returns the member by reference, so everything the writer appends ends up in report.
    CReportDocument &GetReport() override { return report; }
    QString GetDocumentPath() const override { return QStringLiteral("/m/a.fea"); }

    // The paragraphs after the first (which only opens the text).
    QStringList Lines() const
    {
        QStringList lines;
        const std::vector<CReportParagraph> &paragraphs = report.GetParagraphs();
        // Starting at 1 skips the opening paragraph, so a viewer with nothing written gives an
        // empty list.
        for (std::size_t i = 1; i < paragraphs.size(); ++i)
            lines << paragraphs[i].Text();
        return lines;
    }

    CReportDocument report;
};

// A tree that records its items as "parent > text [checked]".
class RecordingTree : public CReportTree
{
public:
    int InsertItem(const QString &text, int parent, bool checked) override
    {
        // A root item (parent < 0) gets no prefix; a child is prefixed with its parent's text,
        // looked up by the index InsertItem returned earlier.
        items << (parent < 0 ? QString() : names[parent] + " > ") + text + (checked ? " [x]" : "");
        names << text;
        // items and names grow together, so the returned index serves later as a parent and as the
        // value EnsureVisible records.
        return int(items.size()) - 1;
    }
    void EnsureVisible(int item) override { visible << item; }

    QStringList items;
    QStringList names;
    QList<int> visible;
};

// A writer that lists the coordinates of every entity.
class ListingText : public CReportText
{
public:
    // Accepting every entity turns the listing on; the base CReportText lists nothing, as the last
    // coordinate test shows.
    bool AcceptsEntity(const CEntity &) const override { return true; }
};

TEST(ReportText, StylesGiveTheirFontsAndParagraphs)
{
    struct Case
    {
        int style;
        bool indented;
        int pointSize; // 0: nothing written
        bool newParagraph, bold, italic, underline;
    };
    // From these cases: style 1 joins the current paragraph unless indented, styles 2 to 6 start
    // one, style 7 writes only when indented, at 8 points, and style 9 writes nothing either way.
    const Case cases[] = {
        {1, false, 10, false, false, false, false},
        {1, true, 10, true, false, false, false},
        {2, false, 10, true, false, false, false},
        {3, false, 18, true, true, true, false},
        {4, false, 12, true, true, false, true},
        {5, false, 10, true, false, false, true},
        {6, false, 10, true, true, false, false},
        {7, false, 0},
        {7, true, 8, true, false, false, false},
        {9, false, 0},
        {9, true, 0},
    };
    for (const Case &c : cases) {
        TextViewer viewer;
        CReportText writer;
        writer.SetViewer(&viewer);
        if (c.indented)
            writer.WriteIndentedLine(QStringLiteral("x"), c.style, 0);
        else
            writer.WriteLine(QStringLiteral("x"), c.style);
        const std::vector<CReportParagraph> &paragraphs = viewer.report.GetParagraphs();
        const SCOPED_TRACE(testing::Message() << "style " << c.style << " indented " << c.indented);
        // When nothing is written, only the four blanks of the opening paragraph remain.
        if (c.pointSize == 0) {
            EXPECT_EQ(viewer.report.ToPlainText(), "    ");
            continue;
        }
        // One paragraph means the text joined the opening paragraph; two mean it started its own.
        ASSERT_EQ(paragraphs.size(), c.newParagraph ? 2u : 1u);
        const CReportRun &run = paragraphs.back().runs.back();
        // Every written text gets a trailing blank.
        EXPECT_EQ(run.text, "x ");
        EXPECT_EQ(run.pointSize, c.pointSize);
        EXPECT_EQ(run.bold, c.bold);
        EXPECT_EQ(run.italic, c.italic);
        EXPECT_EQ(run.underline, c.underline);
    }
}

TEST(ReportText, MultiLineTextsAreWrittenLineByLine)
{
    // A lone "\n" gives one empty line, yet the newlines around "a" add none, an inner empty line
    // stays, and an empty text writes nothing.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a\nb"), {"    a ", "    b "}},
        {QStringLiteral("a\n\nb"), {"    a ", "     ", "    b "}},
        {QStringLiteral("\n"), {"     "}},
        {QStringLiteral("\na\n"), {"    a "}},
        {QString(), {}},
    };
    for (const auto &[text, lines] : cases) {
        TextViewer viewer;
        CReportText writer;
        writer.SetViewer(&viewer);
        writer.AddLineUnbounded(text, kReportStylePlain);
        EXPECT_EQ(viewer.Lines(), lines) << text.toStdString();
    }
    TextViewer viewer;
    CReportText writer;
    writer.SetViewer(&viewer);
    // Level 2 gives 3 × 5 − 1 = 14 leading blanks before each line.
    writer.WriteLinesIndented(QStringLiteral("a\nb"), kReportStylePlain, 2);
    EXPECT_EQ(viewer.Lines(), QStringList({"              a ", "              b "}));
    QString target;
    // A newline goes only between lines: the first append to the empty target adds none.
    AppendLineToText(target, QStringLiteral("a"));
    AppendLineToText(target, QStringLiteral("b"));
    EXPECT_EQ(target, "a\nb");
}

TEST(ReportText, TreeModeNestsSectionsAndSubsections)
{
    RecordingTree tree;
    CReportText writer;
    writer.SetTreeControl(&tree);
    writer.SetTreeMode(true);
    // With no section open, the line becomes a root item.
    writer.WriteLine(QStringLiteral("loose"), kReportStylePlain); // before any section
    // The third argument is true, yet the heading shows no [x].
    writer.WriteLine(QStringLiteral("Project Summary"), kReportStyleHeading, true);
    // The empty line makes no item.
    writer.WriteLine(QString(), kReportStylePlain);
    writer.WriteLine(QStringLiteral("project title"), kReportStylePlain);
    // The subheading nests under the current heading, and the lines after it nest under the
    // subheading, as in General > author.
    writer.WriteLine(QStringLiteral("General"), kReportStyleSubHeading, true);
    writer.WriteLine(QStringLiteral("author"), kReportStylePlain);
    // Neither the title nor the indented line appears in the expected items.
    writer.WriteLine(QStringLiteral("Title"), kReportStyleTitle);
    writer.WriteLinesIndented(QStringLiteral("indented"), kReportStylePlain, 1);
    // A new heading becomes a root again, so the lines after it nest under Geometry.
    writer.WriteLine(QStringLiteral("Geometry"), kReportStyleHeading);
    writer.WriteLine(QStringLiteral("x"), kReportStylePlain, true);
    EXPECT_EQ(tree.items.join(" | ").toStdString(),
              "loose | Project Summary | Project Summary > project title | "
              "Project Summary > General [x] | General > author | Geometry | Geometry > x [x]");
    // Only checked children are scrolled into view; headings are never checked.
    EXPECT_EQ(tree.visible, QList<int>({3, 6}));
}

class CoordinateListing : public TempEnvironment
{
protected:
    // AddEntity takes the polyline from the unique_ptr; the pointer it returns is cast back so a
    // test can change the entity's flags afterwards.
    CPolyLine *AddPolyline(std::initializer_list<std::pair<double, double>> points)
    {
        auto line = std::make_unique<CPolyLine>();
        for (const auto &[x, y] : points)
            line->AppendPoint(x, y);
        return static_cast<CPolyLine *>(manager.AddEntity(std::move(line), false));
    }
    // Each call builds a new viewer and writer, so the output of one call never mixes with
    // another; %g is the default number format.
    QStringList List(int mode, const QString &format = QStringLiteral("%g"))
    {
        TextViewer viewer;
        ListingText writer;
        writer.SetViewer(&viewer);
        writer.SetEntityManager(&manager);
        writer.SetCoordinateListMode(mode);
        writer.SetNumberFormat(format);
        writer.WriteCoordinateListing();
        return viewer.Lines();
    }

    CEntityManager manager;
};

TEST_F(CoordinateListing, ListsTheVerticesOfEveryEntityWithTheirNumbers)
{
    // With vertex numbers shown, each line is the number and a comma, then x and y separated by a
    // tab; an empty line comes before the heading and two after it.
    CPolyLine *line = AddPolyline({{0, 0}, {1.5, -2}, {3, 4.25}});
    line->SetShowVertexNumbers(true);
    EXPECT_EQ(List(kListAllCoordinates),
              QStringList({"     ", "    List of All Coordinates ", "     ", "     ",
                           "    0,    0\t0 ", "    1,    1.5\t-2 ", "    2,    3\t4.25 "}));
    line->SetShowVertexNumbers(false);
    // %.3f formats both coordinates, and without the number the coordinates follow 4 + 3 = 7
    // blanks.
    EXPECT_EQ(List(kListAllCoordinates, QStringLiteral("%.3f")).last(), "       3.000\t4.250 ");
    // This mode writes nothing, not even the heading.
    EXPECT_TRUE(List(kListNoCoordinates).isEmpty());
}

TEST_F(CoordinateListing, VisibleOnlyListsEntitiesShowingTheirCoordinates)
{
    // A new polyline does not show its coordinates, so the visible-only listing skips it.
    CPolyLine *hidden = AddPolyline({{0, 0}, {1, 1}});
    // Nothing qualifies: not even the heading.
    EXPECT_TRUE(List(kListVisibleCoordinates).isEmpty());
    CPolyLine *shown = AddPolyline({{5, 5}, {6, 6}});
    shown->SetShowVertexCoordinates(true);
    const QStringList lines = List(kListVisibleCoordinates);
    EXPECT_EQ(lines.mid(0, 2), QStringList({"     ", "    List of Visible Coordinates "}));
    // lines.mid(4) skips the two empty lines after the heading; only the shown polyline's two
    // vertices follow, not the hidden one's.
    EXPECT_EQ(lines.mid(4), QStringList({"       5\t5 ", "       6\t6 "}));
    // The hidden polyline stays in the manager; the variable is kept only to name it.
    Q_UNUSED(hidden);
}

TEST_F(CoordinateListing, EntitiesWithoutFlaggedVerticesOrNotShownAreSkipped)
{
    CPolyLine *off = AddPolyline({{0, 0}, {1, 1}});
    off->SetSegmentEnabled(0, false);
    off->SetSegmentEnabled(1, false);
    CPolyLine *invisible = AddPolyline({{2, 2}, {3, 3}});
    invisible->Hide();
    // Neither the polyline with both segments disabled nor the hidden one is listed, so not even
    // the heading is written.
    EXPECT_TRUE(List(kListAllCoordinates).isEmpty());
    // The base writer accepts no entity at all.
    AddPolyline({{7, 7}, {8, 8}});
    TextViewer viewer;
    CReportText base;
    base.SetViewer(&viewer);
    base.SetEntityManager(&manager);
    // ListingText would list this third polyline; the base writer leaves the output empty.
    base.WriteCoordinateListing();
    EXPECT_TRUE(viewer.Lines().isEmpty());
}

TEST_F(CoordinateListing, TheListingSettingReadsAllWhenMissing)
{
    const QString key = QStringLiteral("Software\\Quillmoore\\Test\\Preferences");
    int mode = 7;
    // false reads the setting: with no value stored, the mode becomes kListAllCoordinates whatever
    // it held before.
    InfoViewerCoordinatesSetting(key, false, mode);
    EXPECT_EQ(mode, kListAllCoordinates);
    mode = kListNoCoordinates;
    // true stores the mode, and the read below replaces the 7 with the stored value.
    InfoViewerCoordinatesSetting(key, true, mode);
    mode = 7;
    InfoViewerCoordinatesSetting(key, false, mode);
    EXPECT_EQ(mode, kListNoCoordinates);
    CRegistryKey registry;
    ASSERT_TRUE(registry.Open(key, false));
    // The value stored for kListNoCoordinates is 2.
    EXPECT_EQ(registry.ReadInt(QStringLiteral("coordinates in infoviewer"), -1), 2);
}

} // namespace
