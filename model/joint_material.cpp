/*
 * Keeps a joint material's per-stage records in a vector that grows on demand, and reads stages
 * beyond it as the default record.
 */
#include "model/joint_material.h"

#include <algorithm>

int CJointMaterial::GetFirstSlipStage(int count) const
{
    // Stages past the stored records cannot allow slip, so the scan stops at the smaller of count
    // and the stored size.
    const int last = std::min(count, int(m_stageRecords.size()));
    for (int stage = 0; stage < last; ++stage) {
        if (m_stageRecords[stage].slipAllowed != 0)
            return stage + 1;
    }
    return 1;
}

const CJointStageRecord &CJointMaterial::GetStageRecord(int stage) const
{
    // Shared default record for stages that are not stored: slip not allowed, every factor 1.
    static const CJointStageRecord unchanged;
    if (stage < 0 || stage >= int(m_stageRecords.size()))
        return unchanged;
    return m_stageRecords[stage];
}

void CJointMaterial::SetStageRecord(int stage, const CJointStageRecord &record)
{
    if (stage < 0 || stage >= kMaxModelStages)
        return;
    // Grows the vector so every stage up to this one exists. Stages in between get default
    // records.
    if (stage >= int(m_stageRecords.size()))
        m_stageRecords.resize(stage + 1);
    m_stageRecords[stage] = record;
}
