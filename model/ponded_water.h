// The water standing on the ground of a finite-element groundwater model: for every stage the
// polygons between the outline of the active mesh and a total head above it, one quadrilateral
// per outline edge whose two end nodes both carry a total head at or above their elevation.
#pragma once

#include "geometry/algorithms/geo_point.h"
#include "geometry/entities/entity.h"

#include <array>
#include <memory>
#include <vector>

class JXMesh;

class CEnt_PondedWater : public CEntity
{
public:
    static constexpr int kKind = 1024;
    static constexpr int kLevel = 2002;
    static constexpr int kStageCount = 305;

    CEnt_PondedWater();

    // The polygons of the 0-based stage (empty for a stage outside 0..304).
    const std::vector<CGeoPointArray> &GetStagePolygons(int stage) const;
    // Empties the stage's list; when enabled and the mesh is given, fills it and returns whether
    // it holds a polygon.
    bool BuildStage(const JXMesh *mesh, int stage, bool enabled);

    // Fills the polygons of the stage (the last stage of the model when the stage is beyond it)
    // with a blue cross-hatch, red when selected; the caller decides whether the display shows
    // ponded water.
    void DrawStage(QPainter &dc, CViewTransform &viewport, int stage, int stageCount) const;
    // Draws the polygons of the view's stage while the view shows ponded water: the "Ponded
    // Water" switch, or the groundwater boundary-condition display in groundwater-condition
    // mode.
    void Draw(QPainter &dc, CViewTransform &viewport) override;

private:
    std::array<std::vector<CGeoPointArray>, kStageCount> m_polygons;
};

// The ponded water of a finite-element groundwater model (method 5): every stage 0..N-1 of the
// mesh built in turn. Null for any other method, without a mesh, or when no stage has ponded
// water.
std::unique_ptr<CEnt_PondedWater> CreatePondedWater(const JXMesh *mesh, int groundwaterMethod,
                                                    int numStages);
