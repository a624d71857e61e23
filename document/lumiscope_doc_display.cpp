// What the display, support and legend commands of the results windows ask of the document: the
// Cam-Clay material answer, bolt displacements, the support item on a boundary and the legend
// format shared by every results window.
#include "document/lumiscope_doc.h"

#include "framework/view/view.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "model/support_bolts.h"
#include "results/results_mesh.h"

namespace {

// The entity list of the bolts.
constexpr int kBoltList = 9;
// Composite liners own the liner elements numbered from here.
constexpr int kFirstCompositeOwner = 21;

} // namespace

bool CLumiscopeDoc::HasCriterionMaterial() const
{
    if (m_criterionMaterial < 0) {
        m_criterionMaterial = 0;
        const std::vector<CMaterial> *materials
            = m_modelRecord ? &m_modelRecord->GetModelProperties().materials : nullptr;
        for (size_t i = 0; materials && m_resultsMesh && i < materials->size(); ++i) {
            const CMaterial &m = (*materials)[i];
            const bool camClay = m.failureCriterion == CMaterial::CamClay
                || m.failureCriterion == CMaterial::ModifiedCamClay;
            if (m.elasticType == CMaterial::Isotropic
                && m.materialType == CMaterial::PlasticMaterial && camClay
                && m_resultsMesh->IsMaterialUsed(int(i) + 1, -1)) {
                m_criterionMaterial = 1;
                break;
            }
        }
    }
    return m_criterionMaterial == 1;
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
