// The closed boundaries of the model: the external boundary that encloses it and the excavation
// boundaries. Both hide their segments that lie wholly in excavated ground at the shown stage.
#pragma once

#include "model/stage_visibility_cache.h"
#include "model/vexelo_meshable_poly.h"

#include <map>
#include <utility>

class IModelMesh;

// Shared by the external and excavation boundaries: the boundary's number among the boundaries
// of its kind and the per-stage hiding of segments.
class CBound_Closed : public CVexeloMeshablePoly
{
public:
    void SetMeshIndex(int index) { m_meshIndex = index; }
    int GetMeshIndex() const { return m_meshIndex; }
    void CopyFrom(const CEntity &other) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;

    // Enables or disables each segment for the stage: a segment is disabled when a stretch
    // between its vertices and discretization points runs through ground that has no active
    // element and no installed liner at the stage; a stretch whose ends match no mesh node
    // leaves the segment as it was. showExcavated keeps every segment enabled.
    void UpdateSegmentsForStage(int stage, IModelMesh *mesh, bool showExcavated);

protected:
    CBound_Closed();

private:
    // The mesh node at the point (FindNodeAt), kept for the mesh last asked: the points of the
    // segments are the same at every stage.
    int NodeAt(IModelMesh &mesh, double x, double y);

    int m_meshIndex = -1;
    CStageVisibilityCache m_visibility;
    const IModelMesh *m_nodeMesh = nullptr;
    std::map<std::pair<double, double>, int> m_nodeAt;
};

class CBound_External : public CBound_Closed
{
public:
    CBound_External();
    QString GetTypeName(bool plural) const override;
    // Answers pick queries only near one of its enabled segments: clicking inside the model
    // never picks the external boundary.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;
};

class CBound_Excavation : public CBound_Closed
{
public:
    CBound_Excavation();
    QString GetTypeName(bool plural) const override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The inside of an excavation never picks it.
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    // The boundary's type word in the model file.
    QString GetTypeWord() const { return QStringLiteral("excavation"); }

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;
};

// Pick queries of boundaries that answer wherever they are hit: data tip and context menu
// always, edit pick when editable, others as the polyline.
bool BoundaryRespondsTo(CPolyLine &boundary, const CPickQuery *query, CViewTransform *viewport,
                        int queryCode);
