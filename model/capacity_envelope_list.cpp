/*
 * Builds and queries a model's capacity envelopes. BuildEnvelopes adds four design-code envelopes
 * for each liner property that some liner element uses. FillSelectionList and ApplySelection copy
 * the user's checks between a selection list and the envelopes' selected flags.
 * IsInsideSelectedEnvelope tests one liner element's stage forces against the selected envelopes
 * of its property. Each selection item's value is the index of its envelope, so the envelopes must
 * keep their order once the list exists. Properties are indexed from 0 here and from 1 on mesh
 * elements.
 */
#include "model/capacity_envelope_list.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/liner_property.h"

#include <algorithm>
#include <cfloat>

CCapacityEnvelopeList::CCapacityEnvelopeList(const std::vector<CLinerProperty> *linerProperties,
                                             const JXMesh *mesh, const CUnitSystem &units)
    : m_properties(linerProperties)
    , m_mesh(mesh)
    , m_units(units)
{
}

void CCapacityEnvelopeList::BuildEnvelopes()
{
    // Without the table or the mesh nothing is built, and FillSelectionList then fills an empty
    // list.
    if (!m_properties || !m_mesh)
        return;
    const CMeshSupport &support = m_mesh->GetSupport();
    const int count = int(m_properties->size());
    for (int i = 0; i < count; ++i) {
        // Liner elements number their properties from 1.
        if (!support.IsBeamPropertyUsed(i + 1, -1))
            continue;
        // The envelopes are appended in this code order, four per used property. For example, if
        // only properties 0 and 2 are used, envelopes 0–3 belong to property 0 and envelopes 4–7
        // to property 2.
        for (int code : {DesignCode::ACI318, DesignCode::CSA_A23_3, DesignCode::Eurocode2,
                         DesignCode::BS8110}) {
            auto envelope = std::make_unique<CCapacityEnvelope>();
            envelope->linerProperty = i;
            envelope->xQuantity = LinerQuantity::Moment;
            envelope->yQuantity = LinerQuantity::AxialForce;
            envelope->designCode = code;
            envelope->name = (*m_properties)[std::size_t(i)].GetName() + DesignCodeSuffix(code);
            // The outline is drawn in the unit system copied at construction. The return value is
            // not needed because the envelope pointer is never null here.
            ComputeCapacityEnvelope(envelope.get(), &(*m_properties)[std::size_t(i)], m_units);
            m_envelopes.push_back(std::move(envelope));
        }
    }
}

bool CCapacityEnvelopeList::FillSelectionList(CQBX_ListDataArray &list)
{
    // The selection list is built only once. Item i carries envelope index i and starts unchecked;
    // the loop below sets the real checks from the envelopes.
    if (m_selection.Items().empty()) {
        if (m_envelopes.empty())
            BuildEnvelopes();
        for (int i = 0; i < int(m_envelopes.size()); ++i)
            m_selection.Items().emplace_back(m_envelopes[std::size_t(i)]->name, i, false);
    }
    list.SetTitle(m_selection.GetTitle());
    list.Items() = m_selection.Items();
    for (CNamedEntry &item : list.Items()) {
        // An item whose value is not a valid envelope index is shown unchecked instead of indexing
        // past the vector.
        const bool valid = item.value >= 0 && item.value < int(m_envelopes.size());
        item.checked = valid && m_envelopes[std::size_t(item.value)]->selected;
    }
    return !list.Items().empty();
}

int CCapacityEnvelopeList::ApplySelection(CQBX_ListDataArray &list, bool toList)
{
    const int count = int(m_envelopes.size());
    // Items and envelopes are paired by position, not by the item's value, so the list must hold
    // exactly one item per envelope in envelope order.
    if (count == 0 || int(list.Items().size()) != count)
        return 0;
    for (int i = 0; i < count; ++i) {
        CNamedEntry &item = list.Items()[std::size_t(i)];
        CCapacityEnvelope &envelope = *m_envelopes[std::size_t(i)];
        if (toList)
            item.checked = envelope.selected;
        else
            envelope.selected = item.checked;
    }
    return count;
}

int CCapacityEnvelopeList::GetCount(bool selectedOnly) const
{
    if (!selectedOnly)
        return int(m_envelopes.size());
    return int(std::count_if(m_envelopes.begin(), m_envelopes.end(),
                             [](const auto &envelope) { return envelope->selected; }));
}

bool CCapacityEnvelopeList::GetCommonAxes(int &xQuantity, int &yQuantity) const
{
    bool found = false;
    for (const auto &envelope : m_envelopes) {
        if (!envelope->selected)
            continue;
        // The first selected envelope writes the outputs. A later mismatch returns false and
        // leaves those first values in place.
        if (!found) {
            xQuantity = envelope->xQuantity;
            yQuantity = envelope->yQuantity;
            found = true;
        } else if (envelope->xQuantity != xQuantity || envelope->yQuantity != yQuantity) {
            return false;
        }
    }
    return found;
}

double CCapacityEnvelopeList::GetLinerValue(const JXMesh &mesh, int element, int stage,
                                            int quantity)
{
    const CMeshSupport &support = mesh.GetSupport();
    if (element < 0 || element >= support.GetNumLinerElements())
        return DBL_MAX;
    const CBeamElement &e = support.GetBeamElement(element);
    switch (quantity) {
    case LinerQuantity::AxialForce:
        return e.axialForce[stage];
    case LinerQuantity::Moment:
        // Takes the larger signed end moment, not the larger magnitude: end moments of -50 and 30
        // give 30.
        return std::max(e.momentEnd2[stage], e.momentEnd1[stage]);
    case LinerQuantity::ShearForce:
        return e.shearForce[stage];
    case LinerQuantity::HoopForce:
        return e.hoopForce[stage];
    case LinerQuantity::HoopMoment:
        return e.hoopMoment[stage];
    default:
        return DBL_MAX;
    }
}

bool CCapacityEnvelopeList::IsInsideSelectedEnvelope(int propertyIndex, int stage,
                                                     int element) const
{
    if (!m_mesh)
        return false;
    for (const auto &envelope : m_envelopes) {
        if (!envelope->IsForProperty(propertyIndex))
            continue;
        const double x = GetLinerValue(*m_mesh, element, stage, envelope->xQuantity);
        const double y = GetLinerValue(*m_mesh, element, stage, envelope->yQuantity);
        // An unknown quantity or element skips this envelope. It is neither inside nor a failure.
        if (x == DBL_MAX || y == DBL_MAX)
            continue;
        // Points on the outline count as inside. The first selected envelope that contains the
        // point is enough, so a property with no selected envelope always answers false.
        if (PointInPointArray(x, y, envelope->outline, EdgeModeInside))
            return true;
    }
    return false;
}

bool IsLinerOutsideSelectedEnvelopes(const CCapacityEnvelopeList *list, const JXMesh &mesh,
                                     int element, int stage)
{
    const CMeshSupport &support = mesh.GetSupport();
    if (!list || element < 0 || element >= support.GetNumLinerElements())
        return false;
    const CBeamElement &e = support.GetBeamElement(element);
    // Elements with a nonzero structural part, and elements not installed in the stage, are never
    // reported outside.
    if (e.structuralPart != 0 || !e.IsInstalled(stage))
        return false;
    // Liner elements number their properties from 1.
    return !list->IsInsideSelectedEnvelope(e.property - 1, stage, element);
}
