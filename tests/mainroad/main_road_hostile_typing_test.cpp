// Hostile numbers typed into the panels of a results window, on the real main window with the
// example tunnel open: words C reads as numbers, numbers beyond a double, and numbers that fit a
// double but whose difference or multiple does not. Each is refused with its message and leaves
// the window's zoom and contour settings finite and as they were.
#include "main_road_support.h"
#include "panel_controls.h"
#include "panels_fixture.h"

#include "dialogs/contour_options_page.h"
#include "dialogs/quick_zoom_dlg.h"
#include "dialogs/vexelo_contour_options_dlg.h"
#include "display/contour_settings.h"
#include "document/lumiscope_doc.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "views/results_view.h"
#include "widgets/data_exchange.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace mainroad;
using namespace panelcontrols;

namespace {

class MainRoadHostileTypingTest : public PanelsFixture
{
protected:
    // Adds a snapshot of the results view's world window: GetWorldWindow fills the four sides
    // through out-parameters into a zeroed array, and returning it by value lets one EXPECT_EQ
    // compare all four sides before and after a case.
    std::array<double, 4> WorldWindow() const
    {
        std::array<double, 4> w {};
        view->GetWorldWindow(w[0], w[1], w[2], w[3]);
        return w;
    }
};

// Each is a finite double on its own, but their difference, 2e308, is beyond the largest double
// (about 1.8e308), so typed together they test a width rather than an end.
const QString kHuge = QStringLiteral("1e308");
const QString kMinusHuge = QStringLiteral("-1e308");

// The expected refusal for a coordinate or width outside plus or minus kLargestCoordinate, built
// with dataexchange::RangeMessage so the test compares exact text without restating it.
QString BoundMessage()
{
    return dataexchange::RangeMessage(-dataexchange::kLargestCoordinate,
                                      dataexchange::kLargestCoordinate);
}

} // namespace

TEST_F(MainRoadHostileTypingTest, QuickZoomRefusesWindowsBeyondTheLargestNumber)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44229));
    QPointer<CQuickZoomDlg> panel = Panels().GetQuickZoom();
    ASSERT_FALSE(panel.isNull());
    // Taken once, before any case: every refused case must leave the window equal to it, so a case
    // that wrongly zooms also fails each later comparison.
    const std::array<double, 4> shown = WorldWindow();

    struct Case
    {
        QString minX, minY, maxX, maxY;
        QString message;
    };
    const QString number = dataexchange::NumberMessage();
    // 1e301 is refused with the bound message while 1e300 is accepted at the end, so the bound
    // lies between them; the remaining entries (nan, infinities, overflow to 1e400, a comma,
    // empty, 400 nines) fail as numbers.
    const Case cases[] = {
        // Each number is a double, the window's width is not.
        {kMinusHuge, "0", kHuge, "10", BoundMessage()},
        {"0", kMinusHuge, "10", kHuge, BoundMessage()},
        {"0", "0", "1e301", "10", BoundMessage()},
        {"nan", "0", "10", "10", number},
        {"0", "inf", "10", "10", number},
        {"0", "0", "1e400", "10", number},
        {"0", "0", "10", "-inf", number},
        {"0", "0", "10,5", "10", number},
        {"0", "0", "", "10", number},
        {"0", "0", QString(400, u'9'), "10", number},
    };
    for (const Case &c : cases) {
        // maxX is cut to 12 characters so the 400-digit case still gives a readable trace.
        SCOPED_TRACE((c.minX + ' ' + c.minY + ' ' + c.maxX.left(12) + ' ' + c.maxY).toStdString());
        messages.clear();
        Type(panel, CQuickZoomDlg::kMinX, c.minX);
        Type(panel, CQuickZoomDlg::kMinY, c.minY);
        Type(panel, CQuickZoomDlg::kMaxX, c.maxX);
        Type(panel, CQuickZoomDlg::kMaxY, c.maxY);
        Click(panel, CQuickZoomDlg::kZoom);
        // Exactly one message is expected: a refusal that says nothing, or says it twice, fails as
        // surely as a wrong text.
        EXPECT_EQ(messages, QStringList {c.message});
        EXPECT_EQ(WorldWindow(), shown);
    }

    // The widest window the panel takes zooms to finite numbers.
    messages.clear();
    Type(panel, CQuickZoomDlg::kMinX, "-1e300");
    Type(panel, CQuickZoomDlg::kMinY, "-1e300");
    Type(panel, CQuickZoomDlg::kMaxX, "1e300");
    Type(panel, CQuickZoomDlg::kMaxY, "1e300");
    Click(panel, CQuickZoomDlg::kZoom);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    // Only finiteness is checked here, since the test asserts nothing about the exact window the
    // view settles on.
    for (const double side : WorldWindow())
        EXPECT_TRUE(std::isfinite(side)) << side;
}

TEST_F(MainRoadHostileTypingTest, ContourRangesStayFiniteWhateverIsTyped)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44184));
    QPointer<CVexeloContourOptionsDlg> panel = Panels().GetVexeloContourOptions();
    ASSERT_FALSE(panel.isNull());
    // A reference to the view's live settings, not a copy, so each read after Apply sees what the
    // panel just did.
    const CContourSettings &shown = view->m_ContourSettings;
    Click(panel, CVexeloContourOptionsDlg::kCustomRange);
    Type(panel, CVexeloContourOptionsDlg::kNumber, "6");
    Type(panel, CVexeloContourOptionsDlg::kMinimum, "0");
    Type(panel, CVexeloContourOptionsDlg::kMaximum, "12");
    Click(panel, CVexeloContourOptionsDlg::kApply);
    // Baseline for every later case: the range 0 to 12 in 6 intervals gives (12 - 0) / 6 = 2.
    ASSERT_EQ(shown.m_interval, 2.0) << Said().toStdString();

    struct Case
    {
        int id;
        QString typed;
        QString message;
    };
    const QString number = dataexchange::NumberMessage();
    // 1e-400 underflows below the smallest double; 2147483648 is one past the largest 32-bit int
    // and, like nan, gets the 2 to 60 count message.
    const Case byRange[] = {
        {CVexeloContourOptionsDlg::kMinimum, kMinusHuge, BoundMessage()},
        {CVexeloContourOptionsDlg::kMaximum, kHuge, BoundMessage()},
        {CVexeloContourOptionsDlg::kMinimum, "nan", number},
        {CVexeloContourOptionsDlg::kMaximum, "inf", number},
        {CVexeloContourOptionsDlg::kMaximum, "1e-400", number},
        {CVexeloContourOptionsDlg::kNumber, "2147483648", dataexchange::IntegerRangeMessage(2, 60)},
        {CVexeloContourOptionsDlg::kNumber, "nan", dataexchange::IntegerRangeMessage(2, 60)},
    };
    // Types the bad value, applies, checks the message and the unchanged 0, 12 and 2, then types
    // the good value back; without that reset a field left bad would add its own message to every
    // later case.
    const auto check = [&](const Case &c, const char *good) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        Type(panel, c.id, c.typed);
        Click(panel, CVexeloContourOptionsDlg::kApply);
        EXPECT_EQ(messages, QStringList {c.message});
        EXPECT_EQ(shown.m_minimum, 0.0);
        EXPECT_EQ(shown.m_maximum, 12.0);
        EXPECT_EQ(shown.m_interval, 2.0);
        Type(panel, c.id, good);
    };
    // Both ends fit a double, the width between them does not.
    messages.clear();
    Type(panel, CVexeloContourOptionsDlg::kMinimum, kMinusHuge);
    Type(panel, CVexeloContourOptionsDlg::kMaximum, kHuge);
    Click(panel, CVexeloContourOptionsDlg::kApply);
    EXPECT_EQ(messages, QStringList {BoundMessage()});
    EXPECT_EQ(shown.m_interval, 2.0);
    Type(panel, CVexeloContourOptionsDlg::kMinimum, "0");
    Type(panel, CVexeloContourOptionsDlg::kMaximum, "12");
    // The good value matches the baseline of the field the case spoiled: 6 for the count, 0 for
    // the minimum, 12 for the maximum.
    for (const Case &c : byRange)
        check(c,
              c.id == CVexeloContourOptionsDlg::kNumber        ? "6"
                  : c.id == CVexeloContourOptionsDlg::kMinimum ? "0"
                                                               : "12");

    // By interval, sixty intervals of a huge number run over the largest double.
    Click(panel, CVexeloContourOptionsDlg::kIntervalCheck);
    Type(panel, CVexeloContourOptionsDlg::kInterval, "2");
    // 1e307 is a finite double, so it gets the bound message, not the number message that -inf
    // gets.
    check({CVexeloContourOptionsDlg::kInterval, "1e307", BoundMessage()}, "2");
    check({CVexeloContourOptionsDlg::kInterval, "-inf", number}, "2");

    // The widest range the panel takes gives a finite interval and maximum.
    messages.clear();
    // 60 is the top of the allowed count; the maximum comes to -1e300 + 60 × 1e300 = 5.9e301,
    // which is finite.
    Type(panel, CVexeloContourOptionsDlg::kNumber, "60");
    Type(panel, CVexeloContourOptionsDlg::kMinimum, "-1e300");
    Type(panel, CVexeloContourOptionsDlg::kInterval, "1e300");
    Click(panel, CVexeloContourOptionsDlg::kApply);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    EXPECT_TRUE(std::isfinite(shown.m_maximum)) << shown.m_maximum;
    EXPECT_TRUE(std::isfinite(shown.m_interval)) << shown.m_interval;
}

TEST_F(MainRoadHostileTypingTest, TheOldContourPanelTakesNoRangeWiderThanTheLargestNumber)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseLegendFormat());
    QPointer<CContourOptionsPage> panel = Panels().GetContourOptionsPage();
    ASSERT_FALSE(panel.isNull());
    using P = CContourOptionsPage;
    const CContourSettings &shown = view->m_ContourSettings;
    Type(panel, P::kMinimum, "1");
    Type(panel, P::kMaximum, "5");
    Click(panel, P::kApply);
    // Baseline of 1 to 5 that every case below must leave in place.
    ASSERT_EQ(shown.m_maximum, 5.0) << Said().toStdString();

    struct Case
    {
        QString minimum, maximum, message;
    };
    const Case cases[] = {
        {kMinusHuge, kHuge, BoundMessage()},
        // The largest double stands for a range not known yet: typed, it is refused, not
        // silently taken as "not known".
        {"1", "1.7976931348623157e308", BoundMessage()},
        {"nan", "5", dataexchange::NumberMessage()},
        {"1", "-inf", dataexchange::NumberMessage()},
    };
    // Each case types both fields, so unlike the newer panel's check no field needs resetting
    // between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.minimum + ' ' + c.maximum).toStdString());
        messages.clear();
        Type(panel, P::kMinimum, c.minimum);
        Type(panel, P::kMaximum, c.maximum);
        Click(panel, P::kApply);
        EXPECT_EQ(messages, QStringList {c.message});
        EXPECT_EQ(shown.m_minimum, 1.0);
        EXPECT_EQ(shown.m_maximum, 5.0);
    }
}
