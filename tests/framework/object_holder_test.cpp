/*
 * Tests a holder that owns at most one object built from a runtime class record. A new holder is
 * empty and reports the base class. Create builds an object of the given class and replaces any
 * earlier one. Copying, by constructor, assignment or CopyFrom, gives the target its own object of
 * the source's class with the same values. A global count of live TestTraction objects shows leaks
 * or double deletes.
 */
#include "framework/app/object_holder.h"

#include <gtest/gtest.h>

namespace {

// Raised in each TestTraction constructor and lowered in its destructor; every holder here dies at
// the end of its test, so each test starts from zero.
int g_liveObjects = 0;

class TestTraction : public QBX_CObject
{
public:
    TestTraction() { ++g_liveObjects; }
    ~TestTraction() override { --g_liveObjects; }
    static const QBX_RuntimeClass *RuntimeClass()
    {
        return QBX_RuntimeClassOf<TestTraction>("TestTraction");
    }
    const QBX_RuntimeClass *GetRuntimeClass() const override { return RuntimeClass(); }
    // The cast is unchecked, so source must really be a TestTraction; the tests copy only between
    // holders of that class.
    void Copy(const QBX_CObject &source) override
    {
        value = static_cast<const TestTraction &>(source).value;
    }
    double value = 0.0;
};

// It has no Copy and no counter, so it only gives a second class distinct from TestTraction.
class TestDischarge : public QBX_CObject
{
public:
    static const QBX_RuntimeClass *RuntimeClass()
    {
        return QBX_RuntimeClassOf<TestDischarge>("TestDischarge");
    }
    const QBX_RuntimeClass *GetRuntimeClass() const override { return RuntimeClass(); }
};

TEST(ObjectHolder, StartsEmptyWithTheBaseClass)
{
    const QBX_ObjectHolder holder;
    EXPECT_EQ(holder.GetObject(), nullptr);
    EXPECT_EQ(holder.GetRuntimeClass(), QBX_CObject::RuntimeClass());
    EXPECT_STREQ(holder.GetRuntimeClass()->name, "QBX_CObject");
}

TEST(ObjectHolder, CreateMakesAnObjectOfTheClassAndTheHolderDeletesIt)
{
    {
        QBX_ObjectHolder holder;
        holder.Create(TestTraction::RuntimeClass());
        ASSERT_NE(holder.GetObject(), nullptr);
        EXPECT_EQ(holder.GetObject()->GetRuntimeClass(), TestTraction::RuntimeClass());
        EXPECT_EQ(g_liveObjects, 1);
        holder.Create(TestTraction::RuntimeClass()); // a second Create does not leak the first
        EXPECT_EQ(g_liveObjects, 1);
    }
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(ObjectHolder, CopyGetsItsOwnObjectOfTheSameClassWithTheSameValues)
{
    QBX_ObjectHolder source;
    source.Create(TestTraction::RuntimeClass());
    static_cast<TestTraction *>(source.GetObject())->value = 2.5;

    QBX_ObjectHolder copy(source);
    ASSERT_NE(copy.GetObject(), nullptr);
    EXPECT_NE(copy.GetObject(), source.GetObject());
    EXPECT_EQ(copy.GetRuntimeClass(), TestTraction::RuntimeClass());
    EXPECT_EQ(static_cast<TestTraction *>(copy.GetObject())->value, 2.5);

    QBX_ObjectHolder assigned;
    assigned.Create(TestDischarge::RuntimeClass());
    assigned = source;
    EXPECT_EQ(assigned.GetRuntimeClass(), TestTraction::RuntimeClass());
    EXPECT_EQ(static_cast<TestTraction *>(assigned.GetObject())->value, 2.5);
    // Three objects are alive: source's, copy's and assigned's. The TestDischarge that assignment
    // replaced is not counted.
    EXPECT_EQ(g_liveObjects, 3);
}

TEST(ObjectHolder, CopyingAnEmptyHolderDropsTheObjectAndKeepsTheClass)
{
    QBX_ObjectHolder holder;
    holder.Create(TestDischarge::RuntimeClass());
    const QBX_ObjectHolder empty;
    holder.CopyFrom(empty);
    EXPECT_EQ(holder.GetObject(), nullptr);
    EXPECT_EQ(holder.GetRuntimeClass(), TestDischarge::RuntimeClass());
}

TEST(ObjectHolder, CopyFromItselfKeepsTheObject)
{
    QBX_ObjectHolder holder;
    holder.Create(TestTraction::RuntimeClass());
    static_cast<TestTraction *>(holder.GetObject())->value = 4.0;
    // The value 4.0 survives only if the object is not deleted before it is read as the source.
    holder.CopyFrom(holder);
    ASSERT_NE(holder.GetObject(), nullptr);
    EXPECT_EQ(static_cast<TestTraction *>(holder.GetObject())->value, 4.0);
}

} // namespace
