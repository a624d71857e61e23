/*
 * Tests CContourSettings, which fills the per-band brush table m_brushes and holds the data range,
 * interval, legend number format and out-of-range colours. The order used here is SetScheme first,
 * which sets the band count and colour method, then ComputeContourColours(reversed). That call
 * fills m_brushes from a fixed table, by interpolating between m_min_colour and m_max_colour, or
 * from the custom brushes. It greys the result when m_grayscale is set. Expected colours are
 * written as raw QBX_Colour values.
 */
#include "display/contour_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects the colours of the first count brushes so that a whole band table can be compared in
// one expectation.
std::vector<QBX_Colour> BandColours(const CContourSettings &settings, int count)
{
    std::vector<QBX_Colour> colours;
    for (int j = 0; j < count; ++j)
        colours.push_back(settings.m_brushes[j].colour);
    return colours;
}

// Scheme first, then colours, since the computation uses the band count and method the scheme
// sets.
CContourSettings SchemeColours(int scheme, bool reversed)
{
    CContourSettings settings;
    settings.SetScheme(scheme);
    settings.ComputeContourColours(reversed);
    return settings;
}

const std::vector<QBX_Colour> kHotToCold20
    = {0x00FF0000, 0x02FF3300, 0x02FF6500, 0x02FF9900, 0x02FFCC00, 0x02FFFF00, 0x02CBFF00,
       0x0299FF00, 0x0265FF00, 0x0233FF00, 0x0200FF00, 0x0200FF32, 0x0200FF66, 0x0200FF98,
       0x0200FFCC, 0x0200FEFF, 0x0200CBFF, 0x020099FF, 0x020065FF, 0x000000FF};

const std::vector<QBX_Colour> kColdToHot20
    = {0x000000FF, 0x020033FF, 0x020065FF, 0x020099FF, 0x0200CBFF, 0x0200FFFE, 0x0200FFCC,
       0x0200FF98, 0x0200FF66, 0x0200FF32, 0x0200FF00, 0x0233FF00, 0x0265FF00, 0x0299FF00,
       0x02CCFF00, 0x02FFFF00, 0x02FFCC00, 0x02FF9900, 0x02FF6500, 0x00FF0000};

const std::vector<QBX_Colour> kHotSpots24 = {
    0x00FFFFFF, 0x02F5F5FF, 0x02EAEAFF, 0x02E0E0FF, 0x02D5D5FF, 0x02CACAFF, 0x02C0C0FF, 0x02B5B5FF,
    0x02AAAAFF, 0x02A0A0FF, 0x029595FF, 0x028B8BFF, 0x028080FF, 0x027575FF, 0x026B6BFF, 0x026060FF,
    0x025555FF, 0x024B4BFF, 0x024040FF, 0x023636FF, 0x022B2BFF, 0x022020FF, 0x021616FF, 0x000000FF};

const std::vector<QBX_Colour> kBlackToWhite7
    = {0x00FFFFFF, 0x02DBDBDB, 0x02B7B7B7, 0x02929292, 0x026E6E6E, 0x02494949, 0x00000000};

const std::vector<QBX_Colour> kDos
    = {0x02C0C0C0, 0x0254FCFC, 0x0200A800, 0x02A8A800, 0x02A80000, 0x02A800A8, 0x020000A8};
const std::vector<QBX_Colour> kDosReversed
    = {0x020000A8, 0x02A800A8, 0x02A80000, 0x02A8A800, 0x0200A800, 0x0254FCFC, 0x02C0C0C0};

const std::vector<QBX_Colour> k16
    = {0x000080, 0x0000FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x800000,
       0xFF0000, 0x800080, 0xFF00FF, 0x808000, 0xFFFF00, 0x808080, 0xC0C0C0};

const std::vector<QBX_Colour> kKestrelix
    = {0xFF0000, 0xFFFF00, 0x64FF64, 0x4C9900, 0x00FFFF, 0x0079FF, 0x0000FF};
const std::vector<QBX_Colour> kKestrelixReversed
    = {0x0000FF, 0x0079FF, 0x00FFFF, 0x4C9900, 0x64FF64, 0xFFFF00, 0xFF0000};

const std::vector<QBX_Colour> kPhotoE = {0xF0FBFF, 0x000000, 0xF0FBFF, 0x000000, 0xF0FBFF,
                                         0x000000, 0xF0FBFF, 0x000000, 0xF0FBFF, 0x000000};

// bands is the m_num_contours the scheme must set, and colours lists the expected brushes from
// band 0 upward.
struct SchemeCase
{
    const char *name;
    int scheme;
    bool reversed;
    int bands;
    std::vector<QBX_Colour> colours;
};

class BuiltInSchemeTable : public ::testing::TestWithParam<SchemeCase>
{
};

TEST_P(BuiltInSchemeTable, GivesTheSchemesBandColours)
{
    const SchemeCase &c = GetParam();
    const CContourSettings settings = SchemeColours(c.scheme, c.reversed);
    EXPECT_EQ(settings.m_num_contours, c.bands);
    EXPECT_EQ(settings.m_scheme_id, c.scheme);
    EXPECT_EQ(BandColours(settings, int(c.colours.size())), c.colours);
    // Each listed scheme gives every band a solid brush carrying the diagonal-cross hatch value.
    for (int j = 0; j < c.bands; ++j) {
        EXPECT_EQ(settings.m_brushes[j].style, ContourBrush::kSolid);
        EXPECT_EQ(settings.m_brushes[j].hatch, ContourBrush::kHatchDiagonalCross);
    }
}

// Reversal turns the interpolated, DOS and Kestrelix tables around but leaves the 16-colour and
// PhotoE tables unchanged. BlackLines gives 24 black bands.
INSTANTIATE_TEST_SUITE_P(
    Schemes, BuiltInSchemeTable,
    ::testing::Values(
        SchemeCase {"HotToCold", contour::kSchemeHotToCold, false, 20, kHotToCold20},
        // Reversing an interpolation exchanges the end colours for the computation.
        SchemeCase {"HotToColdReversed", contour::kSchemeHotToCold, true, 20, kColdToHot20},
        SchemeCase {"ColdToHot", contour::kSchemeColdToHot, false, 20, kColdToHot20},
        SchemeCase {"HotSpots", contour::kSchemeHotSpots, false, 24, kHotSpots24},
        SchemeCase {"BlackToWhite", contour::kSchemeBlackToWhite, false, 7, kBlackToWhite7},
        SchemeCase {"Dos", contour::kSchemeDos, false, 7, kDos},
        SchemeCase {"DosReversed", contour::kSchemeDos, true, 7, kDosReversed},
        SchemeCase {"SixteenColours", contour::kScheme16Colour, false, 14, k16},
        SchemeCase {"SixteenColoursReversedIsTheSame", contour::kScheme16Colour, true, 14, k16},
        SchemeCase {"Kestrelix", contour::kSchemeKestrelix, false, 7, kKestrelix},
        SchemeCase {"KestrelixReversed", contour::kSchemeKestrelix, true, 7, kKestrelixReversed},
        SchemeCase {"PhotoE", contour::kSchemePhotoE, false, 10, kPhotoE},
        SchemeCase {"PhotoEReversedIsTheSame", contour::kSchemePhotoE, true, 10, kPhotoE},
        SchemeCase {"BlackLines", contour::kSchemeBlackLines, false, 24,
                    std::vector<QBX_Colour>(24, 0x000000)}),
    [](const ::testing::TestParamInfo<SchemeCase> &info) { return info.param.name; });

TEST(ContourSettings, NewScaleIsTwentyHotToColdBands)
{
    // A default-constructed scale already has computed brushes, with no ComputeContourColours
    // call. Its minimum and maximum both start at DBL_MAX, and custom entry 61 holds the initial
    // brush.
    const CContourSettings settings;
    EXPECT_EQ(settings.GetSchemeName(), QStringLiteral("Hot to Cold"));
    EXPECT_TRUE(settings.IsSchemeBuiltIn());
    EXPECT_EQ(settings.m_num_contours, 20);
    EXPECT_EQ(BandColours(settings, 20), kHotToCold20);
    EXPECT_EQ(settings.m_contour_mode, contour::kModeFilled);
    EXPECT_EQ(settings.m_number_format, contour::kFormatFixed);
    EXPECT_EQ(settings.m_num_places, 3);
    EXPECT_EQ(settings.m_legend_placement, contour::kLegendFloating);
    EXPECT_EQ(settings.m_custom_last_index, 7);
    EXPECT_EQ(settings.m_minimum, DBL_MAX);
    EXPECT_EQ(settings.m_maximum, DBL_MAX);
    EXPECT_EQ(settings.m_custom_brushes[61], (ContourBrush {0, 0xFF0000, 5}));
    // Bands beyond the scale keep their initial brush.
    EXPECT_EQ(settings.m_brushes[20], (ContourBrush {0, 0xFF0000, 5}));
}

TEST(ContourSettings, DistinctTablesFillAllBandsCyclically)
{
    // Fixed tables repeat past their length. Brush 7 takes entry 0, brush 61 takes entry 61 % 7 =
    // 5, reversed brush 8 takes entry 1, and brush 14 of the 14-entry 16-colour table takes entry
    // 0.
    const CContourSettings dos = SchemeColours(contour::kSchemeDos, false);
    EXPECT_EQ(dos.m_brushes[7].colour, kDos[0]);
    EXPECT_EQ(dos.m_brushes[61].colour, kDos[61 % 7]);
    const CContourSettings reversed = SchemeColours(contour::kSchemeDos, true);
    EXPECT_EQ(reversed.m_brushes[8].colour, kDosReversed[1]);
    const CContourSettings sixteen = SchemeColours(contour::kScheme16Colour, false);
    EXPECT_EQ(sixteen.m_brushes[14].colour, k16[0]);
}

struct InterpolationCase
{
    const char *name;
    int interpolation;
    QBX_Colour from;
    QBX_Colour to;
    int bands;
    std::vector<QBX_Colour> colours;
};

class InterpolationTable : public ::testing::TestWithParam<InterpolationCase>
{
};

TEST_P(InterpolationTable, GivesTheBandColours)
{
    const InterpolationCase &c = GetParam();
    // The fields are set directly, without SetScheme; only the method, interpolation, end colours
    // and band count differ from the defaults.
    CContourSettings settings;
    settings.m_colour_method = contour::kMethodInterpolate;
    settings.m_interpolation = c.interpolation;
    settings.m_min_colour = c.from;
    settings.m_max_colour = c.to;
    settings.m_num_contours = c.bands;
    settings.ComputeContourColours(false);
    EXPECT_EQ(BandColours(settings, c.bands), c.colours);
}

INSTANTIATE_TEST_SUITE_P(
    Interpolations, InterpolationTable,
    ::testing::Values(
        // Two bands are exactly the two end colours.
        InterpolationCase {
            "RgbTwoBands", contour::kInterpolateRgb, 0xFF0000, 0x0000FF, 2, {0xFF0000, 0x0000FF}},
        // With three the middle band lies a third of the way.
        InterpolationCase {"RgbThreeBands",
                           contour::kInterpolateRgb,
                           0xFF0000,
                           0x0000FF,
                           3,
                           {0xFF0000, 0x02AA0055, 0x0000FF}},
        // Acute goes the short way from blue to red, through magenta.
        InterpolationCase {
            "HslAcuteBlueToRed",
            contour::kInterpolateHslAcute,
            0xFF0000,
            0x0000FF,
            6,
            {0x00FF0000, 0x02FF0055, 0x02FF00A9, 0x02FF00FF, 0x02AA00FF, 0x000000FF}},
        // Black and white have hue 0 and saturation 0: the greys in between are reproducible.
        InterpolationCase {"HslBlackToWhite",
                           contour::kInterpolateHslObtuse,
                           0x000000,
                           0xFFFFFF,
                           5,
                           {0x00000000, 0x02333333, 0x02666666, 0x02999999, 0x00FFFFFF}},
        InterpolationCase {"HslBlackToRed",
                           contour::kInterpolateHslAcute,
                           0x000000,
                           0x0000FF,
                           5,
                           {0x00000000, 0x0214141E, 0x021E1E47, 0x021E1E7A, 0x000000FF}}),
    [](const ::testing::TestParamInfo<InterpolationCase> &info) { return info.param.name; });

TEST(ContourSettings, ReversedInterpolationPutsTheEndColoursBack)
{
    // The default ends are 0xFF0000 and 0x0000FF. Computing in reverse swaps them only during the
    // computation, and they are back in place afterwards.
    CContourSettings settings;
    settings.ComputeContourColours(true);
    EXPECT_EQ(settings.m_min_colour, 0xFF0000u);
    EXPECT_EQ(settings.m_max_colour, 0x0000FFu);
}

TEST(ContourSettings, UnknownInterpolationOrMethodComputesNothing)
{
    // An unknown interpolation id, and then an unknown colour method, both leave brush 1 as it was
    // set by hand.
    CContourSettings settings;
    settings.m_brushes[1].colour = 0x123456;
    settings.m_interpolation = 6045;
    settings.ComputeContourColours(false);
    EXPECT_EQ(settings.m_brushes[1].colour, 0x123456u);
    settings.m_colour_method = 6099;
    settings.ComputeContourColours(false);
    EXPECT_EQ(settings.m_brushes[1].colour, 0x123456u);
}

TEST(ContourSettings, GreyscaleTurnsEveryBandGreyWithoutThePaletteByte)
{
    CContourSettings settings;
    settings.m_grayscale = true;
    settings.ComputeContourColours(false);
    // The grey level is 0.30 R + 0.59 G + 0.11 B, truncated to an integer. Multiplying by 0x010101
    // copies it into all three channels.
    for (int j = 0; j < 20; ++j) {
        const QBX_Colour colour = kHotToCold20[j];
        const int grey = int(0.30 * RedOf(colour) + 0.59 * GreenOf(colour) + 0.11 * BlueOf(colour));
        EXPECT_EQ(settings.m_brushes[j].colour, QBX_Colour(grey) * 0x010101u) << j;
    }
    EXPECT_EQ(settings.m_brushes[0].colour, 0x1C1C1Cu); // blue: trunc(0.11 * 255) = 28
}

TEST(ContourSettings, CustomBrushesAreUsedInTurnAndThenGreyed)
{
    // Brush j takes custom entry j % 3, so with seven bands brushes 3 and 6 reuse entry 0.
    CContourSettings settings;
    settings.m_use_custom_brushes = true;
    settings.m_custom_brushes[0] = {ContourBrush::kSolid, 0x0000FF, 4};
    settings.m_custom_brushes[1] = {ContourBrush::kHatched, 0x00FF00, 2};
    settings.m_custom_brushes[2] = {ContourBrush::kSolid, 0xFF0000, 4};
    settings.m_custom_last_index = 1; // three entries: the last index less one
    settings.m_num_contours = 7;
    settings.ComputeContourColours(true); // no effect on custom brushes
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(settings.m_brushes[j], settings.m_custom_brushes[j % 3]) << j;

    // Greyscale keeps each custom brush's style and replaces only its colour.
    settings.m_grayscale = true;
    settings.ComputeContourColours(false);
    EXPECT_EQ(settings.m_brushes[0].colour, 0x4C4C4Cu); // trunc(0.30 * 255) = 76
    EXPECT_EQ(settings.m_brushes[1].style, ContourBrush::kHatched);
    EXPECT_EQ(settings.m_brushes[1].colour, 0x969696u); // trunc(0.59 * 255) = 150
}

TEST(ContourSettings, OversizedCountsStayWithinTheBrushTables)
{
    // Band counts of 500 and -4, a custom last index of 1000, and ToGrey at 62 and -1 must all
    // stay inside the brush tables. The calls without expectations pass as long as they run
    // without going out of bounds.
    CContourSettings settings;
    settings.m_num_contours = 500;
    settings.ComputeContourColours(false);
    settings.m_use_custom_brushes = true;
    settings.m_custom_last_index = 1000;
    // Even with the oversized last index, custom entry 61 still reaches brush 61, where it is
    // greyed.
    settings.m_custom_brushes[61].colour = 0xABCDEF;
    settings.m_grayscale = true;
    settings.ComputeContourColours(false);
    EXPECT_EQ(settings.m_brushes[61].colour, 0xD3D3D3u); // trunc(71.7 + 120.95 + 18.81)
    settings.m_num_contours = -4;
    settings.ComputeContourColours(false);
    settings.ToGrey(62);
    settings.ToGrey(-1);
}

TEST(ContourSettings, SchemeNoneAndUnknownIdsChangeNothing)
{
    // kSchemeNone, an unknown id and 0 each leave the default Hot to Cold scheme, the band count
    // of 33 and the interpolate method unchanged.
    for (int id : {contour::kSchemeNone, 6052, 0}) {
        CContourSettings settings;
        settings.m_num_contours = 33;
        settings.SetScheme(id);
        EXPECT_EQ(settings.m_scheme_id, contour::kSchemeHotToCold);
        EXPECT_EQ(settings.m_num_contours, 33);
        EXPECT_EQ(settings.m_colour_method, contour::kMethodInterpolate);
    }
}

TEST(ContourSettings, SchemeLeavesNameAndUnchangedFields)
{
    // SetScheme changes neither the scheme name, m_min_colour nor the interpolation mode.
    CContourSettings settings;
    settings.m_min_colour = 0x111111;
    settings.SetScheme(contour::kSchemeDos);
    EXPECT_EQ(settings.GetSchemeName(), QStringLiteral("Hot to Cold"));
    EXPECT_EQ(settings.m_min_colour, 0x111111u);
    EXPECT_EQ(settings.m_interpolation, contour::kInterpolateHslObtuse);
}

TEST(ContourSettings, LockedRangeIgnoresSetAndReset)
{
    CContourSettings settings;
    // The ends are stored in order: (5, -2) becomes minimum -2 and maximum 5.
    settings.SetDataRange(5, -2);
    EXPECT_EQ(settings.m_minimum, -2);
    EXPECT_EQ(settings.m_maximum, 5);
    // While the range is locked, neither SetDataRange nor ResetRange changes it. Once unlocked,
    // ResetRange puts both ends back to DBL_MAX.
    settings.m_lock_range = true;
    settings.SetDataRange(0, 1);
    settings.ResetRange();
    EXPECT_EQ(settings.m_minimum, -2);
    EXPECT_EQ(settings.m_maximum, 5);
    settings.m_lock_range = false;
    settings.ResetRange();
    EXPECT_EQ(settings.m_minimum, DBL_MAX);
    EXPECT_EQ(settings.m_maximum, DBL_MAX);
}

TEST(ContourSettings, IntervalAndMaximumFollowEachOther)
{
    CContourSettings settings;
    settings.m_num_contours = 10;
    settings.SetDataRange(0, 50);
    // The interval is (50 - 0) / 10 = 5. After SetInterval(2.5), the maximum becomes 0 + 10 * 2.5
    // = 25.
    settings.ComputeIntervalFromRange();
    EXPECT_DOUBLE_EQ(settings.m_interval, 5.0);
    settings.SetInterval(2.5);
    settings.ComputeMaximumFromInterval();
    EXPECT_DOUBLE_EQ(settings.m_maximum, 25.0);
    // With no bands there is nothing to divide by, and the interval keeps 2.5.
    settings.m_num_contours = 0;
    settings.ComputeIntervalFromRange();
    EXPECT_DOUBLE_EQ(settings.m_interval, 2.5);
}

TEST(ContourSettings, LegendNumberFormat)
{
    CContourSettings settings;
    // The fixed format with three places gives the printf-style %.3f.
    EXPECT_EQ(settings.GetLegendNumberFormat(), QStringLiteral("%.3f"));
    settings.SetNumberFormat(contour::kFormatExponential);
    settings.SetNumPlaces(2);
    EXPECT_EQ(settings.GetLegendNumberFormat(), QStringLiteral("%.2e"));
    // Both of these values leave the exponential format in place. An unknown format stored
    // directly falls back to %g.
    settings.SetNumberFormat(12140);
    settings.SetNumberFormat(12143);
    EXPECT_EQ(settings.m_number_format, contour::kFormatExponential);
    settings.m_number_format = 7;
    EXPECT_EQ(settings.GetLegendNumberFormat(), QStringLiteral("%g"));
}

TEST(ContourSettings, SwatchColoursOfDistinctTablesAreTheirEnds)
{
    CContourSettings settings;
    // With the default interpolation the swatches are the two end colours. For fixed tables they
    // are the table's first and last entries.
    EXPECT_EQ(settings.MinColourForDisplay(), 0xFF0000u);
    EXPECT_EQ(settings.MaxColourForDisplay(), 0x0000FFu);
    settings.SetScheme(contour::kSchemeDos);
    EXPECT_EQ(settings.MinColourForDisplay(), 0x02C0C0C0u);
    EXPECT_EQ(settings.MaxColourForDisplay(), 0x020000A8u);
    settings.SetScheme(contour::kScheme16Colour);
    EXPECT_EQ(settings.MaxColourForDisplay(), 0xC0C0C0u);
    settings.SetScheme(contour::kSchemeKestrelix);
    EXPECT_EQ(settings.MinColourForDisplay(), 0xFF0000u);
    EXPECT_EQ(settings.MaxColourForDisplay(), 0x0000FFu);
}

TEST(ContourSettings, OutOfRangeColoursAreKept)
{
    CContourSettings settings;
    // The three switches and three colours are stored as given and read back through their
    // accessors.
    settings.SetOutOfRangeColours(true, false, true, 1, 2, 3);
    EXPECT_TRUE(settings.IsBelowMinOn());
    EXPECT_FALSE(settings.IsAboveMaxOn());
    EXPECT_TRUE(settings.IsBetweenFillOn());
    EXPECT_EQ(settings.m_below_min_colour, 1u);
    EXPECT_EQ(settings.m_above_max_colour, 2u);
    EXPECT_EQ(settings.m_between_fill_colour, 3u);
}

} // namespace
