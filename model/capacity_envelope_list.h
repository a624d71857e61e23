// The capacity envelopes of an opened model: four design-code envelopes for every liner property
// that some liner element of the mesh uses, and which of them the user selected. The document
// owns the list; the results mesh asks it whether a liner element's forces lie inside.
#pragma once

#include "framework/app/list_data_array.h"
#include "framework/settings/unit_system.h"
#include "model/capacity_envelope.h"

#include <memory>
#include <vector>

class CLinerProperty;
class JXMesh;

class CCapacityEnvelopeList
{
public:
    // The property table and the mesh belong to the caller and must outlive the list; the
    // envelopes are drawn in the unit system's force and moment units, those of the liner
    // results.
    CCapacityEnvelopeList(const std::vector<CLinerProperty> *linerProperties, const JXMesh *mesh,
                          const CUnitSystem &units = CUnitSystem());

    // Creates the envelopes of every used liner property (once the table and the mesh exist).
    void BuildEnvelopes();
    // On the first call builds the envelopes and the selection list; then copies the selection
    // list into the caller's with the current selection. True when it holds an item.
    bool FillSelectionList(CQBX_ListDataArray &list);
    // With a list of one item per envelope: toList copies the selection into the list,
    // otherwise the list's checks select the envelopes. The number of envelopes processed, 0
    // when the counts differ.
    int ApplySelection(CQBX_ListDataArray &list, bool toList);
    int GetCount(bool selectedOnly) const;
    // True when some envelope is selected and all selected ones share their axis quantities
    // (written out); false otherwise, the outputs then holding the first selected envelope's
    // quantities (untouched when none is selected).
    bool GetCommonAxes(int &xQuantity, int &yQuantity) const;
    // Whether the liner element's forces in the stage lie inside or on a selected envelope of
    // the liner property (index from 0).
    bool IsInsideSelectedEnvelope(int propertyIndex, int stage, int element) const;

    const CCapacityEnvelope &GetEnvelope(int index) const
    {
        return *m_envelopes[std::size_t(index)];
    }

    // The value of a liner quantity of the liner element (index in the mesh's liner elements)
    // in the stage index; DBL_MAX for an unknown quantity or element.
    static double GetLinerValue(const JXMesh &mesh, int element, int stage, int quantity);

private:
    std::vector<std::unique_ptr<CCapacityEnvelope>> m_envelopes;
    CQBX_ListDataArray m_selection;
    const std::vector<CLinerProperty> *m_properties = nullptr;
    const JXMesh *m_mesh = nullptr;
    CUnitSystem m_units;
};

// The results mesh's answer for a liner element (index in the mesh's liner elements) in a stage
// index: outside the selected envelopes of its liner property. False without a list, for the
// joint sides of a structural interface and for an element not installed in the stage.
bool IsLinerOutsideSelectedEnvelopes(const CCapacityEnvelopeList *list, const JXMesh &mesh,
                                     int element, int stage);
