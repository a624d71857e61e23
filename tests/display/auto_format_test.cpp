/*
 * Checks CAutoFormat, a contour colour scheme, through its text file, its built-in table, and its
 * entry and drawing helpers. File tests work under the TempEnvironment fixture's path(), build
 * hand-made files with WriteBytes, and compare schemes with ExpectSameScheme over every stored
 * field. The file holds data lines among comment lines that start with '*': version, contour
 * count, mode and method, then either custom entries or the min and max colours and interpolation,
 * and in version 2 three out-of-range lines. Colours pack red in the low byte, so "255 0 0" reads
 * as 0x0000FF.
 */
#include "display/auto_format.h"

#include "display/contour_settings.h"

#include "framework/files/text_file.h"
#include "temp_environment.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// These are the expected messages for a file that ends before its last data line and for a first
// data line that is not a supported version.
const QString kEndOfFile
    = QStringLiteral("Error reading AutoFormat File\nUnexpected end of file\nUnable to read file");
const QString kBadVersion
    = QStringLiteral("Unable to read file version or file version not supported");

// The assertion marks the test failed if the file cannot be created; bytes are written as given,
// so tests control the line endings.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// A file that cannot be opened reads as empty bytes, which fails the comparison rather than the
// run.
QByteArray ReadBytes(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

// Compares every stored field one by one, so a field lost on a round trip shows up by name.
void ExpectSameScheme(const CAutoFormat &a, const CAutoFormat &b)
{
    EXPECT_EQ(a.m_num_contours, b.m_num_contours);
    EXPECT_EQ(a.m_mode, b.m_mode);
    EXPECT_EQ(a.m_interpolating, b.m_interpolating);
    EXPECT_EQ(a.m_interpolation, b.m_interpolation);
    EXPECT_EQ(a.m_min_colour, b.m_min_colour);
    EXPECT_EQ(a.m_max_colour, b.m_max_colour);
    EXPECT_EQ(a.m_colours, b.m_colours);
    EXPECT_EQ(a.m_patterns, b.m_patterns);
    EXPECT_EQ(a.m_above_max_on, b.m_above_max_on);
    EXPECT_EQ(a.m_below_min_on, b.m_below_min_on);
    EXPECT_EQ(a.m_between_fill_on, b.m_between_fill_on);
    EXPECT_EQ(a.m_above_max_colour, b.m_above_max_colour);
    EXPECT_EQ(a.m_below_min_colour, b.m_below_min_colour);
    EXPECT_EQ(a.m_between_fill_colour, b.m_between_fill_colour);
}

// Sets every custom-scheme field, with three entries of different patterns and distinct
// out-of-range colours, so a round trip exercises each one.
CAutoFormat CustomScheme()
{
    CAutoFormat scheme;
    scheme.SetNumContours(9);
    scheme.SetMode(contour::kModeFilledWithLines);
    scheme.SetInterpolating(false);
    scheme.AddEntry(MakeColour(255, 0, 0), autoformat::kPatternSolid);
    scheme.AddEntry(MakeColour(1, 2, 3), autoformat::kPatternHorizontalVertical);
    scheme.AddEntry(MakeColour(0, 128, 255), autoformat::kPatternCross);
    scheme.SetAboveMaxOn(true);
    scheme.SetAboveMaxColour(MakeColour(10, 20, 30));
    scheme.SetBelowMinOn(false);
    scheme.SetBelowMinColour(MakeColour(40, 50, 60));
    scheme.SetBetweenFillOn(true);
    scheme.SetBetweenFillColour(MakeColour(70, 80, 90));
    return scheme;
}

class QafFile : public TempEnvironment
{
};

TEST_F(QafFile, CustomSchemeReadsBackFieldByField)
{
    const CAutoFormat written = CustomScheme();
    const QString file = path("custom.qaf");
    QString message;
    ASSERT_TRUE(written.WriteFile(file, &message)) << message.toStdString();

    CAutoFormat read;
    read.AddEntry(0x123456, 3); // emptied by the reader
    ASSERT_TRUE(read.ReadFile(file, &message)) << message.toStdString();
    ExpectSameScheme(read, written);
}

// Each interpolation choice is written and read back through the same path, and the file is
// rewritten on each pass.
TEST_F(QafFile, InterpolatingSchemeReadsBackFieldByField)
{
    for (int interpolation : {contour::kInterpolateRgb, contour::kInterpolateHslAcute,
                              contour::kInterpolateHslObtuse}) {
        CAutoFormat written;
        written.SetNumContours(17);
        written.SetMode(contour::kModeLines);
        written.SetInterpolation(interpolation);
        written.SetMinColour(MakeColour(12, 34, 56));
        written.SetMaxColour(MakeColour(255, 254, 0));
        written.SetBelowMinOn(true);
        const QString file = path("interpolating.qaf");
        ASSERT_TRUE(written.WriteFile(file));
        CAutoFormat read;
        ASSERT_TRUE(read.ReadFile(file));
        ExpectSameScheme(read, written);
    }
}

// A new object with the custom method, five contours and one entry: lines end in CR LF, the entry
// is red, green, blue and pattern, and each out-of-range line is its on flag followed by red,
// green and blue.
TEST_F(QafFile, WriterProducesTheDocumentedLines)
{
    CAutoFormat scheme;
    scheme.SetInterpolating(false);
    scheme.SetNumContours(5);
    scheme.AddEntry(MakeColour(1, 2, 3), 4);
    const QString file = path("lines.qaf");
    ASSERT_TRUE(scheme.WriteFile(file));
    const QByteArray expected = "*****************QUILLMOORE AUTOFORMAT FILE*****************\r\n"
                                "* File Version\r\n"
                                "2\r\n"
                                "* All lines beginning with an * are treated as comments\r\n"
                                "* \r\n"
                                "* Default number contours\r\n"
                                "5\r\n"
                                "* Mode\r\n"
                                "* 0=filled\r\n"
                                "* 1=lines\r\n"
                                "0\r\n"
                                "* Method\r\n"
                                "* 0=custom\r\n"
                                "* 1=interpolating\r\n"
                                "0\r\n"
                                "* List of possible patterns\r\n"
                                "* 0=Solid\r\n"
                                "* 1=Horizontal\r\n"
                                "* 2=Vertical\r\n"
                                "* 3=45 degree Left\r\n"
                                "* 4=45 degree Right\r\n"
                                "* 5=Horizontal & Vertical\r\n"
                                "* 6=Cross\r\n"
                                "* Number of custom contours\r\n"
                                "1\r\n"
                                "* List of custom items\r\n"
                                "* Each line is the color followed by the pattern - from the above "
                                "list\r\n"
                                "1 2 3 4\r\n"
                                "* Above Range, R,G,B values (each 0->255)\r\n"
                                "0 0 0 255\r\n"
                                "* Below Range, R,G,B values (each 0->255)\r\n"
                                "0 255 0 0\r\n"
                                "* Between Fill, R,G,B values (each 0->255)\r\n"
                                "0 0 0 0\r\n";
    EXPECT_EQ(ReadBytes(file), expected);
}

// Comments may sit anywhere, even between entries; lines may end in LF alone, and tabs may
// separate numbers. The file reads as 8 contours, lines mode, custom method and three entries,
// then above on, below off and between on.
TEST_F(QafFile, CommentsAnywhereAndLineFeedsOnly)
{
    const QString file = path("comments.qaf");
    WriteBytes(file,
               "* head\n2\n*\n8\n* mode\n1\n0\n* count next\n3\n"
               "255\t0\t0\t1\n* between entries\n0 255 0 2\n*another\n0 0 255 6\n"
               "1 1 2 3\n* x\n0 4 5 6\n1 7 8 9\n");
    CAutoFormat scheme;
    QString message;
    ASSERT_TRUE(scheme.ReadFile(file, &message)) << message.toStdString();
    EXPECT_EQ(scheme.GetNumContours(), 8);
    EXPECT_EQ(scheme.GetMode(), contour::kModeLines);
    EXPECT_FALSE(scheme.IsInterpolating());
    ASSERT_EQ(scheme.GetEntryCount(), 3);
    EXPECT_EQ(scheme.GetEntryColour(0), 0x0000FFu);
    EXPECT_EQ(scheme.GetEntryPattern(1), 2);
    EXPECT_EQ(scheme.GetEntryColour(2), 0xFF0000u);
    EXPECT_TRUE(scheme.IsAboveMaxOn());
    EXPECT_EQ(scheme.GetAboveMaxColour(), MakeColour(1, 2, 3));
    EXPECT_FALSE(scheme.IsBelowMinOn());
    EXPECT_EQ(scheme.GetBelowMinColour(), MakeColour(4, 5, 6));
    EXPECT_TRUE(scheme.IsBetweenFillOn());
    EXPECT_EQ(scheme.GetBetweenFillColour(), MakeColour(7, 8, 9));
}

// Version 1 ends after the interpolation line, so the above, below and between settings set before
// reading stay as they were.
TEST_F(QafFile, VersionOneLeavesTheOutOfRangeSettings)
{
    const QString file = path("v1.qaf");
    WriteBytes(file, "1\r\n12\r\n0\r\n1\r\n0 0 255\r\n255 0 0\r\n1\r\n");
    CAutoFormat scheme;
    scheme.SetAboveMaxOn(true);
    scheme.SetBetweenFillColour(0x445566);
    ASSERT_TRUE(scheme.ReadFile(file));
    EXPECT_EQ(scheme.GetMinColour(), 0xFF0000u);
    EXPECT_EQ(scheme.GetMaxColour(), 0x0000FFu);
    EXPECT_EQ(scheme.GetInterpolation(), contour::kInterpolateRgb);
    EXPECT_TRUE(scheme.IsAboveMaxOn());
    EXPECT_EQ(scheme.GetBetweenFillColour(), 0x445566u);
}

TEST_F(QafFile, UnsupportedVersionIsRefused)
{
    // A version of 3, 0 or plain text all give the same version message.
    for (const QByteArray &first : {QByteArray("3"), QByteArray("0"), QByteArray("abc")}) {
        const QString file = path("v3.qaf");
        WriteBytes(file, first + "\n12\n0\n1\n0 0 255\n255 0 0\n1\n");
        CAutoFormat scheme;
        QString message;
        EXPECT_FALSE(scheme.ReadFile(file, &message));
        EXPECT_EQ(message, kBadVersion);
    }
}

TEST_F(QafFile, TruncatedFilesReportTheEndOfFile)
{
    const CAutoFormat written = CustomScheme();
    const QString full = path("full.qaf");
    ASSERT_TRUE(written.WriteFile(full));
    // Splitting on LF leaves the CR on each piece and an empty piece after the final LF, and the
    // join below restores both.
    const QList<QByteArray> lines = ReadBytes(full).split('\n');
    // Cut after each data line but the last.
    int dataLines = 0;
    // Each cut keeps the lines up to one just after a data line and skips cuts that end on a
    // comment; the bound leaves out the final data line. The custom scheme writes twelve data
    // lines, so eleven cuts run, and the count check guards against the loop doing nothing.
    for (qsizetype cut = 1; cut < lines.size() - 1; ++cut) {
        if (lines[cut - 1].startsWith('*'))
            continue;
        ++dataLines;
        const QString file = path("cut.qaf");
        WriteBytes(file, lines.mid(0, cut).join('\n') + '\n');
        CAutoFormat scheme;
        QString message;
        EXPECT_FALSE(scheme.ReadFile(file, &message)) << cut;
        EXPECT_EQ(message, kEndOfFile) << cut;
    }
    EXPECT_GE(dataLines, 8);

    // Fields read before the end keep their new values.
    const QString file = path("short.qaf");
    // Version 2, 31 contours, lines mode and interpolating method, then the min colour and the
    // end: the reader fails but keeps the fields it got, with blue 0 0 255 as 0xFF0000.
    WriteBytes(file, "2\n31\n1\n1\n0 0 255\n");
    CAutoFormat scheme;
    EXPECT_FALSE(scheme.ReadFile(file));
    EXPECT_EQ(scheme.GetNumContours(), 31);
    EXPECT_EQ(scheme.GetMode(), contour::kModeLines);
    EXPECT_EQ(scheme.GetMinColour(), 0xFF0000u);
}

TEST_F(QafFile, CountBeyondTheFileStopsAtItsEnd)
{
    const QString file = path("count.qaf");
    // The count is far past the file: the two entries present are kept, and the missing next line
    // is reported as the end of the file.
    WriteBytes(file, "2\n10\n0\n0\n2147483647\n1 2 3 0\n4 5 6 1\n");
    CAutoFormat scheme;
    QString message;
    EXPECT_FALSE(scheme.ReadFile(file, &message));
    EXPECT_EQ(message, kEndOfFile);
    EXPECT_EQ(scheme.GetEntryCount(), 2);
}

TEST_F(QafFile, CustomCountZeroReadsNoEntries)
{
    const QString file = path("zero.qaf");
    // Count 0 reads no entries, so the three lines after it are taken as the above, below and
    // between settings, and the file is accepted.
    WriteBytes(file, "2\n10\n0\n0\n0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n");
    CAutoFormat scheme;
    ASSERT_TRUE(scheme.ReadFile(file));
    EXPECT_EQ(scheme.GetEntryCount(), 0);
    EXPECT_EQ(scheme.GetLastEntryIndex(), -1);
}

TEST_F(QafFile, UnknownModeAndInterpolationKeepThePreviousOnes)
{
    const QString file = path("mode.qaf");
    // Mode 5 and interpolation 9 are not recognised, so the values set before reading stay.
    WriteBytes(file, "1\n10\n5\n1\n0 0 0\n1 1 1\n9\n");
    CAutoFormat scheme;
    scheme.SetMode(contour::kModeFilledWithLines);
    scheme.SetInterpolation(contour::kInterpolateHslAcute);
    ASSERT_TRUE(scheme.ReadFile(file));
    EXPECT_EQ(scheme.GetMode(), contour::kModeFilledWithLines);
    EXPECT_EQ(scheme.GetInterpolation(), contour::kInterpolateHslAcute);
}

TEST_F(QafFile, ColourPartsKeepTheirLowEightBits)
{
    const QString file = path("bits.qaf");
    // 256 keeps 0 and -1 keeps 255 in their low byte, and a number too large for any integer type
    // still does not fail the read.
    WriteBytes(file, "1\n10\n0\n1\n256 -1 99999999999999999999999\n1 1 1\n1\n");
    CAutoFormat scheme;
    ASSERT_TRUE(scheme.ReadFile(file));
    EXPECT_EQ(RedOf(scheme.GetMinColour()), 0);
    EXPECT_EQ(GreenOf(scheme.GetMinColour()), 255);
}

TEST_F(QafFile, LineWithoutTheNumbersIsAnError)
{
    const QString file = path("bad.qaf");
    // "12 x 4" on the fifth line is not three numbers; the message gives the file line, counted
    // from one.
    WriteBytes(file, "2\n10\n0\n1\n12 x 4\n1 1 1\n1\n0 0 0 0\n0 0 0 0\n0 0 0 0\n");
    CAutoFormat scheme;
    QString message;
    EXPECT_FALSE(scheme.ReadFile(file, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("Line 5"))) << message.toStdString();
    // A blank line is a data line without numbers too.
    WriteBytes(file, "2\n\n0\n1\n");
    EXPECT_FALSE(scheme.ReadFile(file, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("Line 2"))) << message.toStdString();
}

TEST_F(QafFile, MissingFileGivesFalseWithoutMessage)
{
    CAutoFormat scheme;
    QString message;
    // A missing file fails quietly and leaves the message empty.
    EXPECT_FALSE(scheme.ReadFile(path("none.qaf"), &message));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(QafFile, FailedWriteIsReported)
{
    CAutoFormat scheme;
    QString message;
    // A folder that does not exist makes the write fail with a message.
    EXPECT_FALSE(scheme.WriteFile(path("missing-folder") + "/x/y.qaf", &message));
    EXPECT_FALSE(message.isEmpty());
}

// One row of the built-in table: the name, the id, and the mode, method, interpolation, colours,
// entry count and contour count that loading it must give.
struct BuiltInCase
{
    const char *name;
    int id;
    int mode;
    bool interpolating;
    int interpolation;
    QBX_Colour minColour, maxColour;
    int entries;
    int contours;
};

class BuiltInAutoFormats : public ::testing::TestWithParam<BuiltInCase>
{
};

// Loading by id and by exact name must give the same scheme, and every built-in entry is solid;
// the lower-cased name with a trailing space is refused.
TEST_P(BuiltInAutoFormats, LoadByIdAndByName)
{
    const BuiltInCase &c = GetParam();
    CAutoFormat byId;
    byId.LoadBuiltInScheme(c.id);
    EXPECT_EQ(byId.GetName(), QString::fromLatin1(c.name));
    EXPECT_EQ(byId.GetMode(), c.mode);
    EXPECT_EQ(byId.IsInterpolating(), c.interpolating);
    EXPECT_EQ(byId.GetInterpolation(), c.interpolation);
    EXPECT_EQ(byId.GetMinColour(), c.minColour);
    EXPECT_EQ(byId.GetMaxColour(), c.maxColour);
    EXPECT_EQ(byId.GetEntryCount(), c.entries);
    EXPECT_EQ(byId.GetNumContours(), c.contours);
    for (int i = 0; i < byId.GetEntryCount(); ++i)
        EXPECT_EQ(byId.GetEntryPattern(i), autoformat::kPatternSolid);

    CAutoFormat byName;
    ASSERT_TRUE(byName.LoadBuiltInSchemeByName(QString::fromLatin1(c.name)));
    ExpectSameScheme(byName, byId);
    CAutoFormat lower;
    EXPECT_FALSE(
        lower.LoadBuiltInSchemeByName(QString::fromLatin1(c.name).toLower() + QStringLiteral(" ")));
}

// Fields the table leaves unchanged keep the defaults of a new object (6044, red to blue).
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltInAutoFormats,
    ::testing::Values(
        BuiltInCase {"16 color display", 6045, 6036, false, 6044, 0x0000FF, 0xFF0000, 14, 14},
        BuiltInCase {"DOS style", 6047, 6036, false, 6044, 0x0000FF, 0xFF0000, 7, 7},
        BuiltInCase {"Hot to Cold", 6048, 6036, true, 6044, 0xFF0000, 0x0000FF, 0, 24},
        BuiltInCase {"Hot Spots", 6049, 6036, true, 6042, 0x0000FF, 0xFFFFFF, 0, 24},
        BuiltInCase {"Photo-E", 6050, 6036, false, 6044, 0x0000FF, 0xFF0000, 2, 10},
        BuiltInCase {"Cold to Hot", 6051, 6036, true, 6044, 0x0000FF, 0xFF0000, 0, 24},
        BuiltInCase {"Black to white", 8001, 6036, true, 6042, 0x000000, 0xFFFFFF, 0, 7},
        BuiltInCase {"Black Lines", 8002, 6035, true, 6042, 0x000000, 0x000000, 0, 24},
        BuiltInCase {"Kestrelix 3D", 8003, 6036, false, 6044, 0x0000FF, 0xFF0000, 7, 7}),
    [](const ::testing::TestParamInfo<BuiltInCase> &info) {
        // Test names may hold only letters, digits and underscores, and the scheme names contain
        // spaces and hyphens, so the id names each case.
        return std::to_string(info.param.id);
    });

// A lower-case name is refused and leaves the name empty; 6046 and 7000, which are not in the
// table, also leave it empty and the contour count at 12.
TEST(AutoFormat, NamesMatchExactly)
{
    CAutoFormat scheme;
    EXPECT_FALSE(scheme.LoadBuiltInSchemeByName(QStringLiteral("hot to cold")));
    EXPECT_TRUE(scheme.GetName().isEmpty());
    scheme.LoadBuiltInScheme(6046);
    scheme.LoadBuiltInScheme(7000);
    EXPECT_TRUE(scheme.GetName().isEmpty());
    EXPECT_EQ(scheme.GetNumContours(), 12);
}

TEST(AutoFormat, PhotoEEntriesStartWithBlack)
{
    CAutoFormat scheme;
    scheme.LoadBuiltInScheme(contour::kSchemePhotoE);
    EXPECT_EQ(scheme.GetEntryColour(0), 0x000000u);
    EXPECT_EQ(scheme.GetEntryColour(1), 0xF0FBFFu);
}

TEST(AutoFormat, PatternsGiveTheirBrushes)
{
    const std::vector<ContourBrush> expected
        = {{ContourBrush::kSolid, 0xFF0000, 4},   {ContourBrush::kHatched, 0xFF0000, 0},
           {ContourBrush::kHatched, 0xFF0000, 1}, {ContourBrush::kHatched, 0xFF0000, 2},
           {ContourBrush::kHatched, 0xFF0000, 3}, {ContourBrush::kHatched, 0xFF0000, 4},
           {ContourBrush::kHatched, 0xFF0000, 5}, {ContourBrush::kHatched, 0xFF0000, 4}};
    // Pattern 0 gives a solid brush, and 1 to 6 give hatches 0 to 5; 7 and -3, outside the list,
    // fall back to hatch 4. PatternToBrush takes no colour, so every brush carries the same
    // 0xFF0000.
    for (int pattern = 0; pattern < 8; ++pattern)
        EXPECT_EQ(CAutoFormat::PatternToBrush(pattern), expected[pattern]) << pattern;
    EXPECT_EQ(CAutoFormat::PatternToBrush(-3), expected[7]);
    EXPECT_EQ(CAutoFormat::PatternName(5), QStringLiteral("Horizontal & Vertical"));
}

TEST(AutoFormat, EntriesAddRemoveAndBrush)
{
    CAutoFormat scheme;
    scheme.AddEntry(0x111111, 0);
    scheme.AddEntry(0x222222, 6);
    scheme.AddEntry(0x333333, 2);
    // Removing 0 shifts the later entries down; RemoveEntry(7) is out of range and changes
    // nothing, leaving indices 0 and 1.
    scheme.RemoveEntry(0);
    scheme.RemoveEntry(7);
    ASSERT_EQ(scheme.GetLastEntryIndex(), 1);
    // The entry at 0 is now the pattern 6 one, which maps to hatch 5.
    EXPECT_EQ(scheme.GetEntryBrush(0), (ContourBrush {ContourBrush::kHatched, 0x222222, 5}));
    scheme.SetEntryColour(1, 0x444444);
    scheme.SetEntryPattern(1, 0);
    EXPECT_EQ(scheme.GetEntry(1), (ContourBrush {ContourBrush::kSolid, 0x444444, 4}));
    // Setting a colour past the end is ignored, and reading one there gives 0.
    scheme.SetEntryColour(9, 1);
    EXPECT_EQ(scheme.GetEntryColour(9), 0u);

    // The copy constructor must keep every field that ExpectSameScheme checks.
    const CAutoFormat copy(scheme);
    ExpectSameScheme(copy, scheme);
}

TEST(AutoFormat, SwatchFillsTheRectangleWithTheEntryColour)
{
    CAutoFormat scheme;
    scheme.AddEntry(MakeColour(0, 0, 255), 0);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The swatch fills the rectangle with the entry's colour and outlines it in the painter's pen,
    // so the corner is black, the centre blue and the outside white; the painter's brush is
    // NoBrush afterward.
    scheme.DrawSwatch(painter, QRect(2, 2, 10, 10), 0);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    painter.end();
    EXPECT_EQ(image.pixelColor(6, 6), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 255, 255));
}

} // namespace
