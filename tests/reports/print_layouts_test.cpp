// The page layouts read from the settings: a stored margin or band height that is no length on a
// page is not read, so that the layout keeps what it had and its page still prints.
#include "reports/print_layouts.h"

#include "temp_environment.h"

#include "framework/settings/registry_key.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The settings root that each layout here is pointed at through SetRegistryBase.
const QString kBase = "Software\\Quillmoore\\Test\\";

struct StoredLength
{
    const char *key; // below the layout's key
    const char *name;
    double value;
};

// Writes one double below the model view's print settings key, creating the key (true) if needed;
// SetStoring(true) turns ExchangeDouble into a write.
void Store(const StoredLength &stored)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Open(kBase + "Print Settings\\Model View" + stored.key, true));
    key.SetStoring(true);
    // ExchangeDouble takes the value by reference, so a local copy is passed.
    double value = stored.value;
    key.ExchangeDouble(stored.name, value);
}

// Stands for the results view: keeps the bands it is given.
class BandRecorder : public QBX_PageElement
{
public:
    // This id makes the layout draw this element in the results view's band.
    BandRecorder() { m_nId = kResultsViewElement; }
    void DrawPage(QPainter &, const QRect &band, QBX_PrintInfo &, QBX_PrintJob &) override
    {
        bands.push_back(band);
    }
    std::vector<QRect> bands;
};

class StoredPrintLength : public ::testing::TestWithParam<StoredLength>
{
};

} // namespace

TEST_P(StoredPrintLength, IsNotReadAndThePageStillPrints)
{
    testsupport::ScopedTempEnvironment env;
    // Defaults are taken with nothing stored, then compared with a layout read after one bad value
    // is stored.
    QBX_PrintLayouts defaults;
    defaults.SetRegistryBase(kBase);
    defaults.ResetLayouts();
    CPageSetupValues expected;
    defaults.GetPageSetup(expected);
    QBX_PageText text;
    double expectedHeight = 0;
    defaults.GetHeaderFooter(true, text, expectedHeight);

    Store(GetParam());
    QBX_PrintLayouts layouts;
    layouts.SetRegistryBase(kBase);
    layouts.ResetLayouts();
    CPageSetupValues read;
    layouts.GetPageSetup(read);
    EXPECT_EQ(std::vector<double>({read.left, read.top, read.right, read.bottom}),
              std::vector<double>({expected.left, expected.top, expected.right, expected.bottom}));
    double height = 0;
    layouts.GetHeaderFooter(true, text, height);
    EXPECT_EQ(height, expectedHeight);

    // The drawing keeps the band between the header and the footer.
    QImage paper(850, 1100, QImage::Format_RGB32);
    // 3937 dots per metre is 100 dots per inch, so the 850 by 1100 image is an 8.5 by 11 inch
    // page.
    paper.setDotsPerMeterX(3937);
    paper.setDotsPerMeterY(3937);
    BandRecorder view;
    QBX_PrintInfo info;
    ASSERT_TRUE(layouts.PreparePrinting(&view, info));
    layouts.SelectLayout(QBX_PrintLayouts::kModelView, false);
    QPainter painter(&paper);
    layouts.OutputPage(painter, info);
    ASSERT_EQ(view.bands.size(), 1u);
    // More than 800 of the 1100 rows means more than 8 inches are left between the header and the
    // footer, so the bad value did not eat the page.
    EXPECT_GT(view.bands[0].height(), 800);
    EXPECT_TRUE(paper.rect().contains(view.bands[0]));
}

// Each value is too large, negative, NaN or infinite for a margin or the header height; 3000 is
// beyond the page. Cases are named by their index.
INSTANTIATE_TEST_SUITE_P(
    PrintLayouts, StoredPrintLength,
    ::testing::Values(StoredLength {"", "Margin Left", 1e300},
                      StoredLength {"", "Margin Top", -1e300},
                      StoredLength {"", "Margin Right", std::numeric_limits<double>::quiet_NaN()},
                      StoredLength {"", "Margin Bottom", std::numeric_limits<double>::infinity()},
                      StoredLength {"", "Margin Left", -0.5}, StoredLength {"", "Margin Top", 3000},
                      StoredLength {"\\Header", "Height", 1e300},
                      StoredLength {"\\Header", "Height", std::numeric_limits<double>::quiet_NaN()},
                      StoredLength {"\\Header", "Height", -2}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Values that fit the page replace the defaults, so the rejection above comes from the range check
// and not from a failure to read anything at all.
TEST(PrintLayouts, StoredLengthsThatFitThePageAreRead)
{
    testsupport::ScopedTempEnvironment env;
    Store({"", "Margin Left", 1.25});
    Store({"\\Header", "Height", 0.75});
    QBX_PrintLayouts layouts;
    layouts.SetRegistryBase(kBase);
    layouts.ResetLayouts();
    CPageSetupValues read;
    layouts.GetPageSetup(read);
    EXPECT_EQ(read.left, 1.25);
    QBX_PageText text;
    double height = 0;
    layouts.GetHeaderFooter(true, text, height);
    EXPECT_EQ(height, 0.75);
}
