// The values of the element nodes for the view's quantity: each element's nodes taken from the
// result records and the averaged samples, evaluated slice by slice of the elements side by side
// where the quantity allows it.
#include "results/result_set.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "results/data_ids.h"
#include "results/node_value_context.h"
#include "results/point_count_dispatch.h"
#include "results/result_set_parallel.h"
#include "results/results_mesh.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <numeric>
#include <type_traits>

void CResultSet::FillElementNodes(CResultsMesh &mesh)
{
    const int elementCount = mesh.GetNumTableElements();
    NoteFieldShapes(mesh);
    m_elementNodes.resize(elementCount);
    m_elementCounts.resize(m_elementNodes.size());
    m_referenceNodes.clear();
    // Without joints an element's nodes are read straight from the element table, which nothing
    // changes meanwhile, so the elements are filled in slices; the joints' stage nodes are looked
    // up through indexes built on first use, in one pass. Each slice fills whole blocks and
    // counts their cost.
    const std::size_t count = m_elementNodes.size();
    const std::size_t blocks = (count + kElementBlock - 1) / kElementBlock;
    m_elementBlockCost.assign(blocks, 0);
    const int slices
        = mesh.GetNumJointElements() == 0 ? resultset::SliceCount(count, GetElementsPerSlice()) : 1;
    resultset::ForEachSlice(blocks, slices, [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t block = begin; block < end; ++block) {
            const int first = static_cast<int>(block) * kElementBlock;
            m_elementBlockCost[block]
                = FillElementNodes(mesh, first, std::min(first + kElementBlock, elementCount));
        }
    });
}

std::vector<std::size_t> CResultSet::ElementSliceBounds(int slices) const
{
    slices = std::max(slices, 1);
    const std::size_t count = m_elementNodes.size();
    std::vector<std::size_t> bounds(static_cast<std::size_t>(slices) + 1, count);
    bounds[0] = 0;
    const std::size_t blocks = m_elementBlockCost.size();
    if (blocks != (count + kElementBlock - 1) / kElementBlock) {
        for (int s = 1; s < slices; ++s)
            bounds[static_cast<std::size_t>(s)] = resultset::SliceBegin(count, slices, s);
        return bounds;
    }
    std::int64_t total = 0;
    for (std::int64_t cost : m_elementBlockCost)
        total += cost;
    std::int64_t before = 0;
    std::size_t block = 0;
    for (int s = 1; s < slices; ++s) {
        const std::int64_t share = total * s / slices;
        while (block < blocks && before + m_elementBlockCost[block] <= share)
            before += m_elementBlockCost[block++];
        bounds[static_cast<std::size_t>(s)] = std::min(block * kElementBlock, count);
    }
    return bounds;
}

std::int64_t CResultSet::FillElementNodes(const CResultsMesh &mesh, int firstElement,
                                          int endElement)
{
    // An element with nodes to draw costs a pass about eight times one without.
    constexpr std::int64_t kDrawnCost = 8;
    std::int64_t cost = 0;
    if (mesh.GetNumJointElements() == 0 && firstElement < endElement
        && endElement <= mesh.GetNumTableElements()) {
        // Without joints every stage uses the table's own nodes: they are read in place, and only
        // the stage's materials are looked up.
        const CMeshElement *table = mesh.GetTableElement(firstElement);
        const int type = mesh.GetElementType();
        const int stage = std::max(m_stage - 1, 0);
        const int referenceStage = std::max(m_referenceStage - 1, 0);
        const bool withReference = m_referenceStage > 0;
        // The pass with the node count of an element known when compiled (a quadrilateral's
        // may still be that of a triangle: its last corner is -1).
        auto fill = [&](auto elementType) {
            constexpr int kType = decltype(elementType)::value;
            for (int element = firstElement; element < endElement; ++element) {
                const CMeshElement &source = table[element - firstElement];
                ElementNodes &entry = m_elementNodes[element];
                entry.nodes = source.nodes;
                int n = 0;
                if constexpr (kType == MeshTriangle3)
                    n = 3;
                else if constexpr (kType == MeshQuad4)
                    n = source.nodes[3] == -1 ? 3 : 4;
                else if constexpr (kType == MeshTriangle6)
                    n = 6;
                else if constexpr (kType == MeshQuad8)
                    n = source.nodes[6] == -1 ? 6 : 8;
                const int material = source.materials.Get(stage);
                entry.material = material;
                entry.nodeCount = static_cast<std::int8_t>(n);
                entry.count = static_cast<std::int8_t>(n >= 3 && material > 0 ? n : 0);
                m_elementCounts[element] = entry.count;
                entry.referenceNodesAt = -1;
                entry.referenceNodeCount = entry.nodeCount;
                entry.referenceMaterial = withReference ? source.materials.Get(referenceStage) : 0;
                cost += entry.count > 0 ? kDrawnCost : 1;
            }
        };
        switch (type) {
        case MeshTriangle3:
            fill(std::integral_constant<int, MeshTriangle3>());
            break;
        case MeshQuad4:
            fill(std::integral_constant<int, MeshQuad4>());
            break;
        case MeshTriangle6:
            fill(std::integral_constant<int, MeshTriangle6>());
            break;
        case MeshQuad8:
            fill(std::integral_constant<int, MeshQuad8>());
            break;
        default:
            fill(std::integral_constant<int, -1>());
            break;
        }
        return cost;
    }
    for (int element = firstElement; element < endElement; ++element) {
        ElementNodes &entry = m_elementNodes[element];
        int material = 0;
        const int n = mesh.GetElementNodes(element, m_stage - 1, material, entry.nodes, false);
        entry.material = material;
        entry.nodeCount = static_cast<std::int8_t>(n);
        entry.count = static_cast<std::int8_t>(n >= 3 && material > 0 ? n : 0);
        m_elementCounts[element] = entry.count;
        entry.referenceNodesAt = -1;
        if (m_referenceStage > 0) {
            int referenceMaterial = 0;
            std::array<std::int32_t, 8> referenceNodes = entry.nodes;
            const int r = mesh.GetElementNodes(element, m_referenceStage - 1, referenceMaterial,
                                               referenceNodes, false);
            entry.referenceMaterial = referenceMaterial;
            entry.referenceNodeCount = static_cast<std::int8_t>(r);
            // This pass runs in one slice (see FillElementNodes(mesh)).
            if (referenceNodes != entry.nodes) {
                entry.referenceNodesAt = static_cast<std::int32_t>(m_referenceNodes.size());
                m_referenceNodes.push_back(referenceNodes);
            }
        } else {
            entry.referenceMaterial = 0;
            entry.referenceNodeCount = entry.nodeCount;
        }
        cost += entry.count > 0 ? kDrawnCost : 1;
    }
    return cost;
}

CNodeValueContext CResultSet::MakeNodeValueContext(const CResultsMesh &mesh,
                                                   const CUbiquitousJointSettings *joints) const
{
    CNodeValueContext context;
    context.model = mesh.GetModelRecordForResults();
    context.stage = std::max(m_stage - 1, 0);
    context.referenceStage = std::max(m_referenceStage - 1, 0);
    context.axisymmetric = mesh.IsAxisymmetric();
    context.joints = joints;
    return context;
}

double CResultSet::GetNodeValue(int dataId, const CResultsMesh &mesh, int node, int referenceNode,
                                int material, int referenceMaterial,
                                const CUbiquitousJointSettings *joints,
                                const QString &userDataName) const
{
    const int count = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    if (node < 0 || node >= count)
        return DBL_MAX;
    if (referenceNode < 0 || referenceNode >= count)
        referenceNode = node;
    CResultRequest request;
    request.mode = GetEvaluationMode();
    request.key = material;
    request.referenceKey = referenceMaterial;
    request.node = node;
    request.referenceNode = referenceNode;
    CNodeValueContext context = MakeNodeValueContext(mesh, joints);
    if ((dataId == dataid::kUserData || dataId == dataid::kUserDataAlternate)
        && mesh.GetUserDataEvaluator())
        context.userData = [&](const CResultRequest &r) {
            const CResultsMesh::UserDataStages stages {context.stage, context.referenceStage,
                                                       &m_records[referenceNode]};
            return mesh.GetUserDataEvaluator()(userDataName, r, m_calculator, m_records[node],
                                               stages);
        };
    return EvaluateNodeValue(dataId, request, m_calculator, m_records[node],
                             m_records[referenceNode], context);
}

namespace {

// Quantities whose node values read only the node's averaged samples, its result records and
// the model's material properties (no formula or joint settings), so that threads may evaluate
// them side by side.
bool IsPlainNodeQuantity(int dataId)
{
    using namespace dataid;
    switch (dataId) {
    case kSigma1:
    case kSigma3:
    case kSigmaZ:
    case kEffectiveSigma1:
    case kEffectiveSigma3:
    case kEffectiveSigmaZ:
    case kMeanStress:
    case kDeviatoricStress:
    case kEffectiveMeanStress:
    case kEffectiveDeviatoricStress:
    case kHorizontalDisplacementAbs:
    case kVerticalDisplacementAbs:
    case kTotalDisplacement:
    case kHorizontalDisplacement:
    case kVerticalDisplacement:
    case kStrengthFactor:
        return true;
    default:
        return false;
    }
}

// The least and greatest of the element values just written, met in order: the serial
// answer, which the gather's two running pairs fall back to when they cannot tell it apart.
template<typename Entry>
void SerialExtremes(const Entry *entry, const Entry *end, const std::array<double, 8> *out,
                    double &low, double &high)
{
    double least = DBL_MAX, greatest = -DBL_MAX;
    for (; entry != end; ++entry, ++out) {
        for (int i = 0; i < entry->count; ++i) {
            least = std::min(least, (*out)[i]);
            greatest = std::max(greatest, (*out)[i]);
        }
    }
    low = least;
    high = greatest;
}

// Of two running extremes, the one met first among values that compare equal: the two differ
// in that case only as zeros of either sign, and then only a pass in order knows.
bool ExtremesAgree(double a, double b)
{
    return a != b || std::signbit(a) == std::signbit(b);
}

// The values of the element nodes from the values of their nodes (keyed: the value a node has
// under the material that came first there; another material's is evaluated).
// With Extremes, also gives the least and greatest of the values (which tell whether any value
// is unset: DBL_MAX or beyond; values that are not numbers take no part). The values at even
// and odd places of an element run in two pairs of extremes, so that each value waits for half
// as many comparisons before it; the pairs give the very answer of one pass in order.
// Elements of Common nodes (0: none in particular), the count of most elements of a mesh of one
// element type, take their nodes without a loop.
template<bool Keyed, bool Extremes, int Common, typename Entry>
void GatherNodeValues(const Entry *entry, const Entry *end, std::array<double, 8> *out,
                      const std::int32_t *nodeMaterial, const double *nodeValue, unsigned limit,
                      const CVisibleStressEvaluator &stress, double &low, double &high)
{
    const Entry *const first = entry;
    std::array<double, 8> *const firstOut = out;
    double least0 = DBL_MAX, least1 = DBL_MAX, greatest0 = -DBL_MAX, greatest1 = -DBL_MAX;
    // One element's values; count is a constant for the elements of Common nodes.
    auto element = [&](auto count) {
        const std::int32_t material = entry->material;
        const std::int32_t *nodes = entry->nodes.data();
        double *values = out->data();
        auto valueAt = [&](int i) {
            const auto node = static_cast<unsigned>(nodes[i]);
            double value;
            if (node >= limit)
                value = DBL_MAX;
            else if (!Keyed || nodeMaterial[node] == material)
                value = nodeValue[node];
            else
                value = stress.Value(static_cast<int>(node), material);
            values[i] = value;
            return value;
        };
        int i = 0;
        for (; i + 1 < count; i += 2) {
            const double even = valueAt(i), odd = valueAt(i + 1);
            if constexpr (Extremes) {
                least0 = std::min(least0, even);
                greatest0 = std::max(greatest0, even);
                least1 = std::min(least1, odd);
                greatest1 = std::max(greatest1, odd);
            }
        }
        if (i < count) {
            const double even = valueAt(i);
            if constexpr (Extremes) {
                least0 = std::min(least0, even);
                greatest0 = std::max(greatest0, even);
            }
        }
    };
    for (; entry != end; ++entry, ++out) {
        if (Common > 0 && entry->count == Common)
            element(std::integral_constant<int, Common>());
        else
            element(int(entry->count));
    }
    if constexpr (Extremes) {
        if (ExtremesAgree(least0, least1) && ExtremesAgree(greatest0, greatest1)) {
            low = std::min(least0, least1);
            high = std::max(greatest0, greatest1);
        } else {
            SerialExtremes(first, end, firstOut, low, high);
        }
    } else {
        low = DBL_MAX;
        high = -DBL_MAX;
    }
}

bool IsDisplacementQuantity(int dataId)
{
    using namespace dataid;
    return dataId == kHorizontalDisplacementAbs || dataId == kVerticalDisplacementAbs
        || dataId == kTotalDisplacement || dataId == kHorizontalDisplacement
        || dataId == kVerticalDisplacement;
}

} // namespace

void CResultSet::EvaluateElementNodes(CResultsMesh &mesh, const CUbiquitousJointSettings *joints,
                                      const QString &userDataName, bool takeRange)
{
    const std::size_t elementCount = m_elementNodes.size();
    m_elementValues.resize(elementCount);
    m_valueExtremesKnown = false;
    // A node shared by elements of one material (and one reference node) has one value:
    // evaluate it once. User data formulas see the element, so they are evaluated each time.
    const bool cacheable
        = m_data_id != dataid::kUserData && m_data_id != dataid::kUserDataAlternate;
    const std::size_t nodeCount = cacheable ? m_records.size() : 0;
    // What every node's evaluation shares, made once; the user's formulas, which see the node,
    // go through GetNodeValue.
    const int valueNodes = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    CNodeValueContext context = MakeNodeValueContext(mesh, joints);
    const int mode = GetEvaluationMode();
    auto nodeValue = [&](int node, int referenceNode, int material, int referenceMaterial) {
        if (!cacheable)
            return GetNodeValue(m_data_id, mesh, node, referenceNode, material, referenceMaterial,
                                joints, userDataName);
        if (node < 0 || node >= valueNodes)
            return DBL_MAX;
        if (referenceNode < 0 || referenceNode >= valueNodes)
            referenceNode = node;
        CResultRequest request;
        request.mode = mode;
        request.key = material;
        request.referenceKey = referenceMaterial;
        request.node = node;
        request.referenceNode = referenceNode;
        return EvaluateNodeValue(m_data_id, request, m_calculator, m_records[node],
                                 m_records[referenceNode], context);
    };
    // Without a reference stage every element's reference node is the node itself and its
    // reference material 0: the material alone keys a node's value.
    const bool withReference = m_referenceStage > 0;
    if (cacheable && !withReference && EvaluateNodesOnce(context, valueNodes, takeRange))
        return;
    auto evaluate = [&](std::size_t begin, std::size_t end, EvaluationScratch &scratch) {
        // The scratch covers the nodes of these elements only (a slice of a mesh numbered
        // along its elements uses a part of the nodes).
        std::size_t lowest = nodeCount, highest = 0;
        // One pass over every element: the scratch covers every node.
        const bool everyNode = begin == 0 && end == elementCount && nodeCount > 0;
        if (everyNode) {
            lowest = 0;
            highest = nodeCount - 1;
        }
        for (std::size_t element = begin; element < end && !everyNode; ++element) {
            const ElementNodes &entry = m_elementNodes[element];
            for (int i = 0; i < entry.count; ++i) {
                const int node = entry.nodes[i];
                if (node >= 0 && static_cast<std::size_t>(node) < nodeCount) {
                    lowest = std::min(lowest, static_cast<std::size_t>(node));
                    highest = std::max(highest, static_cast<std::size_t>(node));
                }
            }
        }
        // No slot without a node to cover (nor for values that are not kept).
        const std::size_t span = nodeCount > 0 && lowest <= highest ? highest - lowest + 1 : 0;
        std::int32_t *lastMaterial = nullptr;
        std::array<std::int32_t, 2> *lastReference = nullptr;
        if (withReference) {
            scratch.references.resize(span);
            lastReference = scratch.references.data();
        } else {
            scratch.references = {};
        }
        scratch.materials.assign(span, INT_MIN);
        lastMaterial = scratch.materials.data();
        // A value is read only after its key was set in this pass.
        scratch.values.resize(span);
        double *lastValue = scratch.values.data();
        // The pass itself, with the key of a node's value known when compiled. A node that the
        // scratch covers has its slot below span; any other (a node outside the mesh) wraps
        // around above it.
        auto pass = [&](auto referenceKeyed) {
            for (std::size_t element = begin; element < end; ++element) {
                const ElementNodes &entry = m_elementNodes[element];
                const int count = entry.count;
                if (count <= 0)
                    continue;
                std::array<double, 8> &values = m_elementValues[element];
                const int material = entry.material;
                for (int i = 0; i < count; ++i) {
                    const int node = entry.nodes[i];
                    const std::size_t slot = static_cast<std::size_t>(node) - lowest;
                    const bool known = slot < span;
                    if (known && lastMaterial[slot] == material
                        && (!referenceKeyed
                            || (lastReference[slot][0] == entry.referenceMaterial
                                && lastReference[slot][1] == ReferenceNodesOf(entry)[i]))) {
                        values[i] = lastValue[slot];
                        continue;
                    }
                    const double value = nodeValue(node, ReferenceNodesOf(entry)[i], material,
                                                   entry.referenceMaterial);
                    values[i] = value;
                    if (known) {
                        lastMaterial[slot] = material;
                        if (referenceKeyed)
                            lastReference[slot]
                                = {entry.referenceMaterial, ReferenceNodesOf(entry)[i]};
                        lastValue[slot] = value;
                    }
                }
            }
        };
        if (withReference)
            pass(std::true_type());
        else
            pass(std::false_type());
    };
    // Large meshes of a quantity that reads only node data are evaluated in slices side by
    // side, each with its own scratch (kept by the set, so that its pages are not taken afresh
    // on every load).
    const int slices = cacheable && IsPlainNodeQuantity(m_data_id)
        ? resultset::SliceCount(elementCount, GetElementsPerSlice())
        : 1;
    if (m_scratch.size() < static_cast<std::size_t>(slices))
        m_scratch.resize(static_cast<std::size_t>(slices));
    ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
        const auto at = static_cast<std::size_t>(slice);
        evaluate(begin, end, m_scratch[at]);
    });
    m_valuesDataId = m_data_id;
}

bool CResultSet::EvaluateNodesOnce(const CNodeValueContext &context, int valueNodes, bool takeRange)
{
    // Stress quantities and displacements, whose value at a node depends on the node and the
    // element's material only (the displacements on the node alone).
    CVisibleStressEvaluator stress;
    const bool stressQuantity
        = stress.Prepare(m_data_id, m_calculator, context.model, context.stage);
    const bool displacement = IsDisplacementQuantity(m_data_id);
    if (!stressQuantity && !displacement)
        return false;
    const auto nodes = static_cast<std::size_t>(std::max(valueNodes, 0));
    if (m_scratch.empty())
        m_scratch.resize(1);
    EvaluationScratch &scratch = m_scratch[0];
    scratch.references = {};
    // 1. Each node's value under the material of its first stress samples, which is the
    // material of every element around it but at a material boundary; nodes side by side.
    scratch.materials.resize(nodes);
    scratch.values.resize(nodes);
    std::int32_t *nodeMaterial = scratch.materials.data();
    double *nodeValue = scratch.values.data();
    // The displacements straight from the node records, as EvaluateNodeValue gives them.
    const CResultRecord *records = m_records.data();
    auto displacements = [&](std::size_t begin, std::size_t end) {
        using namespace dataid;
        switch (m_data_id) {
        case kHorizontalDisplacementAbs:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = std::fabs(records[n].GetHorizontalDisplacement());
            break;
        case kVerticalDisplacementAbs:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = std::fabs(records[n].GetVerticalDisplacement());
            break;
        case kHorizontalDisplacement:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetHorizontalDisplacement();
            break;
        case kVerticalDisplacement:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetVerticalDisplacement();
            break;
        default:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetTotalDisplacement();
            break;
        }
    };
    resultset::ForEachSlice(nodes, resultset::SliceCount(nodes, 4 * GetElementsPerSlice()),
                            [&](int, std::size_t begin, std::size_t end) {
                                if (!displacement) {
                                    stress.EvaluateNodes(static_cast<int>(begin),
                                                         static_cast<int>(end), nodeMaterial,
                                                         nodeValue);
                                    return;
                                }
                                displacements(begin, end);
                            });
    // 2. The element nodes: a node's own value, or its value under another material.
    const std::size_t elementCount = m_elementNodes.size();
    m_elementValues.resize(elementCount);
    const ElementNodes *entries = m_elementNodes.data();
    std::array<double, 8> *elementValues = m_elementValues.data();
    const auto limit = static_cast<unsigned>(valueNodes);
    const int slices = resultset::SliceCount(elementCount, GetElementsPerSlice());
    std::vector<std::array<double, 2>> extremes(static_cast<std::size_t>(slices));
    // The node count of the first drawn element stands for most of them.
    const std::int8_t *counts = m_elementCounts.data();
    const std::int8_t *drawn = std::find_if(counts, counts + m_elementCounts.size(),
                                            [](std::int8_t c) { return c > 0; });
    const int common = drawn != counts + m_elementCounts.size() ? *drawn : 0;
    auto gather = [&](auto keyed, auto withExtremes) {
        ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
            std::array<double, 2> &extreme = extremes[static_cast<std::size_t>(slice)];
            auto run = [&](auto known) {
                GatherNodeValues<decltype(keyed)::value, decltype(withExtremes)::value,
                                 decltype(known)::value>(
                    entries + begin, entries + end, elementValues + begin, nodeMaterial, nodeValue,
                    limit, stress, extreme[0], extreme[1]);
            };
            pointcount::WithKnownCount(common, run);
        });
    };
    // The least and greatest value only while the stage's range is to be worked out.
    auto withExtremes = [&](auto keyed) {
        if (takeRange)
            gather(keyed, std::true_type());
        else
            gather(keyed, std::false_type());
    };
    if (displacement)
        withExtremes(std::false_type());
    else
        withExtremes(std::true_type());
    if (takeRange) {
        m_valueLow = DBL_MAX;
        m_valueHigh = -DBL_MAX;
        for (const std::array<double, 2> &extreme : extremes) {
            m_valueLow = std::min(m_valueLow, extreme[0]);
            m_valueHigh = std::max(m_valueHigh, extreme[1]);
        }
        // With an unset value among them the range's own pass leaves it out.
        m_valueExtremesKnown = m_valueLow > -DBL_MAX && m_valueHigh < DBL_MAX;
    }
    m_valuesDataId = m_data_id;
    return true;
}
