// Per-stage segment visibility of a boundary, kept once worked out: the results view asks for it
// on every stage change, and the answer depends only on the stage, the option that keeps
// excavated boundaries shown, the mesh and the boundary's vertices.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CStageVisibilityCache
{
public:
    // What a stage update does to one segment's enabled flag.
    enum Change : std::int8_t { Keep = -1, Disable = 0, Enable = 1 };
    using Changes = std::vector<std::int8_t>;

    // The changes kept for the stage, or null; a different mesh or vertex count empties the cache.
    const Changes *Find(const void *mesh, int vertexCount, int stage, bool showExcavated);
    void Store(int stage, bool showExcavated, Changes changes);
    void Clear() { m_changes.clear(); }

private:
    const void *m_mesh = nullptr;
    int m_vertexCount = -1;
    std::unordered_map<int, Changes> m_changes;
};
