/*
 * Tests CQBX_ListDataArray, a list of CNamedEntry items that each carry a name, a value and two
 * flags. It covers sorting a range of items by name, and LoadOrSave. With true, LoadOrSave writes
 * each item's checked state as a string value under a registry key; with false, it reads those
 * states back. ListOf builds a list whose values count up from 0 in name order, so value shows
 * where an item started, and Names returns the names in order for comparison.
 */
#include "framework/app/list_data_array.h"
#include "framework/settings/registry_key.h"
#include "temp_environment.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QStringList Names(const CQBX_ListDataArray &list)
{
    QStringList names;
    for (const auto &item : list.Items())
        names << item.name;
    return names;
}

CQBX_ListDataArray ListOf(const QStringList &names)
{
    CQBX_ListDataArray list;
    int value = 0;
    for (const QString &name : names)
        list.Items().emplace_back(name, value++);
    return list;
}

TEST(NamedEntry, DefaultsAndCopy)
{
    const CNamedEntry empty;
    EXPECT_TRUE(empty.name.isEmpty());
    EXPECT_EQ(empty.value, 0);
    EXPECT_FALSE(empty.checked);
    EXPECT_FALSE(empty.secondFlag);

    CNamedEntry copy;
    copy.CopyFrom(CNamedEntry("Stage 2", 2, true, true));
    EXPECT_EQ(copy.name, "Stage 2");
    EXPECT_EQ(copy.value, 2);
    EXPECT_TRUE(copy.checked);
    EXPECT_TRUE(copy.secondFlag);
}

TEST(ListDataArraySort, AscendingAndDescendingIgnoreCase)
{
    // The default QLocale is pinned to US English for the sort and restored at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CQBX_ListDataArray list = ListOf({"cherry", "Banana", "apple", "Date"});
    // The range is given as inclusive first and last indices, so 0 to 3 covers all four items. The
    // order ignores case, so "Banana" falls between "apple" and "cherry".
    list.SortByName(0, 3, true);
    EXPECT_EQ(Names(list), (QStringList {"apple", "Banana", "cherry", "Date"}));
    list.SortByName(0, 3, false);
    EXPECT_EQ(Names(list), (QStringList {"Date", "cherry", "Banana", "apple"}));
    EXPECT_EQ(list.Items()[0].value, 3); // items move whole
    QLocale::setDefault(saved);
}

TEST(ListDataArraySort, SortsOnlyTheGivenRangeAndClipsIt)
{
    CQBX_ListDataArray list = ListOf({"z", "c", "b", "a", "y"});
    list.SortByName(1, 3, true);
    EXPECT_EQ(Names(list), (QStringList {"z", "a", "b", "c", "y"}));
    // Out-of-range ends are clipped to the list, so -5 to 99 sorts all five items.
    list.SortByName(-5, 99, true);
    EXPECT_EQ(Names(list), (QStringList {"a", "b", "c", "y", "z"}));
    list.SortByName(3, 1, false); // an empty range changes nothing
    EXPECT_EQ(Names(list), (QStringList {"a", "b", "c", "y", "z"}));
    CQBX_ListDataArray none;
    none.SortByName(0, 10, true);
    EXPECT_TRUE(none.Items().empty());
}

} // namespace

namespace {

// Registry path shared by the three tests below, each of which writes or reads under it through
// CRegistryKey.
const QString kKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Moonstraps");

TEST_F(TempEnvironment, SavingWritesOneValuePerItemAndDropsOtherStrings)
{
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kKey, true));
        ASSERT_TRUE(key.WriteString("Old item", "1"));
        ASSERT_TRUE(key.WriteInt("Kept number", 7));
    }
    CQBX_ListDataArray list = ListOf({"Stresses", "Strains"});
    list.Items()[0].checked = true;
    // Saving writes "1" or "0" per item and removes string values that name no item, while
    // non-string values stay.
    ASSERT_TRUE(list.LoadOrSave(kKey, true));

    CRegistryKey key;
    ASSERT_TRUE(key.Open(kKey, false));
    QStringList names, texts;
    ASSERT_TRUE(key.EnumStringValues(names, texts));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(key.ReadString("Stresses", "?"), "1");
    EXPECT_EQ(key.ReadString("Strains", "?"), "0");
    EXPECT_EQ(key.ReadString("Old item", "gone"), "gone");
    EXPECT_EQ(key.ReadInt("Kept number", 0), 7); // only string values are replaced
}

TEST_F(TempEnvironment, LoadingSetsItemsFromExactlyTheirOwnValues)
{
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kKey, true));
        ASSERT_TRUE(key.WriteString("Checked", "1"));
        ASSERT_TRUE(key.WriteString("Unchecked", "0"));
        ASSERT_TRUE(key.WriteString("Odd", "yes"));
    }
    CQBX_ListDataArray list = ListOf({"Checked", "Unchecked", "Odd", "Missing", "checked x"});
    list.Items()[1].checked = true;
    list.Items()[2].checked = true;
    list.Items()[3].checked = true;
    // Loading sets an item only from "1" or "0". Other text and missing values leave it as it was.
    ASSERT_TRUE(list.LoadOrSave(kKey, false));
    EXPECT_TRUE(list.Items()[0].checked);
    EXPECT_FALSE(list.Items()[1].checked);
    EXPECT_TRUE(list.Items()[2].checked); // "yes" leaves the item as it was
    EXPECT_TRUE(list.Items()[3].checked); // no value: unchanged
    EXPECT_FALSE(list.Items()[4].checked);
}

TEST_F(TempEnvironment, SavedItemsLoadBackAndLoadingNeverCreatesTheKey)
{
    CQBX_ListDataArray list = ListOf({"A", "B", "C"});
    // Loading from a key that does not exist returns false and does not create the key.
    EXPECT_FALSE(list.LoadOrSave(kKey, false));
    CRegistryKey probe;
    EXPECT_FALSE(probe.KeyExists(kKey));

    list.Items()[0].checked = true;
    list.Items()[2].checked = true;
    ASSERT_TRUE(list.LoadOrSave(kKey, true));
    // The names are in reverse order, so loading matches values by name, not by position.
    CQBX_ListDataArray loaded = ListOf({"C", "B", "A"});
    ASSERT_TRUE(loaded.LoadOrSave(kKey, false));
    EXPECT_TRUE(loaded.Items()[0].checked);
    EXPECT_FALSE(loaded.Items()[1].checked);
    EXPECT_TRUE(loaded.Items()[2].checked);
}

} // namespace
