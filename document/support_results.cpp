/*
 * Parses one stage's displacement, node-count and element stress sections from a token cache into
 * plain records, dropping node and element numbers outside the mesh. Displacements are read first,
 * then the node count, and the stresses only when no error was recorded before them. Each stress
 * record is read in full whatever its kind, so the file position stays aligned. Only joint, beam
 * and spring kinds become records, and joint and beam values are negated on the way.
 */
#include "support_results.h"

#include "framework/files/token_file.h"

#include <QtEndian>

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// One point of a stress record as read; index is whatever the file gives for it.
struct PointValues
{
    int index = -1;
    double v[5] = {0, 0, 0, 0, 0}; // A to E in file order
};

void readDisplacements(CTokenFile &cache, const SupportMeshCounts &mesh,
                       const std::vector<std::uint8_t> *keptNodes, StageSupportResults &results)
{
    if (!cache.FindSection(cachesection::kDisplacements, true))
        return;
    // A loaded section is read where it lies.
    for (;;) {
        // Each record is a node number followed by dx and dy. A node of -1 ends the section, and
        // so does a missing node number, without setting an error.
        std::int32_t node = -1;
        if (const char *bytes = cache.TakeLoaded(4))
            node = qFromLittleEndian<std::int32_t>(bytes);
        else if (!cache.ReadInt(node))
            return;
        if (node == -1)
            return;
        NodalDisplacementRecord record;
        record.node = node;
        if (const char *bytes = cache.TakeLoaded(16)) {
            record.dx = qFromLittleEndian<double>(bytes);
            record.dy = qFromLittleEndian<double>(bytes + 8);
        } else if (!cache.ReadDouble(record.dx) || !cache.ReadDouble(record.dy)) {
            results.error
                = QStringLiteral("The displacements of stage %1 are cut short.").arg(results.stage);
            return;
        }
        // The range check comes after dx and dy are read, so a rejected record is still consumed
        // and the next read starts at a record boundary.
        if (node < 0 || node >= mesh.nodeCount) {
            ++results.rejectedRecords;
            continue;
        }
        // Nodes past the end of keptNodes count as not kept.
        if (keptNodes && (std::size_t(node) >= keptNodes->size() || !(*keptNodes)[node]))
            continue;
        results.displacements.push_back(record);
    }
}

void storeJoint(int element, int yieldCode, const PointValues *points, StageSupportResults &results)
{
    // The point's second value becomes the normal stress and its first the shear stress, both
    // negated into the program's sign.
    results.joints.push_back({element, yieldCode, -points[0].v[1], -points[0].v[0]});
    if (yieldCode != 0)
        ++results.yieldedJoints;
}

void storeLiner(int element, int kind, int yieldCode, const PointValues *points, bool axisymmetric,
                StageSupportResults &results)
{
    LinerForceRecord liner;
    liner.element = element;
    liner.kind = kind;
    liner.yieldCode = yieldCode;
    if (kind == kKindClassicalBeam) {
        const double *p0 = points[0].v;
        const double *p1 = points[1].v;
        // Classical beams average their two points for the moment and keep each point's own moment
        // as the end moments. For example, point moments 10 and 30 give a moment of -20, a start
        // moment of -10 and an end moment of -30.
        liner.moment = -(p0[1] + p1[1]) / 2;
        liner.startMoment = -p0[1];
        liner.endMoment = -p1[1];
        if (axisymmetric) {
            liner.axialForce = -(p0[0] + p1[0]) / 2;
            liner.shearForce = -(p0[4] + p1[4]) / 2;
            liner.hoopForce = -(p0[2] + p1[2]) / 2;
            liner.hoopMoment = -(p0[3] + p1[3]) / 2;
        } else {
            liner.axialForce = -p0[0];
            liner.shearForce = -p0[2];
        }
    } else {
        // Timoshenko beams report at their first point, three-noded ones at the middle point.
        const double *p = points[kind == kKindTimoshenkoBeam3 ? 1 : 0].v;
        liner.axialForce = -p[0];
        liner.moment = -p[1];
        liner.startMoment = -p[1];
        liner.endMoment = -p[1];
        // Axisymmetric records carry shear in the fifth value and hoop force and moment in the
        // third and fourth; plane records carry shear in the third.
        if (axisymmetric) {
            liner.shearForce = -p[4];
            liner.hoopForce = -p[2];
            liner.hoopMoment = -p[3];
        } else {
            liner.shearForce = -p[2];
        }
    }
    results.liners.push_back(liner);
    if (yieldCode != 0)
        ++results.yieldedLiners;
}

void readStresses(CTokenFile &cache, const ResultRecordLayout &layout,
                  const SupportMeshCounts &mesh, StageSupportResults &results)
{
    if (!mesh.supportElements || !cache.FindSection(cachesection::kStresses, true))
        return;
    PointValues points[8];
    for (;;) {
        // A record is the element number, yield code and kind, then for each point an index, a
        // padding integer and the kind's values as doubles. An element of -1, or a failed read of
        // it, ends the section without error.
        std::int32_t element = -1;
        if (!cache.ReadInt(element) || element == -1)
            return;
        std::int32_t yieldCode = 0, kind = 0;
        if (!cache.ReadInt(yieldCode) || !cache.ReadInt(kind)) {
            results.error
                = QStringLiteral("The stresses of stage %1 are cut short.").arg(results.stage);
            return;
        }
        if (kind < kKindTriSolid || kind > kKindWater) {
            results.error = QStringLiteral("The stresses of stage %1 hold an unknown element "
                                           "kind %2.")
                                .arg(results.stage)
                                .arg(kind);
            return;
        }
        const int count = layout.PointsPerElement(kind);
        const int values = layout.ValuesPerPoint(kind);
        for (int p = 0; p < count; ++p) {
            std::int32_t index = -1, padding = 0;
            bool ok = cache.ReadInt(index) && cache.ReadInt(padding);
            // Each point is reset first, so values the kind does not carry read as zero rather
            // than as those of the previous record.
            points[p] = PointValues();
            points[p].index = index;
            for (int v = 0; ok && v < values; ++v)
                ok = cache.ReadDouble(points[p].v[v]);
            if (!ok) {
                results.error
                    = QStringLiteral("The stresses of stage %1 are cut short.").arg(results.stage);
                return;
            }
        }
        // Kinds that are not support elements are skipped only after their points are read, which
        // keeps the stream aligned.
        const bool support = kind == kKindJoint || kind == kKindTimoshenkoBeam
            || kind == kKindTimoshenkoBeam3 || kind == kKindClassicalBeam || kind == kKindSpring;
        if (!support)
            continue;
        if (kind == kKindSpring) {
            // A spring's point index is the node the spring acts on.
            if (points[0].index < 0 || points[0].index >= mesh.nodeCount) {
                ++results.rejectedRecords;
                continue;
            }
            // Springs are checked against node numbers instead of element numbers, and they keep
            // the solver's sign.
            results.springs.push_back(
                {points[0].index, results.stage, points[0].v[0], points[0].v[1]});
            continue;
        }
        if (element < 1 || element > mesh.elementCount) {
            ++results.rejectedRecords;
            continue;
        }
        if (kind == kKindJoint)
            storeJoint(element, yieldCode, points, results);
        else
            storeLiner(element, kind, yieldCode, points, layout.axisymmetric, results);
    }
}

} // namespace

StageSupportResults ReadStageSupportRecords(CTokenFile &cache, int stage,
                                            const ResultRecordLayout &layout,
                                            const SupportMeshCounts &mesh,
                                            const std::vector<std::uint8_t> *keptNodes)
{
    StageSupportResults results;
    results.stage = stage;
    // Sections are read in the order the converter writes them.
    readDisplacements(cache, mesh, keptNodes, results);
    // The node count is read even when the displacements ended in error; the stresses are not.
    if (cache.FindSection(cachesection::kMaxNumNodes, true)) {
        std::int32_t count = 0;
        if (cache.ReadInt(count))
            results.maxNumNodes = count;
    }
    if (results.error.isEmpty())
        readStresses(cache, layout, mesh, results);
    return results;
}

bool IsLoadedAxialForce(double force)
{
    return std::fabs(force) > FLT_MIN;
}
