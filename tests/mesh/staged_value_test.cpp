/*
 * Checks staged values, which store a value only at the stages where it changes, so that a change
 * holds until the next change. Stages run from 0 to 304, and any stage past 304 is ignored.
 * CStagedDouble and CStagedFlag cover setting from a stage on, setting a single stage, reset,
 * copying and appending. CStageMaterials is checked against a full per-stage table after each
 * step. CBoxedStageGWBCs reads as one "none" record until it is set.
 */
#include "mesh/gwbc.h"
#include "mesh/stage_materials.h"
#include "mesh/staged_value.h"

#include <gtest/gtest.h>

namespace {

// Each change is set from its stage on, so later changes overwrite earlier ones from their own
// stage.
CStagedDouble ChangedAt(std::initializer_list<std::pair<int, double>> changes)
{
    CStagedDouble value(0.0);
    for (const auto &[stage, v] : changes)
        value.SetAtStage(stage, true, v);
    return value;
}

// Lists the stage at which each stored change starts, in storage order.
std::vector<int> Stages(const CStagedDouble &value)
{
    std::vector<int> stages;
    for (int i = 0; i < value.GetCount(); ++i)
        stages.push_back(value.GetStage(i));
    return stages;
}

TEST(StagedValue, RecordOfAChangeHoldsUntilTheNextChange)
{
    // Changes at 0, 3 and 7: stages 3 to 6 read 2.0, and 7 to 304 read 3.0.
    const CStagedDouble value = ChangedAt({{0, 1.0}, {3, 2.0}, {7, 3.0}});
    for (int s = 3; s <= 6; ++s)
        EXPECT_EQ(value.GetAtStage(s), 2.0) << s;
    // LocateStage is true only where a change starts, so stage 4 gives false.
    EXPECT_TRUE(value.LocateStage(3));
    EXPECT_FALSE(value.LocateStage(4));
    // The cached span is 3 to 6, the stages covered by the change at 3.
    EXPECT_EQ(value.GetCachedFirstStage(), 3);
    EXPECT_EQ(value.GetCachedLastStage(), 6);
    EXPECT_EQ(value.GetAtStage(304), 3.0);
}

TEST(StagedValue, SettingFromAStageOnDropsEveryLaterChange)
{
    CStagedDouble value = ChangedAt({{0, 1.0}, {3, 2.0}, {7, 3.0}});
    // Setting from 5 on removes the change at 7, so 9.0 holds through 304.
    value.SetAtStage(5, true, 9.0);
    EXPECT_EQ(Stages(value), (std::vector<int> {0, 3, 5}));
    EXPECT_EQ(value.GetAtStage(7), 9.0);
    EXPECT_EQ(value.GetAtStage(304), 9.0);
    EXPECT_EQ(value.GetAtStage(4), 2.0);
}

TEST(StagedValue, SingleStageChangeKeepsTheFollowingStages)
{
    CStagedDouble value = ChangedAt({{0, 1.0}, {5, 2.0}});
    // A single-stage set at 2 adds a change at 3 that restores 1.0.
    value.SetAtStage(2, false, 7.0);
    EXPECT_EQ(value.GetAtStage(1), 1.0);
    EXPECT_EQ(value.GetAtStage(2), 7.0);
    EXPECT_EQ(value.GetAtStage(3), 1.0);
    EXPECT_EQ(value.GetAtStage(5), 2.0);
    value.SetAtStage(5, false, 8.0); // overwrites the change at 5, stage 6 keeps 2
    EXPECT_EQ(value.GetAtStage(5), 8.0);
    EXPECT_EQ(value.GetAtStage(6), 2.0);
    const int before = value.GetCount();
    value.SetAtStage(304, false, 9.0);
    // Stage 304 is the last, so no change after it restores 2.0, and the count grows by one only.
    EXPECT_EQ(value.GetCount(), before + 1); // no pinning change past the last stage
    EXPECT_EQ(value.GetAtStage(304), 9.0);
    EXPECT_EQ(value.GetAtStage(303), 2.0);
}

TEST(StagedValue, StageArrayKeepsOnlyTheChanges)
{
    CStagedFlag flag(0);
    const std::uint8_t values[] = {1, 1, 0, 0, 1};
    // From 1, 1, 0, 0, 1 only the changes at 0, 2 and 4 are stored, though all five entries are
    // read.
    EXPECT_EQ(flag.SetFromStageArray(values, 5), 5);
    std::vector<int> stages;
    for (int i = 0; i < flag.GetCount(); ++i)
        stages.push_back(flag.GetStage(i));
    EXPECT_EQ(stages, (std::vector<int> {0, 2, 4}));
    EXPECT_EQ(flag.GetAtStage(300), 1);
    std::vector<std::uint8_t> tooMany(306, 1);
    // With 306 entries the array is too long, and the count stays 3 as before.
    flag.SetFromStageArray(tooMany.data(), 306);
    EXPECT_EQ(flag.GetCount(), 3);
}

TEST(StagedValue, ResetLeavesOneRecordFromStageZero)
{
    CStagedDouble value = ChangedAt({{0, 1.0}, {3, 2.0}});
    value.Reset(6.0);
    EXPECT_EQ(value.GetCount(), 1);
    EXPECT_EQ(value.GetAtStage(200), 6.0);
}

TEST(StageMaterials, ChangeListAnswersLikeAFullTable)
{
    // Starting with material 3 for every stage, the list uses no heap memory.
    CStageMaterials m(3);
    EXPECT_EQ(m.GetHeapBytes(), 0u);
    m.SetFrom(4, 0);
    // Set touches stage 10 alone, so stage 11 goes back to 0.
    m.Set(10, 7);
    m.SetFrom(20, 5);
    std::array<std::int32_t, kMaxStages> expected;
    for (int s = 0; s < kMaxStages; ++s)
        expected[s] = s < 4 ? 3 : s < 20 ? (s == 10 ? 7 : 0) : 5;
    EXPECT_EQ(m.ToArray(), expected);
    for (int s = 0; s < kMaxStages; ++s)
        ASSERT_EQ(m.Get(s), expected[s]);
    EXPECT_TRUE(m.IsUsed(7));
    EXPECT_FALSE(m.IsUsed(1));
    CStageMaterials copy;
    // Building from the full table must give a list equal to the one built by the calls.
    copy.FromArray(expected.data(), kMaxStages);
    EXPECT_EQ(copy, m);
    m.SetFrom(305, 9); // past the last stage: nothing
    EXPECT_EQ(m.ToArray(), expected);
    const std::int32_t shortList[] = {2, 2, 4};
    copy.FromArray(shortList, 3);
    // A three-entry array fills the rest of the stages with its last id, 4.
    EXPECT_EQ(copy.Get(304), 4); // later stages repeat the last id
    EXPECT_EQ(copy.Get(1), 2);
}

// SetFrom answers like the full table whether the element had one change, a few or many (the
// changes gathered on the stack or on the heap), and drops a change that repeats the material.
TEST(StageMaterials, SetFromAnswersLikeAFullTableForFewAndManyChanges)
{
    // One call to Set or SetFrom, replayed against a full table.
    struct Step
    {
        bool from; // SetFrom, else Set
        int stage;
        int material;
    };
    const std::vector<Step> steps = {
        {true, 2, 4}, {false, 3, 5}, {false, 6, 7}, {false, 9, 2}, {true, 12, 8},
        {true, 1, 6}, {false, 0, 3}, {false, 200, 1}, {true, 150, 9}, {true, 150, 9},
        {true, 30, 6}, {true, 0, 5}, {true, -3, 2}, {false, 304, 8}, {true, 304, 8},
    };
    CStageMaterials m(1);
    std::array<std::int32_t, kMaxStages> expected;
    expected.fill(1);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.stage);
        if (step.from) {
            m.SetFrom(step.stage, step.material);
            for (int s = std::max(step.stage, 0); s < kMaxStages; ++s)
                expected[s] = step.material;
        } else {
            m.Set(step.stage, step.material);
            expected[step.stage] = step.material;
        }
        ASSERT_EQ(m.ToArray(), expected);
        CStageMaterials rebuilt;
        rebuilt.FromArray(expected.data(), kMaxStages);
        EXPECT_EQ(m, rebuilt);
        // Comparing the raw change lists shows that both routes store the same minimal list, not
        // just the same answers.
        EXPECT_TRUE(std::equal(m.GetChanges().begin(), m.GetChanges().end(),
                               rebuilt.GetChanges().begin(), rebuilt.GetChanges().end()));
    }
}

} // namespace

namespace {

TEST(StagedValue, CopiesOwnTheirChanges)
{
    CStagedDouble original(1.0);
    original.SetAtStage(3, true, 2.0);
    original.SetAtStage(7, true, 3.0);
    // The copy gets its own changes, so a change from 5 on does not reach the original.
    CStagedDouble copy = original;
    copy.SetAtStage(5, true, 9.0);
    EXPECT_EQ(original.GetAtStage(8), 3.0);
    EXPECT_EQ(copy.GetAtStage(8), 9.0);
    copy = original;
    EXPECT_EQ(copy, original);
    CStagedDouble moved = std::move(copy);
    EXPECT_EQ(moved.GetAtStage(4), 2.0);
}

} // namespace

namespace {

TEST(StagedValue, AppendingInStageOrderKeepsEveryChange)
{
    CStagedDouble value(0.0);
    value.AppendChange(1, 1.0);
    value.AppendChange(4, 2.0);
    // A second change at the same stage is kept as well, and the later one is read from stage 4
    // on.
    value.AppendChange(4, 3.0);
    EXPECT_EQ(value.GetCount(), 3);
    EXPECT_EQ(value.GetAtStage(5), 3.0);
#ifndef NDEBUG
    // Going back a stage would erase the later change; debug builds stop there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(value.AppendChange(2, 5.0), "");
#endif
}

// The groundwater conditions of nodes and edges: unset they read as one "none" condition from
// stage 0 and hold no record; set, changed, copied and assigned they behave as the staged value.
TEST(StagedValue, BoxedValueReadsAsTheDefaultUntilSet)
{
    CBoxedStageGWBCs boxed;
    EXPECT_FALSE(boxed.IsSet());
    // Unset, it still reads as one record starting at stage 0.
    EXPECT_EQ(boxed.GetCount(), 1);
    EXPECT_EQ(boxed.GetStage(0), 0);
    for (int stage : {0, 3, kLastStage})
        EXPECT_EQ(boxed.GetAtStage(stage).type, CGWBC::None) << stage;
    // Reading through a const reference to the plain type and comparing with a default must leave
    // the box unset.
    const CStageGWBCs &read = boxed;
    EXPECT_TRUE(read == CStageGWBCs());
    EXPECT_FALSE(boxed.IsSet());

    boxed.SetAtStage(3, true, CGWBC {CGWBC::TotalHead, 4.5});
    ASSERT_TRUE(boxed.IsSet());
    // Setting from 3 adds one change to the default record at 0, so stages 0 to 2 still read none.
    EXPECT_EQ(boxed.GetCount(), 2);
    EXPECT_EQ(boxed.GetAtStage(2).type, CGWBC::None);
    EXPECT_EQ(boxed.GetAtStage(3).value, 4.5);

    CBoxedStageGWBCs copy = boxed;
    copy.SetAtStage(5, true, CGWBC {CGWBC::Flow, 1.0});
    EXPECT_EQ(boxed.GetAtStage(6).type, CGWBC::TotalHead); // the copy has its own record
    EXPECT_EQ(copy.GetAtStage(6).type, CGWBC::Flow);
    // Assigning a default box makes it unset again.
    copy = CBoxedStageGWBCs();
    EXPECT_FALSE(copy.IsSet());
    // A plain staged value can be assigned straight into the box.
    copy = CStageGWBCs(CGWBC {CGWBC::ElevationHead, 2.0});
    EXPECT_EQ(copy.GetAtStage(kLastStage).type, CGWBC::ElevationHead);
}

} // namespace
