// A mesh generated from the model's boundaries while a model opens, used only to tell in which
// stages each joint segment borders an excavated element. It takes its per-stage materials from
// the model file's region triangles (or from the results mesh's elements); it is never drawn.
#pragma once

#include "results/drawable_mesh.h"
#include "results/model_reader_records.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

class CEntityManager;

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

    // 110 (data tip): true; 112 (edit pick): the editable flag; anything else: false.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The material under the point in the current stage: "Excavated" for material 0, else the
    // material's name. The text stays as it was when no element holds the point.
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override
    {
        return ContainsPointInMesh(x, y);
    }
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

// Mesh queries asked of any drawable mesh.
// True when the two points are mesh nodes joined by an edge with an element on both sides;
// flags[i] is 1 when either element is excavated (material below 1) in stage i + 1.
bool GetSegmentExcavationFlags(JXMesh &mesh, QPointF p1, QPointF p2,
                               std::vector<std::uint8_t> &flags);
// Per stage: 1 when no active live element has the node as a corner.
void GetNodeFreeFlags(const JXMesh &mesh, int node, std::vector<std::uint8_t> &flags,
                      int stageCount);
