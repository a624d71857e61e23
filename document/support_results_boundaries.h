// Per-stage measures of the model's external and excavation boundaries (closed perimeter, area,
// centroid), on the boundary's own vertices or on their displaced positions in a stage, and the
// areas of material that change between stages.
#pragma once

#include <QPointF>

#include <cfloat>
#include <vector>

struct StageSupportRecord
{
    // Unset until first computed.
    double perimeter = DBL_MAX;
    double area = DBL_MAX;
    QPointF centroid {DBL_MAX, DBL_MAX};
    int boundary = -1; // the boundary's position in the entity list

    bool IsComputed() const { return perimeter != DBL_MAX; }
};

// Fills the record's measures from the closed polygon of the vertices. The area is unsigned; a
// polygon without area has the mean of its vertices as centroid.
void ComputeStageSupportRecord(const std::vector<QPointF> &vertices, StageSupportRecord &record);

// The vertices moved by their nodes' displacements in a stage: node[i] is the mesh node at vertex
// i (or -1), displacements[n] that node's displacement. Vertices without a node, or whose node lies
// outside the table, stay where they are.
std::vector<QPointF> DisplacedVertices(const std::vector<QPointF> &vertices,
                                       const std::vector<int> &nodes,
                                       const std::vector<QPointF> &displacements);

// For every element whose material differs between the previous stage and this one, adds the
// element's area to the totals of both materials (an unset total, DBL_MAX, starts at 0).
// Material numbers outside the totals are ignored; the element tables must be equally long.
void AddChangedMaterialAreas(const std::vector<int> &previousMaterials,
                             const std::vector<int> &materials,
                             const std::vector<double> &elementAreas, std::vector<double> &totals);
// The same split by direction: an element whose material changes from a to b adds its area to
// a's excavated total and to b's filled total (id 0, no material, gets neither). Totals still
// DBL_MAX become 0 before the first area is added.
void AddExcavatedAndFilledAreas(const std::vector<int> &previousMaterials,
                                const std::vector<int> &materials,
                                const std::vector<double> &elementAreas,
                                std::vector<double> &excavated, std::vector<double> &filled);
