#include "framework/app/list_data_array.h"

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
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CQBX_ListDataArray list = ListOf({"cherry", "Banana", "apple", "Date"});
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
    list.SortByName(-5, 99, true);
    EXPECT_EQ(Names(list), (QStringList {"a", "b", "c", "y", "z"}));
    list.SortByName(3, 1, false); // an empty range changes nothing
    EXPECT_EQ(Names(list), (QStringList {"a", "b", "c", "y", "z"}));
    CQBX_ListDataArray none;
    none.SortByName(0, 10, true);
    EXPECT_TRUE(none.Items().empty());
}

} // namespace
