/*
 * Assembles a traction group's path from its tagged boundary pieces and computes the staged load
 * of every segment along it. AssembleTractionPath sorts the pieces into places by their index in
 * the group and chains the pieces of a split place with ChainTractionSegments. It then turns each
 * place towards its neighbour and rejects a path that TractionPathCrosses finds folded onto
 * itself. ComputeSegmentLoads picks the distributed or the ponded-water calculation, and the mesh
 * helpers clear or set edge loads between the nodes found at consecutive vertices.
 */
#include "model/traction_path.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "model/traction_settings.h"

#include <cfloat>
#include <cmath>
#include <iterator>
#include <map>

namespace {

bool Same(const CGeoPoint &a, const CGeoPoint &b)
{
    return a.IsEqual(b);
}

// A Slot is one place of the group. start and end hold the first piece seen, starts and ends hold
// any other distinct pieces once split is set, and forward tells whether the place is walked from
// start to end.
struct Slot
{
    bool filled = false;
    bool split = false;
    bool forward = true;
    CGeoPoint start;
    CGeoPoint end;
    CGeoPointArray starts;
    CGeoPointArray ends;
};

bool TouchesEither(const CGeoPoint &p, const Slot &slot)
{
    return Same(p, slot.start) || Same(p, slot.end);
}

// Records the value from the stage on when the stage is 0 or the value differs from the one in
// force.
void RecordChange(CStagedValue<double> &staged, int stage, double value)
{
    // Example: values 10, 10, 10, 5 over stages 0..3 record 10 at stage 0 and 5 at stage 3.
    if (stage == 0 || staged.GetAtStage(stage) != value)
        staged.SetAtStage(stage, true, value);
}

void RecordSeries(CStagedValue<double> &staged, const std::vector<double> &series, double scale)
{
    // Because previous starts at DBL_MAX, stage 0 is always recorded and later stages only where
    // the factor changes. Example: factors 1, 1, 0.5 with scale 10 record 10 at stage 0 and 5 at
    // stage 2.
    double previous = DBL_MAX;
    for (std::size_t i = 0; i < series.size() && i < std::size_t(kMaxStages); ++i) {
        if (series[i] != previous)
            staged.SetAtStage(int(i), true, scale * series[i]);
        previous = series[i];
    }
}

} // namespace

bool ChainTractionSegments(CGeoPointArray &starts, CGeoPointArray &ends)
{
    if (starts.size() != ends.size() || starts.empty())
        return false;
    // Duplicates, in either direction.
    for (int m = starts.GetSize() - 1; m >= 1; --m) {
        for (int o = 0; o < m; ++o) {
            const bool same = Same(starts[o], starts[m]) && Same(ends[o], ends[m]);
            const bool reversed = Same(starts[o], ends[m]) && Same(ends[o], starts[m]);
            if (same || reversed) {
                starts.erase(starts.begin() + m);
                ends.erase(ends.begin() + m);
                break;
            }
        }
    }
    const int k = starts.GetSize();
    int chainEnds = 0;
    int first = -1;
    bool enterAtStart = true;
    // For each piece, s and e count the other pieces touching its start and its end. A fork or a
    // piece touching nothing fails, including a lone piece. The first piece with a free end starts
    // the walk, entered at that free end.
    for (int m = 0; m < k; ++m) {
        int s = 0;
        int e = 0;
        for (int o = 0; o < k; ++o) {
            if (o == m)
                continue;
            if (Same(starts[o], starts[m]) || Same(ends[o], starts[m]))
                ++s;
            if (Same(starts[o], ends[m]) || Same(ends[o], ends[m]))
                ++e;
        }
        if (s > 1 || e > 1 || (s == 0 && e == 0))
            return false;
        if (s == 0 || e == 0) {
            ++chainEnds;
            if (first < 0) {
                first = m;
                enterAtStart = s == 0;
            }
        }
    }
    // A valid chain has exactly two ends; a closed loop has none.
    if (chainEnds != 2)
        return false;

    CGeoPointArray restStarts = starts;
    CGeoPointArray restEnds = ends;
    CGeoPointArray newStarts;
    CGeoPointArray newEnds;
    int current = first;
    bool atStart = enterAtStart;
    // Each step orients the current piece from entry to exit and removes it. It then looks for a
    // remaining piece starting at the exit, or failing that ending there. Example: pieces B-C and
    // A-B give C-B, then B-A.
    while (current >= 0) {
        const CGeoPoint entry = atStart ? restStarts[current] : restEnds[current];
        const CGeoPoint exit = atStart ? restEnds[current] : restStarts[current];
        newStarts.push_back(entry);
        newEnds.push_back(exit);
        restStarts.erase(restStarts.begin() + current);
        restEnds.erase(restEnds.begin() + current);
        current = -1;
        for (int o = 0; o < restStarts.GetSize() && current < 0; ++o)
            if (Same(restStarts[o], exit)) {
                current = o;
                atStart = true;
            }
        for (int o = 0; o < restEnds.GetSize() && current < 0; ++o)
            if (Same(restEnds[o], exit)) {
                current = o;
                atStart = false;
            }
    }
    // Pieces left over, such as a separate closed loop, fail the chain.
    if (!restStarts.empty())
        return false;
    starts = std::move(newStarts);
    ends = std::move(newEnds);
    return true;
}

bool TractionPathCrosses(const CGeoPointArray &path)
{
    const int segments = path.GetSize() - 1;
    if (segments < 2)
        return false;
    // In a closed path the first and last segments share the closing vertex, so they count as
    // consecutive.
    const bool closed = Same(path.front(), path.back());
    for (int a = 0; a < segments; ++a) {
        const CGeoPoint &a1 = path[a];
        const CGeoPoint &a2 = path[a + 1];
        for (int b = a + 1; b < segments; ++b) {
            const CGeoPoint &b1 = path[b];
            const CGeoPoint &b2 = path[b + 1];
            // Overlap is tested for every pair, neighbours included, so a path that doubles back
            // along itself fails.
            if (SegmentsOverlap(a1, a2, b1, b2))
                return true;
            const bool consecutive = b == a + 1 || (closed && a == 0 && b == segments - 1);
            if (consecutive)
                continue;
            if (SegmentsIntersect(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, 0))
                return true;
            // A vertex of one segment on the other (a touch away from shared ends) folds the
            // path onto itself.
            if (Same(a1, b1) || Same(a1, b2) || Same(a2, b1) || Same(a2, b2))
                return true;
        }
    }
    return false;
}

bool AssembleTractionPath(int n, const std::vector<CTractionPiece> &pieces, CGeoPointArray &path)
{
    path.clear();
    if (n <= 0)
        return false;
    // Only filled slots matter (empty middle slots are passed over), so the slots are kept by
    // index: a slot count read from a file never sizes an allocation.
    std::map<int, Slot> slots;
    for (const CTractionPiece &piece : pieces) {
        const int p = piece.indexInGroup;
        if (p < 0 || p >= n)
            return false;
        // An identical repeat of a place's first piece is ignored. Any other piece there,
        // including the reverse, splits the place.
        Slot &slot = slots[p];
        if (!slot.filled) {
            slot.filled = true;
            slot.start = piece.start;
            slot.end = piece.end;
        } else if (!(Same(piece.start, slot.start) && Same(piece.end, slot.end))) {
            slot.split = true;
            slot.starts.push_back(piece.start);
            slot.ends.push_back(piece.end);
        }
    }
    // The first and last places must be filled.
    if (!slots.count(0) || !slots.count(n - 1))
        return false;

    for (auto &[index, slot] : slots) {
        if (!slot.split)
            continue;
        // The first piece joins the others so that the chain covers the whole place, and the
        // chain's ends become the place's start and end.
        slot.starts.push_back(slot.start);
        slot.ends.push_back(slot.end);
        if (!ChainTractionSegments(slot.starts, slot.ends))
            return false;
        // A single place has no neighbour to orient by, so it runs backwards when the chain holds
        // its first piece reversed.
        if (n == 1) {
            for (int i = 0; i < slot.ends.GetSize(); ++i)
                if (Same(slot.start, slot.ends[i]) && Same(slot.end, slot.starts[i]))
                    slot.forward = false;
        }
        slot.start = slot.starts.front();
        slot.end = slot.ends.back();
    }

    // Each filled slot but the last is turned towards the next filled slot; the last towards
    // the one before it.
    for (auto it = slots.begin(); std::next(it) != slots.end(); ++it) {
        Slot &slot = it->second;
        const Slot &next = std::next(it)->second;
        // Example: place 0 is A-B and place 1 is C-B. Only B touches place 1, so place 0 runs
        // forwards; place 1's start C does not touch place 0, so it runs backwards. The path is A,
        // B, C.
        if (TouchesEither(slot.start, next))
            slot.forward = false;
        else if (TouchesEither(slot.end, next))
            slot.forward = true;
        else
            return false;
    }
    if (n > 1) {
        Slot &last = slots.rbegin()->second;
        const Slot &previous = std::next(slots.rbegin())->second;
        if (TouchesEither(last.start, previous))
            last.forward = true;
        else if (TouchesEither(last.end, previous))
            last.forward = false;
        else
            return false;
    }

    const Slot &first = slots.begin()->second;
    // The path opens with the first place's entry. Each place then adds its exit, or for a split
    // place its chain vertices after the entry, reversed when it runs backwards.
    path.push_back(first.forward ? first.start : first.end);
    for (const auto &[index, slot] : slots) {
        if (!slot.split) {
            path.push_back(slot.forward ? slot.end : slot.start);
        } else if (slot.forward) {
            path.insert(path.end(), slot.ends.begin(), slot.ends.end());
        } else {
            path.insert(path.end(), slot.starts.rbegin(), slot.starts.rend());
        }
    }
    // A crossing path is cleared, so the path is empty on every failure.
    if (path.size() > 2 && TractionPathCrosses(path)) {
        path.clear();
        return false;
    }
    return true;
}

std::vector<double> ComputeRelativePositions(const CGeoPointArray &points)
{
    const int n = points.GetSize();
    // Each position is the cumulative length divided by the total, with the last forced to 1.
    // Example: (0,0), (3,0), (3,4) give 0, 3/7, 1, and coincident points give zeros except the
    // last.
    std::vector<double> positions(n, 0.0);
    if (n == 0)
        return positions;
    double total = 0.0;
    for (int i = 1; i < n; ++i) {
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        positions[i] = total;
    }
    for (int i = 1; i < n; ++i)
        positions[i] = total > 0.0 ? positions[i] / total : 0.0;
    if (n > 1)
        positions[n - 1] = 1.0;
    return positions;
}

std::vector<CTractionSegmentLoad> ComputeDistributedLoad(const CTractionSettings &settings,
                                                         const CGeoPointArray &vertices,
                                                         bool staged)
{
    const double m1 = settings.magnitude1;
    // A uniform load uses the first magnitude at both ends. The second end has its own stage
    // factors only for a triangular load with secondEndFactors set.
    const double m2 = settings.triangular ? settings.magnitude2 : settings.magnitude1;
    CStagedValue<double> first(m1);
    CStagedValue<double> second(m2);
    if (staged) {
        const std::vector<double> &f1 = settings.stageFactors;
        const std::vector<double> &f2 = settings.triangular && settings.secondEndFactors
            ? settings.secondEndStageFactors
            : settings.stageFactors;
        RecordSeries(first, f1, m1);
        RecordSeries(second, f2, m2);
    }
    // Each segment interpolates linearly between the two magnitudes at its ends' relative
    // positions. Example: 10 and 20 over three evenly spaced vertices give 10-15 and 15-20.
    const std::vector<double> t = ComputeRelativePositions(vertices);
    std::vector<CTractionSegmentLoad> loads;
    for (int k = 1; k < vertices.GetSize(); ++k) {
        CTractionSegmentLoad load;
        load.direction = settings.GetLoadDirection(vertices[k - 1], vertices[k]);
        // Every stage up to kMaxStages is filled, whatever the model's stage count.
        for (int j = 0; j < kMaxStages; ++j) {
            const double a = first.GetAtStage(j);
            const double b = second.GetAtStage(j);
            RecordChange(load.startValues, j, a + (b - a) * t[k - 1]);
            RecordChange(load.endValues, j, a + (b - a) * t[k]);
        }
        loads.push_back(std::move(load));
    }
    return loads;
}

std::vector<CTractionSegmentLoad> ComputePondedWaterLoad(const CTractionSettings &settings,
                                                         const CGeoPointArray &vertices,
                                                         bool staged, double unitWeight,
                                                         int numStages,
                                                         const TractionSideQuery &sides)
{
    CStagedValue<double> head(settings.totalHead);
    CStagedValue<bool> apply(true);
    if (staged) {
        const auto &heads = settings.totalHeadPerStage;
        for (std::size_t i = 0; i < heads.size() && i < std::size_t(kMaxStages); ++i)
            if (i == 0 || heads[i] != heads[i - 1])
                head.SetAtStage(int(i), true, heads[i]);
        const auto &flags = settings.applyTotalHead;
        for (std::size_t i = 0; i < flags.size() && i < std::size_t(kMaxStages); ++i)
            if (i == 0 || flags[i] != flags[i - 1])
                apply.SetAtStage(int(i), true, flags[i] != 0);
    }
    numStages = std::clamp(numStages, 0, kMaxStages);
    std::vector<CTractionSegmentLoad> loads;
    for (int k = 1; k < vertices.GetSize(); ++k) {
        const CGeoPoint &s = vertices[k - 1];
        const CGeoPoint &e = vertices[k];
        bool reverse = false;
        // The side query is asked stage by stage until it answers 1, which keeps the direction, or
        // 2, which reverses it; any other answer moves on to the next stage.
        if (sides) {
            for (int stage = 0; stage < numStages; ++stage) {
                const int state = sides(s, e, stage);
                if (state == 1)
                    break;
                if (state == 2) {
                    reverse = true;
                    break;
                }
            }
        }
        CTractionSegmentLoad load;
        load.direction = settings.GetLoadDirection(s, e);
        if (reverse)
            load.direction = {-load.direction.x, -load.direction.y};
        for (int j = 0; j < kMaxStages; ++j) {
            const double h = head.GetAtStage(j);
            const bool on = apply.GetAtStage(j);
            // The pressure at each end is the unit weight times the head above that point. The raw
            // value goes to the second values, and the start and end values clip it at zero.
            // Example: weight 10, head 5, ends at y 2 and 7 give 30 and -20, clipped to 30 and 0.
            const double start = on ? unitWeight * (h - s.y) : 0.0;
            const double end = on ? unitWeight * (h - e.y) : 0.0;
            RecordChange(load.secondStartValues, j, start);
            RecordChange(load.secondEndValues, j, end);
            RecordChange(load.startValues, j, std::max(start, 0.0));
            RecordChange(load.endValues, j, std::max(end, 0.0));
        }
        loads.push_back(std::move(load));
    }
    return loads;
}

TractionSideQuery MeshSideQuery(JXMesh &mesh)
{
    // mesh is captured by reference, so it must outlive the query. An end with no mesh node
    // answers -1.
    return [&mesh](const CGeoPoint &s, const CGeoPoint &e, int stage) {
        const int a = mesh.FindNodeAt(s.x, s.y, 4, -1.0);
        const int b = mesh.FindNodeAt(e.x, e.y, 4, -1.0);
        if (a < 0 || b < 0)
            return -1;
        return mesh.GetSegmentSideState(a, b, stage);
    };
}

bool HasNonZeroLoad(const std::vector<CTractionSegmentLoad> &loads, int numStages)
{
    // Only the start and end values of stages 0..numStages-1 are examined, with the count clamped
    // to kMaxStages.
    numStages = std::clamp(numStages, 0, kMaxStages);
    for (const CTractionSegmentLoad &load : loads)
        for (int j = 0; j < numStages; ++j)
            if (load.startValues.GetAtStage(j) != 0.0 || load.endValues.GetAtStage(j) != 0.0)
                return true;
    return false;
}

void ApplyTractionLoadsToMesh(JXMesh &mesh, const CGeoPointArray &vertices,
                              const std::vector<CTractionSegmentLoad> &loads, int numStages,
                              bool pondedWater)
{
    // Each edge is cleared before segment k's load, if there is one, is set with its direction
    // negated. An edge missing a node is skipped.
    for (int k = 1; k < vertices.GetSize(); ++k) {
        const int a = mesh.FindNodeAt(vertices[k - 1].x, vertices[k - 1].y, 4, -1.0);
        const int b = mesh.FindNodeAt(vertices[k].x, vertices[k].y, 4, -1.0);
        if (a < 0 || b < 0)
            continue;
        mesh.GetSupport().ClearEdgeLoads(a, b);
        if (k - 1 >= int(loads.size()))
            continue;
        const CTractionSegmentLoad &load = loads[k - 1];
        mesh.GetSupport().SetEdgeLoads(a, b, load.startValues, load.endValues, -load.direction.x,
                                       -load.direction.y, numStages, pondedWater ? 1 : 0);
    }
}

void ClearTractionLoadsFromMesh(JXMesh &mesh, const CGeoPointArray &points)
{
    for (int k = 1; k < points.GetSize(); ++k) {
        const int a = mesh.FindNodeAt(points[k - 1].x, points[k - 1].y, 4, -1.0);
        const int b = mesh.FindNodeAt(points[k].x, points[k].y, 4, -1.0);
        if (a >= 0 && b >= 0)
            mesh.GetSupport().ClearEdgeLoads(a, b);
    }
}

std::vector<CTractionSegmentLoad> ComputeSegmentLoads(const CModelRecord &record, int groupId,
                                                      const CGeoPointArray &vertices,
                                                      const TractionSideQuery &sides)
{
    const CTractionSettings settings
        = FindTractionSettings(record.GetTractionSettingsMap(), groupId);
    const int stages = record.GetNumStages();
    // The stage factors and per-stage heads apply only when the settings are staged and the model
    // has more than one stage.
    const bool staged = settings.staged && stages > 1;
    if (settings.pondedWater)
        return ComputePondedWaterLoad(settings, vertices, staged,
                                      record.GetGroundwaterSettings().GetPoreFluidUnitWeight(),
                                      stages, sides);
    return ComputeDistributedLoad(settings, vertices, staged);
}

CPreparedTractionGroup PrepareTractionGroup(const CModelRecord &record, int groupId,
                                            int segmentCount,
                                            const std::vector<CTractionPiece> &pieces,
                                            const TractionPathExpander &expander,
                                            const TractionSideQuery &sides)
{
    CPreparedTractionGroup group;
    group.assembled = AssembleTractionPath(segmentCount, pieces, group.path);
    if (!group.assembled)
        return group;
    // Without an expander, the path vertices themselves carry the loads. A failed assembly returns
    // earlier with an empty path.
    group.vertices = expander ? expander(group.path) : group.path;
    group.loads = ComputeSegmentLoads(record, groupId, group.vertices, sides);
    group.kept = HasNonZeroLoad(group.loads, record.GetNumStages());
    return group;
}
