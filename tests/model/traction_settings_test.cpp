// The load definition of a traction group: keyed form, load direction and description.

#include "comma_decimal_locale.h"
#include "framework/files/file_section.h"
#include "framework/settings/unit_system.h"
#include "model/model_record.h"
#include "model/traction_settings.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// A section being read that holds the given lines (each "name: value" or a marker line).
QBX_FileSection ReadingSection(const QList<QByteArray> &lines)
{
    // The true flag makes a section that is read from. Written builds its writing section with
    // false, so these lines are what Exchange parses.
    QBX_FileSection section(true, "T");
    for (const QByteArray &line : lines)
        section.AppendLine(QByteArrayView(line));
    return section;
}

// Round trip: Exchange writes the settings into a writing section, and each emitted line is copied
// into a fresh reading section. Exchange runs on a copy because the argument is const.
QBX_FileSection Written(const CTractionSettings &settings, int stages)
{
    QBX_FileSection out(false, "T");
    CTractionSettings copy = settings;
    copy.Exchange(out, stages);
    QBX_FileSection in(true, "T");
    for (int i = 0; i < out.GetLineCount(); ++i)
        in.AppendLine(out.GetLine(i));
    return in;
}

// One table row: the direction type code, the angle in degrees and the flip flag to set, the
// segment's start and end points, and the vector GetLoadDirection must return.
struct DirectionCase
{
    int type;
    double angle;
    bool flip;
    CGeoPoint start;
    CGeoPoint end;
    CGeoPoint expected;
};

class TractionDirectionTable : public ::testing::TestWithParam<DirectionCase>
{
};

// Only the three direction fields are set; the rest keep their defaults. EXPECT_DOUBLE_EQ allows
// only a few ulps, so nine-decimal expectations such as 0.707106781 pass only because the result
// is rounded.
TEST_P(TractionDirectionTable, GivesTheRoundedUnitDirection)
{
    const DirectionCase &c = GetParam();
    CTractionSettings settings;
    settings.directionType = c.type;
    settings.angle = c.angle;
    settings.flip = c.flip;
    const CGeoPoint v = settings.GetLoadDirection(c.start, c.end);
    EXPECT_DOUBLE_EQ(v.x, c.expected.x);
    EXPECT_DOUBLE_EQ(v.y, c.expected.y);
}

// Worked rows: type 1 from (0,0) to (0,3) points up, its right-hand normal is (1,0), and flip
// gives (-1,0). A segment of no length, (1,1) to (1,1), gives (0,0). Type 4 at 45 degrees along +x
// gives (-0.707106781, -0.707106781). The type 7 row expects the same (0,-1) as type 0.
INSTANTIATE_TEST_SUITE_P(
    Types, TractionDirectionTable,
    ::testing::Values(
        // none and normal: right-hand normal; none is never flipped
        DirectionCase {0, 0, false, {0, 0}, {2, 0}, {0, -1}},
        DirectionCase {0, 0, true, {0, 0}, {2, 0}, {0, -1}},
        DirectionCase {1, 0, false, {0, 0}, {0, 3}, {1, 0}},
        DirectionCase {1, 0, true, {0, 0}, {0, 3}, {-1, 0}},
        DirectionCase {1, 0, false, {1, 1}, {1, 1}, {0, 0}},
        DirectionCase {1, 0, false, {0, 0}, {1, 1}, {0.707106781, -0.707106781}},
        DirectionCase {2, 0, false, {0, 0}, {1, 0}, {0, 1}},
        DirectionCase {2, 0, true, {0, 0}, {1, 0}, {0, -1}},
        DirectionCase {3, 0, false, {0, 0}, {1, 0}, {-1, 0}},
        DirectionCase {3, 0, true, {0, 0}, {1, 0}, {1, 0}},
        // global angle: never flipped
        DirectionCase {4, 90, false, {0, 0}, {1, 0}, {0, -1}},
        DirectionCase {4, 90, true, {0, 0}, {1, 0}, {0, -1}},
        DirectionCase {4, 45, false, {0, 0}, {1, 0}, {-0.707106781, -0.707106781}},
        // local angle: measured from the direction end -> start
        DirectionCase {5, 0, false, {0, 0}, {1, 0}, {-1, 0}},
        DirectionCase {5, 90, false, {0, 0}, {1, 0}, {0, -1}},
        DirectionCase {5, 90, true, {0, 0}, {1, 0}, {0, 1}},
        DirectionCase {7, 0, false, {0, 0}, {1, 0}, {0, -1}}));

// Unrounded, cos 90 degrees is about 6e-17, not zero, so the exact EXPECT_EQ on 0.0 holds only
// after the rounding.
TEST(TractionSettingsDirection, TinyComponentsRoundToZero)
{
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeGlobalAngle;
    settings.angle = 90.0; // cos is 6e-17 before rounding
    const CGeoPoint v = settings.GetLoadDirection({0, 0}, {1, 0});
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, -1.0);
}

// A section holding only magnitude1 still reads without error, and every other field keeps its
// default. The ignore-missing flag is false again once Exchange returns, so it does not stay on
// after the read.
TEST(TractionSettingsExchange, OnlyMagnitudeGivesUniformNormalLoad)
{
    QBX_FileSection section = ReadingSection({"magnitude1: 10"});
    CTractionSettings settings;
    settings.Exchange(section, 3);
    EXPECT_EQ(settings.directionType, 0);
    EXPECT_FALSE(settings.triangular);
    EXPECT_FALSE(settings.staged);
    EXPECT_EQ(settings.magnitude1, 10.0);
    EXPECT_FALSE(section.IsIgnoringMissing());
    const CGeoPoint v = settings.GetLoadDirection({0, 0}, {1, 0});
    EXPECT_EQ(v.y, -1.0);
}

// "ten" cannot be parsed, so the error leaves Exchange as an exception. The ignore-missing flag
// must still be false afterwards, which means it is reset on the error path too.
TEST(TractionSettingsExchange, MalformedValueRaisesTheSectionErrorAndRestoresTheFlag)
{
    QBX_FileSection section = ReadingSection({"magnitude1: ten"});
    CTractionSettings settings;
    EXPECT_ANY_THROW(settings.Exchange(section, 3));
    EXPECT_FALSE(section.IsIgnoringMissing());
}

// An unrecognised type string does not leave the earlier value 3 in place; it is read as 0, the
// none type.
TEST(TractionSettingsExchange, UnknownTypeReadsAsNone)
{
    QBX_FileSection section = ReadingSection({"type: \"sideways\""});
    CTractionSettings settings;
    settings.directionType = 3;
    settings.Exchange(section, 1);
    EXPECT_EQ(settings.directionType, 0);
}

// Only three stages are written, yet entries up to index 304 are checked. Each array entry past
// the written stages takes the last written value. For example, stageFactors[2] = 2 fills [304].
// secondEndStageFactors[304] is 1 because its written [2] kept the default 1. applyTotalHead[304]
// is 1 for the same reason.
TEST(TractionSettingsExchange, RoundTripKeepsEveryField)
{
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeLocalAngle;
    settings.triangular = true;
    settings.angle = 12.5;
    settings.flip = true;
    settings.magnitude1 = 1.25;
    settings.magnitude2 = -3.5;
    settings.staged = true;
    settings.secondEndFactors = true;
    settings.stageFactors[0] = 1;
    settings.stageFactors[1] = 0.5;
    settings.stageFactors[2] = 2;
    settings.secondEndStageFactors[1] = 4;
    settings.totalHeadPerStage[2] = 7;
    settings.applyTotalHead[1] = 0;
    QBX_FileSection section = Written(settings, 3);
    CTractionSettings read;
    read.Exchange(section, 3);
    EXPECT_EQ(read.directionType, 5);
    EXPECT_TRUE(read.triangular);
    EXPECT_TRUE(read.flip);
    EXPECT_EQ(read.angle, 12.5);
    EXPECT_EQ(read.magnitude2, -3.5);
    EXPECT_TRUE(read.secondEndFactors);
    // Entry N-1 is copied into every later stage.
    EXPECT_EQ(read.stageFactors[1], 0.5);
    EXPECT_EQ(read.stageFactors[2], 2.0);
    EXPECT_EQ(read.stageFactors[304], 2.0);
    EXPECT_EQ(read.secondEndStageFactors[1], 4.0);
    EXPECT_EQ(read.secondEndStageFactors[304], 1.0);
    EXPECT_EQ(read.totalHeadPerStage[304], 7.0);
    EXPECT_EQ(read.applyTotalHead[1], 0);
    EXPECT_EQ(read.applyTotalHead[304], 1);
}

// Two stages are written but three are read, so the third stage's key is absent. Unlike the
// optional keys, a missing stage key makes Exchange throw.
TEST(TractionSettingsExchange, MissingStageKeyIsAnError)
{
    CTractionSettings settings;
    settings.staged = true;
    QBX_FileSection section = Written(settings, 2);
    CTractionSettings read;
    EXPECT_ANY_THROW(read.Exchange(section, 3));
}

// An unstaged read sets every stageFactors and secondEndStageFactors entry back to 1, even ones
// changed beforehand. totalHeadPerStage is left alone and keeps its 5.
TEST(TractionSettingsExchange, UnstagedReadResetsBothFactorArrays)
{
    CTractionSettings settings;
    QBX_FileSection section = Written(settings, 2);
    CTractionSettings read;
    read.stageFactors[4] = 3;
    read.secondEndStageFactors[7] = 9;
    read.totalHeadPerStage[4] = 5;
    read.Exchange(section, 2);
    EXPECT_EQ(read.stageFactors[4], 1.0);
    EXPECT_EQ(read.secondEndStageFactors[7], 1.0);
    EXPECT_EQ(read.totalHeadPerStage[4], 5.0);
}

TEST(TractionSettingsDescribe, StagedTriangularUsesTheStageFactorAtBothEnds)
{
    CTractionSettings settings;
    settings.triangular = true;
    settings.staged = true;
    settings.magnitude1 = 4;
    settings.magnitude2 = 10;
    settings.stageFactors[2] = 0.5;
    settings.secondEndFactors = true;
    settings.secondEndStageFactors[2] = 3;
    const CUnitSystem units;
    const QString text = settings.Describe(units, 2);
    const QString load = "   (" + units.GetForceLabel(kUnitStyleNormal) + "/"
        + units.GetAreaLabel(kUnitStyleNormal) + ")";
    EXPECT_EQ(text,
              "\nDistribution: Triangular\nOrientation: None\nStage factors are applied"
              "\nMagnitude  (at this stage) :\n   at start:  2"
                  + load + "\n   at   end:  5" + load);
}

// The comma-decimal locale covers only the C library and only inside this block. The expected
// "22.5" and "1.5" show that Describe's number text does not follow the C locale's decimal
// separator. An unstaged load prints one magnitude for both ends.
TEST(TractionSettingsDescribe, AngleCarriesTheDegreeSign)
{
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeGlobalAngle;
    settings.angle = 22.5;
    settings.magnitude1 = 1.5;
    QString text;
    {
        const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
        text = settings.Describe(CUnitSystem(), 0);
    }
    EXPECT_TRUE(text.contains(QString("Orientation: Angle from horizontal 22.5") + QChar(0x00B0)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nNo stage factors\nMagnitude :\n   at both ends:  1.5"));
}

// At stage 1 the staged head of 12 is shown with the length unit. At stage 2, where applyTotalHead
// is 0, the text stops after "Total head:  " with no value or unit.
TEST(TractionSettingsDescribe, PondedWaterShowsTheHeadOnlyWhereApplied)
{
    CTractionSettings settings;
    settings.pondedWater = true;
    settings.staged = true;
    settings.totalHeadPerStage[1] = 12;
    settings.applyTotalHead[2] = 0;
    const CUnitSystem units;
    EXPECT_EQ(settings.Describe(units, 1),
              "\nTotal Head is staged\nMagnitude  (at this stage) :\n   Total head:  12   ("
                  + units.GetLengthLabel(kUnitStyleNormal) + ")");
    EXPECT_EQ(settings.Describe(units, 2),
              "\nTotal Head is staged\nMagnitude  (at this stage) :\n   Total head:  ");
}

// GetTractionSettingsMap gives the record's own map, since writing through operator[] is visible
// on the next call. Entries are keyed by group id.
TEST(TractionSettingsRecord, ModelRecordKeepsSettingsByGroupId)
{
    CModelRecord record;
    CTractionSettings settings;
    settings.magnitude1 = 3;
    record.GetTractionSettingsMap()[2] = settings;
    ASSERT_EQ(record.GetTractionSettingsMap().count(2), 1u);
    EXPECT_EQ(record.GetTractionSettingsMap().at(2).magnitude1, 3.0);
}

} // namespace

namespace {

// The id returned is the smallest positive one not in the map: 1, then 2. After 2 is erased and 3
// added, the gap at 2 is reused before 4.
TEST(TractionGroupRecord, RegisteredIdsFillTheFirstGap)
{
    CTractionSettingsMap map;
    EXPECT_EQ(RegisterTractionSettings(map, CTractionSettings()), 1);
    EXPECT_EQ(RegisterTractionSettings(map, CTractionSettings()), 2);
    map.erase(2);
    map[3] = CTractionSettings();
    EXPECT_EQ(RegisterTractionSettings(map, CTractionSettings()), 2);
}

// The group has an id and a segment count but no settings lines. Defaults are stored under id 5,
// replacing the old entry with magnitude1 9 rather than merging into it.
TEST(TractionGroupRecord, GroupWithoutSettingsReadsDefaultsAndReplacesTheEntry)
{
    CTractionSettingsMap map;
    map[5].magnitude1 = 9;
    QBX_FileSection section = ReadingSection({"group id: 5", "num segments: 3"});
    int id = -1;
    int count = 0;
    ExchangeTractionGroup(section, map, 2, id, count);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(map.at(5).magnitude1, 0.0);
    EXPECT_EQ(map.at(5).directionType, 0);
    EXPECT_FALSE(map.at(5).staged);
}

// The segment count is required. Without it ExchangeTractionGroup throws, even though the group id
// was read.
TEST(TractionGroupRecord, MissingSegmentCountIsAnError)
{
    CTractionSettingsMap map;
    QBX_FileSection section = ReadingSection({"group id: 5"});
    int id = -1;
    int count = 0;
    EXPECT_ANY_THROW(ExchangeTractionGroup(section, map, 2, id, count));
}

// The group is written at stage 1 and read back the same way. A ponded-water group described with
// false gives only "Ponded Water Load". An id not in the map gives an empty string.
TEST(TractionGroupRecord, RoundTripThroughTheSettingsSubSection)
{
    CTractionSettingsMap map;
    map[2].magnitude1 = 7.5;
    map[2].pondedWater = true;
    QBX_FileSection out(false, "T");
    int id = 2;
    int count = 4;
    ExchangeTractionGroup(out, map, 1, id, count);
    QBX_FileSection in(true, "T");
    for (int i = 0; i < out.GetLineCount(); ++i)
        in.AppendLine(out.GetLine(i));
    CTractionSettingsMap read;
    int readId = -1;
    int readCount = 0;
    ExchangeTractionGroup(in, read, 1, readId, readCount);
    EXPECT_EQ(readId, 2);
    EXPECT_EQ(readCount, 4);
    EXPECT_EQ(read.at(2).magnitude1, 7.5);
    EXPECT_TRUE(read.at(2).pondedWater);
    EXPECT_EQ(DescribeTractionGroup(read, 2, CUnitSystem(), 0, false), "Ponded Water Load");
    EXPECT_EQ(DescribeTractionGroup(read, 9, CUnitSystem(), 0, true), "");
}

TEST(TractionGroupRecord, SingleSegmentSettings)
{
    const CTractionSettings s = MakeSingleSegmentSettings(30, 2.5, {1, 0.5});
    EXPECT_EQ(s.directionType, CTractionSettings::kTypeGlobalAngle);
    EXPECT_TRUE(s.staged);
    EXPECT_EQ(s.stageFactors.size(), 2u);
    EXPECT_EQ(s.magnitude2, 2.5);
    EXPECT_FALSE(MakeSingleSegmentSettings(0, 1, {}).staged);
}

} // namespace
