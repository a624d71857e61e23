#include "mesh/record_pool.h"

#include <gtest/gtest.h>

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

} // namespace
