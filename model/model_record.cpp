/*
 * Holds the whole-model settings as a hidden entity and answers stage-name questions, falling back
 * to default names where the stored list runs out.
 */
#include "model/model_record.h"

CModelRecord::CModelRecord()
{
    SetKind(kRecordKind);
    SetLevel(kRecordLevel);
    Hide();
}

QString CModelRecord::GetStageName(int stage) const
{
    const QStringList &names = m_analysis.GetStageNames();
    if (stage < 0 || stage >= names.size())
        return CAnalysisSettings::DefaultStageName(stage);
    return names[stage];
}

bool CModelRecord::HasDefaultStageName(int stage) const
{
    const QStringList &names = m_analysis.GetStageNames();
    if (stage < 0 || stage >= names.size())
        return true;
    return names[stage] == CAnalysisSettings::DefaultStageName(stage);
}
