#include "mesh/record_pool.h"

#include <gtest/gtest.h>

#include <random>

#include <set>
#include <string>
#include <vector>

namespace {

struct Record
{
    std::string name = "new";
    std::vector<int> values;
};

// Freed slots are handed out again (most recently freed first), a reused slot holds a fresh
// record, and the walk sees the live records only.
TEST(RecordPool, FreedSlotsAreReusedWithFreshRecords)
{
    CRecordPool<Record, 4> pool;
    std::vector<Record *> records;
    for (int i = 0; i < 10; ++i) {
        records.push_back(pool.Allocate());
        records.back()->name = std::to_string(i);
        records.back()->values.assign(std::size_t(i + 1), i);
    }
    EXPECT_EQ(pool.GetLiveCount(), 10u);
    pool.Free(records[2]);
    pool.Free(records[7]);
    EXPECT_EQ(pool.GetLiveCount(), 8u);
    std::multiset<std::string> seen;
    pool.ForEachLive([&](const Record *r) { seen.insert(r->name); });
    EXPECT_EQ(seen, (std::multiset<std::string> {"0", "1", "3", "4", "5", "6", "8", "9"}));

    Record *again = pool.Allocate();
    EXPECT_EQ(again, records[7]);
    EXPECT_EQ(again->name, "new");
    EXPECT_TRUE(again->values.empty());
    EXPECT_EQ(pool.Allocate(), records[2]);
    const std::size_t reserved = pool.GetReservedBytes();
    for (int i = 0; i < 3; ++i)
        pool.Allocate(); // the last block's two slots, then a new block
    EXPECT_EQ(pool.GetLiveCount(), 13u);
    EXPECT_EQ(pool.GetReservedBytes(), reserved + reserved / 3);
    EXPECT_EQ(records[9]->values, std::vector<int>(10, 9));
    pool.Clear();
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

// Records freed and made at random over many blocks: the walk sees exactly the live ones, each
// holding what was written into it, and a slot costs no more than its record and one bit.
TEST(RecordPool, LiveRecordsAreTrackedOverManyBlocksWithoutSlotOverhead)
{
    CRecordPool<Record, 8> pool;
    std::mt19937 random(5);
    std::vector<Record *> live;
    int made = 0;
    for (int step = 0; step < 4000; ++step) {
        if (!live.empty() && random() % 5 < 2) {
            const std::size_t k = random() % live.size();
            pool.Free(live[k]);
            live.erase(live.begin() + std::ptrdiff_t(k));
        } else {
            Record *record = pool.Allocate();
            ASSERT_EQ(record->name, "new");
            record->name = std::to_string(made++);
            live.push_back(record);
        }
    }
    std::multiset<std::string> expected, seen;
    for (const Record *record : live)
        expected.insert(record->name);
    pool.ForEachLive([&](const Record *r) { seen.insert(r->name); });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(pool.GetLiveCount(), live.size());

    // One block of eight.
    CRecordPool<Record, 8> one;
    for (int i = 0; i < 8; ++i)
        one.Allocate();
    EXPECT_LE(one.GetReservedBytes(), 8 * sizeof(Record) + 8);
}

} // namespace
