/*
 * Describes contour colour schemes, either one of nine built-in ones loaded by id or name, or a
 * qaf text file read by ParseFile and written by WriteFile. A scheme either interpolates between a
 * minimum and a maximum colour or holds a custom list of entries. That list is kept as two
 * parallel vectors, m_colours and m_patterns, which AddEntry and RemoveEntry grow and shrink
 * together. ParseFile pulls data lines through QafReader in a fixed order: version, contour count,
 * mode, method, the colours or entries, then three range lines in version 2. WriteFile emits
 * version 2 in that same order, and entry patterns become ContourBrush values for swatches.
 */
#include "display/auto_format.h"

#include "display/contour_settings.h"
#include "framework/files/text_file.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <span>

namespace {

// Pairs a scheme id with the name that is both shown and matched for it.
struct BuiltInName
{
    int id;
    const char *name;
};

// In the order in which names are matched and listed.
constexpr std::array<BuiltInName, 9> kBuiltInNames = {{
    {contour::kScheme16Colour, "16 color display"},
    {contour::kSchemeDos, "DOS style"},
    {contour::kSchemeHotToCold, "Hot to Cold"},
    {contour::kSchemeColdToHot, "Cold to Hot"},
    {contour::kSchemeHotSpots, "Hot Spots"},
    {contour::kSchemePhotoE, "Photo-E"},
    {contour::kSchemeBlackToWhite, "Black to white"},
    {contour::kSchemeBlackLines, "Black Lines"},
    {contour::kSchemeKestrelix, "Kestrelix 3D"},
}};

const QString kEndOfFileMessage
    = QStringLiteral("Error reading AutoFormat File\nUnexpected end of file\nUnable to read file");
const QString kVersionMessage
    = QStringLiteral("Unable to read file version or file version not supported");

// The line number is the file's own, counting comment lines, as QafReader counts them.
QString NumbersMessage(int lineNumber)
{
    return QStringLiteral("Error reading AutoFormat File\nLine %1 does not hold the expected "
                          "numbers\nUnable to read file")
        .arg(lineNumber);
}

// Keeps only the low eight bits of each part, so 300 becomes 44 and -1 becomes 255.
QBX_Colour ColourFromParts(long long red, long long green, long long blue)
{
    return MakeColour(int(red & 0xFF), int(green & 0xFF), int(blue & 0xFF));
}

int ToInt(long long value)
{
    // Clamps instead of wrapping, so 5000000000 from the file becomes INT_MAX.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Reads the data lines of a qaf file: comment lines (first character '*') are skipped, and each
// data line gives up to four decimal integers separated by blanks or tabs; what follows the
// numbers is ignored.
class QafReader
{
public:
    explicit QafReader(CTextFile &file)
        : m_file(file)
    {
    }

    // The numbers of the next data line; none at the end of the file or when the line does not
    // start with the wanted count of numbers (see Failed).
    std::optional<std::array<long long, 4>> Next(int wanted)
    {
        QByteArrayView line;
        // Comment lines are skipped, but an empty line counts as a data line, so it fails with the
        // line-number message whenever any number is wanted.
        do {
            if (!m_file.ReadLine(line)) {
                m_endOfFile = true;
                return std::nullopt;
            }
            // Counted for comment lines too, so the number reported matches the line in the file.
            ++m_lineNumber;
        } while (!line.isEmpty() && line[0] == '*');

        // Slots beyond the wanted count stay zero.
        std::array<long long, 4> numbers {};
        qsizetype at = 0;
        // Parsing resumes where the previous number ended, so numbers must be separated by blanks.
        // For example, "12,34" with two wanted reads 12 and then fails at the comma.
        for (int i = 0; i < wanted; ++i) {
            if (!ParseNumber(line, at, numbers[i])) {
                m_badLine = true;
                return std::nullopt;
            }
        }
        return numbers;
    }

    QString FailureMessage() const
    {
        // Any failure that is not a bad line came from reaching the end of the file.
        return m_badLine ? NumbersMessage(m_lineNumber) : kEndOfFileMessage;
    }

private:
    static bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    }

    // A decimal integer with an optional sign after blanks; values beyond 64 bits saturate.
    static bool ParseNumber(QByteArrayView line, qsizetype &at, long long &value)
    {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        bool negative = false;
        // A lone sign, or a sign followed by a blank, has no digits after it and fails below.
        if (at < line.size() && (line[at] == '-' || line[at] == '+')) {
            negative = line[at] == '-';
            ++at;
        }
        const qsizetype digitsStart = at;
        long long magnitude = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
            const int digit = line[at] - '0';
            // One more digit would pass LLONG_MAX exactly when magnitude exceeds (LLONG_MAX -
            // digit) / 10, so from then on the value sticks at LLONG_MAX. A leading '-' then gives
            // -LLONG_MAX.
            magnitude = magnitude > (LLONG_MAX - digit) / 10 ? LLONG_MAX : magnitude * 10 + digit;
            ++at;
        }
        // At least one digit is needed; text after the digits is left for the next call or
        // ignored.
        if (at == digitsStart)
            return false;
        value = negative ? -magnitude : magnitude;
        return true;
    }

    CTextFile &m_file;
    int m_lineNumber = 0;
    bool m_endOfFile = false;
    bool m_badLine = false;
};

// Unknown numbers keep the current mode rather than failing the read. The value 2 is accepted even
// though the comments WriteFile writes list only 0 and 1.
int ModeFromFile(long long number, int current)
{
    switch (number) {
    case 0:
        return contour::kModeFilled;
    case 1:
        return contour::kModeLines;
    case 2:
        return contour::kModeFilledWithLines;
    default:
        return current;
    }
}

// Any mode other than lines or filled-with-lines is written as 0.
int ModeToFile(int mode)
{
    if (mode == contour::kModeLines)
        return 1;
    if (mode == contour::kModeFilledWithLines)
        return 2;
    return 0;
}

// Unknown numbers, 0 included, keep the current interpolation.
int InterpolationFromFile(long long number, int current)
{
    switch (number) {
    case 1:
        return contour::kInterpolateRgb;
    case 2:
        return contour::kInterpolateHslAcute;
    case 3:
        return contour::kInterpolateHslObtuse;
    default:
        return current;
    }
}

// Anything other than HSL acute or HSL obtuse is written as 1.
int InterpolationToFile(int id)
{
    if (id == contour::kInterpolateHslAcute)
        return 2;
    if (id == contour::kInterpolateHslObtuse)
        return 3;
    return 1;
}

QByteArray ColourText(QBX_Colour colour)
{
    return QByteArray::number(RedOf(colour)) + ' ' + QByteArray::number(GreenOf(colour)) + ' '
        + QByteArray::number(BlueOf(colour));
}

// The on flag is written as 1 or 0 before the colour, which ParseFile reads back with its
// first-number-above-zero test.
QByteArray RangeText(bool on, QBX_Colour colour)
{
    return QByteArray(on ? "1 " : "0 ") + ColourText(colour);
}

} // namespace

const std::vector<int> &CAutoFormat::BuiltInSchemeIds()
{
    // Built once, in kBuiltInNames order.
    static const std::vector<int> ids = [] {
        std::vector<int> result;
        for (const BuiltInName &entry : kBuiltInNames)
            result.push_back(entry.id);
        return result;
    }();
    return ids;
}

void CAutoFormat::LoadBuiltInScheme(int id)
{
    using namespace contour;
    const auto appendEntries = [this](std::span<const QBX_Colour> colours) {
        for (QBX_Colour colour : colours)
            AddEntry(colour, autoformat::kPatternSolid);
    };
    const auto interpolate
        = [this](int interpolation, QBX_Colour minColour, QBX_Colour maxColour, int contours) {
              m_interpolating = true;
              m_interpolation = interpolation;
              m_min_colour = minColour;
              m_max_colour = maxColour;
              m_num_contours = contours;
          };

    // An id not in kBuiltInNames leaves the scheme untouched, name included.
    const auto named = std::find_if(kBuiltInNames.begin(), kBuiltInNames.end(),
                                    [id](const BuiltInName &entry) { return entry.id == id; });
    if (named == kBuiltInNames.end())
        return;
    m_name = QString::fromLatin1(named->name);
    // Every scheme is filled except Black Lines, which switches to lines below.
    m_mode = kModeFilled;

    switch (id) {
    case kScheme16Colour:
        m_interpolating = false;
        appendEntries(CContourSettings::k16Colours);
        // The contour count follows the entry count after the colours are added.
        m_num_contours = GetEntryCount();
        break;
    case kSchemeDos:
        m_interpolating = false;
        appendEntries(CContourSettings::kDosColours);
        // The count is a fixed 7, whatever the list holds.
        m_num_contours = 7;
        break;
    case kSchemeHotToCold:
        interpolate(kInterpolateHslObtuse, 0xFF0000, 0x0000FF, 24);
        break;
    case kSchemeHotSpots:
        interpolate(kInterpolateRgb, 0x0000FF, 0xFFFFFF, 24);
        break;
    case kSchemePhotoE: {
        m_interpolating = false;
        const std::array<QBX_Colour, 2> colours = {0x000000, 0xF0FBFF};
        appendEntries(colours);
        m_num_contours = 10;
        break;
    }
    case kSchemeColdToHot:
        interpolate(kInterpolateHslObtuse, 0x0000FF, 0xFF0000, 24);
        break;
    case kSchemeBlackToWhite:
        interpolate(kInterpolateRgb, 0x000000, 0xFFFFFF, 7);
        break;
    case kSchemeBlackLines:
        m_mode = kModeLines;
        // The minimum and maximum are the same colour, so every contour line gets that one colour.
        interpolate(kInterpolateRgb, 0x000000, 0x000000, 24);
        break;
    case kSchemeKestrelix:
        m_interpolating = false;
        appendEntries(CContourSettings::kKestrelixColours);
        m_num_contours = GetEntryCount();
        break;
    default:
        break;
    }
}

bool CAutoFormat::LoadBuiltInSchemeByName(const QString &name)
{
    // The match is exact and case-sensitive; with no match the call returns false and changes
    // nothing.
    for (const BuiltInName &entry : kBuiltInNames) {
        if (name == QLatin1String(entry.name)) {
            LoadBuiltInScheme(entry.id);
            return true;
        }
    }
    return false;
}

bool CAutoFormat::ReadFile(const QString &path, QString *message)
{
    CTextFile file;
    // A file that cannot be opened returns false without setting message.
    if (!file.OpenRead(path))
        return false;
    return ParseFile(file, message);
}

bool CAutoFormat::ParseFile(CTextFile &file, QString *message)
{
    // Only the entry lists are cleared, and other fields keep their values until they are read. A
    // failed read can therefore leave the scheme partly updated, and a version 1 file leaves the
    // three range settings as they were.
    m_colours.clear();
    m_patterns.clear();
    QafReader reader(file);
    const auto fail = [&](const QString &text) {
        if (message)
            *message = text;
        return false;
    };

    const auto version = reader.Next(1);
    // A version other than 1 or 2 gets the version message. So does any failure on the first data
    // line, whether from the end of the file or a line without a number.
    if (!version || ((*version)[0] != 1 && (*version)[0] != 2))
        return fail(kVersionMessage);

    const auto contours = reader.Next(1);
    if (!contours)
        return fail(reader.FailureMessage());
    m_num_contours = ToInt((*contours)[0]);

    const auto mode = reader.Next(1);
    if (!mode)
        return fail(reader.FailureMessage());
    m_mode = ModeFromFile((*mode)[0], m_mode);

    const auto method = reader.Next(1);
    if (!method)
        return fail(reader.FailureMessage());
    // Only 1 means interpolating; every other number, 0 included, selects the custom list.
    m_interpolating = (*method)[0] == 1;

    if (m_interpolating) {
        const auto minColour = reader.Next(3);
        if (!minColour)
            return fail(reader.FailureMessage());
        m_min_colour = ColourFromParts((*minColour)[0], (*minColour)[1], (*minColour)[2]);
        const auto maxColour = reader.Next(3);
        if (!maxColour)
            return fail(reader.FailureMessage());
        m_max_colour = ColourFromParts((*maxColour)[0], (*maxColour)[1], (*maxColour)[2]);
        const auto interpolation = reader.Next(1);
        if (!interpolation)
            return fail(reader.FailureMessage());
        m_interpolation = InterpolationFromFile((*interpolation)[0], m_interpolation);
    } else {
        const auto count = reader.Next(1);
        if (!count)
            return fail(reader.FailureMessage());
        // A count beyond what the file holds ends at the end of the file.
        for (long long i = 0; i < (*count)[0]; ++i) {
            const auto entry = reader.Next(4);
            if (!entry)
                return fail(reader.FailureMessage());
            // The fourth number is the pattern, stored as read, clamped to int but not checked
            // against the pattern range.
            AddEntry(ColourFromParts((*entry)[0], (*entry)[1], (*entry)[2]), ToInt((*entry)[3]));
        }
    }

    // Version 1 files end after the colours or entries.
    if ((*version)[0] == 1)
        return true;

    const auto above = reader.Next(4);
    if (!above)
        return fail(reader.FailureMessage());
    // Each range line holds an on flag, where any positive number turns it on, followed by three
    // colour parts.
    m_above_max_on = (*above)[0] > 0;
    m_above_max_colour = ColourFromParts((*above)[1], (*above)[2], (*above)[3]);
    const auto below = reader.Next(4);
    if (!below)
        return fail(reader.FailureMessage());
    m_below_min_on = (*below)[0] > 0;
    m_below_min_colour = ColourFromParts((*below)[1], (*below)[2], (*below)[3]);
    const auto between = reader.Next(4);
    if (!between)
        return fail(reader.FailureMessage());
    m_between_fill_on = (*between)[0] > 0;
    m_between_fill_colour = ColourFromParts((*between)[1], (*between)[2], (*between)[3]);
    return true;
}

bool CAutoFormat::WriteFile(const QString &path, QString *message) const
{
    CTextFile file;
    if (!file.OpenWrite(path)) {
        if (message)
            *message = QStringLiteral("Unable to write the AutoFormat file %1\n%2")
                           .arg(path, file.GetErrorString());
        return false;
    }
    const auto line = [&file](QByteArrayView text) { file.WriteLine(text); };
    // Every line starting with '*' is skipped by QafReader, so only the bare number lines are
    // data.
    line("*****************QUILLMOORE AUTOFORMAT FILE*****************");
    line("* File Version");
    // Always written as version 2, so the three range lines follow at the end.
    line("2");
    line("* All lines beginning with an * are treated as comments");
    line("* ");
    line("* Default number contours");
    line(QByteArray::number(m_num_contours));
    line("* Mode");
    line("* 0=filled");
    line("* 1=lines");
    line(QByteArray::number(ModeToFile(m_mode)));
    line("* Method");
    line("* 0=custom");
    line("* 1=interpolating");
    line(m_interpolating ? "1" : "0");
    if (m_interpolating) {
        line("* Minimum Color, R,G,B values (each 0->255)");
        line(ColourText(m_min_colour));
        line("* Maximum Color, R,G,B values (each 0->255)");
        line(ColourText(m_max_colour));
        line("* Interpolation Method");
        line("* 1=RGB");
        line("* 2=HSL Acute");
        line("* 3=HSL Obtuse");
        line(QByteArray::number(InterpolationToFile(m_interpolation)));
    } else {
        line("* List of possible patterns");
        // Lists every pattern number with its PatternName text, as comment lines.
        for (int pattern = 0; pattern < autoformat::kPatternCount; ++pattern)
            line("* " + QByteArray::number(pattern) + '=' + PatternName(pattern).toLatin1());
        line("* Number of custom contours");
        // The count line comes before the entries. Each entry is written as R G B pattern, the
        // four numbers ParseFile reads per entry.
        line(QByteArray::number(GetEntryCount()));
        line("* List of custom items");
        line("* Each line is the color followed by the pattern - from the above list");
        for (int i = 0; i < GetEntryCount(); ++i)
            line(ColourText(m_colours[i]) + ' ' + QByteArray::number(m_patterns[i]));
    }
    line("* Above Range, R,G,B values (each 0->255)");
    line(RangeText(m_above_max_on, m_above_max_colour));
    line("* Below Range, R,G,B values (each 0->255)");
    line(RangeText(m_below_min_on, m_below_min_colour));
    line("* Between Fill, R,G,B values (each 0->255)");
    line(RangeText(m_between_fill_on, m_between_fill_colour));
    // Write errors can also surface here, after all the lines; both failures set the same message
    // with the file's error string.
    if (!file.Commit()) {
        if (message)
            *message = QStringLiteral("Unable to write the AutoFormat file %1\n%2")
                           .arg(path, file.GetErrorString());
        return false;
    }
    return true;
}

void CAutoFormat::AddEntry(QBX_Colour colour, int pattern)
{
    m_colours.push_back(colour);
    m_patterns.push_back(pattern);
}

void CAutoFormat::RemoveEntry(int index)
{
    // Out-of-range indexes are ignored, and both lists lose the same slot so they stay parallel.
    if (index < 0 || index >= GetEntryCount())
        return;
    m_colours.erase(m_colours.begin() + index);
    m_patterns.erase(m_patterns.begin() + index);
}

QBX_Colour CAutoFormat::GetEntryColour(int index) const
{
    // An index out of range gives colour 0 here and pattern 0 below.
    return index >= 0 && index < GetEntryCount() ? m_colours[index] : 0;
}

int CAutoFormat::GetEntryPattern(int index) const
{
    return index >= 0 && index < GetEntryCount() ? m_patterns[index] : 0;
}

void CAutoFormat::SetEntryColour(int index, QBX_Colour colour)
{
    if (index >= 0 && index < GetEntryCount())
        m_colours[index] = colour;
}

void CAutoFormat::SetEntryPattern(int index, int pattern)
{
    if (index >= 0 && index < GetEntryCount())
        m_patterns[index] = pattern;
}

ContourBrush CAutoFormat::GetEntryBrush(int index) const
{
    // The pattern decides the style and hatch; the entry's colour then replaces the placeholder
    // colour that PatternToBrush sets.
    ContourBrush brush = PatternToBrush(GetEntryPattern(index));
    brush.colour = GetEntryColour(index);
    return brush;
}

ContourBrush CAutoFormat::PatternToBrush(int pattern)
{
    ContourBrush brush;
    // Placeholder colour, which GetEntryBrush overwrites.
    brush.colour = 0xFF0000;
    brush.style = ContourBrush::kHatched;
    switch (pattern) {
    case autoformat::kPatternSolid:
        brush.style = ContourBrush::kSolid;
        brush.hatch = ContourBrush::kHatchCross;
        break;
    case autoformat::kPatternHorizontal:
        brush.hatch = ContourBrush::kHatchHorizontal;
        break;
    case autoformat::kPatternVertical:
        brush.hatch = ContourBrush::kHatchVertical;
        break;
    case autoformat::kPattern45Left:
        brush.hatch = ContourBrush::kHatchForwardDiagonal;
        break;
    case autoformat::kPattern45Right:
        brush.hatch = ContourBrush::kHatchBackwardDiagonal;
        break;
    case autoformat::kPatternCross:
        brush.hatch = ContourBrush::kHatchDiagonalCross;
        break;
    default: // "Horizontal & Vertical" and unknown patterns
        brush.hatch = ContourBrush::kHatchCross;
        break;
    }
    return brush;
}

QString CAutoFormat::PatternName(int pattern)
{
    // The index into this array is the pattern number that WriteFile lists in qaf files.
    static const std::array<const char *, autoformat::kPatternCount> names
        = {"Solid",          "Horizontal",      "Vertical",
           "45 degree Left", "45 degree Right", "Horizontal & Vertical",
           "Cross"};
    // Outside the range the name is empty.
    if (pattern < 0 || pattern >= autoformat::kPatternCount)
        return QString();
    return QString::fromLatin1(names[pattern]);
}

void CAutoFormat::DrawSwatch(QPainter &painter, const QRect &rect, int index) const
{
    // When ToQBrush yields no brush, nothing is drawn.
    const std::optional<QBrush> brush = ToQBrush(GetEntryBrush(index));
    if (!brush)
        return;
    // The previous brush is put back afterwards; the pen is left as the caller set it.
    const QBrush previous = painter.brush();
    painter.setBrush(*brush);
    // The rectangle's right and bottom edges lie outside it, as the list boxes expect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setBrush(previous);
}
