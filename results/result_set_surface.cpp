// The elements of a loaded stage handed out one at a time, for the 3-D picture.
#include "results/result_set.h"

#include "results/results_mesh.h"

#include <algorithm>

// Hands each element with three to eight nodes to the visitor, together with its node samples and
// one value per node; nothing is visited before a stage is loaded. Values come from
// m_elementValues when they were stored for the current data id and cover every element; otherwise
// each value is computed from its node.
void CResultSet::VisitElements(const CResultsMesh &mesh, const CUbiquitousJointSettings *joints,
                               const ElementVisitor &visit) const
{
    if (m_stage < 1 || !visit)
        return;
    const bool stored
        = m_valuesDataId == m_data_id && m_elementValues.size() == m_elementNodes.size();
    std::array<NodeSample, 8> samples;
    std::array<double, 8> values;
    for (std::size_t element = 0; element < m_elementNodes.size(); ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        // Counts above eight are cut to eight, so at most the first eight nodes are passed.
        const int n = std::clamp<int>(entry.count, 0, 8);
        if (n < 3)
            continue;
        for (int i = 0; i < n; ++i) {
            samples[i] = GetNodeSample(mesh, entry.nodes[i]);
            values[i] = stored
                ? m_elementValues[element][i]
                : GetNodeValue(m_data_id, mesh, entry.nodes[i], ReferenceNodesOf(entry)[i],
                               entry.material, entry.referenceMaterial, joints, m_userDataName);
        }
        visit(n, entry.nodes.data(), samples.data(), values.data());
    }
}
