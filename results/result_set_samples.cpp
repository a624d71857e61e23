// The samples of a stage's stress and strain records averaged at the nodes, slice by slice of
// the records side by side.
#include "results/result_set.h"

#include "results/cache_file_view.h"
#include "results/nodal_averager.h"
#include "results/result_set_parallel.h"
#include "results/result_set_records.h"
#include "results/results_mesh.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>

using namespace resultrecords;

// Reads one stage's stress and strain records into the nodal averagers, for slot 0 (the stage
// itself) or slot 1 (its reference), in two rounds. In the first round, every slice of both
// families runs as its own task on up to threads threads. In the second round, one task per family
// either adds the held-back samples or rereads the whole family with ReadStresses or ReadStrains,
// and then finishes its means. nodeElements gives, per node, the range of elements that share it;
// a node with no element has its first entry above its second.
void CResultSet::ReadSamplesInSlices(CResultsMesh &mesh, const ResultRecordLayout &layout,
                                     int stage, int slot, int threads,
                                     const CCacheFileView *stressFile, CByteCursor stressRecords,
                                     const std::vector<RecordSlice> &stressSlices,
                                     const CCacheFileView *strainFile, CByteCursor strainRecords,
                                     const std::vector<RecordSlice> &strainSlices,
                                     const std::vector<std::array<int, 2>> &nodeElements)
{
    // Each slice adds the samples of the nodes that only its own elements share straight to the
    // averages, in file order; the samples of every other node, and those that open a node's
    // second material, wait and are added afterwards, slice by slice in file order. So every
    // node's samples are summed in the order of one pass over the file. A file whose records
    // break that (an element outside its slice's range, a node sampled by a slice other than the
    // one whose elements share it) is read again in one pass.
    struct Deferred
    {
        // A sample held back from the first round: its node, the material it averages under, and
        // its values. Strain samples use only the first four values.
        int node = 0;
        int key = 0;
        std::array<double, 5> values {};
    };
    struct SliceOutcome
    {
        // Held-back samples, in the order the slice met them.
        std::vector<Deferred> deferred;
        // Elements of this slice with a nonzero yield code, counted only for the stage itself
        // (slot 0).
        int yielded = 0;
        // Set by the first record that breaks the slice's layout. Every later record of the slice
        // is then skipped, and the family is reread in full.
        bool disordered = false;
    };
    const int elementCount = static_cast<int>(m_elementNodes.size());
    const int nodeCount = m_calculator.GetNodeCount();
    const bool reference = slot == 1;
    // Returns the slice whose element range holds every element sharing the node, or -1 when the
    // node has no element or its elements span slices. With slices starting at elements 0, 100 and
    // 200, a node shared by elements 120 to 150 gets 1, and one shared by 90 to 110 gets -1.
    auto interiorSlice = [&](const std::vector<RecordSlice> &slices, int node) {
        const std::array<int, 2> &range = nodeElements[static_cast<std::size_t>(node)];
        if (range[0] > range[1])
            return -1;
        for (int s = 0; s < static_cast<int>(slices.size()); ++s) {
            const int high
                = s + 1 < static_cast<int>(slices.size()) ? slices[s + 1].firstElement : INT_MAX;
            if (range[0] >= slices[s].firstElement && range[1] < high)
                return s;
        }
        return -1;
    };
    // Reads one slice of one family into its averager. Several slices run at once, so each task
    // writes only its own outcome, the yield entries of its own elements, and the sums of nodes
    // interior to it.
    auto readSlice = [&](bool stress, const std::vector<RecordSlice> &slices, int s,
                         const CCacheFileView &file, SliceOutcome &outcome) {
        CNodalAverager &averager = stress ? m_calculator.StressAverager(reference)
                                          : m_calculator.StrainAverager(reference);
        const int low = slices[s].firstElement;
        // The slice covers elements from its own first element up to the next slice's first; the
        // last slice has no upper bound.
        const int high
            = s + 1 < static_cast<int>(slices.size()) ? slices[s + 1].firstElement : INT_MAX;
        CByteCursor cursor(slices[s].begin, slices[s].end);
        ForEachElementRecord(
            cursor, layout, false,
            [&](int number, int yield, int points, const PointBlock &block) {
                const int element = number - 1;
                // Element numbers are 1-based; records that name no element of the mesh are
                // skipped.
                if (element < 0 || element >= elementCount || outcome.disordered)
                    return;
                // An element outside the slice's range means the records are not laid out as the
                // slices assume.
                if (element < low || element >= high) {
                    outcome.disordered = true;
                    return;
                }
                const ElementNodes &entry = m_elementNodes[element];
                const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
                const int material = slot == 0 ? entry.material : entry.referenceMaterial;
                if (stress) {
                    if (slot == 0) {
                        // For the stage itself the yield entry is rewritten whole. For the
                        // reference only its first field is set, and the element is marked as
                        // having a reference record.
                        m_yield[element] = {0, yield, element};
                        outcome.yielded += yield != 0;
                    } else {
                        m_yield[element][0] = yield;
                        m_referenceRecords[element] = 1;
                    }
                }
                // No more samples are taken than the element has nodes in this slot.
                for (int p = 0; p < points && p < n; ++p) {
                    const int node = block.Node(p);
                    if (node < 0 || node >= nodeCount)
                        continue;
                    std::array<double, 5> values;
                    // Stresses are stored negated, with 1 or 0 as a fifth value for a yielded or
                    // unyielded element; strains keep their sign.
                    if (stress)
                        values = {-block.Value(p, 0), -block.Value(p, 1), -block.Value(p, 2),
                                  -block.Value(p, 3), yield != 0 ? 1.0 : 0.0};
                    else
                        values = {block.Value(p, 0), block.Value(p, 1), block.Value(p, 2),
                                  block.Value(p, 3), 0.0};
                    const std::array<int, 2> &range = nodeElements[static_cast<std::size_t>(node)];
                    // A node is interior when every element sharing it lies in this slice. No
                    // other task touches its sums, so its sample can be added at once.
                    const bool interior
                        = range[0] <= range[1] && range[0] >= low && range[1] < high;
                    // A sample that the inline add does not take is held back rather than lost.
                    if (interior
                        && (stress
                                ? averager.AddAllocatedInlineOf<5>(node, material, values.data())
                                : averager.AddAllocatedInlineOf<4>(node, material, values.data())))
                        continue;
                    if (!interior) {
                        // A node fully owned by another slice should never be sampled here; if it
                        // is, that slice may be adding to the same node at the same moment.
                        const int owner = interiorSlice(slices, node);
                        if (owner >= 0 && owner != s) {
                            outcome.disordered = true;
                            return;
                        }
                    }
                    // Samples of nodes shared across slices, and samples refused by the inline
                    // add, are summed later in file order.
                    outcome.deferred.push_back({node, material, values});
                }
            },
            &file);
    };

    // The slices add to the slots straight (each family's slots are made here if the caller
    // has not made them).
    if (stressFile)
        m_calculator.StressAverager(reference).Allocate();
    if (strainFile)
        m_calculator.StrainAverager(reference).Allocate();
    // One outcome per slice, written only by that slice's task.
    std::vector<SliceOutcome> stressOutcomes(stressSlices.size());
    std::vector<SliceOutcome> strainOutcomes(strainSlices.size());
    std::vector<std::function<void()>> tasks;
    // Stress and strain slices share one task list, so both families are read at the same time.
    for (int s = 0; stressFile && s < static_cast<int>(stressSlices.size()); ++s)
        tasks.push_back(
            [&, s] { readSlice(true, stressSlices, s, *stressFile, stressOutcomes[s]); });
    for (int s = 0; strainFile && s < static_cast<int>(strainSlices.size()); ++s)
        tasks.push_back(
            [&, s] { readSlice(false, strainSlices, s, *strainFile, strainOutcomes[s]); });
    resultset::RunTasks(tasks, threads);

    auto disordered = [](const std::vector<SliceOutcome> &outcomes) {
        return std::any_of(outcomes.begin(), outcomes.end(),
                           [](const SliceOutcome &o) { return o.disordered; });
    };
    // The waiting samples of each family (or the family again in one pass), then its means.
    CYieldCounts &counts = mesh.GetYieldCounts();
    tasks.clear();
    // In this round the two families touch separate averagers, so the stress task and the strain
    // task run on two threads.
    tasks.push_back([&] {
        CNodalAverager &averager = m_calculator.StressAverager(reference);
        // With no slices, or when any slice found its records out of order, the partial sums are
        // dropped and the family is read again from its full records. For slot 0 the yield records
        // are reset as well.
        if (stressFile && (stressSlices.empty() || disordered(stressOutcomes))) {
            averager.Reset();
            if (slot == 0)
                ResetYieldRecords();
            ReadStresses(stressRecords, mesh, layout, stage, slot, stressFile);
        } else if (stressFile) {
            // Held-back samples go in slice by slice, and each slice's in the order it read them,
            // which keeps file order overall.
            for (const SliceOutcome &outcome : stressOutcomes) {
                for (const Deferred &d : outcome.deferred)
                    averager.Add(d.node, d.key, std::span<const double>(d.values.data(), 5));
            }
            // Yielded elements are counted only while the stage has no count yet (-1). The
            // counting starts with the same leading call that ReadStresses makes before its
            // per-element calls.
            if (slot == 0 && counts.GetYieldedMeshElements(stage) == -1) {
                counts.AddYieldedMeshElement(stage);
                for (const SliceOutcome &outcome : stressOutcomes) {
                    for (int i = 0; i < outcome.yielded; ++i)
                        counts.AddYieldedMeshElement(stage);
                }
            }
        }
        // Stress means are finished even without a stress file; strain means are finished only
        // with one.
        m_calculator.FinishStresses(reference);
    });
    tasks.push_back([&] {
        CNodalAverager &averager = m_calculator.StrainAverager(reference);
        if (strainFile && (strainSlices.empty() || disordered(strainOutcomes))) {
            averager.Reset();
            ReadStrains(strainRecords, layout, slot, strainFile);
        } else if (strainFile) {
            for (const SliceOutcome &outcome : strainOutcomes) {
                for (const Deferred &d : outcome.deferred)
                    averager.Add(d.node, d.key, std::span<const double>(d.values.data(), 4));
            }
        }
        if (strainFile)
            m_calculator.FinishStrains(reference);
    });
    resultset::RunTasks(tasks, 2);
}

// Reads a whole block of stress records in one pass. Each sample goes straight to the averager's
// slot where it can, and through the slower adds where it cannot. ReadSamplesInSlices also uses it
// to reread a family whose slices cannot be used.
void CResultSet::ReadStresses(CByteCursor cursor, CResultsMesh &mesh,
                              const ResultRecordLayout &layout, int stage, int slot,
                              const CCacheFileView *file)
{
    CYieldCounts &counts = mesh.GetYieldCounts();
    // Yielded elements are counted only for the stage itself, and only when the stage has no count
    // yet.
    const bool counting = slot == 0 && counts.GetYieldedMeshElements(stage) == -1;
    if (counting)
        counts.AddYieldedMeshElement(stage);
    const int elementCount = static_cast<int>(m_elementNodes.size());
    CNodalAverager &averager = m_calculator.StressAverager(slot == 1);
    // The slots are made before the first sample, so that the samples go straight to them.
    averager.Allocate();
    // Taking the smaller of the two node counts keeps every node index inside both the calculator
    // and the averager.
    const int nodeCount = std::min(m_calculator.GetNodeCount(), averager.GetNodeCount());
    const bool stressWidth = averager.GetWidth() == 5;
    // The slots' arrays, looked up once for the samples that go to them.
    const CNodalAverager::InlineSlots slots = averager.GetInlineSlots();
    ForEachElementRecord(
        cursor, layout, false,
        [&](int number, int yield, int points, const PointBlock &block) {
            const int element = number - 1;
            if (element < 0 || element >= elementCount)
                return;
            const ElementNodes &entry = m_elementNodes[element];
            const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
            const int material = slot == 0 ? entry.material : entry.referenceMaterial;
            if (slot == 0) {
                m_yield[element] = {0, yield, element};
                if (counting && yield != 0)
                    counts.AddYieldedMeshElement(stage);
            } else {
                m_yield[element][0] = yield;
                m_referenceRecords[element] = 1;
            }
            const int samples = std::min(points, n);
            const double yielded = yield != 0 ? 1.0 : 0.0;
            if (stressWidth) {
                // The usual averager: each sample straight to its node's slot.
                const auto key = static_cast<std::int16_t>(material);
                const CNodalAverager::InlineSlots to = slots;
                const PlainStressConstants constants;
                for (int p = 0; p < samples; ++p) {
                    const int node = block.Node(p);
                    // The unsigned compare rejects negative node numbers as well as those past the
                    // end.
                    if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                        continue;
                    // When the plain-stress fast add refuses a sample, AddStressSampleSlowly takes
                    // it instead.
                    if (!AddPlainStressPoint(to, node, key, block.Record(p), yielded, constants))
                        AddStressSampleSlowly(averager, node, material, block, p, yielded);
                }
                return;
            }
            // An averager of another width: each sample tries AddInline first, then the general
            // Add if that refuses.
            for (int p = 0; p < samples; ++p) {
                const int node = block.Node(p);
                if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                    continue;
                // As AddStressSample adds it, with the node's own slot filled in place.
                const double values[5] = {-block.Value(p, 0), -block.Value(p, 1),
                                          -block.Value(p, 2), -block.Value(p, 3), yielded};
                if (stressWidth && averager.AddAllocatedInlineOf<5>(node, material, values))
                    continue;
                const std::span<const double> sample(values, 5);
                if (stressWidth || !averager.AddInline(node, material, sample))
                    averager.Add(node, material, sample);
            }
        },
        file);
}

// Reads a whole block of strain records in one pass, like ReadStresses but with four values per
// sample, not negated, and with no yield bookkeeping.
void CResultSet::ReadStrains(CByteCursor cursor, const ResultRecordLayout &layout, int slot,
                             const CCacheFileView *file)
{
    const int elementCount = static_cast<int>(m_elementNodes.size());
    CNodalAverager &averager = m_calculator.StrainAverager(slot == 1);
    averager.Allocate();
    const int nodeCount = std::min(m_calculator.GetNodeCount(), averager.GetNodeCount());
    const bool strainWidth = averager.GetWidth() == 4;
    ForEachElementRecord(
        cursor, layout, false,
        [&](int number, int, int points, const PointBlock &block) {
            const int element = number - 1;
            if (element < 0 || element >= elementCount)
                return;
            const ElementNodes &entry = m_elementNodes[element];
            const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
            const int material = slot == 0 ? entry.material : entry.referenceMaterial;
            const int samples = std::min(points, n);
            for (int p = 0; p < samples; ++p) {
                const int node = block.Node(p);
                if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                    continue;
                const double values[4]
                    = {block.Value(p, 0), block.Value(p, 1), block.Value(p, 2), block.Value(p, 3)};
                // A width-4 averager takes the sample into its allocated slot; any other sample
                // goes through AddInline and then Add.
                if (strainWidth && averager.AddAllocatedInlineOf<4>(node, material, values))
                    continue;
                const std::span<const double> sample(values, 4);
                if (strainWidth || !averager.AddInline(node, material, sample))
                    averager.Add(node, material, sample);
            }
        },
        file);
}
