/*
 * A child node adds itself to its parent's list; fractions outside 0 to 1 leave the stored value
 * unchanged.
 */
#include "progress_task.h"

CProgressTask::CProgressTask() = default;

CProgressTask::CProgressTask(CProgressTask *parent, double weight)
    : m_hasParent(parent != nullptr)
    , m_weight(weight)
{
    if (parent)
        parent->m_children.push_back(this);
}

void CProgressTask::SetFraction(double fraction)
{
    if (fraction >= 0.0 && fraction <= 1.0)
        m_fraction = fraction;
}
