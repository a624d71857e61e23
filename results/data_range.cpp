/*
 * Stores one range entry and decides whether it can be reused for a request. Set fills every
 * field, while SetRange changes only the data id and the rounded bounds, leaving the stages, raw
 * bounds and name as they were.
 */
#include "results/data_range.h"

#include "results/data_ids.h"

void CDataRangeEntry::Set(int stage, int referenceStage, int dataId, const QString &name,
                          double minimum, double maximum, double rawMinimum, double rawMaximum)
{
    m_stage = stage;
    m_referenceStage = referenceStage;
    m_dataId = dataId;
    m_name = name;
    m_minimum = minimum;
    m_maximum = maximum;
    m_rawMinimum = rawMinimum;
    m_rawMaximum = rawMaximum;
}

void CDataRangeEntry::SetRange(int dataId, double minimum, double maximum)
{
    m_dataId = dataId;
    m_minimum = minimum;
    m_maximum = maximum;
}

bool CDataRangeEntry::GetRangeFor(int dataId, double &minimum, double &maximum) const
{
    if (dataId != m_dataId)
        return false;
    minimum = m_minimum;
    maximum = m_maximum;
    return true;
}

bool CDataRangeEntry::MatchesAllStages(int dataId, const QString &name) const
{
    // Ubiquitous joint factors never match, so their range is never reused; user data ids must
    // also have the same function name, and every other id matches on the id alone.
    if (dataId == dataid::kUbiquitousJointsFactor || dataId != m_dataId)
        return false;
    if (dataId == dataid::kUserData || dataId == dataid::kUserDataAlternate)
        return name == m_name;
    return true;
}

bool CDataRangeEntry::Matches(int stage, int referenceStage, int dataId, const QString &name) const
{
    if (dataId == dataid::kUbiquitousJointsFactor)
        return false;
    if (stage != m_stage || referenceStage != m_referenceStage || dataId != m_dataId)
        return false;
    return MatchesAllStages(dataId, name);
}

bool IsMagnitudeQuantity(int dataId)
{
    // By the constants in data_ids.h, these are the absolute and total displacements, the absolute
    // and total discharge velocities, and the total and absolute hydraulic gradients.
    switch (dataId) {
    case 6015:
    case 6016:
    case 6017:
    case 6020:
    case 6021:
    case 6024:
    case 6041:
    case 6048:
    case 6049:
        return true;
    default:
        return false;
    }
}
