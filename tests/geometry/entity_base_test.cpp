/*
 * Exercises the CEntity base class on its own. It covers the defaults of a new entity, setters
 * that report whether anything changed, membership in the numbered selection sets, how the extents
 * class decides what reaches a CExtentsAccumulator, and the screen rectangle computed through the
 * test view. CopyFrom is checked by filling every settable field on one entity and reading each
 * back from the copy. Context menu popups are looked up through a static resource reader, which a
 * fixture installs before each test and clears afterwards. Point equality is checked in both
 * directions against a tolerance that widens with magnitude.
 */
#include "geometry/entities/entity.h"

#include "entity_test_view.h"

#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/entities/pick_query.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

TEST(EntityBase, NewEntityHasTheDocumentedDefaults)
{
    CEntity e;
    EXPECT_EQ(e.GetKind(), 22);
    EXPECT_EQ(e.GetGroup(), 21);
    EXPECT_EQ(e.GetLevel(), 20);
    EXPECT_EQ(e.GetExtentsClass(), 50);
    EXPECT_TRUE(e.IsVisible());
    EXPECT_TRUE(e.IsSelectable());
    EXPECT_FALSE(e.IsEditable());
    EXPECT_FALSE(e.IsActive());
    EXPECT_EQ(e.GetContextMenuPopup(), -1);
    EXPECT_EQ(e.GetContextMenuId(), 0);
    EXPECT_EQ(e.GetPenStyle(), 0);
    EXPECT_EQ(e.GetSelectedPenStyle(), 3);
    EXPECT_EQ(e.GetPenWidth(), 1);
    EXPECT_EQ(e.GetSelectedPenWidth(), 1);
    EXPECT_EQ(e.GetPenColor(), 0u);
    EXPECT_EQ(e.GetSelectedColor(), 0xFFFFFFu);
    // A new entity's extents span the whole number range. As NewEntityAddsNothingToExtents shows,
    // such extents add nothing to an accumulator.
    EXPECT_EQ(e.GetTop(), DBL_MAX);
    EXPECT_EQ(e.GetBottom(), -DBL_MAX);
    EXPECT_EQ(e.GetLeft(), -DBL_MAX);
    EXPECT_EQ(e.GetRight(), DBL_MAX);
    EXPECT_TRUE(e.GetDragOrigin().IsUnset());
    // Ids 24 to 26 and -3 to -9 are the selection sets the table below accepts, and a new entity
    // belongs to none of them.
    for (int set : {24, 25, 26, -3, -4, -5, -6, -7, -8, -9})
        EXPECT_FALSE(e.IsInSelectionSet(set)) << set;
    EXPECT_EQ(e.GetLayerName(0), "Default Layer");
    EXPECT_EQ(e.GetCursor(EntityTestView().viewport, {0, 0}), 32512);
}

TEST(EntityBase, SettersReportWhetherTheValueChanged)
{
    CEntity e;
    // Each setter returns true only when the stored value actually changes, so passing the default
    // returns false.
    EXPECT_FALSE(e.SetKind(22));
    EXPECT_TRUE(e.SetKind(1002));
    EXPECT_FALSE(e.SetLevel(20));
    EXPECT_TRUE(e.SetLevel(3));
    EXPECT_FALSE(e.SetGroup(21));
    EXPECT_TRUE(e.SetGroup(7));
    EXPECT_TRUE(e.SetExtentsClass(50)); // always true
    EXPECT_FALSE(e.SetPenColor(0));
    EXPECT_TRUE(e.SetPenColor(0xFF));
    EXPECT_FALSE(e.Show());
    // Hide on a visible entity changes it, while a second Hide has nothing left to change.
    EXPECT_TRUE(e.Hide());
    EXPECT_FALSE(e.Hide());
    EXPECT_FALSE(e.MakeSelectable());
    EXPECT_TRUE(e.MakeUnselectable());
}

// One row of the selection table. It gives whether the entity joins the set first, the operation
// code passed to ChangeSelection, the set id, the expected return value and the expected
// membership afterwards.
struct SelectionCase
{
    bool memberBefore;
    int operation;
    int set;
    bool expectedResult;
    bool memberAfter;
};

class EntitySelectionTable : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(EntitySelectionTable, ChangeSelectionReportsAMembershipChange)
{
    const SelectionCase c = GetParam();
    CEntity e;
    if (c.memberBefore) {
        ASSERT_TRUE(e.AddToSelectionSet(c.set));
    }
    EXPECT_EQ(e.ChangeSelection(c.operation, c.set), c.expectedResult);
    EXPECT_EQ(e.IsInSelectionSet(c.set), c.memberAfter);
}

// From the rows: 16 adds and returns true only for a non-member, and 17 removes and returns true
// only for a member. 18 toggles and returns true either way, while 19 returns false and leaves a
// non-member out.
INSTANTIATE_TEST_SUITE_P(Cases, EntitySelectionTable,
                         testing::Values(SelectionCase {false, 16, 24, true, true},
                                         SelectionCase {true, 16, 25, false, true},
                                         SelectionCase {true, 17, 26, true, false},
                                         SelectionCase {false, 17, 24, false, false},
                                         SelectionCase {false, 18, -3, true, true},
                                         SelectionCase {true, 18, -9, true, false},
                                         SelectionCase {false, 19, 24, false, false},
                                         // Ids without a flag are never members.
                                         SelectionCase {false, 16, -10, false, false},
                                         SelectionCase {false, 16, 27, false, false},
                                         SelectionCase {false, 16, 3, false, false}));

TEST(EntityBase, ToggleTwiceRestoresMembershipAndSetsStayApart)
{
    CEntity e;
    // Toggling returns true both times and ends with the entity out of the set. Joining -4
    // afterwards does not bring in -3 or 24.
    EXPECT_TRUE(e.ChangeSelection(18, 24));
    EXPECT_TRUE(e.ChangeSelection(18, 24));
    EXPECT_FALSE(e.IsInSelectionSet(24));
    e.AddToSelectionSet(-4);
    EXPECT_TRUE(e.IsInSelectionSet(-4));
    EXPECT_FALSE(e.IsInSelectionSet(-3));
    EXPECT_FALSE(e.IsInSelectionSet(24));
}

// An entity whose extents are set, for the extents and screen rectangle tests.
class BoxEntity : public CEntity
{
public:
    // Passes left, top, right and bottom straight to SetExtents, so SetBox(1,4,3,2) gives left 1,
    // top 4, right 3, bottom 2.
    void SetBox(double left, double top, double right, double bottom)
    {
        SetExtents(left, top, right, bottom);
    }
};

// Extents class 50 adds the whole box, 52 adds only the y range, and 51 adds nothing and returns
// false. Each block uses a fresh accumulator so the classes do not mix.
TEST(EntityBase, AddToExtentsFollowsTheExtentsClass)
{
    BoxEntity e;
    e.SetBox(1, 4, 3, 2);
    double l = 0, t = 0, r = 0, b = 0;
    {
        CExtentsAccumulator acc;
        EXPECT_TRUE(e.AddToExtents(acc));
        acc.GetExtents(l, t, r, b);
        EXPECT_EQ(l, 1);
        EXPECT_EQ(t, 4);
        EXPECT_EQ(r, 3);
        EXPECT_EQ(b, 2);
    }
    {
        e.SetExtentsClass(52);
        CExtentsAccumulator acc;
        EXPECT_TRUE(e.AddToExtents(acc));
        acc.GetExtents(l, t, r, b);
        EXPECT_EQ(l, DBL_MAX); // x range untouched
        EXPECT_EQ(t, 4);
    }
    {
        e.SetExtentsClass(51);
        CExtentsAccumulator acc;
        EXPECT_FALSE(e.AddToExtents(acc));
        acc.GetExtents(l, t, r, b);
        // Top stays at the accumulator's starting value of -DBL_MAX, so nothing was added.
        EXPECT_EQ(t, -DBL_MAX);
    }
}

TEST(EntityBase, NewEntityAddsNothingToExtents)
{
    CEntity e;
    CExtentsAccumulator acc;
    // The call still returns true, yet the accumulator keeps its starting values: left and bottom
    // DBL_MAX, top and right -DBL_MAX.
    EXPECT_TRUE(e.AddToExtents(acc));
    double l = 0, t = 0, r = 0, b = 0;
    acc.GetExtents(l, t, r, b);
    EXPECT_EQ(l, DBL_MAX);
    EXPECT_EQ(t, -DBL_MAX);
    EXPECT_EQ(r, -DBL_MAX);
    EXPECT_EQ(b, DBL_MAX);
}

TEST(EntityBase, ScreenRectIsTheClientAreaUntilExtentsAreKnown)
{
    EntityTestView view;
    CEntity e;
    QBX_PixelRect rect {1, 2, 3, 4};
    // Without a window, the rectangle keeps its prior contents.
    e.GetScreenRect(rect, view.viewport, nullptr);
    EXPECT_EQ(rect, (QBX_PixelRect {1, 2, 3, 4}));
    e.GetScreenRect(rect, view.viewport, &view.window);
    // With a window but no known extents, the result is the whole 100 by 100 client area.
    EXPECT_EQ(rect, (QBX_PixelRect {0, 0, 100, 100}));

    BoxEntity box;
    box.SetBox(1, 9, 2, 8);
    box.GetScreenRect(rect, view.viewport, &view.window);
    // World (1,9) and (2,8) map to pixels (10,10) and (20,20) at the test view's scale of 10. The
    // result then grows by 38 pixels on every side.
    EXPECT_EQ(rect, (QBX_PixelRect {10 - 38, 10 - 38, 20 + 38, 20 + 38}));
}

TEST(EntityBase, DefaultDataTipIsEmptyAndNoQueryIsAnswered)
{
    EntityTestView view;
    CEntity e;
    QString text = "old";
    // The prior text is cleared even though the base entity has nothing to show.
    e.get_data_tip_text(1, 1, 110, &view.viewport, text);
    EXPECT_TRUE(text.isEmpty());
    CPickQuery query;
    query.viewport = &view.viewport;
    EXPECT_FALSE(e.RespondsToQuery(query));
}

TEST(EntityBase, DefaultAttributeRecordKeepsOnlyTheKind)
{
    CEntity e;
    e.SetKind(1005);
    CVertexAttributeRecord record;
    record.points.push_back({1, 2});
    record.labelFlags.push_back(1);
    record.selectedFlags.push_back(1);
    // The base entity returns false, writes its kind and empties the three arrays that were filled
    // beforehand.
    EXPECT_FALSE(e.FillAttributeRecord(record));
    EXPECT_EQ(record.kind, 1005);
    EXPECT_TRUE(record.points.empty());
    EXPECT_TRUE(record.labelFlags.empty());
    EXPECT_TRUE(record.selectedFlags.empty());
}

TEST(EntityBase, CopyFromTakesEveryFieldButNotTheOtherWayRound)
{
    EntityTestView view;
    BoxEntity source;
    source.SetName("Boundary");
    source.SetEditable(true);
    source.SetActive(true);
    source.SetVerticesLocked(true);
    source.SetBox(1, 2, 3, 0);
    source.AddToSelectionSet(25);
    source.AddToSelectionSet(-7);
    source.Hide();
    source.MakeUnselectable();
    source.SetShowVertexNumbers(true);
    source.SetOwnerWindow(&view.window);
    source.SetContextMenu(130, 2);
    source.SetKind(1003);
    source.SetGroup(5);
    source.SetLevel(8);
    source.SetExtentsClass(52);
    source.SetPenWidth(3);
    source.SetPenStyle(1);
    source.SetSelectedPenWidth(4);
    source.SetSelectedPenStyle(2);
    source.SetSelectedColor(0x123456);
    source.SetPenColor(0xFF);
    source.SetFillColor(0xFF00);

    CEntity copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetName(), "Boundary");
    EXPECT_TRUE(copy.IsEditable());
    EXPECT_TRUE(copy.IsActive());
    EXPECT_TRUE(copy.GetVerticesLocked());
    EXPECT_EQ(copy.GetLeft(), 1);
    EXPECT_EQ(copy.GetTop(), 2);
    EXPECT_EQ(copy.GetRight(), 3);
    EXPECT_EQ(copy.GetBottom(), 0);
    EXPECT_TRUE(copy.IsInSelectionSet(25));
    EXPECT_TRUE(copy.IsInSelectionSet(-7));
    EXPECT_FALSE(copy.IsInSelectionSet(24));
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_FALSE(copy.IsSelectable());
    EXPECT_TRUE(copy.GetShowVertexNumbers());
    // The copy reports the same window address as the source.
    EXPECT_EQ(copy.GetOwnerWindow(), &view.window);
    EXPECT_EQ(copy.GetContextMenuId(), 130);
    EXPECT_EQ(copy.GetContextMenuPopup(), 2);
    EXPECT_EQ(copy.GetKind(), 1003);
    EXPECT_EQ(copy.GetGroup(), 5);
    EXPECT_EQ(copy.GetLevel(), 8);
    EXPECT_EQ(copy.GetExtentsClass(), 52);
    EXPECT_EQ(copy.GetPenWidth(), 3);
    EXPECT_EQ(copy.GetPenStyle(), 1);
    EXPECT_EQ(copy.GetSelectedPenWidth(), 4);
    EXPECT_EQ(copy.GetSelectedPenStyle(), 2);
    EXPECT_EQ(copy.GetSelectedColor(), 0x123456u);
    EXPECT_EQ(copy.GetPenColor(), 0xFFu);
    EXPECT_EQ(copy.GetFillColor(), 0xFF00u);
}

// Menu reader for the fixture. Id 130 has four popups: index 1 is empty and "&Boundary" appears at
// both 0 and 3, so first-match and exact-text lookups can be told apart. Any other id has no
// popups.
QStringList TestMenuResource(int resourceId)
{
    if (resourceId == 130)
        return {"&Boundary", "", "Material", "&Boundary"};
    return {};
}

class EntityContextMenu : public testing::Test
{
protected:
    // The reader is set per test and cleared in TearDown, so this static setting does not reach
    // tests outside the fixture.
    void SetUp() override { CEntity::SetMenuResourceReader(&TestMenuResource); }
    void TearDown() override { CEntity::SetMenuResourceReader(nullptr); }
};

TEST_F(EntityContextMenu, PopupIsFoundByItsExactText)
{
    CEntity e;
    // Matching uses the whole text, ampersand included, and "Material" is at index 2.
    e.SetContextMenuByName(130, "Material");
    EXPECT_EQ(e.GetContextMenuId(), 130);
    EXPECT_EQ(e.GetContextMenuPopup(), 2);
    e.SetContextMenuByName(130, "&Boundary");
    EXPECT_EQ(e.GetContextMenuPopup(), 0); // the first match
}

TEST_F(EntityContextMenu, NoMatchZeroIdOrEmptyTextLeavesNoPopup)
{
    // Each pair fails for its own reason: a missing ampersand, wrong case, empty text, id 0, or an
    // id the reader does not know.
    for (const auto &[id, text] :
         {std::pair {130, QString("Boundary")}, std::pair {130, QString("&boundary")},
          std::pair {130, QString()}, std::pair {0, QString("Material")},
          std::pair {131, QString("Material")}}) {
        CEntity e;
        // Setting popup 1 first shows that a failed lookup resets the popup to -1 instead of
        // keeping the old one. The id is still stored.
        e.SetContextMenu(1, 1);
        e.SetContextMenuByName(id, text);
        EXPECT_EQ(e.GetContextMenuPopup(), -1) << text.toStdString();
        EXPECT_EQ(e.GetContextMenuId(), id);
    }
}

TEST(EntityBase, ClassLevelContextMenuValuesAreZero)
{
    // Every index from -1 to 5 gives 0.
    for (int i = -1; i <= 5; ++i)
        EXPECT_EQ(CEntity::GetDefaultContextMenuId(i), 0);
    EXPECT_EQ(CEntity::GetContextMenuOverride(), 0);
}

struct EqualCase
{
    CGeoPoint a;
    CGeoPoint b;
    bool equal;
};

class PointEqualityTable : public testing::TestWithParam<EqualCase>
{
};

// Each pair is compared both ways, so the result must not depend on which point makes the call.
TEST_P(PointEqualityTable, ToleranceGrowsWithMagnitude)
{
    const EqualCase c = GetParam();
    EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
    EXPECT_EQ(c.b.IsEqual(c.a), c.equal);
}

// At the origin the cut-off lies between 1.9e-9 and 2e-9. Near 1e6 it lies between 0.0015 and
// 0.0021, about 2e-9 times the magnitude. In the sixth row only x differs, by 0.0019, yet a y of
// -1e6 makes the points equal, so the scale follows the point's size rather than the coordinate
// that differs.
INSTANTIATE_TEST_SUITE_P(Cases, PointEqualityTable,
                         testing::Values(EqualCase {{0, 0}, {1.9e-9, 0}, true},
                                         EqualCase {{0, 0}, {2e-9, 0}, false},
                                         EqualCase {{0, 0}, {0, -2.5e-9}, false},
                                         EqualCase {{1e6, 0}, {1e6 + 0.0015, 0}, true},
                                         EqualCase {{1e6, 0}, {1e6 + 0.0021, 0}, false},
                                         EqualCase {{0, -1e6}, {0.0019, -1e6}, true},
                                         EqualCase {{1.0, 1.0}, {1.0 + 1e-10, 1.0}, true},
                                         EqualCase {{1.0, 1.0}, {1.0 + 1e-8, 1.0}, false}));

} // namespace
