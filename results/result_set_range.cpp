// The range of the view's quantity over a stage: the least and greatest of its element nodes'
// values, or over every stage where the settings ask for it.
#include "results/result_set.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "results/data_ids.h"
#include "results/data_range.h"
#include "results/result_set_records.h"
#include "results/results_mesh.h"

#include <algorithm>
#include <cmath>

using resultrecords::ReadsStrains;

namespace {

bool IsUnset(double value)
{
    return !(value < DBL_MAX) || std::isnan(value) || value <= -DBL_MAX;
}

} // namespace

bool CResultSet::ComputeDataRange(double &minimum, double &maximum, int dataId, CResultsMesh &mesh,
                                  const CUbiquitousJointSettings *joints, bool allStages)
{
    // 1. Cached.
    if (mesh.GetDataRange(m_stage, m_referenceStage, dataId, m_userDataName, minimum, maximum)) {
        if (allStages)
            mesh.ComputeAllStagesRange(*this, dataId, joints, minimum, maximum);
        return minimum != DBL_MAX || maximum != DBL_MAX;
    }
    // 2. Fixed.
    const bool strengthFactor
        = dataId == dataid::kStrengthFactor || dataId == dataid::kUbiquitousJointsFactor;
    if ((strengthFactor && m_referenceStage <= 0) || dataId == dataid::kYieldedElements) {
        minimum = 0;
        maximum = dataId == dataid::kYieldedElements ? 100.0 : 6.0;
        mesh.AddRangeEntry(m_stage, m_referenceStage, dataId, m_userDataName, minimum, maximum,
                           minimum, maximum);
        return true;
    }
    // 3. Computed; unset values take no part.
    if (ReadsStrains(dataId))
        LoadStrains(mesh);
    double low = DBL_MAX, high = -DBL_MAX;
    const bool useStored = dataId == m_valuesDataId
        && static_cast<int>(m_elementNodes.size()) == mesh.GetNumTableElements();
    if (useStored && m_valueExtremesKnown) {
        low = m_valueLow;
        high = m_valueHigh;
    } else if (useStored) {
        // The values evaluated for the bands, in slices side by side (the least and the
        // greatest do not depend on the order they are met in).
        const int slices = resultset::SliceCount(m_elementNodes.size(), GetElementsPerSlice());
        std::vector<std::array<double, 2>> extremes(static_cast<std::size_t>(slices),
                                                    {DBL_MAX, -DBL_MAX});
        ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
            double sliceLow = DBL_MAX, sliceHigh = -DBL_MAX;
            const ElementNodes *entries = m_elementNodes.data();
            const std::array<double, 8> *elementValues = m_elementValues.data();
            for (std::size_t element = begin; element < end; ++element) {
                const int count = entries[element].count;
                const double *values = elementValues[element].data();
                for (int i = 0; i < count; ++i) {
                    // Unset values (IsUnset) take no part; no branch per value.
                    const double value = values[i];
                    const bool set = std::fabs(value) < DBL_MAX;
                    sliceLow = set ? std::min(sliceLow, value) : sliceLow;
                    sliceHigh = set ? std::max(sliceHigh, value) : sliceHigh;
                }
            }
            extremes[static_cast<std::size_t>(slice)] = {sliceLow, sliceHigh};
        });
        for (const std::array<double, 2> &extreme : extremes) {
            low = std::min(low, extreme[0]);
            high = std::max(high, extreme[1]);
        }
    }
    for (int element = 0; !useStored && element < mesh.GetNumTableElements(); ++element) {
        if (element >= static_cast<int>(m_elementNodes.size()))
            break;
        const ElementNodes &entry = m_elementNodes[element];
        for (int i = 0; i < entry.count; ++i) {
            const double value
                = GetNodeValue(dataId, mesh, entry.nodes[i], ReferenceNodesOf(entry)[i],
                               entry.material, entry.referenceMaterial, joints, m_userDataName);
            if (IsUnset(value))
                continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (low > high) {
        minimum = maximum = DBL_MAX;
        return false;
    }
    const double rawLow = low, rawHigh = high;
    if (high < 1e6) {
        // A magnitude starts at 0: its bands are laid from there, so that the top one still
        // holds the largest value.
        if (IsMagnitudeQuantity(dataId))
            low = std::min(low, 0.0);
        double interval = 0;
        RoundContourRange(low, high, interval, std::max(m_num_bands, 1));
        if (IsMagnitudeQuantity(dataId))
            low = 0;
    }
    mesh.AddRangeEntry(m_stage, m_referenceStage, dataId, m_userDataName, low, high, rawLow,
                       rawHigh);
    minimum = low;
    maximum = high;
    if (allStages)
        mesh.ComputeAllStagesRange(*this, dataId, joints, minimum, maximum);
    return true;
}
