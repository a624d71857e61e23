/*
 * Caches per-segment stage changes for one mesh and vertex count, keyed by stage and the excavated
 * option; Find empties the cache and misses when either differs, and callers then compute and
 * Store.
 */
#include "model/stage_visibility_cache.h"

namespace {

int Key(int stage, bool showExcavated)
{
    // Stage 3 gives key 6, or 7 with the option on.
    return stage * 2 + (showExcavated ? 1 : 0);
}

} // namespace

const CStageVisibilityCache::Changes *CStageVisibilityCache::Find(const void *mesh, int vertexCount,
                                                                  int stage, bool showExcavated)
{
    if (mesh != m_mesh || vertexCount != m_vertexCount) {
        m_changes.clear();
        m_mesh = mesh;
        m_vertexCount = vertexCount;
        return nullptr;
    }
    const auto found = m_changes.find(Key(stage, showExcavated));
    return found == m_changes.end() ? nullptr : &found->second;
}

void CStageVisibilityCache::Store(int stage, bool showExcavated, Changes changes)
{
    m_changes[Key(stage, showExcavated)] = std::move(changes);
}
