/*
 * Checks the lookup from numeric data ids to display names, the split of a name into two title
 * lines with unit kinds, and user-data names that take a function title. Each table case pairs an
 * id with what the lookup must return, and ids without a name must give empty text.
 */
#include "results/data_ids.h"

#include <gtest/gtest.h>

TEST(DataIds, NamesByIdIncludingSharedAndEmptyOnes)
{
    // Several ids share one name (6081 and 6091 both give Axial Force), and ids with no name,
    // including -1, must give an empty string.
    const std::pair<int, const char *> cases[] = {
        {6011, "Sigma 1"},
        {6015, "Horizontal Displacement (abs)"},
        {6044, "Mean Stress "}, // the name keeps its trailing blank
        {6081, "Axial Force"},
        {6091, "Axial Force"},
        {6085, "Shear Force"},
        {6093, "Shear Force"},
        {6086, "Rock & Bolt Displacement"},
        {6200, "Shear Stress (effective)"},
        {9154, "Load vs. Displacement"},
        {5090, "sxx"},
        {6018, ""},
        {6029, ""},
        {6030, ""},
        {6036, ""},
        {6079, ""},
        {-1, ""},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(GetDataNameById(id), QString::fromLatin1(name)) << id;
}

TEST(DataIds, UserDataNamesUseTheFunctionTitleWhenThereIsOne)
{
    const QString title = "Ratio";
    EXPECT_EQ(GetDataName(6018, &title), "User Data - Ratio");
    EXPECT_EQ(GetDataName(6029, &title), "User Data - Ratio");
    // With no title the separator is still written, so the name ends in a dash and a blank.
    EXPECT_EQ(GetDataName(6018, nullptr), "User Data - ");
    EXPECT_EQ(GetDataName(6012, &title), "Sigma 3");

    const DataNameLines lines = GetDataNameLines(6018, &title);
    EXPECT_EQ(lines.line1, "User Data");
    EXPECT_EQ(lines.line2, "Ratio");
    EXPECT_EQ(GetDataNameLines(6029, nullptr).line2, "");
}

TEST(DataIds, TitleLinesAndUnits)
{
    struct Case
    {
        int id;
        const char *line1;
        const char *line2;
        DataUnitKind titleUnits;
        DataUnitKind label;
    };
    using U = DataUnitKind;
    // The title unit and the label unit may differ: both permeability ids carry Flux in the title
    // but no label unit, and ids with empty lines carry no units at all.
    const Case cases[] = {
        {6011, "Sigma 1", "", U::Pressure, U::Pressure},
        {6017, "Total", "Displacement", U::Length, U::Length},
        {6044, "Mean Stress", "", U::Pressure, U::Pressure},
        {6042, "Horizontal", "Permeability", U::Flux, U::None},
        {6043, "Vertical", "Permeability", U::Flux, U::None},
        {6032, "Yielded", "Elements", U::Percent, U::Percent},
        {6014, "Strength Factor", "", U::None, U::None},
        {6031, "", "", U::None, U::None},
        {6081, "", "", U::None, U::None},
    };
    for (const Case &c : cases) {
        const DataNameLines lines = GetDataNameLines(c.id, nullptr);
        EXPECT_EQ(lines.line1, c.line1) << c.id;
        EXPECT_EQ(lines.line2, c.line2) << c.id;
        EXPECT_EQ(lines.units, c.titleUnits) << c.id;
        EXPECT_EQ(GetDataUnitLabelKind(c.id), c.label) << c.id;
    }
}
