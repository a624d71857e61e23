/*
 * Checks the record and array types that hold segment and vertex data. It covers the values a new
 * or grown record starts with, and that shrinking an array destroys records along with the objects
 * their holders created. It also checks that assigning a record copies its arrays and builds a
 * separate object of the same runtime class. A counting object tracks how many held objects are
 * alive. CVertexDataArray keeps the first tag and slot index it is given.
 */
#include "geometry/entities/seg_vert_record.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

// Counts live CountedValue instances. The absolute checks assume each earlier test destroyed
// everything it created.
int g_liveValues = 0;

// Counts itself on construction and destruction. Copy transfers only value, which is how an
// assigned record's new object receives 42.
class CountedValue : public QBX_CObject
{
public:
    CountedValue() { ++g_liveValues; }
    ~CountedValue() override { --g_liveValues; }
    static const QBX_RuntimeClass *RuntimeClass()
    {
        return QBX_RuntimeClassOf<CountedValue>("CountedValue");
    }
    const QBX_RuntimeClass *GetRuntimeClass() const override { return RuntimeClass(); }
    void Copy(const QBX_CObject &source) override
    {
        value = static_cast<const CountedValue &>(source).value;
    }
    int value = 0;
};

TEST(SegVertRecord, GrownRecordsHoldTheUnsetValues)
{
    QBX_SegVertRecordArray records;
    records.resize(2);
    for (const QBX_SegVertRecord &r : records) {
        EXPECT_EQ(r.tag, 0);
        EXPECT_EQ(r.value, 33023);
        EXPECT_EQ(r.code, INT_MAX);
        EXPECT_EQ(r.count, 0);
        for (double v : r.values)
            EXPECT_EQ(v, DBL_MAX);
        EXPECT_TRUE(r.GetValues()->empty());
        EXPECT_EQ(r.GetDataHolder()->GetObject(), nullptr);
    }
    // The constructor argument sets the tag.
    EXPECT_EQ(QBX_SegVertRecord(10).tag, 10);
}

TEST(SegVertRecord, ShrinkingDestroysTheRecordsThatLeave)
{
    QBX_SegVertRecordArray records(2);
    records[1].holder.Create(CountedValue::RuntimeClass());
    records[1].points.push_back({1, 2});
    EXPECT_EQ(g_liveValues, 1);
    // Dropping the second record destroys its held object, taking the count from 1 to 0.
    records.resize(1);
    EXPECT_EQ(g_liveValues, 0);
}

TEST(SegVertRecord, AssignmentCopiesArraysAndGivesItsOwnObject)
{
    QBX_SegVertRecord source(4);
    source.value = 7;
    source.code = 3;
    source.count = 2;
    source.values = {1, 2, 3};
    source.points = {{1, 1}, {2, 2}};
    source.integers = {5, 6};
    source.reals = {0.5};
    source.bytes = {1, 0, 1};
    source.holder.Create(CountedValue::RuntimeClass());
    static_cast<CountedValue *>(source.holder.GetObject())->value = 42;

    QBX_SegVertRecord target;
    target.holder.Create(CountedValue::RuntimeClass());
    target = source;
    EXPECT_EQ(g_liveValues, 2); // the target's old object is gone, a new one took its place
    EXPECT_EQ(target.tag, 4);
    EXPECT_EQ(target.value, 7);
    EXPECT_EQ(target.values[2], 3);
    EXPECT_EQ(target.points, source.points);
    EXPECT_EQ(target.integers, source.integers);
    EXPECT_EQ(target.reals, source.reals);
    EXPECT_EQ(target.bytes, source.bytes);
    ASSERT_NE(target.holder.GetObject(), nullptr);
    // The target holds its own object rather than the source's, yet carries the same value through
    // Copy.
    EXPECT_NE(target.holder.GetObject(), source.holder.GetObject());
    EXPECT_EQ(target.holder.GetRuntimeClass(), CountedValue::RuntimeClass());
    EXPECT_EQ(static_cast<CountedValue *>(target.holder.GetObject())->value, 42);

    // An empty source leaves the target without an object.
    target = QBX_SegVertRecord();
    EXPECT_EQ(target.holder.GetObject(), nullptr);
    // Only the source's object remains.
    EXPECT_EQ(g_liveValues, 1);
}

TEST(VertexDataArray, TagAndSlotAreSetOnce)
{
    CVertexDataArray array;
    EXPECT_FALSE(array.IsUsed());
    // A new array reports slot 40 and counts as unused.
    EXPECT_EQ(array.GetSlotIndex(), 40);
    array.SetTag(10);
    // The second tag is ignored.
    array.SetTag(11);
    EXPECT_EQ(array.GetTag(), 10);
    array.SetSlotIndex(2);
    // The second slot index is ignored as well.
    array.SetSlotIndex(5);
    EXPECT_EQ(array.GetSlotIndex(), 2);
    // The array counts as used once both tag and slot have been set.
    EXPECT_TRUE(array.IsUsed());
}

} // namespace
