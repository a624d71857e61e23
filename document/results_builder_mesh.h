// The document's results mesh as the model entity builder sees it.
#pragma once

#include "model/model_entity_builder.h"

class CResultsMesh;

class CResultsBuilderMesh : public IBuilderMesh
{
public:
    explicit CResultsBuilderMesh(CResultsMesh &mesh);

    int GetNumNodes() const override;
    int GetNumElements() const override;
    bool HasInfiniteElements() const override;
    bool HasMidsideNodes() const override;
    void BuildElementTable() override;
    void FreeElementTable() override;
    // Material m fills brush slot m; an extra value of INT_MAX (or any negative one) is a solid
    // fill, others name the hatch.
    void SetMaterialColour(int material, QBX_Colour colour, int extra) override;
    // Whether the mesh holds edge loads, kept for the loads check that follows.
    void ComputeLoadMagnitudeRange() override;
    bool HasEdgeLoads() const { return m_hasEdgeLoads; }

private:
    CResultsMesh &m_mesh;
    bool m_hasEdgeLoads = false;
};
