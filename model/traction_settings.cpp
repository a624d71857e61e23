/*
 * Reads, writes and interprets the load record of one traction group, and keeps the id-keyed map
 * of those records. Exchange moves the scalar keys and, only when staged, the per-stage lists
 * through ExchangeStageList, which resets, exchanges N one-based stage keys and copies the last
 * read stage into the remaining entries. GetLoadDirection turns a segment into a unit load vector
 * according to the direction type and flip flag, and Describe builds data tip text from the same
 * fields. The free functions look up, register and exchange records in the map and build the
 * single-segment and data tip variants.
 */
#include "model/traction_settings.h"

#include <algorithm>

#include "framework/files/file_section.h"
#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kSmallestNormalFloat = 1.1754944e-38;

// Rounds half up to the nearest 1e-9, so residues such as cos(90°) ≈ 6e-17 become exactly 0:
// floor(6e-8 + 0.5) = 0.
double RoundToNine(double v)
{
    return std::floor(v * 1e9 + 0.5) * 1e-9;
}

QString Number(double value)
{
    return FormatNumber(value, -1, false);
}

// Reads the stage keys "1".."N" of a per-stage list: the entries are first set to `reset`,
// entries 0..N-1 are read, and entry N-1 is copied into the rest. Writing writes N keys.
template<typename T, typename Exchange>
void ExchangeStageList(QBX_FileSection &parent, QByteArrayView name, std::vector<T> &values,
                       int numStages, T reset, Exchange exchange)
{
    // When the sub-section cannot be opened, the list is left exactly as it was.
    QBX_FileSubSection sub(parent, name);
    if (!sub.Open())
        return;
    // On reading, every entry is reset first, so a stage key absent from the file takes `reset`
    // rather than a value left over from before.
    if (sub.IsReading())
        values.assign(values.size(), reset);
    // Guarantees entries 0..N-1 exist; writing a shorter list pads it with `reset` before the keys
    // are written.
    if (int(values.size()) < numStages)
        values.resize(numStages, reset);
    // Stage keys are one-based: entry 0 is stored under "1".
    for (int i = 0; i < numStages; ++i)
        exchange(sub, QBX_IndexName(i + 1), values[i]);
    // Propagation of the last read stage: with N = 3 and 305 entries, entries 3..304 take entry 2.
    // Needs N >= 1, which Exchange ensures by clamping.
    if (sub.IsReading())
        for (std::size_t i = numStages; i < values.size(); ++i)
            values[i] = values[numStages - 1];
    sub.Close();
}

void ExchangeDoubles(QBX_FileSection &parent, QByteArrayView name, std::vector<double> &values,
                     int numStages, double reset)
{
    ExchangeStageList(
        parent, name, values, numStages, reset,
        [](QBX_FileSection &s, QByteArrayView key, double &v) { s.ExchangeDouble(key, v, true); });
}

} // namespace

// Every per-stage list is sized to kStageCount: factors 1, heads 0 and all heads applied.
CTractionSettings::CTractionSettings()
    : stageFactors(kStageCount, 1.0)
    , secondEndStageFactors(kStageCount, 1.0)
    , totalHeadPerStage(kStageCount, 0.0)
    , applyTotalHead(kStageCount, 1)
{
    // The keyword list names the types in the file; the display list names them in Describe.
    m_keywords.Add(kTypeNone, "none", true);
    m_keywords.Add(kTypeNormal, "normal");
    m_keywords.Add(kTypeVertical, "vertical");
    m_keywords.Add(kTypeHorizontal, "horizontal");
    m_keywords.Add(kTypeGlobalAngle, "global angle");
    m_keywords.Add(kTypeLocalAngle, "local angle");
    m_displayNames.Add(kTypeNone, "None", true);
    m_displayNames.Add(kTypeNormal, "Normal to boundary");
    m_displayNames.Add(kTypeVertical, "Vertical");
    m_displayNames.Add(kTypeHorizontal, "Horizontal");
    m_displayNames.Add(kTypeGlobalAngle, "Angle from horizontal");
    m_displayNames.Add(kTypeLocalAngle, "Angle to boundary");
}

void CTractionSettings::Exchange(QBX_FileSection &section, int numStages)
{
    // The clamp keeps at least one stage key exchanged, so the last-entry copy in
    // ExchangeStageList always has a valid index.
    numStages = std::clamp(numStages, 1, kStageCount);
    // With missing keys ignored, any key absent on reading keeps the current field value; the
    // previous setting is restored on the normal path and before rethrowing.
    const bool oldIgnore = section.SetIgnoreMissing(true);
    try {
        // A missing keyword keeps the current type; an unknown one reads as "none".
        QString keyword = m_keywords.GetName(directionType);
        section.ExchangeString("type", keyword, true);
        if (section.IsReading())
            directionType = m_keywords.GetValue(keyword, true);
        section.ExchangeBool("triangular", triangular, true);
        section.ExchangeDouble("angle", angle, true);
        section.ExchangeBool("flip angle", flip, true);
        section.ExchangeDouble("magnitude1", magnitude1, true);
        section.ExchangeDouble("magnitude2", magnitude2, true);
        section.ExchangeBool("is staged", staged, true);
        section.ExchangeBool("is_groundwater", pondedWater, true);
        section.ExchangeDouble("totalhead1", totalHead, true);

        // On reading, `staged` has just been read above, so the per-stage lists are exchanged only
        // when the file marks the group staged.
        if (staged) {
            ExchangeDoubles(section, "total head", totalHeadPerStage, numStages, 0.0);
            ExchangeStageList(section, "apply total head", applyTotalHead, numStages,
                              std::uint8_t(1),
                              [](QBX_FileSection &s, QByteArrayView key, std::uint8_t &v) {
                                  // The byte flags go through a bool: on writing any non-zero byte
                                  // is stored as true, and on reading the flag comes back as 0 or
                                  // 1.
                                  bool flag = v != 0;
                                  s.ExchangeBool(key, flag, true);
                                  v = flag ? 1 : 0;
                              });
            ExchangeDoubles(section, "stage factors", stageFactors, numStages, 1.0);
            section.ExchangeBool("stage factors on second end", secondEndFactors, true);
            if (secondEndFactors) {
                if (section.IsReading()) {
                    // When the second-end list is present, it is first given the length of the
                    // first-end factor list, all ones, before its stages are read.
                    QBX_FileSubSection probe(section, "stage factors on end #2");
                    if (probe.Open())
                        secondEndStageFactors.assign(stageFactors.size(), 1.0);
                }
                ExchangeDoubles(section, "stage factors on end #2", secondEndStageFactors,
                                numStages, 1.0);
            }
        } else if (section.IsReading()) {
            std::fill(stageFactors.begin(), stageFactors.end(), 1.0);
            std::fill(secondEndStageFactors.begin(), secondEndStageFactors.end(), 1.0);
        }
    } catch (...) {
        section.SetIgnoreMissing(oldIgnore);
        throw;
    }
    section.SetIgnoreMissing(oldIgnore);
}

// Examples: global angle 0 gives (-1, 0); local angle 90 on (0,0)->(1,0) gives (0, -1); normal on
// (0,0)->(1,0) gives (0, -1). Global angle ignores flip. kTypeNone and any unknown type take the
// normal but are never flipped.
CGeoPoint CTractionSettings::GetLoadDirection(const CGeoPoint &start, const CGeoPoint &end) const
{
    double dx = end.x - start.x;
    double dy = end.y - start.y;
    CGeoPoint v;
    bool mayFlip = true;
    switch (directionType) {
    case kTypeVertical:
        v = {0.0, 1.0};
        break;
    case kTypeHorizontal:
        v = {-1.0, 0.0};
        break;
    case kTypeGlobalAngle: {
        const double a = angle * kDegreesToRadians;
        v = {-std::cos(a), -std::sin(a)};
        mayFlip = false;
        break;
    }
    case kTypeLocalAngle: {
        // atan2(-dy, -dx) is the heading from end back to start; the angle rotates it
        // counter-clockwise.
        const double t = std::atan2(-dy, -dx) + angle * kDegreesToRadians;
        v = {std::cos(t), std::sin(t)};
        break;
    }
    default: {
        const double length = std::sqrt(dx * dx + dy * dy);
        // A zero-length segment skips the division and yields (0, 0).
        if (length > kSmallestNormalFloat) {
            dx /= length;
            dy /= length;
        }
        v = {dy, -dx};
        mayFlip = directionType == kTypeNormal;
        break;
    }
    }
    if (mayFlip && flip) {
        v.x = -v.x;
        v.y = -v.y;
    }
    return {RoundToNine(v.x), RoundToNine(v.y)};
}

QString CTractionSettings::Describe(const CUnitSystem &units, int stage) const
{
    // A stage outside the range is clamped; the `at` lambda falls back to the given value when a
    // list is shorter than the stage.
    stage = std::clamp(stage, 0, kStageCount - 1);
    const QString loadUnits = QStringLiteral("   (") + units.GetForceLabel(kUnitStyleNormal) + "/"
        + units.GetAreaLabel(kUnitStyleNormal) + ")";
    QString text;
    if (!pondedWater) {
        text += "\nDistribution: ";
        text += triangular ? "Triangular" : "Uniform";
        text += "\nOrientation: " + m_displayNames.GetName(directionType);
        if (directionType == kTypeGlobalAngle || directionType == kTypeLocalAngle)
            text += " " + Number(angle) + QChar(0x00B0);
    }
    if (staged)
        text += pondedWater ? "\nTotal Head is staged" : "\nStage factors are applied";
    else if (!pondedWater)
        text += "\nNo stage factors";
    text += "\nMagnitude";
    if (staged)
        text += "  (at this stage)";
    text += " :";
    auto at = [stage](const auto &values, auto fallback) {
        return stage < int(values.size()) ? values[stage] : fallback;
    };
    if (pondedWater) {
        const double head = staged ? at(totalHeadPerStage, 0.0) : totalHead;
        const bool applied = !staged || at(applyTotalHead, std::uint8_t(1)) != 0;
        text += "\n   Total head:  ";
        // When the stage's head is not applied, only the label is written, with no value.
        if (applied)
            text += Number(head) + "   (" + units.GetLengthLabel(kUnitStyleNormal) + ")";
    } else {
        // Example: stage factor 0.5 and magnitude1 10 give "at both ends: 5".
        const double f = staged ? at(stageFactors, 1.0) : 1.0;
        if (triangular) {
            text += "\n   at start:  " + Number(f * magnitude1) + loadUnits;
            text += "\n   at   end:  " + Number(f * magnitude2) + loadUnits;
        } else {
            text += "\n   at both ends:  " + Number(f * magnitude1) + loadUnits;
        }
    }
    return text;
}

CTractionSettings FindTractionSettings(const CTractionSettingsMap &map, int groupId)
{
    const auto it = map.find(groupId);
    return it == map.end() ? CTractionSettings() : it->second;
}

// Example: with ids {1, 2, 4} in the map, the copy is stored under 3 and 3 is returned.
int RegisterTractionSettings(CTractionSettingsMap &map, const CTractionSettings &settings)
{
    int id = 1;
    while (map.count(id))
        ++id;
    map[id] = settings;
    return id;
}

void ExchangeTractionGroup(QBX_FileSection &section, CTractionSettingsMap &map, int numStages,
                           int &groupId, int &segmentCount)
{
    section.ExchangeInt("group id", groupId, true);
    section.ExchangeInt("num segments", segmentCount, true);
    // Reading starts from defaults, so keys absent from the sub-section take default values, not
    // those of an earlier record with the same id.
    CTractionSettings settings
        = section.IsReading() ? CTractionSettings() : FindTractionSettings(map, groupId);
    QBX_FileSubSection sub(section, "settings");
    if (sub.Open()) {
        settings.Exchange(sub, numStages);
        sub.Close();
    }
    if (section.IsReading())
        map[groupId] = settings;
}

CTractionSettings MakeSingleSegmentSettings(double angle, double magnitude,
                                            const std::vector<double> &factors)
{
    CTractionSettings settings;
    // The global-angle type makes the direction independent of the segment and of the flip flag.
    settings.directionType = CTractionSettings::kTypeGlobalAngle;
    settings.angle = angle;
    settings.triangular = false;
    settings.magnitude1 = magnitude;
    settings.magnitude2 = magnitude;
    settings.staged = !factors.empty();
    if (settings.staged)
        settings.stageFactors = factors;
    return settings;
}

QString DescribeTractionGroup(const CTractionSettingsMap &map, int groupId,
                              const CUnitSystem &units, int stage, bool maximumMode)
{
    const auto it = map.find(groupId);
    if (it == map.end())
        return {};
    QString text = it->second.pondedWater ? QStringLiteral("Ponded Water Load")
                                          : QStringLiteral("Distributed Load");
    if (maximumMode)
        text += "\n" + it->second.Describe(units, stage);
    return text;
}
