// The property tables of the model reader, kept by the position of each value on its file line,
// turned into the model builder's file records. Only the values whose place on the line is
// settled are taken; the others keep the record's defaults.
#include "document/model_text_reader.h"

#include <algorithm>

namespace {

// Material line values.
enum MaterialValue : int {
    kInitialLoading = 1,
    kUnitWeight = 2,
    kElasticType = 3,
    kYoungsModulus = 4,
    kShearModulus = 5,
    kPoissonsRatio = 6,
    kMaterialType = 14, // 1 plastic, any other value elastic
    kStrengthGroup = 15, // 0: Mohr-Coulomb values 16 to 21, 1: Hoek-Brown values 22 to 27
    kTensileStrength = 16,
    kDilationAngle = 17,
    kPeakFriction = 18,
    kResidualFriction = 19,
    kPeakCohesion = 20,
    kResidualCohesion = 21,
    kCompressiveStrength = 22,
    kHoekBrownDilation = 23,
    kPeakMb = 24,
    kResidualMb = 25,
    kPeakS = 26,
    kResidualS = 27,
    kStageFactorsPresent = 38,
};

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
    const int stages = std::clamp(numStages, 1, int(record.loadSplitFactors.size()));
    for (int s = 0; s < stages; ++s)
        record.loadSplitFactors[std::size_t(s)] = data.loadSplit[std::size_t(s)];
    record.customIndicator = data.customStress;
    return record;
}

} // namespace

void CModelTextReader::FillPropertyValues(CModelFileValues &v) const
{
    const int stages = std::clamp(m_numStages, 1, kMaxStages);
    const int materials = std::clamp(m_numMaterials, 0, kReaderMaxMaterials);
    v.materials.resize(std::size_t(materials));
    v.materialLoadSplit.resize(std::size_t(materials));
    v.materialFieldStress.clear();
    for (int i = 0; i < materials; ++i) {
        const CMaterialData &data = m_materials[std::size_t(i)];
        const auto &value = data.values;
        CMaterialFileRecord &record = v.materials[std::size_t(i)];
        record.name = data.name;
        record.colour = data.colour;
        record.initialLoading = int(value[kInitialLoading]);
        record.elasticType = int(value[kElasticType]);
        record.materialType = int(value[kMaterialType]);
        record.elastic.unitWeight = value[kUnitWeight];
        record.elastic.youngsModulus = value[kYoungsModulus];
        record.elastic.g12 = value[kShearModulus];
        record.elastic.poissonsRatio = value[kPoissonsRatio];
        record.failureCriterion = value[kStrengthGroup] > 0 ? 1 : 0;
        record.mohrCoulomb.tensileStrength = value[kTensileStrength];
        record.mohrCoulomb.dilationAngle = value[kDilationAngle];
        record.mohrCoulomb.peakFrictionAngle = value[kPeakFriction];
        record.mohrCoulomb.residualFrictionAngle = value[kResidualFriction];
        record.mohrCoulomb.peakCohesion = value[kPeakCohesion];
        record.mohrCoulomb.residualCohesion = value[kResidualCohesion];
        record.hoekBrown.compressiveStrength = value[kCompressiveStrength];
        record.hoekBrown.dilation = value[kHoekBrownDilation];
        record.hoekBrown.mb = value[kPeakMb];
        record.hoekBrown.residualMb = value[kResidualMb];
        record.hoekBrown.s = value[kPeakS];
        record.hoekBrown.residualS = value[kResidualS];
        record.stageFactorsPresent = int(value[kStageFactorsPresent]);
        record.hydraulicStageFactorsPresent = data.groundwaterStageInt;
        record.stagePiezoLines.assign(data.piezoLines.begin(), data.piezoLines.begin() + stages);
        record.stageFactors.clear();
        record.hydraulicStageFactors.clear();
        for (int s = 0; s < stages; ++s) {
            record.stageFactors.push_back(GetMaterialStageFactors(i, s));
            record.hydraulicStageFactors.push_back(GetGroundwaterStageFactors(i, s));
        }

        CMaterialLoadSplitFileRecord &split = v.materialLoadSplit[std::size_t(i)];
        split.flags = data.loadSplitInts;
        split.stages.clear();
        for (int s = 0; s < stages; ++s) {
            const CLoadSplitEntry entry = GetLoadSplitFactor(i, s);
            split.stages.push_back({entry.factor, entry.kind});
        }
        v.materialFieldStress.push_back(
            FieldStressRecord(m_materialFieldStress[std::size_t(i)], m_numStages));
    }
    v.fieldStress = FieldStressRecord(m_fieldStress, m_numStages);

    const int bolts = std::clamp(m_numBolts, 0, kReaderMaxProperties);
    v.bolts.resize(std::size_t(bolts));
    for (int i = 0; i < bolts; ++i) {
        const CBoltPropertyData &data = m_bolts[std::size_t(i)];
        CBoltFileRecord &record = v.bolts[std::size_t(i)];
        record.name = data.name;
        record.boltType = data.type;
        record.colour = data.colour;
        record.hasBulges = data.hasBulges ? 1 : 0;
        record.bulgeType = data.bulgeType;
        record.bulgeLocations = data.bulges;
    }
    const int liners = std::clamp(m_numLiners, 0, kReaderMaxProperties);
    v.liners.resize(std::size_t(liners));
    for (int i = 0; i < liners; ++i) {
        const CLinerPropertyData &data = m_liners[std::size_t(i)];
        CLinerFileRecord &record = v.liners[std::size_t(i)];
        record.name = data.name;
        record.colour = data.colour;
        record.linerType = int(data.values[4]);
    }
    const int joints = std::clamp(m_numJoints, 0, kReaderMaxProperties);
    v.joints.resize(std::size_t(joints));
    for (int i = 0; i < joints; ++i) {
        const CJointPropertyData &data = m_joints[std::size_t(i)];
        CJointFileRecord &record = v.joints[std::size_t(i)];
        record.name = data.name;
        record.colour = data.colour;
    }
    const int composites = std::clamp(m_numComposites, 0, kReaderMaxProperties);
    v.composites.assign(m_composites.begin(), m_composites.begin() + composites);
    const int structurals = std::clamp(m_numStructurals, 0, kReaderMaxProperties);
    v.structurals.assign(m_structurals.begin(), m_structurals.begin() + structurals);

    v.meshSetup.meshType = m_meshSetupInts[0];
    v.meshSetup.elementType = m_meshSetupInts[1];
    v.meshSetup.meshSetupB = m_meshSetupInts[2];
    v.meshSetup.meshSetupC = m_meshSetupInts[3];
    v.meshSetup.radialExpansionFactor = m_meshSetupDoubles[0];
    v.meshSetup.meshSetupReal = m_meshSetupDoubles[1];
}
