// The one-point labels of the drawing tools snap to the nearest contour level of the view.
#include "document/lumiscope_doc.h"
#include "views/results_view.h"

#include "temp_environment.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// One check of SnapToContourLevel: the quantity id, the contour range and count, the value to snap
// and the level expected, where DBL_MAX stands for "no value" in both the input and the
// expectation.
struct SnapCase
{
    const char *name;
    int dataId;
    double minimum;
    double maximum;
    int contours;
    double value;
    double level;
};

} // namespace

class ResultsViewQueryLevelsTest : public TempEnvironment
{
};

TEST_F(ResultsViewQueryLevelsTest, ValuesSnapToTheNearestLevelWithinTheRange)
{
    // With 0 to 8 in 8 contours the levels are 0, 1, ..., 8, so 2.6 goes to 3 and the tie 2.5
    // stays at 2; with -1 to 1 in 3 contours the step is 2/3, giving levels -1, -1/3, 1/3 and 1.
    const SnapCase cases[] = {
        {"nearer upper level", 6011, 0, 8, 8, 2.6, 3},
        {"tie keeps the lower level", 6011, 0, 8, 8, 2.5, 2},
        {"below the range has no value", 6011, 0, 8, 8, -0.5, DBL_MAX},
        {"above the range has no value", 6011, 0, 8, 8, 8.5, DBL_MAX},
        {"strength factor above the range shows the maximum", 6014, 0, 6, 6, 9, 6},
        {"strength factor 0 to 6 runs one step lower", 6014, 0, 6, 7, 1.1, 1},
        {"levels count from the minimum", 6011, -1, 1, 3, 1.0 / 3 - 1e-9, 1.0 / 3},
        {"a value just below a level takes it", 6011, -0.3, 0.3, 3, 0.1 - 1e-12, 0.1},
        {"no value stays no value", 6011, 0, 8, 8, DBL_MAX, DBL_MAX},
    };
    CLumiscopeDoc doc;
    CLumiscopeView view(&doc);
    for (const SnapCase &c : cases) {
        view.m_nDataType = c.dataId;
        view.m_ContourSettings.m_minimum = c.minimum;
        view.m_ContourSettings.m_maximum = c.maximum;
        view.m_ContourSettings.m_num_contours = c.contours;
        const double level = view.SnapToContourLevel(c.value);
        // The no-value result is compared exactly, because a tolerance around DBL_MAX would prove
        // nothing.
        if (c.level == DBL_MAX)
            EXPECT_EQ(level, DBL_MAX) << c.name;
        else
            EXPECT_NEAR(level, c.level, 1e-9) << c.name;
    }
    // A level whose size is a rounding residue of the range reads exactly 0.
    view.m_nDataType = 6011;
    // With 6 contours the step is 0.1, so the level between -0.1 and 0.1 comes from -0.3 plus
    // three steps and can work out as a tiny residue instead of 0.
    view.m_ContourSettings.m_minimum = -0.3;
    view.m_ContourSettings.m_maximum = 0.3;
    view.m_ContourSettings.m_num_contours = 6;
    EXPECT_EQ(view.SnapToContourLevel(1e-12), 0.0);
}
