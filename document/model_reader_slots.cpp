// The property tables of the model reader, kept by the position of each value on its file line,
// turned into the model builder's file records (document/property_line_records.h), with the
// field stress and load split of the model and its materials and the mesh set-up values.
#include "document/model_text_reader.h"

#include "document/property_line_records.h"

#include <algorithm>

namespace {

// Builds one field stress record from a table kept by position on its file line. values[0..3] fill
// the constant stress and values[4..9] fill the gravity stress. The two ints become flags when
// they are above zero.
CFieldStressFileRecord FieldStressRecord(const CFieldStressData &data, int numStages)
{
    CFieldStressFileRecord record;
    record.type = data.type;
    record.constant.sigmaOne = data.values[0];
    record.constant.sigmaThree = data.values[1];
    record.constant.sigmaZ = data.values[2];
    record.constant.angle = data.values[3];
    record.gravity.groundSurfaceElevation = data.values[4];
    record.gravity.unitWeight = data.values[5];
    record.gravity.stressRatioInPlane = data.values[6];
    record.gravity.stressRatioOutOfPlane = data.values[7];
    record.gravity.lockedInHorizontalInPlane = data.values[8];
    record.gravity.lockedInHorizontalOutOfPlane = data.values[9];
    record.gravity.useActualGroundSurface = data.ints[0] > 0;
    record.gravity.effectiveStressRatio = data.ints[1] > 0;
    record.loadSplitIndicator = data.readOnlyValue;
    // The stage count is clamped to the record's factor array, so numStages 0 still copies one
    // factor, and a count above the array size copies only as many factors as the array holds.
    const int stages = std::clamp(numStages, 1, int(record.loadSplitFactors.size()));
    for (int s = 0; s < stages; ++s)
        record.loadSplitFactors[std::size_t(s)] = data.loadSplit[std::size_t(s)];
    record.customIndicator = data.customStress;
    return record;
}

} // namespace

void CModelTextReader::FillPropertyValues(CModelFileValues &v) const
{
    // Counts from the file are clamped, so a negative material count gives empty lists instead of
    // a negative resize.
    const int stages = std::clamp(m_numStages, 1, kMaxStages);
    const int materials = std::clamp(m_numMaterials, 0, kReaderMaxMaterials);
    v.materials.resize(std::size_t(materials));
    v.materialLoadSplit.resize(std::size_t(materials));
    // The list is cleared and then appended once per material, so its length always matches the
    // material list.
    v.materialFieldStress.clear();
    for (int i = 0; i < materials; ++i) {
        v.materials[std::size_t(i)] = MaterialFileRecord(
            m_materials[std::size_t(i)], m_materialStageFactors[std::size_t(i)],
            m_groundwaterStageFactors[std::size_t(i)], stages);
        const CMaterialData &data = m_materials[std::size_t(i)];

        CMaterialLoadSplitFileRecord &split = v.materialLoadSplit[std::size_t(i)];
        split.flags = data.loadSplitInts;
        split.stages.clear();
        for (int s = 0; s < stages; ++s) {
            const CLoadSplitEntry entry = GetLoadSplitFactor(i, s);
            split.stages.push_back({entry.factor, entry.kind});
        }
        // m_numStages is passed unclamped because FieldStressRecord does its own clamping.
        v.materialFieldStress.push_back(
            FieldStressRecord(m_materialFieldStress[std::size_t(i)], m_numStages));
    }
    v.fieldStress = FieldStressRecord(m_fieldStress, m_numStages);

    // Bolts, liners, joints, composites and structurals share the kReaderMaxProperties limit.
    const int bolts = std::clamp(m_numBolts, 0, kReaderMaxProperties);
    v.bolts.resize(std::size_t(bolts));
    for (int i = 0; i < bolts; ++i)
        v.bolts[std::size_t(i)] = BoltFileRecord(m_bolts[std::size_t(i)]);
    const int liners = std::clamp(m_numLiners, 0, kReaderMaxProperties);
    v.liners.resize(std::size_t(liners));
    for (int i = 0; i < liners; ++i)
        v.liners[std::size_t(i)]
            = LinerFileRecord(m_liners[std::size_t(i)], m_stagedLiners[std::size_t(i)]);
    const int joints = std::clamp(m_numJoints, 0, kReaderMaxProperties);
    v.joints.resize(std::size_t(joints));
    for (int i = 0; i < joints; ++i)
        v.joints[std::size_t(i)]
            = JointFileRecord(m_joints[std::size_t(i)], m_jointStageFactors[std::size_t(i)]);
    const int composites = std::clamp(m_numComposites, 0, kReaderMaxProperties);
    // Composites and structurals need no record conversion; their first entries are copied as they
    // are.
    v.composites.assign(m_composites.begin(), m_composites.begin() + composites);
    const int structurals = std::clamp(m_numStructurals, 0, kReaderMaxProperties);
    v.structurals.assign(m_structurals.begin(), m_structurals.begin() + structurals);

    // The mesh set-up values are kept by position: four ints, then two doubles.
    v.meshSetup.meshType = m_meshSetupInts[0];
    v.meshSetup.elementType = m_meshSetupInts[1];
    v.meshSetup.meshSetupB = m_meshSetupInts[2];
    v.meshSetup.meshSetupC = m_meshSetupInts[3];
    v.meshSetup.radialExpansionFactor = m_meshSetupDoubles[0];
    v.meshSetup.meshSetupReal = m_meshSetupDoubles[1];
}
