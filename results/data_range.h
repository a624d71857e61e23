// Entries of the results mesh's fixed-range list and range cache: the contour range of one
// quantity in one stage (relative to a reference stage), rounded and raw.
#pragma once

#include <QString>

#include <cfloat>

class CDataRangeEntry
{
public:
    CDataRangeEntry() = default;

    void Set(int stage, int referenceStage, int dataId, const QString &name, double minimum,
             double maximum, double rawMinimum, double rawMaximum);
    void SetRange(int dataId, double minimum, double maximum);
    // The rounded bounds when the data id is the entry's.
    bool GetRangeFor(int dataId, double &minimum, double &maximum) const;
    // Any stage: never for 6019; the user-data name counts for 6018 and 6029 (case-sensitive).
    bool MatchesAllStages(int dataId, const QString &name) const;
    // Stage, reference stage and data id all equal, then the name rule above.
    bool Matches(int stage, int referenceStage, int dataId, const QString &name) const;

    int m_dataId = 6010;
    int m_stage = -1;
    int m_referenceStage = -1;
    double m_minimum = DBL_MAX;
    double m_maximum = DBL_MAX;
    double m_rawMinimum = DBL_MAX;
    double m_rawMaximum = DBL_MAX;
    QString m_name;
};

// Quantities whose automatic range starts at 0 (magnitudes).
bool IsMagnitudeQuantity(int dataId);
