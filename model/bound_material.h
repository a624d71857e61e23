// The open internal boundaries: the shared base of material, stage and joint boundaries, with the
// per-stage hiding of segments that lie in fully excavated ground, and the material and stage
// boundaries themselves.
#pragma once

#include "model/stage_visibility_cache.h"
#include "model/vexelo_meshable_poly.h"

class IModelMesh;

class CBound_JointMat_Helper : public CVexeloMeshablePoly
{
public:
    CBound_JointMat_Helper();
    // Enables each segment unless its path along the mesh's internal boundaries runs through
    // ground with no active element and no installed liner at the stage (showExcavated keeps
    // them all); vertex 0 ends no segment and is disabled.
    virtual void UpdateForStage(int stage, IModelMesh *mesh, bool showExcavated);

private:
    // The mesh nodes along a segment, the same at every stage: worked out at the first stage shown
    // and kept for the mesh while the segment's ends stay where they were.
    struct SegmentPath
    {
        CGeoPoint start, end;
        bool known = false;
        bool found = false;
        std::vector<int> nodes;
    };
    const SegmentPath &PathOf(int segment, IModelMesh &mesh);

    CStageVisibilityCache m_visibility;
    const IModelMesh *m_pathMesh = nullptr;
    std::vector<SegmentPath> m_paths;
};

// Material and stage boundaries: the boundary's number among the boundaries of its kind.
class CBound_Material : public CBound_JointMat_Helper
{
public:
    CBound_Material();
    void SetMeshIndex(int index) { m_meshIndex = index; }
    int GetMeshIndex() const { return m_meshIndex; }
    QString GetTypeName(bool plural) const override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void CopyFrom(const CEntity &other) override;
    // A material boundary runs inside the model, over the contour bands, whose colours may be
    // its own: it is drawn over a dark line a pixel wider on each side, so that it shows on any
    // fill. (Stage boundaries draw plainly.)
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    static constexpr QBX_Colour kCasingColour = MakeColour(0, 0, 0);

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;

private:
    int m_meshIndex = -1;
};

class CBound_Stage : public CBound_Material
{
public:
    CBound_Stage();
    QString GetTypeName(bool plural) const override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;
};
