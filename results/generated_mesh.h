// A mesh generated from the model's boundaries while a model opens, used only to tell in which
// stages each joint segment borders an excavated element. It takes its per-stage materials from
// the model file's region triangles (or from the results mesh's elements); it is never drawn.
#pragma once

#include "results/drawable_mesh.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

class CEntityManager;

// One triangle of the model's "materials mesh": corners and the material id of each stage
// (stage 1 first).
struct CRegionTriangle
{
    std::array<QPointF, 3> corners;
    std::vector<std::int32_t> materials;
};

class CGeneratedMesh : public CDrawableMesh
{
public:
    static constexpr int kKind = 1008;
    static constexpr int kLevel = 2003;

    CGeneratedMesh();

    void SetEntityManager(CEntityManager *manager) { m_entityManager = manager; }

    // Gives every live element the per-stage materials of the region triangle it lies in,
    // spreading each found region across interior edges (depth first, edges in corner order)
    // until a boundary edge stops it.
    void AssignRegionMaterials(const std::vector<CRegionTriangle> &triangles);

    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override
    {
        return false;
    }
    // Within the extents (with the point-array tolerance) and on an element of stage 1.
    bool ContainsPointInMesh(double x, double y) const;

private:
    CEntityManager *m_entityManager = nullptr;
};

class QBX_FileSection;

// Reads or writes the "materials mesh" content of the model file: "num elements", "num valid
// stages", then per triangle a sub-section "element %d" with the corners "P1" to "P3" and a
// sub-section "materials" of "stage %d" ids. A section error leaves its text in error (for a
// message box), empties the triangles when reading and answers false.
bool ExchangeRegionTriangles(QBX_FileSection &section, std::vector<CRegionTriangle> &triangles,
                             int stageCount, QString *error = nullptr);

// Mesh queries asked of any drawable mesh.
// True when the two points are mesh nodes joined by an edge with an element on both sides;
// flags[i] is 1 when either element is excavated (material below 1) in stage i + 1.
bool GetSegmentExcavationFlags(JXMesh &mesh, QPointF p1, QPointF p2,
                               std::vector<std::uint8_t> &flags);
// Per stage: 1 when no active live element has the node as a corner.
void GetNodeFreeFlags(const JXMesh &mesh, int node, std::vector<std::uint8_t> &flags,
                      int stageCount);
