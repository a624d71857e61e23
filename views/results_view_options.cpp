// The two settings records of a results window that dialogs edit for the window alone: the
// ubiquitous joint sets of the strength factor with ubiquitous joints, and the support value
// diagrams of Show Values.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/unit_system.h"
#include "mesh/mesh_support.h"
#include "model/groundwater_settings.h"
#include "model/model_record.h"
#include "model/support_bolts.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

namespace {

constexpr int kDefineUbiquitousJoints = 44232;
constexpr int kShowValuesCommand = 44083;
// The settings id of the value-diagram style.
constexpr int kShowValuesSettingsId = 9303;
// The groundwater method of a finite-element seepage analysis.
constexpr int kFiniteElementSeepage = 5;

} // namespace

// Every element of sets gets the same five values, not only the first, so sets the user enables
// later start from them; one set, Mohr-Coulomb and rock included complete the defaults.
CUbiquitousJointSettings resultsview::DefaultUbiquitousJoints()
{
    CUbiquitousJointSettings joints;
    joints.includeRock = true;
    for (CUbiquitousJointSet &set : joints.sets)
        set = {10.0, 100.0, 30.0, 0.0, 0.0};
    joints.criterion = kJointMohrCoulomb;
    joints.numSets = 1;
    return joints;
}

// Without a model record the document decides: any document that is not groundwater-only has
// stress, and no document means none. With a record, only a finite-element seepage analysis
// without water-and-stress gives false.
bool CCommonLumiscopeView::HasStressModel() const
{
    const CModelRecord *record = GetModelRecord();
    if (!record)
        return m_pDoc && !m_pDoc->IsGroundwaterOnly();
    const CGroundwaterSettings &groundwater = record->GetGroundwaterSettings();
    return groundwater.IsWaterAndStress() || groundwater.GetMethod() != kFiniteElementSeepage;
}

// Bolts or joints in the document are enough; otherwise the results mesh must hold beams, nodal
// springs or active joint elements, and no mesh means no support.
bool CCommonLumiscopeView::HasSupport() const
{
    if (m_pDoc && (m_pDoc->HasBolts() || m_pDoc->HasJoints()))
        return true;
    const CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return false;
    const CMeshSupport &support = mesh->GetSupport();
    return support.GetNumBeams() > 0 || support.GetNumNodalSprings() > 0
        || support.HasActiveJointElements();
}

// Empty unless the contoured quantity is the ubiquitous-joints factor. The text starts with a
// newline. The "Joint Set n:" heading appears only when there is more than one set, and the
// criterion chooses whether JRC and JCS or the cohesion follow each set's friction angle and
// inclination.
QString CCommonLumiscopeView::GetUbiqJointsDescription() const
{
    if (m_nDataType != dataid::kUbiquitousJointsFactor)
        return {};
    const CUbiquitousJointSettings &joints = m_UbiqJoints;
    QString text = QStringLiteral("\nUbiquitous Joints\nPlot Minimum of: ");
    text += joints.includeRock ? QStringLiteral("Joints and Rock\n")
                               : QStringLiteral("Joints only\n");
    text += QStringLiteral("Slip Criterion: ");
    text += joints.criterion == kJointBartonBandis ? QStringLiteral("Barton-Bandis")
                                                   : QStringLiteral("Mohr-Coulomb");
    // With numSets 4, sets 1 to 3 come from joints.sets and set 4 prints the values of a
    // default-constructed CUbiquitousJointSet.
    for (int i = 1; i <= joints.numSets; ++i) {
        // A set beyond the third has no values of its own.
        const CUbiquitousJointSet set
            = i <= 3 ? joints.sets[size_t(i - 1)] : CUbiquitousJointSet {};
        text += QLatin1Char('\n');
        if (joints.numSets > 1)
            text += QString::asprintf("\nJoint Set %d:\n", i);
        text += QString::asprintf("Friction Angle: %g Inclination: %g\n", set.frictionAngle,
                                  set.inclination);
        if (joints.criterion == kJointBartonBandis)
            text += QString::asprintf("JRC: %g JCS: %g", set.jrc, set.jcs);
        else
            text += QString::asprintf("Joint Cohesion: %g", set.cohesion);
    }
    return text;
}

// The dialog edits a copy in the context, and m_UbiqJoints takes it only when the host reports
// acceptance. The command box gets the focus back in every case, including a cancelled dialog or
// no host.
void CCommonLumiscopeView::OnDefineUbiquitousJoints()
{
    CUbiquitousJointsContext context;
    context.settings = m_UbiqJoints;
    if (const CUnitSystem *units = m_pTransform->GetUnitSystem())
        context.pressureUnit = units->GetPressureLabel(kUnitStyleNormal);
    if (m_pHost && m_pHost->RunUbiquitousJointsDialog(this, context)) {
        m_UbiqJoints = context.settings;
        // Showing the strength factor again works it out with the new sets.
        if (context.display || m_nDataType == dataid::kUbiquitousJointsFactor)
            SetContourQuantity(dataid::kUbiquitousJointsFactor);
    }
    FocusCommandBox();
}

// SetPresence runs before the copy is kept, so a cancel restores the settings with the current
// presence. The dialog edits m_ShowValues in place through the pointer and can repaint live
// through the callback, which is why the copy is needed.
void CCommonLumiscopeView::OnShowValues()
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    const CMeshSupport &support = mesh->GetSupport();
    m_ShowValues.SetPresence(m_pDoc->HasBolts(), m_pDoc->HasJoints(), support.GetNumBeams() > 0,
                             support.GetNumNodalSprings() > 0, mesh->HasCompositeLiners());
    const CSupportValueSettings kept = m_ShowValues;

    // Bolts of the types that give displacements, and the others.
    int special = 0, ordinary = 0;
    // Counts the bolts among the entities of list 9 by property type; entities of that list that
    // are not CSupport_Bolts are skipped.
    for (CEntity *entity : m_pDoc->GetEntityManagerObject().GetList(9)) {
        const auto *bolt = dynamic_cast<const CSupport_Bolts *>(entity);
        if (!bolt)
            continue;
        const int type = bolt->GetBoltPropertyType(GetModelRecord());
        // Types 2, 3 and 4 count as special; for example type 3 raises special and type 1 or 5
        // raises ordinary.
        ++(type >= 2 && type <= 4 ? special : ordinary);
    }

    CShowValuesContext context;
    context.settings = &m_ShowValues;
    context.specialBolts = special > 0;
    context.axisymmetric = m_pDoc->IsAxisymmetric();
    context.linerInterfaces = mesh->HasBeamInterfaces();
    context.registryKey = CLumiscopeDoc::BuildSettingsKey(kShowValuesSettingsId);
    context.repaint = [this] { Invalidate(true); };
    CLumiscopeDoc *document = m_pDoc;
    // The callback captures the document pointer rather than the view, and selects the support
    // layer with the arguments -1 and 0.
    context.selectSupportLayer = [document] { document->SelectSupportLayer(-1, 0); };
    if (m_pHost && m_pHost->RunShowValuesDialog(this, context)) {
        const CValueDiagramStyle &bolts = m_ShowValues.m_styles[CSupportValueSettings::kBolts];
        const int quantity = m_ShowValues.m_bolt_quantity;
        // The message appears only when both kinds of bolt are present, the bolt diagram is shown
        // and the bolt quantity lies in 6083 to 6085; the settings are kept either way.
        if (special > 0 && ordinary > 0 && bolts.m_shown && quantity >= 6083 && quantity <= 6085)
            QBX_MessageBox(
                QStringLiteral("This type of data can only be displayed on Queens Bolts"));
    } else {
        m_ShowValues = kept;
    }
    Invalidate(true);
}

// Both ids report handled even when the guard skips the dialog, and the guards match the enabling
// in UpdateOptionCommand; any other id returns false and is left unhandled here.
bool CCommonLumiscopeView::OnOptionCommand(int id)
{
    switch (id) {
    case kDefineUbiquitousJoints:
        if (HasStressModel())
            OnDefineUbiquitousJoints();
        return true;
    case kShowValuesCommand:
        if (HasSupport())
            OnShowValues();
        return true;
    default:
        return false;
    }
}

bool CCommonLumiscopeView::UpdateOptionCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kDefineUbiquitousJoints:
        command.Enable(HasStressModel());
        return true;
    case kShowValuesCommand:
        command.Enable(HasSupport());
        return true;
    default:
        return false;
    }
}
