/*
 * Keeps four per-stage yield tables; every read and increment is checked against the table and
 * stage, so out-of-range input returns -1 or does nothing.
 */
#include "results/yield_counts.h"

CYieldCounts::CYieldCounts()
{
    // Mesh element counts start at -1, while the other tables keep the zeros from the member
    // initialiser.
    m_counts[MeshElements].fill(-1);
}

int CYieldCounts::GetStageEntry(Table table, int stage) const
{
    if (stage < 0 || stage >= kEntries || table < Bolts || table > MeshElements)
        return -1;
    return m_counts[table][stage];
}

void CYieldCounts::IncrementStageEntry(Table table, int stage)
{
    if (stage < 0 || stage >= kEntries || table < Bolts || table > MeshElements)
        return;
    ++m_counts[table][stage];
}

void CYieldCounts::ForgetYieldedMeshElements(int stage)
{
    if (stage >= 0 && stage < kEntries)
        m_counts[MeshElements][stage] = -1;
}
