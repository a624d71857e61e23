/*
 * Stores one joint element's per-stage results in a vector grown on demand up to kStageCount
 * entries, and turns nodal displacements into relative normal and shear displacement. The expected
 * order is Init, then SetNodeDisplacement for each node of a stage, then
 * ComputeRelativeDisplacements, which writes the stage's values and discards all buffered
 * displacements. Find reads without growing and returns null past the stored stages, so the
 * getters give DBL_MAX there. Reach grows the vector and serves Init, SetNodeNumbers,
 * SetStageResult and ComputeRelativeDisplacements. DBL_MAX marks a value not given throughout.
 */
#include "model/joint_result_element.h"

#include <algorithm>
#include <cmath>

namespace {

// Threshold at or below which an element's length counts as zero.
constexpr double kTinyLength = 1.1754943508222875e-38;
// Marks a node displacement not yet given; IsSet requires both coordinates to differ from it.
const QPointF kUnsetDisplacement(DBL_MAX, DBL_MAX);

bool IsSet(const QPointF &p)
{
    return p.x() != DBL_MAX && p.y() != DBL_MAX;
}

} // namespace

void CJointResultElement::Init(int id, int count, const NodeNumbers &nodes, QPointF from,
                               QPointF to, double along, int stage)
{
    elementId = id;
    nodeCount = count;
    start = from;
    end = to;
    distance = along;
    // Reset keeps node numbers of stages already stored, so the copy below overwrites only the
    // given stage. Node counts other than 4 and 6 store no numbers.
    Reset();
    if (count == 4 || count == 6) {
        if (StageValues *values = Reach(stage))
            std::copy_n(nodes.begin(), count, values->nodes.begin());
    }
}

void CJointResultElement::Reset()
{
    // Node numbers survive the reset; every other stage value returns to DBL_MAX, with flags 0.
    for (StageValues &values : m_stages) {
        const NodeNumbers nodes = values.nodes;
        values = StageValues();
        values.nodes = nodes;
    }
    m_displacements.clear();
    m_reversed = false;
}

const CJointResultElement::StageValues *CJointResultElement::Find(int stage) const
{
    if (stage < 0 || stage >= int(m_stages.size()))
        return nullptr;
    return &m_stages[std::size_t(stage)];
}

CJointResultElement::StageValues *CJointResultElement::Reach(int stage)
{
    if (!IsValidStage(stage))
        return nullptr;
    if (stage >= int(m_stages.size()))
        m_stages.resize(std::size_t(stage) + 1);
    return &m_stages[std::size_t(stage)];
}

void CJointResultElement::SetNodeNumbers(int stage, const NodeNumbers &nodes)
{
    if (StageValues *values = Reach(stage))
        values->nodes = nodes;
}

int CJointResultElement::GetNodeNumber(int k, int stage) const
{
    const StageValues *values = Find(stage);
    if (!values || k < 0 || k >= kMaxNodes)
        return -1;
    return values->nodes[std::size_t(k)];
}

int CJointResultElement::SetNodeDisplacement(int node, double x, double y, int stage)
{
    // Uses Find, not Reach: a stage without stored node numbers cannot match, so it returns 0
    // without growing the table.
    const StageValues *values = Find(stage);
    if (!values)
        return 0;
    int matches = 0;
    const int count = std::min(nodeCount, kMaxNodes);
    // Every slot holding this node number receives the displacement, so a node listed twice counts
    // twice.
    for (int k = 0; k < count; ++k) {
        if (values->nodes[std::size_t(k)] != node)
            continue;
        // The displacement table grows to the stage with rows that are all unset, so other stages
        // stay unknown.
        if (stage >= int(m_displacements.size())) {
            Displacements unset;
            unset.fill(kUnsetDisplacement);
            m_displacements.resize(std::size_t(stage) + 1, unset);
        }
        m_displacements[std::size_t(stage)][std::size_t(k)] = QPointF(x, y);
        ++matches;
    }
    return matches;
}

void CJointResultElement::ComputeRelativeDisplacements(int stage)
{
    // An element without nodes gets no stage entry, but the buffered displacements are still
    // cleared below.
    StageValues *values = nodeCount > 0 ? Reach(stage) : nullptr;
    if (values) {
        const QPointF d = start - end;
        const double length = std::hypot(d.x(), d.y());
        // Node counts other than 6 need the first four displacements to be set.
        const int needed = nodeCount == 6 ? 6 : 4;
        bool known = stage < int(m_displacements.size());
        for (int k = 0; known && k < needed; ++k)
            known = IsSet(m_displacements[std::size_t(stage)][std::size_t(k)]);
        double normal = 0;
        double shear = 0;
        // The negated test also catches a NaN length. A degenerate element reports 0 rather than
        // unset.
        if (!(length > kTinyLength)) {
            normal = 0;
            shear = 0;
        } else if (!known) {
            normal = DBL_MAX;
            shear = DBL_MAX;
        } else if (nodeCount == 4 || nodeCount == 6) {
            // n is the unit normal and t the unit tangent, both taken from d = start - end, so t
            // points from end to start.
            const QPointF n(-d.y() / length, d.x() / length);
            const QPointF t(d.x() / length, d.y() / length);
            const Displacements &u = m_displacements[std::size_t(stage)];
            // Nodes pair across the joint as 0-3, 1-2 and, for six nodes, 4-5. Each relative
            // displacement, the second node's minus the first's, is projected on n and t and then
            // averaged. For example, start (1,0) and end (0,0) give n = (0,1); relative
            // displacements (0,0.2) and (0,0.4) give a normal of (0.2+0.4)/2 = 0.3.
            static constexpr std::array<std::array<int, 2>, 3> kPairs {{{0, 3}, {1, 2}, {4, 5}}};
            const int pairs = nodeCount == 6 ? 3 : 2;
            for (int p = 0; p < pairs; ++p) {
                const QPointF rel = u[std::size_t(kPairs[std::size_t(p)][1])]
                    - u[std::size_t(kPairs[std::size_t(p)][0])];
                normal += QPointF::dotProduct(n, rel);
                shear += QPointF::dotProduct(t, rel);
            }
            const double factor = pairs == 3 ? 0.3333333333333333 : 0.5;
            normal *= factor;
            shear *= factor;
        }
        // An unset result stays unset when the element is reversed.
        if (m_reversed && normal != DBL_MAX) {
            normal = -normal;
            shear = -shear;
        }
        values->normalDisplacement = normal;
        values->shearDisplacement = shear;
    }
    // Drops the buffered displacements of every stage, not only this one, so each stage must be
    // computed right after its displacements are given.
    m_displacements.clear();
}

void CJointResultElement::SetStageResult(int stage, double normalStress, double shearStress,
                                         int yieldFlags)
{
    StageValues *values = Reach(stage);
    if (!values)
        return;
    values->normalStress = normalStress;
    values->shearStress = shearStress;
    values->yieldFlags = yieldFlags;
}

double CJointResultElement::GetNormalStress(int stage) const
{
    const StageValues *values = Find(stage);
    return values ? values->normalStress : DBL_MAX;
}

double CJointResultElement::GetShearStress(int stage) const
{
    const StageValues *values = Find(stage);
    return values ? values->shearStress : DBL_MAX;
}

double CJointResultElement::GetNormalDisplacement(int stage) const
{
    const StageValues *values = Find(stage);
    return values ? values->normalDisplacement : DBL_MAX;
}

double CJointResultElement::GetShearDisplacement(int stage) const
{
    const StageValues *values = Find(stage);
    return values ? values->shearDisplacement : DBL_MAX;
}

int CJointResultElement::GetYieldFlags(int stage) const
{
    const StageValues *values = Find(stage);
    return values ? values->yieldFlags : 0;
}
