/*
 * Checks how an auto-format colour scheme is copied into contour settings, how a startup scheme
 * file is found and applied, and how settings are saved to and restored from a colour map.
 * ApplyAutoFormat takes the count, mode and colours but leaves the out-of-range settings.
 * ApplyContourAutoFormat takes the out-of-range settings and leaves the mode. File tests run in a
 * temporary environment whose data home holds the user data folder, and scheme names are looked up
 * only inside the data folders.
 */
#include "display/contour_auto_format.h"

#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "display/data_folders.h"
#include "views/colour_map.h"

#include "temp_environment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A custom three-entry scheme with every out-of-range option on and distinctive colours, so a test
// can tell which settings a call copied.
CAutoFormat ThreeEntryScheme(int contours)
{
    CAutoFormat scheme;
    scheme.SetInterpolating(false);
    scheme.SetNumContours(contours);
    scheme.SetMode(contour::kModeLines);
    scheme.AddEntry(0x0000FF, autoformat::kPatternSolid);
    scheme.AddEntry(0x00FF00, autoformat::kPatternVertical);
    scheme.AddEntry(0xFF0000, autoformat::kPatternCross);
    scheme.SetBelowMinOn(true);
    scheme.SetBelowMinColour(0x010203);
    scheme.SetAboveMaxOn(true);
    scheme.SetBetweenFillOn(true);
    scheme.SetBetweenFillColour(0x040506);
    return scheme;
}

TEST(ApplyAutoFormat, CustomEntriesAreUsedInTurnForEveryBand)
{
    CContourSettings settings;
    const CAutoFormat scheme = ThreeEntryScheme(8);
    ApplyAutoFormat(settings, scheme);
    EXPECT_EQ(settings.m_num_contours, 8);
    EXPECT_TRUE(settings.m_use_custom_brushes);
    EXPECT_EQ(settings.m_custom_last_index, 1);
    // The custom table gets one brush more than there are contours, indices 0 to 8 here, cycling
    // through the three entries by j % 3; the working brushes get 8.
    for (int j = 0; j <= 8; ++j)
        EXPECT_EQ(settings.m_custom_brushes[j], scheme.GetEntryBrush(j % 3)) << j;
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(settings.m_brushes[j], scheme.GetEntryBrush(j % 3)) << j;
    // The startup step takes the mode and leaves the out-of-range settings.
    EXPECT_EQ(settings.m_contour_mode, contour::kModeLines);
    EXPECT_FALSE(settings.IsBelowMinOn());
    EXPECT_FALSE(settings.IsBetweenFillOn());
}

TEST(ApplyAutoFormat, InterpolatingSchemeTakesTheEndColours)
{
    CContourSettings settings;
    settings.m_use_custom_brushes = true;
    CAutoFormat scheme;
    // A built-in interpolating scheme turns the custom brushes off and fills 24 bands running from
    // its first colour to its last.
    scheme.LoadBuiltInScheme(contour::kSchemeHotSpots);
    ApplyAutoFormat(settings, scheme);
    EXPECT_FALSE(settings.m_use_custom_brushes);
    EXPECT_EQ(settings.m_custom_last_index, -1);
    EXPECT_EQ(settings.m_num_contours, 24);
    EXPECT_EQ(settings.m_interpolation, contour::kInterpolateRgb);
    EXPECT_EQ(settings.m_brushes[0].colour, 0x0000FFu);
    EXPECT_EQ(settings.m_brushes[23].colour, 0xFFFFFFu);
}

TEST(ApplyAutoFormat, NumberOfContoursOnlyWithinTwoToSixtyOne)
{
    for (const auto &[n, expected] :
         std::vector<std::pair<int, int>> {{1, 20}, {2, 2}, {61, 61}, {62, 20}, {-5, 20}}) {
        CContourSettings settings;
        ApplyAutoFormat(settings, ThreeEntryScheme(n));
        EXPECT_EQ(settings.m_num_contours, expected) << n;
    }
    // A huge count from a file fills the table without running past it.
    CContourSettings settings;
    // With two billion contours the table is filled only up to index 61, and 61 % 3 picks the
    // entry that last slot must hold.
    ApplyAutoFormat(settings, ThreeEntryScheme(2000000000));
    EXPECT_EQ(settings.m_custom_brushes[61].colour, ThreeEntryScheme(1).GetEntryColour(61 % 3));
}

TEST(ApplyAutoFormat, CustomSchemeWithoutEntriesCopiesNothing)
{
    CContourSettings settings;
    CAutoFormat scheme;
    scheme.SetInterpolating(false);
    scheme.SetNumContours(5);
    ApplyAutoFormat(settings, scheme);
    // With no entries there is nothing to cycle: the custom flag is still set, but the brushes
    // hold a value that no entry supplied.
    EXPECT_TRUE(settings.m_use_custom_brushes);
    EXPECT_EQ(settings.m_brushes[4], (ContourBrush {0, 0xFF0000, 5}));
}

TEST(ApplyContourAutoFormat, TakesOutOfRangeSettingsAndLeavesTheMode)
{
    CContourSettings settings;
    ApplyContourAutoFormat(settings, ThreeEntryScheme(8));
    // The mode stays filled, while the below-min, above-max and between-fill switches and their
    // colours come from the scheme.
    EXPECT_EQ(settings.m_contour_mode, contour::kModeFilled);
    EXPECT_TRUE(settings.IsBelowMinOn());
    EXPECT_TRUE(settings.IsAboveMaxOn());
    EXPECT_TRUE(settings.IsBetweenFillOn());
    EXPECT_EQ(settings.m_below_min_colour, 0x010203u);
    EXPECT_EQ(settings.m_between_fill_colour, 0x040506u);
}

class StartupAutoFormat : public TempEnvironment
{
protected:
    // Creates the user data folder before returning its path, so a test can write a file into it.
    QString UserFolder() const
    {
        QDir().mkpath(GetUserDataFolder());
        return GetUserDataFolder();
    }
};

TEST_F(StartupAutoFormat, UserDataFolderFollowsXdgDataHome)
{
    EXPECT_EQ(GetUserDataFolder(), env().dataHome() + QStringLiteral("/Quillmoore/Lumiscope"));
    EXPECT_TRUE(GetInstalledDataFolder().endsWith(QStringLiteral("/share/lumiscope")));
}

TEST_F(StartupAutoFormat, MissingFileLeavesTheScale)
{
    CContourSettings settings;
    QString message;
    // A missing startup file is not an error. The call returns false, leaves the message empty and
    // keeps the default scheme name.
    EXPECT_FALSE(ApplyStartupAutoFormat(settings, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(settings.GetSchemeName(), QStringLiteral("Hot to Cold"));
}

TEST_F(StartupAutoFormat, FileInTheUserFolderIsAppliedWithoutOutOfRangeColours)
{
    const CAutoFormat scheme = ThreeEntryScheme(6);
    // The scheme name comes from the file's base name and counts as not built in. Brush 3 takes
    // entry 0 because the entries cycle by j % 3.
    ASSERT_TRUE(scheme.WriteFile(UserFolder() + QStringLiteral("/vx_startup.qaf")));
    CContourSettings settings;
    ASSERT_TRUE(ApplyStartupAutoFormat(settings));
    EXPECT_EQ(settings.GetSchemeName(), QStringLiteral("vx_startup"));
    EXPECT_FALSE(settings.IsSchemeBuiltIn());
    EXPECT_EQ(settings.m_num_contours, 6);
    EXPECT_EQ(settings.m_contour_mode, contour::kModeLines);
    EXPECT_FALSE(settings.IsBelowMinOn());
    EXPECT_EQ(settings.m_brushes[3], scheme.GetEntryBrush(0));
}

TEST_F(StartupAutoFormat, UnreadableFileGivesTheReadersMessage)
{
    QFile file(UserFolder() + QStringLiteral("/vx_startup.qaf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file holding only a count is rejected; the reader's message is passed back and the
    // settings keep the default scheme.
    file.write("7\n");
    file.close();
    CContourSettings settings;
    QString message;
    EXPECT_FALSE(ApplyStartupAutoFormat(settings, &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(settings.GetSchemeName(), QStringLiteral("Hot to Cold"));
}

TEST_F(StartupAutoFormat, SchemeNamesNeverLeaveTheDataFolders)
{
    UserFolder();
    // A scheme file one level above the user folder must stay out of reach of a name containing
    // "..", and ".." alone finds no data file.
    ASSERT_TRUE(
        ThreeEntryScheme(6).WriteFile(env().dataHome() + QStringLiteral("/Quillmoore/x.qaf")));
    CAutoFormat scheme;
    EXPECT_FALSE(LoadAutoFormatScheme(scheme, QStringLiteral("../x"), false));
    EXPECT_TRUE(FindDataFile(QStringLiteral("..")).isEmpty());
}

class ColourMapRestore : public TempEnvironment
{
};

TEST_F(ColourMapRestore, AutomaticRangeKeepsUnsetLimitsAndRestoresSchemeAndMode)
{
    CContourSettings settings;
    settings.SetDataRange(1, 2);
    settings.m_range_mode = contour::kRangeAutoAllStages;
    settings.SetSchemeName(QStringLiteral("Hot Spots"), true);
    CColourMap map;
    // With an automatic range the limits and interval are saved as DBL_MAX. Restoring then keeps
    // the target's own minimum, −7, while the scheme name brings back its 24 contours.
    SaveColourMap(map, settings, 6012);
    EXPECT_EQ(map.GetDataId(), 6012);
    EXPECT_EQ(map.GetMinimum(), DBL_MAX);
    EXPECT_EQ(map.GetMaximum(), DBL_MAX);
    EXPECT_EQ(map.GetInterval(), DBL_MAX);

    CContourSettings other;
    other.SetDataRange(-7, 7);
    RestoreColourMap(map, other, false);
    EXPECT_EQ(other.m_range_mode, contour::kRangeAutoAllStages);
    EXPECT_EQ(other.GetSchemeName(), QStringLiteral("Hot Spots"));
    EXPECT_EQ(other.m_minimum, -7);
    EXPECT_EQ(other.m_num_contours, 24); // from the built-in auto-format
    EXPECT_EQ(other.m_brushes[0].colour, 0x0000FFu);
}

TEST_F(ColourMapRestore, CustomRangeByIntervalDerivesTheMaximum)
{
    CContourSettings settings;
    settings.m_range_mode = contour::kRangeCustom;
    settings.m_range_by_interval = true;
    settings.m_num_contours = 8;
    settings.SetDataRange(10, 99);
    settings.SetInterval(2.5);
    CColourMap map;
    // With a range set by interval, the maximum is saved as DBL_MAX. Restoring derives it again as
    // 10 + 8 × 2.5 = 30.
    SaveColourMap(map, settings, 6011);
    EXPECT_EQ(map.GetMaximum(), DBL_MAX);

    CContourSettings other;
    RestoreColourMap(map, other, true);
    EXPECT_EQ(other.m_num_contours, 8);
    EXPECT_DOUBLE_EQ(other.m_minimum, 10);
    EXPECT_DOUBLE_EQ(other.m_maximum, 30);
    // Hot to Cold restored reversed: the lowest band is red.
    EXPECT_EQ(other.m_brushes[0].colour, 0x0000FFu);
}

TEST_F(ColourMapRestore, FileSchemeThatHasGoneKeepsTheColours)
{
    CContourSettings settings;
    settings.m_range_mode = contour::kRangeCustom;
    settings.m_num_contours = 5;
    settings.SetDataRange(0, 10);
    settings.SetSchemeName(QStringLiteral("gone"), false);
    CColourMap map;
    // No file named gone exists, so restore keeps the colours already computed and takes only the
    // count, range and name. The interval comes from (10 − 0) / 5 = 2.0.
    SaveColourMap(map, settings, 6011);

    CContourSettings other;
    other.SetScheme(contour::kSchemeDos);
    other.ComputeContourColours(false);
    RestoreColourMap(map, other, false);
    EXPECT_EQ(other.m_num_contours, 5);
    EXPECT_DOUBLE_EQ(other.m_interval, 2.0);
    EXPECT_EQ(other.m_brushes[0].colour, CContourSettings::kDosColours[0]);
    EXPECT_EQ(other.GetSchemeName(), QStringLiteral("gone"));
}

TEST_F(ColourMapRestore, FileSchemeIsReadFromTheUserFolder)
{
    QDir().mkpath(GetUserDataFolder());
    ASSERT_TRUE(ThreeEntryScheme(4).WriteFile(GetUserDataFolder() + QStringLiteral("/mine.qaf")));
    CColourMap map;
    map.SetSchemeName(QStringLiteral("mine"), false);
    CContourSettings settings;
    // Restoring a file scheme from a colour map also takes the out-of-range switches, so below-min
    // comes back on, unlike the startup path.
    RestoreColourMap(map, settings, false);
    EXPECT_TRUE(settings.m_use_custom_brushes);
    EXPECT_EQ(settings.m_num_contours, 4);
    EXPECT_TRUE(settings.IsBelowMinOn());
}

TEST(ColourMap, Defaults)
{
    // A fresh colour map has the Hot to Cold scheme that settings keep when no startup file
    // applies.
    const CColourMap map;
    EXPECT_EQ(map.GetDataId(), 6011);
    EXPECT_EQ(map.GetNumContours(), 20);
    EXPECT_EQ(map.GetRangeMode(), contour::kRangeAutoStage);
    EXPECT_EQ(map.GetSchemeName(), QStringLiteral("Hot to Cold"));
    EXPECT_TRUE(map.IsSchemeBuiltIn());
    EXPECT_FALSE(map.IsRangeByInterval());
}

} // namespace
