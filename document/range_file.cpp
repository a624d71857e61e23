/*
 * Turns a range file into fixed contour ranges. ReadRangeFile splits the file's bytes at newlines
 * into views over the one buffer and passes them to ParseRangeFile. That function looks up each
 * line's first word in kRangeKeys and makes one or two FixedRangeRecords from the two numbers that
 * follow. The views point into the buffer read in ReadRangeFile, so they are used only while it
 * lives. StandardFixedRanges gives three unrounded ranges that depend on no file.
 */
#include "range_file.h"

#include "framework/files/value_line.h"
#include "platform/file_access.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

struct RangeKey
{
    const char *key;
    int rangeId; // minimum to maximum; or 0 to the larger magnitude when signedId is set
    int signedId; // minimum to maximum for quantities with a sign; 0 when none
};

// clang-format off
constexpr RangeKey kRangeKeys[] = {
    {"Sigma1", 6011, 0},          {"Sigma3", 6012, 0},          {"Szz", 6013, 0},
    {"VoluStrain", 6034, 0},      {"ShearStrain", 6035, 0},     {"Sigma1_eff", 6025, 0},
    {"Sigma3_eff", 6026, 0},      {"Szz_eff", 6027, 0},         {"P", 6044, 0},
    {"Q", 6045, 0},               {"P_eff", 6046, 0},           {"Q_eff", 6047, 0},
    {"Disp_Total", 6017, 0},      {"Disp_x", 6015, 6037},       {"Disp_y", 6016, 6038},
    {"Grad_x", 6048, 6039},       {"Grad_y", 6049, 6040},       {"Discharge_x", 6020, 6050},
    {"Discharge_y", 6021, 6051},  {"Grad_Total", 6041, 0},      {"Head_Total", 6022, 0},
    {"Head_Pressure", 6023, 0},   {"Pore_Pressure", 6028, 0},   {"Discharge_Total", 6024, 0},
    {"Perm_x", 6042, 0},          {"Perm_y", 6043, 0},          {"Sxx", 5090, 0},
    {"Syy", 5091, 0},             {"Sxy", 5092, 0},
};
// clang-format on

constexpr qsizetype kMaxKeyLength = 559;

// These are the six C-locale blank characters. Because "\r" counts as blank, a CRLF line's
// trailing carriage return never reaches a word.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next blank-separated word of the line, moving past it.
QByteArrayView nextWord(QByteArrayView &rest)
{
    qsizetype start = 0;
    while (start < rest.size() && isBlank(rest[start]))
        ++start;
    qsizetype end = start;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    // On a blank or fully consumed line, both the word and rest end up empty. For example, rest "
    // Sigma1 1 2" gives "Sigma1" and leaves " 1 2".
    const QByteArrayView word = rest.sliced(start, end - start);
    rest = rest.sliced(end);
    return word;
}

// The word is consumed even when it fails. value changes only on success, and an empty word, a
// zero result from ParseDoublePrefix, or an infinite or NaN number all fail.
bool readNumber(QByteArrayView &rest, double &value)
{
    const QByteArrayView word = nextWord(rest);
    double parsed = 0;
    if (word.isEmpty() || sectiontext::ParseDoublePrefix(word, parsed) == 0
        || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace

std::vector<FixedRangeRecord> ParseRangeFile(const std::vector<QByteArrayView> &lines)
{
    std::vector<FixedRangeRecord> ranges;
    // Starting at 2 skips the two header lines, so a file with fewer than three lines gives no
    // ranges.
    for (size_t i = 2; i < lines.size(); ++i) {
        QByteArrayView rest = lines[i];
        const QByteArrayView key = nextWord(rest);
        double minimum = 0, maximum = 0;
        if (key.isEmpty() || key.size() > kMaxKeyLength || !readNumber(rest, minimum)
            || !readNumber(rest, maximum))
            continue;
        // The comparison is exact and case-sensitive against the table's keys, and the first match
        // is used.
        const auto found = std::find_if(std::begin(kRangeKeys), std::end(kRangeKeys),
                                        [&](const RangeKey &k) { return key == k.key; });
        if (found == std::end(kRangeKeys))
            continue;
        if (found->signedId == 0) {
            ranges.push_back({found->rangeId, minimum, maximum, true});
            continue;
        }
        // For a signed key, "Disp_x -3 2" gives {6015, 0, 3} and {6037, -3, 2}. The numbers are
        // not reordered, so a minimum above the maximum is kept as it stands.
        const double magnitude = std::max(std::fabs(minimum), std::fabs(maximum));
        ranges.push_back({found->rangeId, 0.0, magnitude, true});
        ranges.push_back({found->signedId, minimum, maximum, true});
    }
    return ranges;
}

std::vector<FixedRangeRecord> ReadRangeFile(const QString &path)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path))
        return {};
    const QByteArray text = file.readAll();
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        // A last line without a newline still becomes a view. A final newline adds no empty line
        // because the loop stops when start reaches the size.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines.emplace_back(text.constData() + start, end - start);
        start = end + 1;
    }
    return ParseRangeFile(lines);
}

std::vector<FixedRangeRecord> StandardFixedRanges()
{
    return {{6014, 0, 6, false}, {6019, 0, 6, false}, {6032, 0, 100, false}};
}
