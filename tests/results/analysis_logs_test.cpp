/*
 * Tests the readers of solver logs: the SRF list sorted by factor with its critical index, the
 * load-step log whose values carry over from line to line, and the iteration history read in
 * blocks. Long load-step logs arrive through a LineSource, a function that hands out one line per
 * call until it returns false. GeneratedLog makes such a source without ever holding the whole
 * text, so ParseLoadStepLog can be checked for thinning to kMaxLogRecords while keeping each
 * stage's ends and extremes. LinesOf turns a QIODevice into a LineSource, and DeviceContains
 * searches a device for a phrase.
 */
#include "results/analysis_logs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Copies each literal into a QByteArray, so the parsers get lines that own their bytes.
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
    // Comment, empty and unparsable lines give no record; filePosition counts records, so "0.01
    // 1.0 1", the second record, has position 1.
    const auto records
        = ParseSrfList(lines({"# max disp, factor, converged", "", "0.02 1.5 0", "0.01 1.0 1",
                              "not a record", "0.015 1.2 1", "0.03 1.2 1"}));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].factor, 1.0);
    EXPECT_EQ(records[0].filePosition, 1);
    EXPECT_EQ(records[1].maxTotalDisplacement, 0.015);
    // The two 1.2 records keep their file order, 0.015 before 0.03.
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
    // The index is that of the last converged factor before the first failure after convergence:
    // in the last case 1.1 at index 3, with the later 1.3 ignored. It is -1 when nothing fails
    // after converging, and kNoConvergedFactor when nothing converges or the list is empty.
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
    // Each Maximum Displacement line makes a record with the latest stage, load step, iterations
    // and tolerance, so three such lines give three records and step 2 keeps 12 iterations.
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
    // Only lines between Iteration History and Iteration History Completed count, and each block
    // becomes one list.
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

    // A point line without its Convergence part empties the whole result, not just its block.
    EXPECT_TRUE(ParseIterationHistory(lines({"Iteration History", "iteration number:1",
                                             "Iteration History Completed"}))
                    .empty());
}

namespace {

// A log of the stages, each of the given number of load steps whose displacement grows slowly,
// with one step far above and one far below the others in the middle of each stage.
struct GeneratedLog
{
    int stages = 3;
    int steps = 0;

    // For 500,000 steps the outliers are steps 166,666 (1000 × stage) and 333,333 (−1000 × stage);
    // every other step rises by 1e-6 from the stage number, far from both.
    static double Displacement(int stage, int step, int steps)
    {
        if (step == steps / 3)
            return 1000.0 * stage;
        if (step == 2 * steps / 3)
            return -1000.0 * stage;
        return stage + step * 1e-6;
    }

    // The stage line, then for each step its load-step line and its displacement line.
    LineSource Lines() const
    {
        struct State
        {
            int stage = 0;
            int position = 0; // lines given of the stage
            QByteArray text;
        };
        // The shared_ptr lets copies of the returned function share one position, and log is
        // copied so the source outlives this object.
        auto state = std::make_shared<State>();
        const GeneratedLog log = *this;
        return [state, log](QByteArrayView &line) {
            State &s = *state;
            // Positions 1 to 2 × steps give the stage's lines; at the very start or past the last
            // position the next stage line follows, or false after the last stage.
            if (s.stage == 0 || s.position > 2 * log.steps) {
                if (s.stage == log.stages)
                    return false;
                s.text = "STAGE NUMBER: " + QByteArray::number(++s.stage);
                s.position = 1;
            } else {
                // Positions 1 and 2 give Load Step 1 and its displacement, positions 3 and 4 give
                // step 2.
                const int step = (s.position - 1) / 2 + 1;
                s.text = (s.position - 1) % 2 == 0 ? "   Load Step: " + QByteArray::number(step)
                                                   : " Maximum Displacement = "
                        + QByteArray::number(Displacement(s.stage, step, log.steps), 'g', 17);
                ++s.position;
            }
            // line views s.text, which lives in the shared state until the next call replaces it.
            line = s.text;
            return true;
        };
    }
};

} // namespace

// A log of more load steps than a log keeps (three stages of 500,000 steps): every stage is
// there, with its first and last steps and both of its outliers, in no more records than the
// bound; the summary counts every step.
TEST(LoadStepLog, ALogLongerThanTheBoundKeepsEveryStageWithItsExtremes)
{
    const GeneratedLog log {3, 500000};
    LoadStepLogSummary summary;
    const std::vector<LoadStepRecord> records = ParseLoadStepLog(log.Lines(), &summary);
    // stepsRead counts every step even though the records are bounded.
    EXPECT_EQ(summary.stepsRead, std::size_t(3 * 500000));
    EXPECT_TRUE(summary.endReached);
    EXPECT_LE(records.size(), kMaxLogRecords);
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        std::vector<LoadStepRecord> of;
        for (const LoadStepRecord &record : records)
            if (record.stage == stage)
                of.push_back(record);
        ASSERT_GT(of.size(), 1000u);
        EXPECT_EQ(of.front().loadStep, 1);
        // Order by load step plus the first and last steps show that thinning keeps each stage's
        // run in order with both of its ends.
        EXPECT_EQ(of.back().loadStep, 500000);
        const auto [least, greatest] = std::minmax_element(
            of.begin(), of.end(), [](const LoadStepRecord &a, const LoadStepRecord &b) {
                return a.maxDisplacement < b.maxDisplacement;
            });
        EXPECT_EQ(greatest->maxDisplacement, 1000.0 * stage);
        EXPECT_EQ(least->maxDisplacement, -1000.0 * stage);
        EXPECT_TRUE(std::is_sorted(of.begin(), of.end(),
                                   [](const LoadStepRecord &a, const LoadStepRecord &b) {
                                       return a.loadStep < b.loadStep;
                                   }));
    }
}

// A log whose stage changes at every step cannot be thinned by stage: its reading ends at the
// bound, and the summary says so.
TEST(LoadStepLog, ALogThatCannotBeThinnedEndsAtTheBoundAndSaysSo)
{
    std::size_t given = 0;
    QByteArray text;
    // Lines alternate between a stage line, with stages 1, 2, 1, 2 and so on, and a displacement
    // line, so every record starts a new stage run; kMaxLogRecords + 10 records are offered.
    const LineSource lines = [&](QByteArrayView &line) {
        if (given >= 2 * (kMaxLogRecords + 10))
            return false;
        text = given % 2 == 0 ? "STAGE NUMBER: " + QByteArray::number(int(given / 2 % 2 + 1))
                              : QByteArray(" Maximum Displacement = 1");
        ++given;
        line = text;
        return true;
    };
    LoadStepLogSummary summary;
    const std::vector<LoadStepRecord> records = ParseLoadStepLog(lines, &summary);
    // The source still had lines when reading stopped, so the end was not reached.
    EXPECT_FALSE(summary.endReached);
    EXPECT_LE(records.size(), kMaxLogRecords);
    EXPECT_GE(summary.stepsRead, records.size());
}

TEST(LoadStepLog, ThinningKeepsEachRunsEndsAndExtremes)
{
    // Builds steps 1, 2 and so on of one stage with the given displacements; iterations and
    // tolerance are the same in every record.
    auto run = [](int stage, std::initializer_list<double> values) {
        std::vector<LoadStepRecord> records;
        int step = 0;
        for (double value : values)
            records.push_back({stage, ++step, 1, 0.001, value});
        return records;
    };
    struct Case
    {
        const char *what;
        std::vector<LoadStepRecord> records;
        std::size_t limit;
        std::vector<double> kept;
    };
    std::vector<LoadStepRecord> two = run(1, {1, 2, 3});
    const std::vector<LoadStepRecord> second = run(2, {5, 9, 0, 7, 6, 8, 4});
    two.insert(two.end(), second.begin(), second.end());
    // In the second case the ends 0 and 1 stay and the middle eight values make two groups: {5,
    // -2, 1, 3} keeps 5 then -2, and {9, 2, 7, 4} keeps 9 then 2. In the third, stage 1's three
    // records stay, and stage 2 keeps its ends 5 and 4 around 9 and 0, the greatest and least of
    // its middle.
    const Case cases[] = {
        {"a run within the limit stays whole", run(1, {3, 1, 2, 4}), 4, {3, 1, 2, 4}},
        {"ends, then least and greatest of each group in order",
         run(1, {0, 5, -2, 1, 3, 9, 2, 7, 4, 1}),
         6,
         {0, 5, -2, 9, 2, 1}},
        {"each stage's run is thinned on its own", two, 4, {1, 2, 3, 5, 9, 0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LoadStepRecord> records = c.records;
        ThinLoadSteps(records, c.limit);
        std::vector<double> kept;
        for (const LoadStepRecord &record : records)
            kept.push_back(record.maxDisplacement);
        EXPECT_EQ(kept, c.kept);
    }
}

// Blank lines are passed over in bulk, and a line of text keeps its leading blanks (the
// displacement's keyword begins with one); the records are those of the lines given one by one.
TEST(LoadStepLog, ADeviceIsReadWithoutItsBlankLines)
{
    // Mixes empty lines, blank-only lines, CRLF ends and a last line without a newline; "Maximum
    // Displacement = 9" lacks the leading blank of the keyword and makes no record.
    const QByteArray text = "\n\n  \t\r\n# comment\r\nSTAGE NUMBER: 2\r\n\r\n\n   Load Step: 4\n"
                            "\n \n Maximum Displacement = 0.5\r\n\n\n\nMaximum Displacement = 9\n"
                            " Maximum Displacement = 0.75";
    QBuffer device;
    device.setData(text);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The third argument asks LinesOf to skip blank lines.
    const std::vector<LoadStepRecord> read = ParseLoadStepLog(LinesOf(device, nullptr, true));
    std::vector<QByteArray> lines;
    // The reference splits at \n and drops a trailing \r by hand, keeping every empty line.
    for (QByteArray line : text.split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1) : line);
    const std::vector<LoadStepRecord> expected = ParseLoadStepLog(lines);
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(expected.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].stage, 2);
        EXPECT_EQ(read[i].loadStep, 4);
        EXPECT_EQ(read[i].maxDisplacement, expected[i].maxDisplacement);
    }
    EXPECT_EQ(read[1].maxDisplacement, 0.75);

    // Without skipping, every line is handed out, the empty ones too.
    device.seek(0);
    const LineSource all = LinesOf(device);
    int count = 0;
    for (QByteArrayView line; all(line);)
        ++count;
    // The count must equal the hand split, empty lines and the final line without a newline
    // included.
    EXPECT_EQ(count, int(lines.size()));
}

TEST(LoadStepLog, TheWarningIsFoundAcrossPiecesAndNotPastTheEndOfFileByte)
{
    const QByteArray warning = "Warning: Iteration count = Maximum iterative parameter";
    struct Case
    {
        const char *what;
        QByteArray text;
        bool found;
    };
    // 1 << 20 minus ten bytes puts the 54-byte warning across that offset in the second case and
    // well past it in the third.
    const QByteArray blank((1 << 20) - 10, '\n');
    const Case cases[] = {
        {"in a short file", "a\nb " + warning + " c\n", true},
        {"across the end of the first piece", blank + warning + "\n", true},
        {"far into the file", blank + blank + blank + "x" + warning, true},
        {"absent", blank + "Warning: Iteration count\n", false},
        {"after a 0x1A byte", "a\n\x1a" + warning, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer device;
        device.setData(c.text);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_EQ(DeviceContains(device, warning), c.found);
    }
}
