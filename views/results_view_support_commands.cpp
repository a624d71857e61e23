// The support commands of a results window besides the display switches: which result is
// written beside bolts, joints and liners (for the whole kind, for one item or for all items of
// a kind), the composite layer looked at, and the liners outside their capacity envelopes.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/entity_selector.h"
#include "mesh/mesh_support.h"
#include "model/capacity_envelope_list.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"

using namespace resultsview;

namespace {

using Kind = CSupportValueSettings::StyleIndex;

// When a show-values quantity item is enabled.
enum class Offered {
    Always,
    BoltDisplacements, // some bolt gives displacement results
    Axisymmetric,
    InterfaceJoints, // the liners have joint elements
    KindShown, // the model has the kind and its values are shown (the off items)
};

// One row per show-values quantity item. OnSupportCommand and UpdateSupportCommand both scan this
// table by id before their own switch statements.
struct QuantityCommand
{
    int id;
    // Index into m_ShowValues.m_styles and the key for m_ShowValues.Quantity.
    Kind kind;
    int quantity; // 0: the item switches the kind's values off
    // Used only by UpdateSupportCommand; with Always, Enable is never called, so the item keeps
    // its default state.
    Offered offered;
};

// clang-format off
const QuantityCommand kQuantityCommands[] = {
    {44244, Kind::kBolts, 6081, Offered::Always},
    {44245, Kind::kBolts, 6082, Offered::Always},
    {44246, Kind::kBolts, 6083, Offered::BoltDisplacements},
    {44247, Kind::kBolts, 6084, Offered::BoltDisplacements},
    {44248, Kind::kBolts, 6085, Offered::BoltDisplacements},
    {44249, Kind::kBolts, 0, Offered::KindShown},
    {44235, Kind::kJoints, 6087, Offered::Always},
    {44236, Kind::kJoints, 6088, Offered::Always},
    {44237, Kind::kJoints, 6089, Offered::Always},
    {44238, Kind::kJoints, 6090, Offered::Always},
    {44239, Kind::kJoints, 0, Offered::KindShown},
    {44240, Kind::kLiners, 6091, Offered::Always},
    {44241, Kind::kLiners, 6092, Offered::Always},
    {44242, Kind::kLiners, 6093, Offered::Always},
    {44250, Kind::kLiners, 6094, Offered::Axisymmetric},
    {44251, Kind::kLiners, 6095, Offered::Axisymmetric},
    {44450, Kind::kLiners, 6096, Offered::InterfaceJoints},
    {44451, Kind::kLiners, 6097, Offered::InterfaceJoints},
    {44452, Kind::kLiners, 6098, Offered::InterfaceJoints},
    {44453, Kind::kLiners, 6099, Offered::InterfaceJoints},
    {44243, Kind::kLiners, 0, Offered::KindShown},
};
// clang-format on

// The per-item show-values commands: this item only, or every item of the kind.
enum : int {
    // In each pair, the "This" id acts on the context entity only, and the "All" id acts on every
    // item of the kind.
    kAllBoltsOn = 44455,
    kThisBoltOn = 44456,
    kThisLinerOn = 44457,
    kAllLinersOn = 44458,
    kThisJointOn = 44459,
    kAllJointsOn = 44460,
};

enum : int {
    kShowValuesOptions = 44260,
    kShowValuesCommand = 44083,
    kSelectSupportLayerHere = 44254,
    kLinersOutsideEnvelopes = 44379,
    kSelectCapacityEnvelopes = 44447,
    kGraphLinersOutsideEnvelopes = 44461,
    kShowSupportForces = 44320,
};

// The slope sibling's anchors: this program's models never have any.

const QString kEnvelopePrompt
    = QStringLiteral("All liners outside selected envelopes will be hilighted");
const QString kGraphEnvelopePrompt
    = QStringLiteral("Liners and selected envelopes will be plotted");

} // namespace

// Also returns true when there are no styles at all.
bool CLumiscopeView::AreAllShowValuesOff() const
{
    for (const CValueDiagramStyle &style : m_ShowValues.m_styles)
        if (style.m_shown)
            return false;
    return true;
}

void CLumiscopeView::GraphLinersAgainstEnvelopes()
{
    if (!m_pDoc)
        return;
    // Without liners picked in a graph mode, the liner the pop-up was opened on is charted.
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // Only when the user has selected nothing is the context entity selected for the graph, so an
    // existing user selection is charted as it stands.
    CEntity *picked = nullptr;
    if (entities.CountSelected(SelectionSet::User) == 0) {
        picked = GetContextEntity();
        if (picked)
            entities.ChangeEntitySelection(picked, CEntitySelector::kOperationSelect,
                                           SelectionSet::User);
    }
    // Turns the one-based m_nStage into an index; stage 3 gives index 2.
    const int stageIndex = m_nStage - 1;
    // The graph is tried first. The user is asked to pick envelopes only if that attempt fails,
    // and the graph is tried again only if the picking succeeds.
    if (!m_pDoc->ShowGraphLinerSupport(this, stageIndex)
        && m_pDoc->SelectCapacityEnvelopes(kGraphEnvelopePrompt))
        m_pDoc->ShowGraphLinerSupport(this, stageIndex);
    // A temporary selection is undone, leaving the user's selection as it was before the call.
    if (picked)
        entities.ChangeEntitySelection(picked, CEntitySelector::kOperationDeselect,
                                       SelectionSet::User);
}

// Returns true for every id it owns, even when it changes nothing, and false so that other
// handlers can take the command.
bool CLumiscopeView::OnSupportCommand(int id)
{
    for (const QuantityCommand &entry : kQuantityCommands) {
        if (entry.id != id)
            continue;
        m_bInContextMenu = false;
        // An off item (quantity 0) keeps the last quantity. For example, bolts at 6082 followed by
        // id 44249 leaves Quantity at 6082, shown false.
        m_ShowValues.m_styles[entry.kind].m_shown = entry.quantity != 0;
        if (entry.quantity != 0)
            m_ShowValues.Quantity(entry.kind) = entry.quantity;
        Invalidate(true);
        return true;
    }

    switch (id) {
    case kAllBoltsOn:
    case kThisBoltOn:
    case kThisLinerOn:
    case kAllLinersOn:
    case kThisJointOn:
    case kAllJointsOn: {
        // This is read before the kind is switched on below, because afterwards it would always be
        // false.
        const bool valuesWereOff = AreAllShowValuesOff();
        // Bolt ids map to bolts and joint ids to joints; the remaining two ids map to liners.
        const Kind kind = id == kAllBoltsOn || id == kThisBoltOn ? Kind::kBolts
            : id == kAllJointsOn || id == kThisJointOn           ? Kind::kJoints
                                                                 : Kind::kLiners;
        m_ShowValues.m_styles[kind].m_shown = true;
        const bool thisOnly = id == kThisBoltOn || id == kThisLinerOn || id == kThisJointOn;
        CEntity *picked = GetContextEntity();
        // With a "This" id and no context entity, only the kind is switched on, and the per-item
        // flags stay as they were.
        if (thisOnly && !picked) {
            Invalidate(true);
            return true;
        }
        if (m_pDoc) {
            CEntityManager &entities = m_pDoc->GetEntityManagerObject();
            for (int i = 0; i < entities.GetEntityCount(); ++i) {
                CEntity *entity = entities.GetEntity(i);
                // "All" sets every item's flag; "This" sets only the picked item's flag and clears
                // the flag on every other item of that kind.
                if (kind == Kind::kBolts)
                    if (auto *bolt = dynamic_cast<CResultsBolt *>(entity))
                        bolt->SetShowValues(!thisOnly || entity == picked);
                if (kind == Kind::kJoints)
                    if (auto *joint = dynamic_cast<CWSJoint *>(entity))
                        joint->SetShowValues(!thisOnly || entity == picked);
            }
        }
        if (kind == Kind::kLiners) {
            if (CResultsMesh *mesh = GetResultsMesh()) {
                CMeshSupport &support = mesh->GetSupport();
                // Liner beams are all switched on for "All" and all switched off for "This". For
                // "This", the document then switches on the picked liner alone.
                for (int beam = 0; beam < support.GetNumBeams(); ++beam)
                    support.SetBeamShowValues(beam, !thisOnly);
            }
            if (thisOnly && m_pDoc) {
                int state = 1;
                m_pDoc->ShowValuesForLinerOnly(picked, state);
            }
        }
        // The first time any values are shown, the window is repainted before OnShowValues is
        // called.
        if (valuesWereOff) {
            Invalidate(true);
            repaint();
            OnShowValues();
        }
        Invalidate(true);
        return true;
    }
    case kShowValuesOptions:
        m_bInContextMenu = false;
        // Without support the id is still consumed, but nothing happens.
        if (HasSupport())
            OnShowValues();
        return true;
    case kSelectSupportLayerHere: {
        m_bInContextMenu = false;
        if (!m_pDoc)
            return true;
        bool structural = false;
        // GetSupportLayerOwner fills structural, which is passed on as 1 or 0.
        const int item = m_pDoc->GetSupportLayerOwner(GetContextEntity(), structural);
        m_pDoc->SelectSupportLayer(item, structural ? 1 : 0);
        return true;
    }
    case kLinersOutsideEnvelopes: {
        bool &outside = m_DisplaySettings.m_liners_outside_envelopes;
        outside = !outside;
        const CCapacityEnvelopeList *envelopes = m_pDoc ? m_pDoc->GetCapacityEnvelopes() : nullptr;
        // Turning the highlight on with no envelope list, or with a count of zero, prompts for
        // envelopes. The flag stays on even if that prompt picks nothing.
        if (outside && m_pDoc && (!envelopes || envelopes->GetCount(true) == 0))
            m_pDoc->SelectCapacityEnvelopes(kEnvelopePrompt);
        RefreshDisplay();
        return true;
    }
    // Unlike the toggle above, this always prompts for envelopes and never switches the highlight
    // off.
    case kSelectCapacityEnvelopes:
        m_DisplaySettings.m_liners_outside_envelopes = true;
        if (m_pDoc)
            m_pDoc->SelectCapacityEnvelopes(kEnvelopePrompt);
        RefreshDisplay();
        return true;
    case kGraphLinersOutsideEnvelopes:
        m_bInContextMenu = false;
        m_DisplaySettings.m_liners_outside_envelopes = true;
        RefreshDisplay();
        GraphLinersAgainstEnvelopes();
        return true;
    // m_bShowSupportForces is read by AttachSlopeContext, which blanks the force style when the
    // flag is false; without forces, the id is consumed and the flag is left unchanged.
    case kShowSupportForces:
        if (HasSupportForces()) {
            m_bShowSupportForces = !m_bShowSupportForces;
            Invalidate(true);
        }
        return true;
    default:
        return false;
    }
}

// Covers the same ids as OnSupportCommand and returns true for each one, so enabling and checking
// stay in step with the handler.
bool CLumiscopeView::UpdateSupportCommand(QBX_CommandUI &command)
{
    const CDisplaySettings &d = m_DisplaySettings;
    for (const QuantityCommand &entry : kQuantityCommands) {
        if (entry.id != command.id)
            continue;
        const CValueDiagramStyle &style = m_ShowValues.m_styles[entry.kind];
        switch (entry.offered) {
        case Offered::Always:
            break;
        case Offered::BoltDisplacements:
            command.Enable(m_pDoc && m_pDoc->HasBoltDisplacements());
            break;
        case Offered::Axisymmetric:
            command.Enable(m_pDoc && m_pDoc->IsAxisymmetric());
            break;
        case Offered::InterfaceJoints:
            command.Enable(d.m_has_interface_joints);
            break;
        // Off items are enabled only when the model has the kind and its values are currently
        // shown.
        case Offered::KindShown: {
            const bool has = entry.kind == Kind::kBolts ? d.m_has_bolts
                : entry.kind == Kind::kJoints           ? d.m_has_joints
                                                        : d.m_has_liners;
            command.Enable(has && style.m_shown);
            break;
        }
        }
        // Only quantity items carry a check. For example, with bolts shown at 6082, only id 44245
        // among the bolt items is checked.
        if (entry.quantity != 0)
            command.SetCheck(style.m_shown && m_ShowValues.Quantity(entry.kind) == entry.quantity);
        return true;
    }
    switch (command.id) {
    case kAllBoltsOn:
    case kThisBoltOn:
        command.Enable(d.m_has_bolts);
        return true;
    case kThisJointOn:
    case kAllJointsOn:
        command.Enable(d.m_has_joints);
        return true;
    case kThisLinerOn:
    case kAllLinersOn:
        command.Enable(d.m_has_liners);
        return true;
    case kShowValuesOptions:
        command.Enable(HasSupport());
        return true;
    case kLinersOutsideEnvelopes:
    case kSelectCapacityEnvelopes:
    case kGraphLinersOutsideEnvelopes: {
        // Only the presence of an envelope list is tested here, not its count.
        command.Enable(d.m_has_liners && m_pDoc && m_pDoc->GetCapacityEnvelopes());
        if (command.id == kLinersOutsideEnvelopes)
            command.SetCheck(d.m_liners_outside_envelopes);
        return true;
    }
    case kShowSupportForces: {
        const bool anchors = HasSupportForces();
        command.Enable(anchors);
        // The check is shown only while support forces exist, even if the flag is still set.
        command.SetCheck(anchors && m_bShowSupportForces);
        return true;
    }
    default:
        return false;
    }
}
