// A structural interface: a liner with a joint on each side laid along a polyline. As an entity it
// is a joint boundary whose segments name structural properties (composite liner records) of the
// model instead of joint properties; it is present from the first stage at which every vertex
// touches ground with material, and stays present.
#pragma once

#include "model/bound_joint.h"

class CEnt_StructuralInterface : public CBound_Joint
{
public:
    CEnt_StructuralInterface();

    QString GetTypeName(bool plural) const override;
    void ComputePresence(IGeneratedMeshQueries &generatedMesh) override;
    QString DescribeProperty(int property, int stage, const CModelRecord &model,
                             const CViewTransform *viewport) const override;
    QBX_Colour GetPropertyColour(int property, const CModelRecord &model) const override;
    // Answers the data-tip and context-menu picks as the other boundaries do, so that a right
    // click on the interface opens its own pop-up.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;
};
