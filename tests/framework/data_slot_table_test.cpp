/*
 * Covers QBX_DataSlotTable, which holds settings records in slots 0 to 19 and dispatches a data
 * query through the filled slots in slot order until one marks it handled. RecordingObject logs
 * each slot it is asked about into a shared vector, so tests can check both order and early
 * stopping. The last two tests cover QBX_DataListing, with its tables of rows of cells, and the
 * name and value lookups of QBX_NamedValueList.
 */
#include "framework/app/data_listing.h"
#include "framework/app/data_slot_table.h"
#include "framework/app/named_value_list.h"
#include "framework/settings/display_precision.h"
#include "framework/settings/unit_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the slots it was asked from and answers when told to.
class RecordingObject : public QBX_SettingsRecord
{
public:
    // asked is held by reference, so every object in a test appends to the same list.
    RecordingObject(int id, std::vector<int> &asked, bool answers)
        : m_id(id)
        , m_asked(asked)
        , m_answers(answers)
    {
    }
    void HandleDataQuery(QBX_DataQuery &query) override
    {
        m_asked.push_back(m_id);
        // Only an answering object sets the colour and marks the query handled; the others leave
        // it untouched.
        if (m_answers) {
            query.colour = 0x0000FF;
            query.handled = true;
        }
    }

private:
    int m_id;
    std::vector<int> &m_asked;
    bool m_answers;
};

TEST(DataSlotTable, OnlyEmptySlotsZeroToNineteenTakeAnObject)
{
    QBX_DataSlotTable table;
    QBX_SettingsRecord a, b;
    for (int i = 0; i < QBX_DataSlotTable::kSlotCount; ++i)
        EXPECT_EQ(table.GetSlot(i), nullptr);
    // Indices 20 and -1 fall outside the table and are ignored, leaving every slot empty.
    table.SetSlot(&a, 20);
    table.SetSlot(&a, -1);
    EXPECT_EQ(table.GetSlot(20), nullptr);
    EXPECT_EQ(table.GetSlot(-1), nullptr);
    for (int i = 0; i < QBX_DataSlotTable::kSlotCount; ++i)
        EXPECT_EQ(table.GetSlot(i), nullptr);

    table.SetSlot(&a, 19);
    table.SetSlot(&b, 19); // an occupied slot keeps its object
    EXPECT_EQ(table.GetSlot(19), &a);
    table.SetSlot(&b, 0);
    EXPECT_EQ(table.GetSlot(0), &b);
}

TEST(DataSlotTable, DispatchStopsAtTheFirstObjectThatAnswers)
{
    std::vector<int> asked;
    RecordingObject three(3, asked, true), seven(7, asked, true);
    QBX_DataSlotTable table;
    // Slots are filled out of order; dispatch still asks slot 3 first, and because it answers,
    // slot 7 is never asked.
    table.SetSlot(&seven, 7);
    table.SetSlot(&three, 3);
    QBX_DataQuery query(30001, 1);
    EXPECT_TRUE(table.Dispatch(query));
    EXPECT_EQ(asked, std::vector<int> {3});
    EXPECT_EQ(query.colour, 0x0000FFu);
}

TEST(DataSlotTable, DispatchAsksEveryFilledSlotInOrderWhenNoneAnswers)
{
    std::vector<int> asked;
    RecordingObject two(2, asked, false), five(5, asked, false), nineteen(19, asked, false);
    QBX_DataSlotTable table;
    table.SetSlot(&nineteen, 19);
    table.SetSlot(&two, 2);
    table.SetSlot(&five, 5);
    QBX_DataQuery query(30001, 1);
    EXPECT_FALSE(table.Dispatch(query));
    EXPECT_EQ(asked, (std::vector<int> {2, 5, 19}));
    EXPECT_FALSE(query.handled);
}

TEST(DataSlotTable, EmptyTableAndIgnoringObjectsLeaveTheQueryUnanswered)
{
    QBX_DataSlotTable table;
    // A fresh query starts with these values, and they survive when nobody answers it.
    QBX_DataQuery query(5, 2);
    EXPECT_FALSE(table.Dispatch(query));
    QBX_SettingsRecord ignoring;
    table.SetSlot(&ignoring, 0);
    EXPECT_FALSE(table.Dispatch(query));
    // The query's replies keep the values it was made with.
    EXPECT_EQ(query.intValue, INT_MAX);
    EXPECT_TRUE(query.boolValue);
    EXPECT_EQ(query.realValue, DBL_MAX);
    EXPECT_EQ(query.colour, 0xFF00FFu);
    EXPECT_TRUE(query.text.isEmpty());
    EXPECT_EQ(query.code, 5);
    EXPECT_EQ(query.kind, 2);
}

TEST(DataListing, HoldsTablesOfRowsOfCells)
{
    // The listing keeps the unit system and precision pointers it is given.
    const CUnitSystem units(8);
    const QBX_DisplayPrecision precision;
    QBX_DataListing listing(&units, &precision);
    EXPECT_EQ(listing.GetUnitSystem(), &units);
    EXPECT_EQ(listing.GetDisplayPrecision(), &precision);
    EXPECT_EQ(listing.GetValue(), 0);
    listing.SetTitle("Materials");

    QBX_DataTable &table = listing.AddTable("Properties");
    QBX_DataRow &row = table.AddRow();
    for (int i = 0; i < 25; ++i)
        row.AddCell(QString::number(i));
    EXPECT_EQ(listing.GetTableCount(), 1);
    EXPECT_EQ(listing.GetTable(0)->name, "Properties");
    ASSERT_EQ(listing.GetTable(0)->rows.size(), 1u);
    const QBX_DataCell &cell = listing.GetTable(0)->rows[0].cells[24];
    EXPECT_EQ(cell.text, "24");
    // A new cell starts with a flag of 1 and a value of 0; tables outside the range come back as
    // null.
    EXPECT_EQ(cell.flag, 1);
    EXPECT_EQ(cell.value, 0);
    EXPECT_EQ(listing.GetTable(1), nullptr);
    EXPECT_EQ(listing.GetTable(-1), nullptr);
}

TEST(NamedValueList, NamesAndValuesFallBackToTheDefault)
{
    QBX_NamedValueList list;
    EXPECT_EQ(list.GetName(1), "");
    EXPECT_EQ(list.GetValue("anything", false), -1);

    list.Add(0, "None");
    // The true argument marks this entry as the default, used whenever a lookup fails.
    list.Add(1, "Elastic", true);
    list.Add(2, "Plastic");
    // A second entry with value 1 is added, but lookups by value return the first.
    list.Add(1, "Elastic again");
    EXPECT_EQ(list.GetName(2), "Plastic");
    EXPECT_EQ(list.GetName(1), "Elastic"); // the first entry with the value
    EXPECT_EQ(list.GetName(7), "Elastic"); // the default name
    EXPECT_EQ(list.GetValue("Plastic", true), 2);
    // With true the match is exact and case-sensitive; with false case is ignored, but "Plastics"
    // still does not match.
    EXPECT_EQ(list.GetValue("plastic", true), 1); // exact: not found, the default value
    EXPECT_EQ(list.GetValue("plastic", false), 2);
    EXPECT_EQ(list.GetValue("PLASTIC", false), 2);
    EXPECT_EQ(list.GetValue("Plastics", false), 1);

    list.SetDefault(9, "Unknown");
    EXPECT_EQ(list.GetName(5), "Unknown");
    EXPECT_EQ(list.GetValue("x", true), 9);

    // Clear drops the default as well, so lookups fall back to an empty name and -1.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetName(2), "");
    EXPECT_EQ(list.GetValue("Plastic", true), -1);
}

} // namespace
