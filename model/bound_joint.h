// A joint boundary: a polyline along which the mesh carries joint elements. Each segment has its
// own joint property and, per stage, whether the joint is present there; the joint is installed
// at a stage and removed for good once the ground beside a segment is excavated. It draws each
// segment in its property's colour (lightened or hidden where absent), marks its end conditions
// and describes the property under the mouse.
#pragma once

#include "model/bound_material.h"
#include "model/model_mesh_access.h"

class CModelRecord;

class CBound_Joint : public CBound_JointMat_Helper
{
public:
    static constexpr int kPropertyArray = 2;
    static constexpr int kAbsenceArray = 3;
    static constexpr int kPropertyTag = 2;
    static constexpr int kAbsenceTag = 7;
    // The symbol style of the end markers.
    static const QString &EndStyleName();

    CBound_Joint();

    int get_end_condition() const { return m_endCondition; }
    void SetEndCondition(int condition) { m_endCondition = condition; }
    int GetJointIndex() const { return m_jointIndex; }
    void SetJointIndex(int index) { m_jointIndex = index; }
    int GetInternalBoundaryId() const { return m_internalBoundaryId; }
    void SetInternalBoundaryId(int id) { m_internalBoundaryId = id; }
    int get_joint_install_stage() const { return m_installStage; }
    void SetInstallStage(int stage) { m_installStage = stage; }
    bool GetShowExcavated() const { return m_showExcavated; }

    // Segment data: the joint property index and the absence flag per stage.
    int GetSegmentProperty(int i) const;
    void SetSegmentProperty(int i, int property);
    bool IsAbsent(int i, int stage) const;
    void SetAbsent(int i, int stage, bool absent);

    // Per segment and stage, where the joint is not present: before its install stage, and from
    // the first stage at which the ground beside the segment has no material on.
    virtual void ComputePresence(IGeneratedMeshQueries &generatedMesh);
    // Tells the mesh, per segment, the first stage from the install stage on at which the joint
    // is absent. isLast: the last joint handled, whose last call updates the mesh's stage nodes.
    void ApplyRemovalStages(IModelMesh &mesh, bool isLast);
    virtual QString DescribeProperty(int property, int stage, const CModelRecord &model,
                                     const CViewTransform *viewport) const;
    virtual QBX_Colour GetPropertyColour(int property, const CModelRecord &model) const;

    QString GetTypeName(bool plural) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    void CopyFrom(const CEntity &other) override;
    std::unique_ptr<CEntity> CloneEntity() const override;
    void DrawLines(bool closed, QPainter &dc, CViewTransform &viewport) override;
    void DrawSelectedSegments(bool, QPainter &, CViewTransform &) override { }
    void DrawSelected(bool, QPainter &, CViewTransform &) override { }
    void DrawSelectedVertexSegments(bool, QPainter &, CViewTransform &) override { }
    void InsertVertexData(int vertex) override;
    bool CreateSegVertData(int slot, int vertex, QBX_SegVertRecord &record) override;
    void ExchangeSegmentData(QBX_FileSection &section, int flag) override;
    void ExchangeClassValues(QBX_FileSection &section) override;
    void UpdateForStage(int stage, IModelMesh *mesh, bool showExcavated) override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;
    void DrawEndMarkers(QPainter &dc, CViewTransform &viewport);
    // Absent from the first stage at or after the install stage that is absent.
    void MakeRemovalPermanent(int i);

private:
    bool m_showExcavated = true;
    int m_endCondition = 1;
    int m_jointIndex = -1;
    int m_internalBoundaryId = -1;
    int m_installStage = 0;
};
