/*
 * Gives a liner property's sliding gap text and the stage factor set in force. When the property
 * has no stage factor sets, it falls back to one shared set with every factor at 1.0.
 */
#include "model/liner_property.h"

#include "model/model_record.h"

const CLinerStageFactors &CLinerStageFactors::Default()
{
    // A function-local static built once: not defined, all factors 1.0. Every caller gets the same
    // object.
    static const CLinerStageFactors unchanged;
    return unchanged;
}

QString CLinerProperty::GetSlidingGapText(const CModelRecord &record) const
{
    if (gapLockStage == GapNeverLocks)
        return QStringLiteral("Gap Unlocked");
    return QStringLiteral("Gap Locked in %1").arg(record.GetStageName(gapLockStage));
}

const CLinerStageFactors &CLinerProperty::GetStageProperties(int stage, bool previous,
                                                             bool noFurtherBack) const
{
    if (!m_stageFactorsPresent)
        return CLinerStageFactors::Default();
    return m_stageFactors.InForce(stage, previous, noFurtherBack);
}
