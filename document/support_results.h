// The support results of one stage read from the stage's stress cache file: nodal
// displacements, joint and liner-interface stresses, liner forces and spring results, as plain
// records ready to hand to the mesh and the support entities. The cache stores the solver's
// values, which give tension as positive; the records carry the program's sign (compression
// positive), except for springs, which keep the solver's values.
#pragma once

#include "results/result_cache_converter.h"

#include <QString>

#include <vector>

class CTokenFile;

struct NodalDisplacementRecord
{
    int node = -1;
    double dx = 0;
    double dy = 0;
};

// A joint element's result; the element belongs to a joint boundary or, when none owns it, to a
// liner interface.
struct JointStressRecord
{
    int element = 0; // 1-based mesh element number
    int yieldCode = 0;
    double normalStress = 0;
    double shearStress = 0;
};

struct LinerForceRecord
{
    int element = 0; // 1-based mesh element number
    int kind = 0; // kKindTimoshenkoBeam, kKindTimoshenkoBeam3 or kKindClassicalBeam
    int yieldCode = 0;
    double axialForce = 0;
    double moment = 0;
    double shearForce = 0;
    double startMoment = 0;
    double endMoment = 0;
    // Axisymmetric models only.
    double hoopForce = 0;
    double hoopMoment = 0;
};

struct SpringResultRecord
{
    int node = 0;
    int stage = 0;
    double first = 0;
    double second = 0;
};

struct StageSupportResults
{
    int stage = 0;
    // The "max_num_nodes" value of the file; -1 when the section is absent.
    int maxNumNodes = -1;
    std::vector<NodalDisplacementRecord> displacements;
    std::vector<JointStressRecord> joints;
    std::vector<LinerForceRecord> liners;
    std::vector<SpringResultRecord> springs;
    int yieldedJoints = 0;
    int yieldedLiners = 0;
    // Records whose node or element number lies outside the mesh; they are left out.
    int rejectedRecords = 0;
    // Set when a section is cut short or holds an unknown element kind; what was read before
    // stays.
    QString error;
};

// The mesh numbers the records are checked against: nodes 0 to nodeCount - 1, elements 1 to
// elementCount.
struct SupportMeshCounts
{
    int nodeCount = 0;
    int elementCount = 0;
    // Whether the mesh has joints, liners, liner interfaces or springs at all; without them the
    // "stresses" section holds nothing to read here and is not loaded.
    bool supportElements = true;
};

// Reads the sections "max_num_nodes", "displacements" and "stresses" of an open stress cache
// file. Sections that are absent give no records. With keptNodes, only the displacements of the
// nodes it marks (non-zero entries) are kept.
StageSupportResults ReadStageSupportRecords(CTokenFile &cache, int stage,
                                            const ResultRecordLayout &layout,
                                            const SupportMeshCounts &mesh,
                                            const std::vector<std::uint8_t> *keptNodes = nullptr);

// A liner element whose axial force counts as loaded: its magnitude is above the smallest normal
// single-precision number.
bool IsLoadedAxialForce(double force);
