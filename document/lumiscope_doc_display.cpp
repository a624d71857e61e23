// What the display, support and legend commands of the results windows ask of the document: the
// answers about yielding parts and materials, the capacity-envelope choice and the legend
// format shared by every results window.
#include "document/lumiscope_doc.h"

#include "framework/app/list_data_array.h"
#include "framework/app/module_dialogs.h"
#include "framework/view/view.h"
#include "mesh/mesh_support.h"
#include "model/bound_joint.h"
#include "model/capacity_envelope_list.h"
#include "model/model_record.h"
#include "model/support_bolts.h"
#include "results/results_mesh.h"

namespace {

// The entity lists of the bolts and of the joint boundaries.
constexpr int kBoltList = 9;
constexpr int kJointList = 10;
// Composite liners own the liner elements numbered from here.
constexpr int kFirstCompositeOwner = 21;
// Material types of the yield answers.
constexpr int kHyperbolicMaterial = 3;
constexpr int kIsotropicMaterial = 0;

} // namespace

template<typename Compute> bool CLumiscopeDoc::Cached(CachedAnswer which, Compute compute) const
{
    int &answer = m_cachedAnswers[size_t(which)];
    if (answer < 0)
        answer = compute() ? 1 : 0;
    return answer == 1;
}

bool CLumiscopeDoc::HasYieldResults() const
{
    return Cached(kYieldingMaterials, [this] {
        if (!m_modelRecord || !m_resultsMesh)
            return false;
        const std::vector<CMaterial> &materials = m_modelRecord->GetModelProperties().materials;
        // Few materials can yield; only those are looked for in the mesh (numbered from 1).
        for (size_t i = 0; i < materials.size(); ++i) {
            const CMaterial &m = materials[i];
            const bool yields = m.elasticType == kHyperbolicMaterial
                || (m.elasticType == kIsotropicMaterial
                    && m.materialType == CMaterial::PlasticMaterial);
            if (yields && m_resultsMesh->IsMaterialUsed(int(i) + 1, -1))
                return true;
        }
        return false;
    });
}

bool CLumiscopeDoc::HasCriterionMaterial() const
{
    return Cached(kCriterion, [this] {
        if (!m_modelRecord || !m_resultsMesh)
            return false;
        const std::vector<CMaterial> &materials = m_modelRecord->GetModelProperties().materials;
        for (size_t i = 0; i < materials.size(); ++i) {
            const CMaterial &m = materials[i];
            const bool camClay = m.failureCriterion == CMaterial::CamClay
                || m.failureCriterion == CMaterial::ModifiedCamClay;
            if (m.elasticType == kIsotropicMaterial && m.materialType == CMaterial::PlasticMaterial
                && camClay && m_resultsMesh->IsMaterialUsed(int(i) + 1, -1))
                return true;
        }
        return false;
    });
}

bool CLumiscopeDoc::HasLinerYield() const
{
    return Cached(kLinerYield, [this] {
        if (!m_modelRecord || !m_resultsMesh)
            return false;
        const CMeshSupport &support = m_resultsMesh->GetSupport();
        const std::vector<CLinerProperty> &properties
            = m_modelRecord->GetModelProperties().linerProperties;
        for (int e = 0; e < support.GetNumLinerElements(); ++e) {
            const CBeamElement &element = support.GetBeamElement(e);
            if (element.layer > 0)
                return true;
            // Liner properties are numbered from 1 in the mesh.
            const int property = element.property - 1;
            if (property >= 0 && property < int(properties.size())
                && properties[size_t(property)].strengthModel == 1)
                return true;
        }
        return false;
    });
}

bool CLumiscopeDoc::HasJointYield() const
{
    return Cached(kJointYield, [this] {
        if (!m_modelRecord || m_entities.GetListCount(kJointList) == 0)
            return false;
        const std::vector<CJointMaterial> &properties
            = m_modelRecord->GetModelProperties().jointProperties;
        for (CEntity *entity : m_entities.GetList(kJointList)) {
            const auto *joint = dynamic_cast<const CBound_Joint *>(entity);
            if (!joint)
                continue;
            for (int segment = 0; segment < joint->GetNumVertices() - 1; ++segment) {
                const int property = joint->GetSegmentProperty(segment);
                if (property >= 0 && property < int(properties.size())
                    && properties[size_t(property)].slipCriterion != CJointMaterial::NoSlip)
                    return true;
            }
        }
        return false;
    });
}

bool CLumiscopeDoc::HasBoltYield() const
{
    return Cached(kBolts, [this] { return m_entities.GetListCount(kBoltList) > 0; });
}

bool CLumiscopeDoc::HasBoltDisplacements() const
{
    for (CEntity *entity : m_entities.GetList(kBoltList)) {
        const auto *bolt = dynamic_cast<const CSupport_Bolts *>(entity);
        const int type = bolt ? bolt->GetBoltPropertyType(m_modelRecord) : 0;
        if (type >= 2 && type <= 4)
            return true;
    }
    return false;
}

void CLumiscopeDoc::SelectCapacityEnvelopes(const QString &prompt)
{
    if (!m_resultsMesh || m_resultsMesh->GetSupport().GetNumBeams() == 0 || !m_capacityEnvelopes)
        return;
    CQBX_ListDataArray list;
    if (!m_capacityEnvelopes->FillSelectionList(list))
        return;
    if (CDoModal::selection_filter(list, QStringLiteral("Capacity Envelopes"), prompt,
                                   QStringLiteral("Select capacity envelope(s) to display:"))
        == CDoModal::kOk)
        m_capacityEnvelopes->ApplySelection(list, false);
}

void CLumiscopeDoc::ReloadLegendFormats(QBX_View *savingView)
{
    for (QBX_Doc *document : QBX_Doc::GetAllDocuments()) {
        if (!qobject_cast<CLumiscopeDoc *>(document))
            continue;
        // A copy: a window may close while it repaints.
        const std::vector<QBX_View *> views = document->GetViews();
        for (QBX_View *view : views)
            if (view != savingView)
                view->OnUpdate(savingView, kReloadLegendFormatHint);
    }
}

int CLumiscopeDoc::GetSupportLayerOwner(const CEntity *boundary, bool &structural) const
{
    structural = false;
    if (!m_resultsMesh || !boundary)
        return -1;
    int sourceKind = -1, sourceIndex = -1;
    GetSupportSource(boundary, sourceKind, sourceIndex);
    const CMeshSupport &support = m_resultsMesh->GetSupport();
    for (int beam = 0; beam < support.GetNumBeams(); ++beam) {
        int kind = -1, index = -1;
        support.GetBeamSource(beam, kind, index);
        if (kind != sourceKind || index != sourceIndex)
            continue;
        for (const int element : support.GetBeam(beam).elements) {
            if (element < 0 || element >= support.GetNumLinerElements())
                continue;
            const CBeamElement &e = support.GetBeamElement(element);
            if (e.structural) {
                structural = true;
                return e.compositeNumber;
            }
            if (e.layer == 1)
                return e.compositeNumber - kFirstCompositeOwner;
            return -1;
        }
    }
    return -1;
}
