// Per-stage counts of yielded bolts, joints, liners and mesh elements of the results mesh.
#pragma once

#include <array>
#include <cstdint>

class CYieldCounts
{
public:
    // Stage numbers count from 1; index 0 is never used, so stages 1 to 305 fit.
    static constexpr int kEntries = 306;
    enum Table : int { Bolts = 0, Joints = 1, Liners = 2, MeshElements = 3 };

    // Bolts, joints and liners 0; mesh elements -1 (not counted yet) in every stage.
    CYieldCounts();

    // The stored count; -1 for a stage number outside 0..305.
    int GetStageEntry(Table table, int stage) const;
    // Adds 1 for a stage number within 0..305; otherwise nothing.
    void IncrementStageEntry(Table table, int stage);

    int GetYieldedBolts(int stage) const { return GetStageEntry(Bolts, stage); }
    int GetYieldedJoints(int stage) const { return GetStageEntry(Joints, stage); }
    int GetYieldedLiners(int stage) const { return GetStageEntry(Liners, stage); }
    int GetYieldedMeshElements(int stage) const { return GetStageEntry(MeshElements, stage); }
    void AddYieldedBolt(int stage) { IncrementStageEntry(Bolts, stage); }
    void AddYieldedJoint(int stage) { IncrementStageEntry(Joints, stage); }
    void AddYieldedLiner(int stage) { IncrementStageEntry(Liners, stage); }
    void AddYieldedMeshElement(int stage) { IncrementStageEntry(MeshElements, stage); }
    // The stage's mesh elements count as not counted yet (-1), so that the next read counts
    // them again.
    void ForgetYieldedMeshElements(int stage);

private:
    std::array<std::array<std::int32_t, kEntries>, 4> m_counts {};
};
