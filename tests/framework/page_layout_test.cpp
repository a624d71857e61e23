// The printed page's band layout, header and footer fields, and the printable rectangle.
#include "framework/app/header_footer_fields.h"
#include "framework/print/page_layout.h"
#include "framework/print/print_job.h"
#include "framework/print/rich_text_block.h"

#include "temp_environment.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A job whose printer metrics are fixed, as while a page of that printer is drawn.
class FixedJob : public QBX_PrintJob
{
public:
    explicit FixedJob(int dpi)
    {
        m_Metrics.m_nDpiX = m_Metrics.m_nDpiY = dpi;
        m_bMeasuring = true;
    }
};

// Records the bands it is asked to draw and count.
class BandRecorder : public QBX_PageElement
{
public:
    explicit BandRecorder(int id) { m_nId = id; }
    void Paginate(QPainter &, const QRect &band, QBX_PrintInfo &, QBX_PrintJob &) override
    {
        counted.push_back(band);
    }
    void DrawPage(QPainter &, const QRect &band, QBX_PrintInfo &, QBX_PrintJob &) override
    {
        drawn.push_back(band);
    }
    void DrawFrame(QPainter &, const QRect &band) const override { frames.push_back(band); }
    std::vector<QRect> counted;
    std::vector<QRect> drawn;
    mutable std::vector<QRect> frames;
};

QBX_LayoutItem Leaf(int id, int kind, double size)
{
    QBX_LayoutItem item;
    item.SetLeaf(id, kind, size);
    return item;
}

struct PaintRun
{
    QImage image {10, 10, QImage::Format_ARGB32};
    QPainter painter {&image};
    QBX_PrintInfo info;
};

TEST(PageLayout, VerticalBandsTakeFixedThenShareLengths)
{
    BandRecorder header(4), body(1), footer(5);
    QBX_PageLayout page(QBX_LayoutItem::kDown, "Model View");
    page.AddChild(Leaf(4, QBX_LayoutItem::kFixed, 0.25));
    page.AddChild(Leaf(1, QBX_LayoutItem::kShare, -1));
    page.AddChild(Leaf(5, QBX_LayoutItem::kFixed, 0.25));
    // The elements are found by id among those registered.
    struct Job3 : FixedJob
    {
        using FixedJob::FixedJob;
        void Register(std::vector<QBX_PageElement *> list) { m_aElements = std::move(list); }
    } three(300);
    three.Register({&header, &body, &footer});
    PaintRun run;
    page.Layout(run.painter, QBX_LayoutItem::kDraw, QRect(0, 0, 500, 1000), run.info, three);
    ASSERT_EQ(header.drawn.size(), 1u);
    EXPECT_EQ(header.drawn[0], QRect(QPoint(0, 0), QPoint(499, 74)));
    EXPECT_EQ(body.drawn[0], QRect(QPoint(0, 75), QPoint(499, 924)));
    EXPECT_EQ(footer.drawn[0], QRect(QPoint(0, 925), QPoint(499, 999)));
    // Counting gives each leaf its whole band and draws nothing.
    page.Layout(run.painter, QBX_LayoutItem::kCount, QRect(0, 0, 500, 1000), run.info, three);
    EXPECT_EQ(body.counted.size(), 1u);
    EXPECT_EQ(body.drawn.size(), 1u);
}

struct SplitCase
{
    const char *name;
    std::vector<std::pair<int, double>> children; // size kind, size
    int length;
    std::vector<int> expected;
};

class LayoutSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(LayoutSplit, ChildrenGetTheirLengths)
{
    const SplitCase &c = GetParam();
    struct Job : FixedJob
    {
        using FixedJob::FixedJob;
        void Register(std::vector<QBX_PageElement *> list) { m_aElements = std::move(list); }
    } job(100);
    std::vector<std::unique_ptr<BandRecorder>> elements;
    std::vector<QBX_PageElement *> list;
    QBX_PageLayout page(QBX_LayoutItem::kAcross, "x");
    for (std::size_t i = 0; i < c.children.size(); ++i) {
        elements.push_back(std::make_unique<BandRecorder>(int(10 + i)));
        list.push_back(elements.back().get());
        page.AddChild(Leaf(int(10 + i), c.children[i].first, c.children[i].second));
    }
    job.Register(list);
    PaintRun run;
    page.Layout(run.painter, QBX_LayoutItem::kCount, QRect(0, 0, c.length, 50), run.info, job);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const int got = elements[i]->counted.empty() ? 0 : elements[i]->counted[0].width();
        EXPECT_EQ(got, c.expected[i]) << c.name << " child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutSplit,
    ::testing::Values(
        // 100 dpi: a fixed inch is 100 units.
        SplitCase {"shares split the rest, the first one more",
                   {{0, 1.0}, {2, -1}, {2, -1}},
                   201,
                   {100, 51, 50}},
        SplitCase {"fixed longer than the band", {{0, 3.0}, {0, 1.0}, {2, -1}}, 250, {250, 0, 0}},
        SplitCase {"percent of the full length, never more than is left",
                   {{0, 1.5}, {1, 50}, {1, 50}},
                   200,
                   {150, 50, 0}},
        SplitCase {"percent before shares", {{1, 25}, {2, -1}}, 200, {50, 150}},
        // Lengths from a damaged setting: beyond any number the band is all there is.
        SplitCase {"fixed beyond any number", {{0, 1e300}, {2, -1}}, 250, {250, 0}},
        SplitCase {"percent beyond any number", {{1, 1e300}, {2, -1}}, 200, {200, 0}},
        SplitCase {"fixed length that is no number",
                   {{0, std::numeric_limits<double>::quiet_NaN()}, {2, -1}},
                   200,
                   {0, 200}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(PageLayout, MarginConsumingTheBandStillGetsItsFrame)
{
    struct Job : FixedJob
    {
        using FixedJob::FixedJob;
        void Register(QBX_PageElement *e) { m_aElements = {e}; }
    } job(100);
    BandRecorder element(1);
    job.Register(&element);
    QBX_LayoutItem leaf = Leaf(1, QBX_LayoutItem::kShare, -1);
    leaf.SetMargin(0.3);
    leaf.SetBorder(true);
    PaintRun run;
    leaf.Layout(run.painter, QBX_LayoutItem::kDraw, QRect(0, 0, 50, 50), run.info, job);
    EXPECT_TRUE(element.drawn.empty());
    ASSERT_EQ(element.frames.size(), 1u);
    EXPECT_EQ(element.frames[0], QRect(0, 0, 50, 50));
    // A smaller margin shrinks the band on every side.
    leaf.SetMargin(0.1);
    leaf.Layout(run.painter, QBX_LayoutItem::kDraw, QRect(0, 0, 50, 50), run.info, job);
    ASSERT_EQ(element.drawn.size(), 1u);
    EXPECT_EQ(element.drawn[0], QRect(10, 10, 30, 30));
}

TEST(PageLayout, UnitsConvertFixedSizesAndMarginsOnlyWhenAsked)
{
    QBX_PageLayout page(QBX_LayoutItem::kDown, "x");
    QBX_LayoutItem header = Leaf(4, QBX_LayoutItem::kFixed, 0.25);
    header.SetMargin(0.06);
    page.AddChild(header);
    page.AddChild(Leaf(1, QBX_LayoutItem::kShare, -1));
    page.SetMargins(0.5, 0.5, 0.5, 0.5);
    QBX_PageLayout kept = page;
    page.SetUnits(false, true, true);
    EXPECT_DOUBLE_EQ(page.m_aChildren[0].m_dSize, 6.35);
    EXPECT_DOUBLE_EQ(page.m_aChildren[0].m_dMargin, 1.524);
    EXPECT_DOUBLE_EQ(page.m_aChildren[1].m_dSize, -1); // a share has no length to convert
    EXPECT_DOUBLE_EQ(page.m_dMarginLeft, 12.7);
    kept.SetUnits(false, true, false);
    EXPECT_DOUBLE_EQ(kept.m_aChildren[0].m_dSize, 0.25);
    EXPECT_EQ(kept.m_aChildren[0].m_nUnits, 0);
    // A millimetre child added to an inch container becomes an inch item, its numbers kept.
    QBX_LayoutItem inches;
    QBX_LayoutItem metric = Leaf(4, QBX_LayoutItem::kFixed, 6.35);
    metric.m_nUnits = 0;
    inches.AddChild(metric);
    EXPECT_EQ(inches.m_aChildren[0].m_nUnits, 1);
    EXPECT_DOUBLE_EQ(inches.m_aChildren[0].m_dSize, 6.35);
}

TEST(PageLayout, RegistryKeepsTheLayoutAndAMissingKeyChangesNothing)
{
    testsupport::ScopedTempEnvironment env;
    const QString base = "Software\\Quillmoore\\Test\\Print Settings";
    QBX_PageLayout missing(QBX_LayoutItem::kDown, "Nowhere");
    missing.SetMargins(1, 2, 3, 4);
    EXPECT_FALSE(missing.ExchangeRegistry(false, base));
    EXPECT_DOUBLE_EQ(missing.m_dMarginBottom, 4);

    QBX_PageLayout stored(QBX_LayoutItem::kDown, "Model View");
    stored.SetMargins(10, 20, 30, 40);
    stored.m_nUnits = 0;
    stored.SetPortrait(true);
    stored.m_bBorder = true;
    ASSERT_TRUE(stored.ExchangeRegistry(true, base));
    QBX_PageLayout read(QBX_LayoutItem::kDown, "Model View");
    ASSERT_TRUE(read.ExchangeRegistry(false, base));
    EXPECT_EQ(read.m_nUnits, 0);
    EXPECT_TRUE(read.IsPortrait());
    EXPECT_TRUE(read.m_bBorder);
    double l, t, r, b;
    read.GetMargins(l, t, r, b);
    EXPECT_EQ(std::vector<double>({l, t, r, b}), std::vector<double>({10, 20, 30, 40}));
}

// ---- header and footer fields

struct ExpandCase
{
    const char *text;
    const char *expected;
};

class FieldExpansion : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(FieldExpansion, CodesAreReplaced)
{
    QBX_HeaderFooterFields fields;
    QBX_PrintInfo info;
    info.currentPage = 2;
    info.maxPage = 5;
    EXPECT_EQ(fields.Expand(GetParam().text, &info), QString(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldExpansion,
    ::testing::Values(ExpandCase {"Page $CurrentPage of $NumberOfPages", "Page 2 of 5"},
                      ExpandCase {"$$", "$"}, ExpandCase {"cost $", "cost $"},
                      ExpandCase {"$Unknown", "$Unknown"},
                      ExpandCase {"$$CurrentPage", "$CurrentPage"},
                      ExpandCase {"$CurrentPageX", "2X"}, ExpandCase {"", ""},
                      ExpandCase {"$PathAndFilename|$FilenameOnly", "No File|No File"}));

// A header line from a damaged settings file: every escape starts no code. Expanding it once
// copied the rest of the text at each escape, so that these six megabytes held printing for many
// minutes; now it takes as long as reading them (ctest's time limit is the generous bound).
TEST(HeaderFooterFields, TextOfManyEscapesExpandsInOnePass)
{
    QBX_HeaderFooterFields fields;
    QString text;
    for (int i = 0; i < 3000000; ++i)
        text += QLatin1String("$x");
    EXPECT_EQ(fields.Expand(text, nullptr), text);
}

TEST(HeaderFooterFields, DateAndTimeFollowThePatterns)
{
    const QLocale c = QLocale::c();
    const QDate date(2007, 3, 5);
    EXPECT_EQ(FormatDateByPattern("dd/MM/yyyy", date, c), "05/03/2007");
    EXPECT_EQ(FormatDateByPattern("d-MMM-yy", date, c), "5-Mar-07");
    EXPECT_EQ(FormatDateByPattern("yyy", date, c), "");
    EXPECT_EQ(FormatDateByPattern("dddd, MMMMM", date, c), "Monday, ");
    EXPECT_EQ(FormatTimeByPattern("h:mm tt", QTime(0, 5), c), "12:05 AM");
    EXPECT_EQ(FormatTimeByPattern("HH:mm:ss t", QTime(13, 4, 9), c), "13:04:09 P");
    EXPECT_EQ(FormatTimeByPattern("hhh", QTime(13, 4, 9), c), "");
    // Date and time of one field come from one reading of the clock.
    QBX_HeaderFooterFields fields;
    int reads = 0;
    fields.SetClock([&reads] {
        ++reads;
        return QDateTime(QDate(2007, 3, 5), QTime(13, 4, 9));
    });
    const QString both = fields.Expand("$DateTimePrinted", nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(both.contains("  ")) << both.toStdString();
}

// ---- printable rectangle

TEST(PrinterMetrics, PageRectangleKeepsTheUnprintableStrips)
{
    // Letter paper at 600 dpi with quarter-inch strips all round.
    QBX_PrinterMetrics m;
    m.m_nDpiX = m.m_nDpiY = 600;
    m.m_nOffsetX = m.m_nOffsetY = 150;
    m.m_nPaperWidth = 5100;
    m.m_nPaperHeight = 6600;
    m.m_nPrintableWidth = 4800;
    m.m_nPrintableHeight = 6300;
    EXPECT_EQ(QBX_PrintJob::ComputePageRect(0, 0, 0, 0, true, m),
              QRect(QPoint(0, 0), QPoint(4799, 6299)));
    EXPECT_EQ(QBX_PrintJob::ComputePageRect(1, 0, 0, 0, true, m).left(), 450);
    // Margins wider than the paper fall back to the strips.
    EXPECT_EQ(QBX_PrintJob::ComputePageRect(10, 0, 10, 0, true, m),
              QRect(QPoint(0, 0), QPoint(4799, 6299)));
    m.m_nOffsetX = m.m_nOffsetY = 0;
    m.m_nDpiX = m.m_nDpiY = 300;
    EXPECT_EQ(QBX_PrintJob::ComputePageRect(25.4, 0, 0, 0, false, m).left(), 300);
}

// ---- rich text pages

TEST(RichTextBlock, CountsPagesInOnePassAndEndsOnBandsSmallerThanALine)
{
    QTextDocument text;
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("Line %1\n").arg(i);
    text.setPlainText(lines);
    QBX_RichTextBlock block;
    block.m_bPaginates = true;
    block.SetText(text);
    FixedJob job(96);
    QImage page(400, 400, QImage::Format_ARGB32);
    QPainter painter(&page);
    QBX_PrintInfo info;
    info.maxPage = QBX_PrintJob::kUnsetLastPage;
    block.CountPages(painter, QRect(0, 0, 400, 400), info, job);
    const int pages = int(block.GetPageStarts().size());
    EXPECT_GT(pages, 3);
    EXPECT_EQ(info.maxPage, pages);
    EXPECT_EQ(block.GetPageStarts()[0], 0);
    // A band lower than one line still ends, with at most a page per line.
    job.SetPageCountSet(false);
    block.CountPages(painter, QRect(0, 0, 400, 2), info, job);
    EXPECT_LE(int(block.GetPageStarts().size()), 201);
    EXPECT_GT(int(block.GetPageStarts().size()), pages);
    // An empty text has no pages; the dialog still shows one.
    block.SetText(QTextDocument());
    job.SetPageCountSet(false);
    block.CountPages(painter, QRect(0, 0, 400, 400), info, job);
    EXPECT_TRUE(block.GetPageStarts().empty());
    EXPECT_EQ(info.maxPage, 1);
}

} // namespace
