// Keeps the boundaries' discretization points across the preparation of an older model's
// boundaries, which may insert vertices and empties the segments' point lists: before it, every
// marked segment's list is saved with the segment's two ends; after it, every segment whose ends
// match a saved segment (either way round) gets the list back, and a segment that coincides with
// a segment of an earlier boundary gets that boundary's list. Lives on the caller's stack for one
// preparation; never enters an entity manager.
#pragma once

#include "geometry/entities/entity.h"

#include <vector>

class CEntityManager;
class CVexeloMeshablePoly;

struct CSavedDiscretization
{
    CGeoPointArray points;
    CGeoPoint end; // the segment's end vertex
    CGeoPoint start; // the vertex before it
};

class CEnt_DiscretizationKeeper : public CEntity
{
public:
    explicit CEnt_DiscretizationKeeper(CEntityManager &manager);

    void SetKinds(std::vector<int> kinds) { m_kinds = std::move(kinds); }
    void CollectBoundaries();
    // Saves the list of every marked (segment-selected) segment that coincides with no segment
    // of an earlier boundary.
    void Save();
    void Restore();
    bool FindCoincidentSegment(int b, int i, CGeoPointArray &points) const;

    const std::vector<CSavedDiscretization> &GetSaved() const { return m_saved; }
    const std::vector<CVexeloMeshablePoly *> &GetBoundaries() const { return m_boundaries; }

private:
    CEntityManager &m_manager;
    std::vector<int> m_kinds;
    std::vector<CVexeloMeshablePoly *> m_boundaries;
    std::vector<CSavedDiscretization> m_saved;
};
