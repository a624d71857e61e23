/*
 * Implements the structural interface entity. Its stage-by-stage presence comes from the void
 * flags that the generated mesh holds at its vertices, and its description and colour come from
 * the model's structural property table. Picks go to the boundary helper shared with other
 * boundaries. ComputePresence reads the generated mesh, so it is only meaningful once that mesh
 * exists.
 */
#include "model/structural_interface.h"

#include "framework/view/view_transform.h"
#include "model/bound_external.h"
#include "model/liner_property_text.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"

CEnt_StructuralInterface::CEnt_StructuralInterface()
{
    SetKind(ModelKind::StructuralInterface);
    SetPenColor(MakeColour(0, 128, 128));
}

QString CEnt_StructuralInterface::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Structural interfaces")
                  : QStringLiteral("Structural interface");
}

void CEnt_StructuralInterface::ComputePresence(IGeneratedMeshQueries &generatedMesh)
{
    // An install stage outside the stage table leaves every segment's absence flags as they were.
    const int install = get_joint_install_stage();
    if (install < 0 || install >= kStageTableSize)
        return;
    // absent[s] stays 1 only while every vertex seen so far is void at stage s; one non-void
    // vertex clears it for that stage.
    CStageFlags absent;
    absent.fill(1);
    for (int v = 0; v < GetNumVertices(); ++v) {
        const CGeoPoint p = SegmentEnd(*this, v);
        CStageFlags flags;
        // A vertex with no mesh node at its point keeps these all-1 flags, so it counts as void in
        // every stage and never clears a stage by itself.
        flags.fill(1);
        const int node = generatedMesh.FindNodeAt(p.x, p.y);
        if (node >= 0)
            generatedMesh.GetNodeVoidFlags(node, flags);
        for (int s = 0; s < kStageTableSize; ++s)
            absent[std::size_t(s)] = absent[std::size_t(s)] && flags[std::size_t(s)];
    }
    // Once the interface is present at some stage, it stays present in all later stages. For
    // example, absent {1,0,1,1} becomes {1,0,0,0}.
    bool present = false;
    for (int s = 0; s < kStageTableSize; ++s) {
        present = present || absent[std::size_t(s)] == 0;
        if (present)
            absent[std::size_t(s)] = 0;
    }
    // Segments are indexed from 1 to the last index. A segment is absent before the install stage
    // even where the mesh would make it present. With install 2 and the example above, stages 0
    // and 1 are absent and stages 2 and 3 are present.
    for (int i = 1; i <= GetLastIndex(); ++i) {
        for (int s = 0; s < kStageTableSize; ++s)
            SetAbsent(i, s, s < install || absent[std::size_t(s)] != 0);
    }
}

QString CEnt_StructuralInterface::DescribeProperty(int property, int stage,
                                                   const CModelRecord &model,
                                                   const CViewTransform *viewport) const
{
    const auto &properties = model.GetModelProperties().structuralProperties;
    // An index outside the structural property table is reported as absence, not as an error.
    if (property < 0 || property >= int(properties.size()))
        return QStringLiteral("Structural interface is not present in this stage");
    QString text
        = QStringLiteral("Structural Interface: ") + properties[std::size_t(property)].GetName();
    // The layer line is added only in maximum data-tip mode and only for a stage inside the stage
    // table.
    const bool maximum = viewport && viewport->GetDataTipMode() == kDataTipModeMax;
    // The interface's layers, as the Info Viewer writes them.
    if (maximum && stage >= 0 && stage < kStageTableSize)
        text += QStringLiteral("\n")
            + GetSupportLayerLabel(model, &properties[std::size_t(property)]);
    return text;
}

QBX_Colour CEnt_StructuralInterface::GetPropertyColour(int property,
                                                       const CModelRecord &model) const
{
    const auto &properties = model.GetModelProperties().structuralProperties;
    // Without a valid property, the interface falls back to its own pen colour, the teal set in
    // the constructor.
    if (property < 0 || property >= int(properties.size()))
        return GetPenColor();
    return properties[std::size_t(property)].GetColour();
}

bool CEnt_StructuralInterface::RespondsTo(const CPickQuery *query, CViewTransform *viewport,
                                          int queryCode)
{
    return BoundaryRespondsTo(*this, query, viewport, queryCode);
}

std::unique_ptr<CVexeloMeshablePoly> CEnt_StructuralInterface::CreateEmpty() const
{
    // A fresh structural interface of this class, with nothing copied into it.
    return std::make_unique<CEnt_StructuralInterface>();
}
