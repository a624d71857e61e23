// Entity array, entity lists, selection sets and scratch sets of the entity manager.
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/temp_selection_set.h"
#include "tests/geometry/manager_test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace managertest;
using Names_t = std::vector<std::string>;

namespace {

// One filter case: rule names it, and level 20, kind 22 and group 21 are the values that let any
// entity through, as the first case shows.
struct ListFilterCase
{
    const char *rule;
    int level, kind, group;
    Names_t expected;
};

class ListFilterTest : public ::testing::TestWithParam<ListFilterCase>
{
};

} // namespace

TEST_P(ListFilterTest, ListHoldsTheEntitiesItsTripletTakes)
{
    const ListFilterCase &c = GetParam();
    CEntityManager manager;
    // The filter on list 3 is set before the entities are added; RebuildList then fills the list
    // from the array.
    manager.SetListFilter(3, c.level, c.kind, c.group);
    AddProbe(manager, "default"); // kind 22, level 20, group 21
    // line is kind 2 on level 5; grouped is kind 2 on level 7 in group 4.
    AddProbe(manager, "line", 2, 5);
    ProbeEntity *grouped = AddProbe(manager, "grouped", 2, 7);
    grouped->SetGroup(4);
    manager.RebuildList(3);
    EXPECT_EQ(Names(manager.GetList(3)), c.expected) << c.rule;
}

// Kind 2 with level 5 takes line only, since grouped is on level 7, and level 6 with kind 2 takes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, ListFilterTest,
    ::testing::Values(
        ListFilterCase {
            "all wildcards take every entity", 20, 22, 21, {"default", "line", "grouped"}},
        ListFilterCase {"a kind does not take a default entity", 20, 2, 21, {"line", "grouped"}},
        ListFilterCase {"a level", 7, 22, 21, {"grouped"}},
        ListFilterCase {"a group", 20, 22, 4, {"grouped"}},
        ListFilterCase {"kind and level", 5, 2, 21, {"line"}},
        ListFilterCase {"nothing fits", 6, 2, 21, {}}));

TEST(EntityManagerLists, ListsFollowAddsAndDeletesInTheOrderAdded)
{
    CEntityManager manager;
    // List 0 takes kind 2; the array is auto sorted, but the list keeps the order in which
    // entities were added.
    manager.SetListKind(0, 2);
    manager.SetAutoSort(true);
    AddProbe(manager, "b", 2, 9);
    AddProbe(manager, "x", 3, 1);
    ProbeEntity *a = AddProbe(manager, "a", 2, 1);
    EXPECT_EQ(Names(manager.GetList(0)), (Names_t {"b", "a"}));
    // Auto sort orders by level, then kind: a and x share level 1, and a's kind 2 comes before x's
    // kind 3.
    EXPECT_EQ(Names(manager), (Names_t {"a", "x", "b"}));

    ASSERT_EQ(manager.GetFirstInList(0), manager.GetList(0)[0]);
    // The list cursor returns null past the end and keeps returning null.
    EXPECT_EQ(manager.GetNextInList(0), a);
    EXPECT_EQ(manager.GetNextInList(0), nullptr);
    EXPECT_EQ(manager.GetNextInList(0), nullptr);

    manager.RebuildList(0);
    EXPECT_EQ(Names(manager.GetList(0)), (Names_t {"a", "b"})) << "a rebuild takes array order";
    // Deleting an entity also removes it from the list.
    EXPECT_TRUE(manager.DeleteEntity(a, false));
    EXPECT_EQ(Names(manager.GetList(0)), (Names_t {"b"}));
    EXPECT_EQ(manager.GetListCount(0), 1);
}

TEST(EntityManagerLists, LockedFilterIgnoresLaterTripletsAndEmptyFilterStaysEmpty)
{
    CEntityManager manager;
    AddProbe(manager, "line", 2);
    AddProbe(manager, "circle", 1);
    // The true argument locks list 4 on kind 2, so the later kind 1 is ignored; unlocked list 5
    // takes both kinds.
    manager.SetListKind(4, 2, true);
    manager.SetListKind(4, 1);
    EXPECT_EQ(Names(manager.GetList(4)), (Names_t {"line"}));
    manager.SetListKind(5, 2);
    manager.SetListKind(5, 1);
    EXPECT_EQ(Names(manager.GetList(5)), (Names_t {"line", "circle"}));
    AddProbe(manager, "another");
    // List 6 has no filter and stays empty, even after a rebuild of all lists.
    EXPECT_EQ(manager.GetListCount(6), 0);
    manager.RebuildAllLists();
    EXPECT_EQ(manager.GetListCount(6), 0);
}

TEST(EntityManagerLists, ListIndicesOutsideTheRangeAreRefused)
{
    CEntityManager manager;
    // Indices 50 and -1 are refused on set, and 50, -1 and 99 read back as empty lists.
    manager.SetListKind(50, 2);
    manager.SetListKind(-1, 2);
    AddProbe(manager, "line", 2);
    EXPECT_EQ(manager.GetListCount(50), 0);
    EXPECT_EQ(manager.GetFirstInList(-1), nullptr);
    EXPECT_TRUE(manager.GetList(99).empty());
}

TEST(EntityManagerArray, AutoSortKeepsEqualLevelAndKindInInsertionOrder)
{
    CEntityManager manager;
    manager.SetAutoSort(true);
    AddProbe(manager, "L5k2a", 2, 5);
    AddProbe(manager, "L1k9", 9, 1);
    AddProbe(manager, "L5k1", 1, 5);
    AddProbe(manager, "L5k2b", 2, 5);
    AddProbe(manager, "L3k2", 2, 3);
    AddProbe(manager, "L5k2c", 2, 5);
    // Equal level and kind keep insertion order: the three L5k2 entries stay a, b, c.
    EXPECT_EQ(Names(manager), (Names_t {"L1k9", "L3k2", "L5k1", "L5k2a", "L5k2b", "L5k2c"}));
}

TEST(EntityManagerArray, AutoSortedOrderDoesNotDependOnWhenTheArrayIsRead)
{
    // Each pair is (level, kind).
    const std::pair<int, int> keys[] = {{5, 2}, {1, 9}, {5, 1}, {5, 2}, {3, 2}, {1, 9}, {5, 2}};
    CEntityManager readAfterEach;
    CEntityManager readAtEnd;
    readAfterEach.SetAutoSort(true);
    readAtEnd.SetAutoSort(true);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const std::string name = std::to_string(i);
        AddProbe(readAfterEach, name, keys[i].second, keys[i].first);
        AddProbe(readAtEnd, name, keys[i].second, keys[i].first);
        // Reading the array after each add must not change the final order.
        ASSERT_NE(readAfterEach.GetEntity(0), nullptr);
    }
    // Level 1 comes first with 1 then 5, then level 3 with 4, then level 5 kind 1 with 2, then
    // level 5 kind 2 with 0, 3 and 6 in insertion order.
    EXPECT_EQ(Names(readAtEnd), (Names_t {"1", "5", "4", "2", "0", "3", "6"}));
    EXPECT_EQ(Names(readAfterEach), Names(readAtEnd));
}

TEST(EntityManagerArray, SortEntitiesIsStableAndAutoSortSortsWhatWasAddedBefore)
{
    CEntityManager manager;
    AddProbe(manager, "c", 2, 5);
    AddProbe(manager, "a", 2, 1);
    AddProbe(manager, "d", 2, 5);
    AddProbe(manager, "b", 1, 5);
    // Without auto sort the array keeps insertion order.
    EXPECT_EQ(Names(manager), (Names_t {"c", "a", "d", "b"}));
    manager.SetAutoSort(true);
    AddProbe(manager, "e", 2, 1);
    // Turning on auto sort and adding e also sorts the four entities added before; e, like a, is
    // level 1 kind 2, so it follows a.
    EXPECT_EQ(Names(manager), (Names_t {"a", "e", "b", "c", "d"}));
    manager.SortEntities();
    // A further sort leaves the stable order as it is.
    EXPECT_EQ(Names(manager), (Names_t {"a", "e", "b", "c", "d"}));
}

TEST(EntityManagerArray, DeleteAndDetachOfAnEntityNotHeldChangeNothing)
{
    CEntityManager manager;
    AddProbe(manager, "held");
    ProbeEntity stranger;
    EXPECT_FALSE(manager.DeleteEntity(&stranger));
    EXPECT_EQ(manager.DetachEntity(&stranger), nullptr);
    // AddEntity(nullptr) adds nothing and returns null.
    EXPECT_EQ(manager.AddEntity(nullptr), nullptr);
    EXPECT_EQ(manager.GetEntityCount(), 1);
}

TEST(EntityManagerArray, DetachedEntityIsLeftAliveAndOutOfTheLists)
{
    CEntityManager manager;
    manager.SetListKind(1, 22);
    ProbeEntity *entity = AddProbe(manager, "mine");
    // Detaching hands ownership back to the caller and takes the entity out of the array and its
    // lists.
    std::unique_ptr<CEntity> detached = manager.DetachEntity(entity);
    ASSERT_EQ(detached.get(), entity);
    EXPECT_EQ(manager.GetEntityCount(), 0);
    EXPECT_EQ(manager.GetListCount(1), 0);
}

TEST(EntityManagerArray, DeleteSelectedGoesFromLastToFirstAndResetsTheCursor)
{
    CountingManager manager;
    manager.SetListKind(2, 22);
    for (const char *name : {"a", "b", "c", "d"})
        AddProbe(manager, name);
    manager.GetEntity(0)->AddToSelectionSet(26);
    manager.GetEntity(2)->AddToSelectionSet(26);
    manager.GetEntity(3)->AddToSelectionSet(26);
    ASSERT_NE(manager.GetFirstSelected(26), nullptr);
    manager.notified.clear();

    // DeleteSelected returns the count removed, 3, reports d, c, a from last to first, updates
    // list 2 and resets the selection cursor, so GetNextSelected returns null.
    EXPECT_EQ(manager.DeleteSelected(26, true), 3);
    EXPECT_EQ(manager.notified, (Names_t {"d", "c", "a"}));
    EXPECT_EQ(Names(manager), (Names_t {"b"}));
    EXPECT_EQ(Names(manager.GetList(2)), (Names_t {"b"}));
    EXPECT_EQ(manager.GetNextSelected(26), nullptr);
}

TEST(EntityManagerArray, ExtraLevelsAreInAscendingLevelOrder)
{
    CEntityManager manager;
    auto first = std::make_unique<ProbeEntity>("first");
    first->partLevels = {30, 10};
    auto second = std::make_unique<ProbeEntity>("second");
    second->partLevels = {10};
    manager.AddEntity(std::move(first));
    CEntity *secondHeld = manager.AddEntity(std::move(second));
    ASSERT_TRUE(manager.HasExtraLevels());
    const auto &levels = manager.GetExtraLevels();
    // first gives levels 30 and 10 and second gives 10: the three entries are sorted by level, and
    // the two level 10 entries keep add order.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 10);
    EXPECT_EQ(static_cast<ProbeEntity *>(levels[0].entity)->name, "first");
    EXPECT_EQ(levels[1].level, 10);
    EXPECT_EQ(levels[1].entity, secondHeld);
    EXPECT_EQ(levels[2].level, 30);
    manager.DeleteEntity(secondHeld);
    // Deleting second removes its entry, leaving two.
    EXPECT_EQ(manager.GetExtraLevels().size(), 2u);
}

TEST(EntityManagerArray, EmptyManagerHasTheDefaultExtents)
{
    CEntityManager manager;
    TestView view;
    CGeoPoint topLeft, bottomRight;
    ASSERT_TRUE(manager.GetExtents(view.viewport, topLeft, bottomRight));
    // The default extents are the square (0, 0) to (20, 20), with the larger y in the top left
    // corner.
    EXPECT_EQ(topLeft, CGeoPoint(0, 20));
    EXPECT_EQ(bottomRight, CGeoPoint(20, 0));

    ProbeEntity *hidden = AddProbe(manager, "hidden");
    hidden->SetBox(-50, 50, 50, -50);
    hidden->Hide();
    AddProbe(manager, "shown")->SetBox(1, 4, 3, 2);
    // The hidden entity's large box is left out, so only the shown box counts.
    ASSERT_TRUE(manager.GetExtents(view.viewport, topLeft, bottomRight));
    EXPECT_EQ(topLeft, CGeoPoint(1, 4));
    EXPECT_EQ(bottomRight, CGeoPoint(3, 2));

    CViewTransform noWindow;
    // A transform without a window gives no extents.
    EXPECT_FALSE(manager.GetExtents(noWindow, topLeft, bottomRight));
}

// --- selection

TEST(EntityManagerSelection, ToggleTestsMembershipOfItsOwnSet)
{
    CountingManager manager;
    ProbeEntity *entity = AddProbe(manager, "e");
    entity->AddToSelectionSet(24);
    // Toggle tests membership of set 26, not 24, so the entity is added to 26 and stays in 24.
    EXPECT_TRUE(manager.ChangeEntitySelection(entity, CEntityManager::kToggle, 26));
    EXPECT_TRUE(entity->IsInSelectionSet(26));
    EXPECT_TRUE(entity->IsInSelectionSet(24));
    EXPECT_TRUE(manager.notified.empty()) << "only set 24 changes are reported";
    // Only changes of set 24 are reported; toggling removes e from it and reports e.
    EXPECT_TRUE(manager.ChangeEntitySelection(entity, CEntityManager::kToggle, 24));
    EXPECT_EQ(manager.notified, (Names_t {"e"}));
    // Operation 19 is refused.
    EXPECT_FALSE(manager.ChangeEntitySelection(entity, 19, 26));
}

TEST(EntityManagerSelection, SelectionKindCursorsAndClearing)
{
    CountingManager manager;
    ProbeEntity *a = AddProbe(manager, "a", 2);
    AddProbe(manager, "b", 3);
    ProbeEntity *c = AddProbe(manager, "c", 2);
    EXPECT_EQ(manager.GetSelectionKind(24), CEntityManager::kKindNone);
    manager.ChangeEntitySelection(a, CEntityManager::kSelect, 24);
    manager.ChangeEntitySelection(c, CEntityManager::kSelect, 24);
    // The set's kind is the kind 2 shared by a and c.
    EXPECT_EQ(manager.GetSelectionKind(24), 2);
    EXPECT_EQ(manager.CountSelected(24), 2);
    EXPECT_EQ(manager.GetFirstSelected(24), a);
    EXPECT_EQ(manager.GetNextSelected(24), c);
    EXPECT_EQ(manager.GetNextSelected(24), nullptr);
    // Past the end the cursor keeps returning null.
    EXPECT_EQ(manager.GetNextSelected(24), nullptr);
    manager.ChangeEntitySelection(manager.GetEntity(1), CEntityManager::kSelect, 24);
    // Adding b, of kind 3, makes the set mixed.
    EXPECT_EQ(manager.GetSelectionKind(24), CEntityManager::kKindMixed);
    manager.notified.clear();
    manager.ClearSelectionSet(24);
    // Clearing reports every member in array order.
    EXPECT_EQ(manager.notified, (Names_t {"a", "b", "c"}));
    EXPECT_EQ(manager.CountSelected(24), 0);
}

TEST(EntityManagerSelection, RegionAllTakesUnselectableEntitiesAndOtherRegionsNever)
{
    CEntityManager manager;
    TestView view;
    ProbeEntity *inside = AddProbe(manager, "inside");
    inside->SetBox(1, 3, 2, 1);
    inside->rectHit = true;
    ProbeEntity *locked = AddProbe(manager, "locked");
    locked->SetBox(1, 3, 2, 1);
    locked->rectHit = true;
    locked->MakeUnselectable();
    ProbeEntity *outside = AddProbe(manager, "outside");
    outside->SetBox(1, 30, 2, 1);

    struct Case
    {
        int region;
        int expectedCount;
        bool lockedTaken;
    };
    // Regions 12 and 13 take only inside; region 14 takes all three, including the unselectable
    // locked and outside, whose box reaches y 30.
    for (const Case c : {Case {12, 1, false}, Case {13, 1, false}, Case {14, 3, true}}) {
        manager.ClearSelectionSet(26);
        // The rectangle coordinates are followed by level 20, kind 22 and group 21, which let any
        // entity through, then set 26.
        const int count = manager.SelectEntities(c.region, CEntityManager::kSelect, 5, 0, 0, 5, 20,
                                                 22, 21, 26, &view.viewport, &view.window);
        EXPECT_EQ(count, c.expectedCount) << "region " << c.region;
        EXPECT_TRUE(inside->IsInSelectionSet(26)) << "region " << c.region;
        EXPECT_EQ(locked->IsInSelectionSet(26), c.lockedTaken) << "region " << c.region;
    }
}

TEST(EntityManagerSelection, SelectListIntoSetReplacesTheSet)
{
    CEntityManager manager;
    manager.SetListKind(7, 2);
    ProbeEntity *line = AddProbe(manager, "line", 2);
    ProbeEntity *point = AddProbe(manager, "point", 3);
    point->AddToSelectionSet(26);
    // Selecting the list into the set replaces its members: point, outside list 7 of kind 2, is
    // removed.
    manager.SelectListIntoSet(7, 26);
    EXPECT_TRUE(line->IsInSelectionSet(26));
    EXPECT_FALSE(point->IsInSelectionSet(26));
}

TEST(EntityManagerSelection, InvalidSetIdsAreRefusedByEveryOperation)
{
    CEntityManager manager;
    ProbeEntity *entity = AddProbe(manager, "e");
    // None of these ids is valid; each operation refuses them and no entity is deleted.
    for (const int id : {0, 23, 27, -2, -10, 1000}) {
        EXPECT_FALSE(CEntityManager::IsValidSetId(id)) << id;
        EXPECT_FALSE(manager.ChangeEntitySelection(entity, CEntityManager::kSelect, id)) << id;
        EXPECT_EQ(manager.SelectAllOfKind(22, id), 0) << id;
        EXPECT_EQ(manager.GetFirstSelected(id), nullptr) << id;
        EXPECT_EQ(manager.GetNextSelected(id), nullptr) << id;
        EXPECT_EQ(manager.CountSelected(id), 0) << id;
        EXPECT_EQ(manager.DeleteSelected(id), 0) << id;
        manager.ClearSelectionSet(id);
        manager.SelectListIntoSet(0, id);
    }
    EXPECT_EQ(manager.GetEntityCount(), 1);
}

TEST(TempSelectionSet, SevenScratchSetsThenACheckedFailure)
{
    // Scratch slots are shared across tests, so the test starts with all of them free and frees
    // them again at the end.
    ASSERT_EQ(CTempSelectionSet::CountBusy(), 0);
    std::vector<std::unique_ptr<CTempSelectionSet>> sets;
    for (int i = 0; i < CTempSelectionSet::kSlotCount; ++i) {
        sets.push_back(std::make_unique<CTempSelectionSet>());
        ASSERT_TRUE(sets.back()->IsValid());
        // Slot i gets id -3 - i, so the seven sets hold -3 to -9.
        EXPECT_EQ(sets.back()->GetId(), -3 - i);
    }
    CTempSelectionSet exhausted;
    // An eighth set finds no slot and holds kNoSet.
    EXPECT_FALSE(exhausted.IsValid());
    EXPECT_EQ(exhausted.GetId(), CTempSelectionSet::kNoSet);

    // A caller that ignores the failure changes nothing.
    CEntityManager manager;
    ProbeEntity *entity = AddProbe(manager, "e");
    // Selecting into kNoSet selects nothing, and the entity joins none of the seven scratch sets.
    EXPECT_EQ(manager.SelectAllOfKind(22, exhausted.GetId()), 0);
    for (int id = -3; id >= -9; --id)
        EXPECT_FALSE(entity->IsInSelectionSet(id));

    sets[2].reset();
    CTempSelectionSet reused;
    // Freeing slot 2, id -5, lets the next scratch set take it again.
    EXPECT_EQ(reused.GetId(), -5);
    sets.clear();
}

TEST(TempSelectionSet, ScratchSetsWorkAsSelectionSets)
{
    CEntityManager manager;
    AddProbe(manager, "a", 2);
    AddProbe(manager, "b", 3);
    CTempSelectionSet scratch;
    ASSERT_TRUE(scratch.IsValid());
    // A scratch id works with selection, kind and deletion like any set: only b, of kind 3, is
    // selected and then deleted.
    EXPECT_EQ(manager.SelectAllOfKind(3, scratch.GetId()), 1);
    EXPECT_EQ(manager.GetSelectionKind(scratch.GetId()), 3);
    EXPECT_EQ(manager.DeleteSelected(scratch.GetId(), false), 1);
    EXPECT_EQ(Names(manager), (Names_t {"a"}));
}

TEST(EntityManagerSelection, SubSelectionClearingNotifiesMatchingEntities)
{
    CountingManager manager;
    AddProbe(manager, "a", 2);
    AddProbe(manager, "b", 3);
    manager.ClearVertexSelection(20, 3, 21);
    // Clearing the vertex selection for kind 3, with level and group wildcards, reports only b.
    EXPECT_EQ(manager.notified, (Names_t {"b"}));
    manager.notified.clear();
    manager.ClearSubSelection(61, 20, 22, 21);
    // ClearSubSelection with code 61 and all wildcards reports no entity.
    EXPECT_TRUE(manager.notified.empty());
}
