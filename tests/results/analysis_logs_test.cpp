#include "results/analysis_logs.h"

#include <gtest/gtest.h>

namespace {

std::vector<QByteArray> lines(std::initializer_list<const char *> texts)
{
    std::vector<QByteArray> result;
    for (const char *text : texts)
        result.emplace_back(text);
    return result;
}

} // namespace

TEST(SrfList, RecordsAreSortedByFactorAndKeepTheirFilePosition)
{
    const auto records
        = ParseSrfList(lines({"# max disp, factor, converged", "", "0.02 1.5 0", "0.01 1.0 1",
                              "not a record", "0.015 1.2 1", "0.03 1.2 1"}));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].factor, 1.0);
    EXPECT_EQ(records[0].filePosition, 1);
    EXPECT_EQ(records[1].maxTotalDisplacement, 0.015);
    EXPECT_EQ(records[2].maxTotalDisplacement, 0.03);
    EXPECT_EQ(records[3].factor, 1.5);
    EXPECT_FALSE(records[3].converged);
    EXPECT_EQ(SrfCaption(1.2), "SRF: 1.2");
}

TEST(SrfList, CriticalIndex)
{
    struct Case
    {
        std::initializer_list<const char *> lines;
        int expected;
    };
    const Case cases[] = {
        {{"0.1 1.0 1", "0.2 1.2 1", "0.3 1.5 0"}, 1},
        {{"0.1 1.0 1", "0.2 1.2 1"}, -1},
        {{"0.1 1.0 0", "0.2 1.2 0"}, kNoConvergedFactor},
        {{}, kNoConvergedFactor},
        {{"0.1 0.8 0", "0.1 0.9 0", "0.2 1.0 1", "0.2 1.1 1", "0.3 1.2 0", "0.3 1.3 1"}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetCriticalSrfIndex(ParseSrfList(lines(c.lines))), c.expected);
}

TEST(LoadStepLog, ValuesCarryOverAndKeywordsAreFoundAnywhere)
{
    const auto records = ParseLoadStepLog(lines({
        "# log",
        "STAGE NUMBER: 1",
        "   Load Step: 1",
        "Iterations: 12",
        "Tolerance: 0.001",
        " Maximum Displacement = 0.0125",
        "Load Step: 2",
        " Maximum Displacement = 0.02",
        "STAGE NUMBER: 2",
        " Maximum Displacement = 0.03",
    }));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].stage, 1);
    EXPECT_EQ(records[0].loadStep, 1);
    EXPECT_EQ(records[0].iterations, 12);
    EXPECT_DOUBLE_EQ(records[0].tolerance, 0.001);
    EXPECT_DOUBLE_EQ(records[0].maxDisplacement, 0.0125);
    EXPECT_EQ(records[1].loadStep, 2);
    EXPECT_EQ(records[1].iterations, 12);
    EXPECT_EQ(records[2].stage, 2);
    EXPECT_DOUBLE_EQ(records[2].maxDisplacement, 0.03);
}

TEST(IterationLog, BlocksOfPointsAndABadLineDiscardsAll)
{
    const auto history = ParseIterationHistory(lines({
        "header",
        "Iteration History",
        "iteration number:1\tConvergence:0.5",
        "iteration number:2\tConvergence:0.01",
        "Iteration History Completed",
        "between blocks",
        "Iteration History",
        "iteration number:1\tConvergence:1e-5",
        "Iteration History Completed",
    }));
    ASSERT_EQ(history.size(), 2u);
    ASSERT_EQ(history[0].size(), 2u);
    EXPECT_EQ(history[0][1].iteration, 2.0);
    EXPECT_DOUBLE_EQ(history[0][1].convergence, 0.01);
    EXPECT_EQ(history[1].size(), 1u);

    EXPECT_TRUE(ParseIterationHistory(lines({"Iteration History", "iteration number:1",
                                             "Iteration History Completed"}))
                    .empty());
}
