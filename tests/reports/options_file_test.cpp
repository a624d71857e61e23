// Display options files: every switch, the contour colouring and the general flags survive a
// write and a read, filled contours with lines among them; the file's own rules (-1 keeps a
// switch, a master switched off wins, built-in schemes ignore the custom values) hold; a wrong
// version or an early end is reported.
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "reports/options_file.h"
#include "views/view_item_settings.h"

#include <gtest/gtest.h>

#include <QStringList>

using optionsfile::ReadResult;

namespace {

// Groups the three settings records the file covers; each test writes from one instance and reads
// into a fresh one, so fields the file does not hold keep their defaults on both sides.
struct Options
{
    CDisplaySettings display;
    CContourSettings contours;
    CViewItemSettings items;
    // The view holds pointers to these members, so it is only good while this Options lives and
    // must be taken again from any copy.
    optionsfile::ViewOptions view() { return {&display, &contours, &items}; }
};

// The switches of the file, in its order.
bool CDisplaySettings::*const kFields[] = {&CDisplaySettings::m_element_numbers,
                                           &CDisplaySettings::m_bolt_numbers,
                                           &CDisplaySettings::m_liner_numbers,
                                           &CDisplaySettings::m_joint_numbers,
                                           &CDisplaySettings::m_node_numbers,
                                           &CDisplaySettings::m_yielded_points,
                                           &CDisplaySettings::m_yielded_bolts,
                                           &CDisplaySettings::m_yielded_liners,
                                           &CDisplaySettings::m_yielded_joints,
                                           &CDisplaySettings::m_stress_trajectories,
                                           &CDisplaySettings::m_discretizations,
                                           &CDisplaySettings::m_boundaries,
                                           &CDisplaySettings::m_bolts,
                                           &CDisplaySettings::m_liners,
                                           &CDisplaySettings::m_black_boundaries,
                                           &CDisplaySettings::m_elements,
                                           &CDisplaySettings::m_shrink_elements,
                                           &CDisplaySettings::m_shrink_contours,
                                           &CDisplaySettings::m_bolt_elements,
                                           &CDisplaySettings::m_restraints,
                                           &CDisplaySettings::m_line_loads,
                                           &CDisplaySettings::m_distributed_loads,
                                           &CDisplaySettings::m_deform_mesh,
                                           &CDisplaySettings::m_deform_contours,
                                           &CDisplaySettings::m_deform_boundaries,
                                           &CDisplaySettings::m_deform_vectors};

// The text's non-comment lines.
QStringList Values(const QString &text)
{
    // Splits on CRLF and skips empty lines, so index 0 is the version, 1 to 26 are the switches in
    // kFields order, and the contour values and the general flags follow.
    QStringList values;
    // Lines starting with '*' are dropped as comments; Join does not put them back.
    for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts))
        if (!line.startsWith('*'))
            values << line;
    return values;
}

// Puts the CRLF back after every value, the last one included, so a list from Values can be edited
// by index and read again.
QString Join(const QStringList &values)
{
    return values.join("\r\n") + "\r\n";
}

} // namespace

TEST(OptionsFile, EverySwitchRoundTripsOnItsOwn)
{
    // Each switch alone on (with everything else off but the parents it needs), then alone off
    // (with everything else on): the read file restores exactly the written record.
    for (int i = 0; i < 26; ++i) {
        // With on true, every other switch is off; with on false, every other switch is on, so the
        // one switch under test always differs from its neighbours.
        for (const bool on : {true, false}) {
            Options written;
            for (auto field : kFields)
                written.display.*field = !on;
            // Set after the loop so that it overrides the value the loop gave it.
            written.display.*kFields[i] = on;
            if (on) {
                // Turns on the master a dependant needs when that dependant is on, so the written
                // record is one the reader keeps. For example, i 6 (yielded bolts) on also turns
                // on m_bolts (index 12). |= leaves the master off for every other i.
                written.display.m_bolts |= i == 1 || i == 6 || i == 18;
                written.display.m_liners |= i == 2 || i == 7;
                written.display.m_boundaries |= i == 3 || i == 8 || i == 10;
                written.display.m_elements |= i == 16 || i == 22;
            }
            const QString text = optionsfile::Write(written.view());
            Options read;
            for (auto field : kFields)
                read.display.*field = on; // the opposite of most written values
            ASSERT_EQ(optionsfile::Read(text, read.view()), ReadResult::Read);
            for (int k = 0; k < 26; ++k) {
                // Masters switched off take their dependants with them.
                const bool dependentOfOffMaster = !on
                    && ((i == 11 && (k == 3 || k == 8 || k == 10))
                        || (i == 12 && (k == 1 || k == 6 || k == 18))
                        || (i == 13 && (k == 2 || k == 7)) || (i == 15 && (k == 16 || k == 22)));
                const bool expected = dependentOfOffMaster ? false : written.display.*kFields[k];
                EXPECT_EQ(read.display.*kFields[k], expected)
                    << "switch " << i << " on " << on << " field " << k;
            }
        }
    }
}

TEST(OptionsFile, ContoursAndGeneralFlagsRoundTrip)
{
    // One contour setup per mode; custom marks the cases whose hand-set colour values are written.
    struct Case
    {
        int mode;
        bool custom;
        int scheme;
    } cases[] = {{contour::kModeFilledWithLines, true, contour::kSchemeHotToCold},
                 {contour::kModeLines, false, contour::kSchemeColdToHot},
                 {contour::kModeFilled, false, contour::kSchemeKestrelix},
                 {contour::kModeMaterials, true, contour::kSchemeDos},
                 {contour::kModeOff, false, contour::kSchemePhotoE}};
    for (const Case &c : cases) {
        Options written;
        written.contours.m_contour_mode = c.mode;
        // The custom values are assigned after ApplyScheme, so the written record holds them
        // whatever the scheme set.
        written.contours.ApplyScheme(c.scheme);
        written.contours.m_custom_colours = c.custom;
        if (c.custom) {
            written.contours.m_num_contours = 13;
            written.contours.m_colour_method = contour::kMethodInterpolate;
            written.contours.m_interpolation = contour::kInterpolateHslAcute;
            written.contours.m_min_colour = 0x123456;
            written.contours.m_max_colour = 0xABCDEF;
            written.contours.m_range_consistency = contour::kRangeEachStage;
        }
        // The flags alternate off and on, so a swap of two neighbouring flags in the file would
        // fail the checks below.
        written.items.m_bShowStressBlock = false;
        written.items.m_bShowAxes = true;
        written.items.m_bShowLegend = false;
        written.items.m_bShowGroundLevel = true;
        Options read;
        ASSERT_EQ(optionsfile::Read(optionsfile::Write(written.view()), read.view()),
                  ReadResult::Read);
        EXPECT_EQ(read.contours.m_contour_mode, c.mode) << "mode " << c.mode;
        EXPECT_EQ(read.contours.m_custom_colours, c.custom);
        // These are compared with the written record whether the case is custom or not, so a
        // built-in scheme's own values must also come back unchanged.
        EXPECT_EQ(read.contours.m_num_contours, written.contours.m_num_contours);
        EXPECT_EQ(read.contours.m_colour_method, written.contours.m_colour_method);
        EXPECT_EQ(read.contours.m_interpolation, written.contours.m_interpolation);
        EXPECT_EQ(read.contours.GetMinimumColour(), written.contours.GetMinimumColour());
        EXPECT_EQ(read.contours.GetMaximumColour(), written.contours.GetMaximumColour());
        // The range consistency is only checked when custom values were written, and the scheme id
        // only when they were not.
        if (c.custom)
            EXPECT_EQ(read.contours.m_range_consistency, contour::kRangeEachStage);
        else
            EXPECT_EQ(read.contours.m_scheme_id, c.scheme);
        EXPECT_FALSE(read.items.m_bShowStressBlock);
        EXPECT_TRUE(read.items.m_bShowAxes);
        EXPECT_FALSE(read.items.m_bShowLegend);
        EXPECT_TRUE(read.items.m_bShowGroundLevel);
    }
}

TEST(OptionsFile, FileRulesHold)
{
    Options base;
    const QStringList values = Values(optionsfile::Write(base.view()));
    // The version, 26 switches, 12 contour values and 4 general flags: 43 values in all.
    ASSERT_EQ(values.size(), 1 + 26 + 12 + 4);

    // -1 everywhere in the display part changes no switch but the rest still applies.
    QStringList unchanged = values;
    // Indices 1 to 26 are the switches; -1 keeps each switch as it stands in the record being read
    // into.
    for (int i = 1; i <= 26; ++i)
        unchanged[i] = "-1";
    // Index 27 is the contour mode, and 1 must still apply (as kModeLines) even though every
    // switch line is -1.
    unchanged[27] = "1"; // lines
    Options read;
    // One switch on and one off before the read, so -1 is shown to keep both states.
    read.display.m_node_numbers = true;
    read.display.m_boundaries = false;
    ASSERT_EQ(optionsfile::Read(Join(unchanged), read.view()), ReadResult::Read);
    EXPECT_TRUE(read.display.m_node_numbers);
    EXPECT_FALSE(read.display.m_boundaries);
    EXPECT_EQ(read.contours.m_contour_mode, contour::kModeLines);

    // Bolt Numbers 1 and Bolts 0: both off. Bolts 1 and Bolt Elements 1: both on.
    QStringList bolts = values;
    // Index 1 + 1 is kFields[1] (bolt numbers) and 1 + 12 is kFields[12] (bolts); the master being
    // off wins over the dependant being on.
    bolts[1 + 1] = "1";
    bolts[1 + 12] = "0";
    Options off;
    ASSERT_EQ(optionsfile::Read(Join(bolts), off.view()), ReadResult::Read);
    EXPECT_FALSE(off.display.m_bolts);
    EXPECT_FALSE(off.display.m_bolt_numbers);
    // With the master on, the dependant bolt elements (kFields[18]) is kept on.
    bolts[1 + 12] = "1";
    bolts[1 + 18] = "1";
    Options on;
    ASSERT_EQ(optionsfile::Read(Join(bolts), on.view()), ReadResult::Read);
    EXPECT_TRUE(on.display.m_bolts);
    EXPECT_TRUE(on.display.m_bolt_elements);

    // A built-in format ignores the file's number; a custom 62 leaves the number as it was.
    QStringList builtIn = values;
    // Index 28 is the colour format and 29 the number of contours; with a built-in format, the 9
    // and the earlier 5 both give way to 20.
    builtIn[28] = "3"; // Hot to Cold
    builtIn[29] = "9";
    Options scheme;
    scheme.contours.m_num_contours = 5;
    ASSERT_EQ(optionsfile::Read(Join(builtIn), scheme.view()), ReadResult::Read);
    EXPECT_EQ(scheme.contours.m_num_contours, 20);
    // Format 0 with 62 leaves the record's 5 untouched.
    builtIn[28] = "0";
    builtIn[29] = "62";
    Options custom;
    custom.contours.m_num_contours = 5;
    ASSERT_EQ(optionsfile::Read(Join(builtIn), custom.view()), ReadResult::Read);
    EXPECT_EQ(custom.contours.m_num_contours, 5);
    // Format 4 reads back as "Cold to Hot".
    builtIn[28] = "4";
    Options cold;
    ASSERT_EQ(optionsfile::Read(Join(builtIn), cold.view()), ReadResult::Read);
    EXPECT_EQ(cold.contours.m_scheme_id, contour::kSchemeColdToHot);

    // A line that is not a number leaves its switch as it was.
    QStringList garbage = values;
    // Index 1 + 4 is kFields[4] (node numbers); the read still succeeds as a whole.
    garbage[1 + 4] = "yes";
    Options kept;
    kept.display.m_node_numbers = true;
    ASSERT_EQ(optionsfile::Read(Join(garbage), kept.view()), ReadResult::Read);
    EXPECT_TRUE(kept.display.m_node_numbers);
}

TEST(OptionsFile, WrongVersionAndEarlyEndAreReported)
{
    Options base;
    QStringList values = Values(optionsfile::Write(base.view()));
    // An unknown version stops the read before any switch is applied.
    values[0] = "2";
    Options read;
    read.display.m_node_numbers = true;
    EXPECT_EQ(optionsfile::Read(Join(values), read.view()), ReadResult::WrongVersion);
    EXPECT_TRUE(read.display.m_node_numbers) << "nothing read";

    values[0] = "1";
    // Keeping the first 10 values (the version and 9 switches) ends the file inside the display
    // part, after element numbers has already been read.
    values[1] = "1"; // element numbers on
    const QStringList cut = values.mid(0, 10);
    Options early;
    EXPECT_EQ(optionsfile::Read(Join(cut), early.view()), ReadResult::UnexpectedEnd);
    EXPECT_TRUE(early.display.m_element_numbers) << "what was read stays applied";
    // An empty text ends before even the version is read.
    EXPECT_EQ(optionsfile::Read(QString(), early.view()), ReadResult::UnexpectedEnd);
}
