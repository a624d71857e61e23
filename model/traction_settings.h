// The load definition of one traction group: the direction the load acts in, uniform or
// triangular magnitudes, or the pressure of ponded water to a total head, and the per-stage
// factors or heads. The model record keeps one per group id; the group reads and writes it as the
// "settings" sub-section of its keyed section.
#pragma once

#include "framework/app/named_value_list.h"
#include "geometry/entities/point_2d.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class CUnitSystem;
class QBX_FileSection;

class CTractionSettings
{
public:
    // Direction types.
    enum : int {
        kTypeNone = 0,
        kTypeNormal = 1,
        kTypeVertical = 2,
        kTypeHorizontal = 3,
        kTypeGlobalAngle = 4,
        kTypeLocalAngle = 5,
    };
    static constexpr int kStageCount = 305;

    CTractionSettings();

    // Writes the record into the section or reads it from it (by the section's direction); N is
    // the model's number of stages (1..305). Missing keys keep their values; a malformed value
    // raises the section error.
    void Exchange(QBX_FileSection &section, int numStages);

    // Unit direction of the load on the segment start -> end, each component rounded to nine
    // decimals.
    CGeoPoint GetLoadDirection(const CGeoPoint &start, const CGeoPoint &end) const;

    // Multi-line description for data tips at the 0-based stage, labelled with the units' labels.
    QString Describe(const CUnitSystem &units, int stage) const;

    const QBX_NamedValueList &GetKeywordList() const { return m_keywords; }
    const QBX_NamedValueList &GetDisplayNameList() const { return m_displayNames; }

    int directionType = kTypeNone;
    bool triangular = false;
    bool pondedWater = false;
    double angle = 0.0; // degrees
    bool flip = false;
    double magnitude1 = 0.0;
    double magnitude2 = 0.0;
    double totalHead = 0.0;
    bool staged = false;
    bool secondEndFactors = false;
    std::vector<double> stageFactors;
    std::vector<double> secondEndStageFactors;
    std::vector<double> totalHeadPerStage;
    std::vector<std::uint8_t> applyTotalHead;

private:
    QBX_NamedValueList m_keywords;
    QBX_NamedValueList m_displayNames;
};

using CTractionSettingsMap = std::map<int, CTractionSettings>;

// The settings of the group id, or default settings when the map has none.
CTractionSettings FindTractionSettings(const CTractionSettingsMap &map, int groupId);

// Stores a copy of the settings under the smallest id 1, 2, 3 ... the map does not hold and
// returns that id.
int RegisterTractionSettings(CTractionSettingsMap &map, const CTractionSettings &settings);

// Keyed read or write of one traction group: "group id" and "num segments" (both required), then
// the "settings" sub-section. Writing takes the settings from the map (defaults when absent);
// reading starts from defaults, reads the sub-section when present and stores the record under
// the group id, replacing an entry of the same id.
void ExchangeTractionGroup(QBX_FileSection &section, CTractionSettingsMap &map, int numStages,
                           int &groupId, int &segmentCount);

// The settings of a group made from one loaded segment: a uniform load at the angle from
// horizontal (degrees), staged when factors are given (the factors are taken as they are).
CTractionSettings MakeSingleSegmentSettings(double angle, double magnitude,
                                            const std::vector<double> &factors);

// The data tip of a group: "Distributed Load" or "Ponded Water Load", and in the maximum tip mode
// the description at the stage. Empty when the map has no entry for the id.
QString DescribeTractionGroup(const CTractionSettingsMap &map, int groupId,
                              const CUnitSystem &units, int stage, bool maximumMode);
