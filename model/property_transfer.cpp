/*
 * Copies property records read from a model file into the model record's property tables. Each
 * Transfer function pairs table entries with file records by index through transferTable and hands
 * each pair to a per-kind copy routine. Those routines gate fields on the file's version and limit
 * per-stage data to the stages that both the model and the file describe. TransferMaterials stores
 * the user groundwater functions before copying materials, whose user-defined hydraulic models are
 * checked against that list's size. TransferMeshSetup upgrades the element type of older files
 * whose mesh has midside nodes.
 */
#include "model/property_transfer.h"

#include "model/model_record.h"

#include <algorithm>

namespace {

// Stages that both the model and the file describe, within what the file record holds.
int sharedStages(int modelStages, int fileStages, size_t recordStages)
{
    // Worked example: 5 model stages, 3 file stages and 10 records give 3. With only 2 records the
    // result is 2, and a negative count gives 0.
    const int shared = std::min({modelStages, fileStages, kMaxModelStages});
    return std::clamp(shared, 0, int(recordStages));
}

void copyMaterial(CMaterial &material, const CMaterialFileRecord &file, int modelStages,
                  int fileStages, int functionCount)
{
    material.name = file.name;
    material.colour = file.colour;
    material.initialLoading = file.initialLoading;
    material.elasticType = file.elasticType;
    material.materialType = file.materialType;
    material.elastic = file.elastic;
    material.failureCriterion = file.failureCriterion;
    material.mohrCoulomb = file.mohrCoulomb;
    material.hoekBrown = file.hoekBrown;
    material.generalizedHoekBrown = file.generalizedHoekBrown;
    material.druckerPrager = file.druckerPrager;

    material.stagedPiezoLines = file.stagedPiezoLines;
    material.huValue = file.huValue;
    material.ruValue = file.ruValue;
    material.huType = file.huType;
    // Integer flags from the file become bool through > 0, so zero and negative values both mean
    // off.
    material.useGridValues = file.useGridValues > 0;
    // Piezometric lines per stage are limited by the model's stages and the file's list only; the
    // file's stage count is not consulted here.
    const int piezoStages
        = std::clamp(std::min(modelStages, kMaxModelStages), 0, int(file.stagePiezoLines.size()));
    for (int stage = 0; stage < piezoStages; ++stage)
        material.SetStagePiezoLine(stage, file.stagePiezoLines[stage]);

    material.SetStageFactorSetsPresent(file.stageFactorsPresent > 0);
    material.SetHydraulicStageFactorsPresent(file.hydraulicStageFactorsPresent > 0);
    // Mechanical and hydraulic factor sets are each limited by their own record count.
    const int factorStages = sharedStages(modelStages, fileStages, file.stageFactors.size());
    for (int stage = 0; stage < factorStages; ++stage)
        material.SetStageFactorSet(stage, file.stageFactors[stage]);
    const int hydraulicStages
        = sharedStages(modelStages, fileStages, file.hydraulicStageFactors.size());
    for (int stage = 0; stage < hydraulicStages; ++stage)
        material.SetHydraulicStageFactorSet(stage, file.hydraulicStageFactors[stage]);

    // The six Cam-Clay values are read from fixed positions 0 to 5 of the file record.
    material.SetCamClayGamma(file.camClay[0]);
    material.SetKappa(file.camClay[1]);
    material.SetCriticalStateSlope(file.camClay[2]);
    material.SetCamClayValue4(file.camClay[3]);
    material.SetLambda(file.camClay[4]);
    material.SetPreconsolidationStress(file.camClay[5]);
    material.poissonsRatioGiven = file.poissonsRatioGiven;
    material.nGiven = file.nGiven;
    material.ocrGiven = file.ocrGiven;
    material.camClayN = file.camClayN;
    material.overconsolidationRatio = file.overconsolidationRatio;
    material.furtherCamClayStress = file.furtherCamClayStress;
    material.duncanChang = file.duncanChang;
    material.stressDependentPoissonsRatio = file.stressDependentPoissonsRatio;
    material.unsaturatedShearStrengthAngle = file.unsaturatedShearStrengthAngle;
    material.airEntryValue = file.airEntryValue;

    material.datumDependenceOn = file.datumDependenceOn > 0;
    material.modulusDatum = file.modulusDatum;
    material.cohesionDatum = file.cohesionDatum;
    material.frictionDatum = file.frictionDatum;

    // A user-defined model must name one of the model's functions; otherwise it falls back to
    // the simple model.
    CHydraulicProperties hydraulic = file.hydraulic;
    // For example, index 3 with three functions is out of range, so the material falls back to the
    // simple model instead of naming a missing function.
    if (hydraulic.model == HydraulicUserDefined
        && (hydraulic.userFunctionIndex < 0 || hydraulic.userFunctionIndex >= functionCount))
        hydraulic.model = HydraulicSimple;
    material.SetHydraulicProperties(hydraulic);
}

void copyBolt(CBoltProperty &bolt, const CBoltFileRecord &file, double version)
{
    bolt.name = file.name;
    bolt.boltType = file.boltType;
    bolt.colour = file.colour;
    bolt.boltDiameter = file.boltDiameter;
    bolt.boltModulus = file.boltModulus;
    bolt.tensileCapacity = file.tensileCapacity;
    bolt.pretensioningForce = file.pretensioningForce;
    bolt.outOfPlaneSpacing = file.outOfPlaneSpacing;
    bolt.boreholeDiameter = file.boreholeDiameter;
    bolt.cableDiameter = file.cableDiameter;
    bolt.cableModulus = file.cableModulus;
    bolt.cablePeak = file.cablePeak;
    bolt.waterCementRatio = file.waterCementRatio;
    bolt.cableOutOfPlaneSpacing = file.cableOutOfPlaneSpacing;
    // Only the exact value 1 turns face plates on.
    bolt.facePlates = file.facePlates == 1;

    // Files before 5.035 kept one residual capacity, in the fully-bonded field.
    const bool splitResidual = version >= kVersionSplitResidualCapacity;
    // A tieback always fills the end-anchored field. End-anchored and split-set bolts fill their
    // own fields only from the split-residual version; every other case, including those bolts in
    // older files, fills the fully-bonded field.
    if ((file.boltType == CBoltProperty::EndAnchored && splitResidual)
        || file.boltType == CBoltProperty::Tieback)
        bolt.residualCapacityEndAnchored = file.residualTensileCapacity;
    else if (file.boltType == CBoltProperty::SplitSet && splitResidual)
        bolt.residualCapacitySplitSet = file.residualTensileCapacity;
    else
        bolt.residualCapacityFullyBonded = file.residualTensileCapacity;

    // Only these types take type-specific values; every other type copies none of them.
    switch (file.boltType) {
    case CBoltProperty::Tieback:
        bolt.shearStiffness = file.shearStiffness;
        break;
    case CBoltProperty::PlainStrandCable:
        bolt.furtherForce = file.furtherForce;
        bolt.furtherFlag = file.furtherFlag > 0;
        bolt.furtherStiffness = file.furtherStiffness;
        bolt.cableFurtherFlag = file.cableFurtherFlag > 0;
        break;
    case CBoltProperty::SplitSet:
        bolt.furtherForce = file.furtherForce;
        bolt.furtherFlag = file.furtherFlag > 0;
        bolt.splitSetFurtherFlag = file.splitSetFurtherFlag > 0;
        // The split set's pretensioning force is read from the further-stiffness slot of the
        // record.
        bolt.splitSetPretensioningForce = file.furtherStiffness;
        bolt.splitSetBondStrength = file.splitSetBondStrength;
        bolt.shearStiffness = file.shearStiffness;
        bolt.tributaryArea = file.tributaryArea;
        bolt.splitSetTensileCapacity = file.splitSetTensileCapacity;
        break;
    default:
        break;
    }
    bolt.pretensionConstantInInstallStage = file.pretensionConstantInInstallStage > 0;

    // Later fields are taken only from files at or past this version; older files leave the
    // table's existing values.
    if (version < kVersionKeyedGeometry)
        return;
    bolt.tiebackBondStrength = file.tiebackBondStrength;
    bolt.bondLengthAsPercentage = file.bondLengthAsPercentage == 1;
    bolt.bondLengthPercentage = file.bondLengthPercentage;
    bolt.bondLength = file.bondLength;
    bolt.hasBulges = file.hasBulges == 1;
    bolt.bulgeType = file.bulgeType;
    bolt.SetBulgeLocations(file.bulgeLocations);
}

void copyLiner(CLinerProperty &liner, const CLinerFileRecord &file, double version, int modelStages,
               int fileStages)
{
    liner.slidingGap = file.slidingGap > 0;
    liner.slidingJointStrain = file.slidingJointStrain;
    liner.geometryByThickness = file.geometryByThickness > 0;
    liner.area = file.area;
    liner.momentOfInertia = file.momentOfInertia;
    liner.name = file.name;
    liner.youngsModulus = file.youngsModulus;
    liner.poissonsRatio = file.poissonsRatio;
    liner.peakCompressiveStrength = file.peakCompressiveStrength;
    liner.residualCompressiveStrength = file.residualCompressiveStrength;
    liner.peakTensileStrength = file.peakTensileStrength;
    liner.residualTensileStrength = file.residualTensileStrength;
    liner.thickness = file.thickness;
    liner.strengthModel = file.strengthModel;
    liner.formulation = file.formulation;
    liner.colour = file.colour;

    // These values come only from files at or past this version; older files keep what the table
    // held.
    if (version >= kVersionKeyedGeometry) {
        liner.unitWeightIncluded = file.unitWeightIncluded > 0;
        liner.unitWeight = file.unitWeight;
        liner.linerType = file.linerType;
        liner.geotextileTensileModulus = file.geotextileTensileModulus;
        liner.geotextilePeakTensileStrength = file.geotextilePeakTensileStrength;
        liner.geotextileResidualTensileStrength = file.geotextileResidualTensileStrength;
    }

    if (version < kVersionLinerStageFactors)
        return;
    // Copies the per-stage defined flag and factors for each shared stage.
    const int stages = sharedStages(modelStages, fileStages, file.stageFactors.size());
    for (int stage = 0; stage < stages; ++stage) {
        liner.SetStageFactorSetsPresent(file.stageFactorsPresent > 0);
        CLinerStageFactors set;
        set.defined = file.stageFactors[stage].defined > 0;
        set.factors = file.stageFactors[stage].factors;
        liner.SetStageFactorSet(stage, set);
    }
    // Stage factors written for another number of stages do not apply to this model.
    if (modelStages != fileStages)
        liner.SetStageFactorSetsPresent(false);
}

void copyJoint(CJointMaterial &joint, const CJointFileRecord &file, int modelStages, int fileStages)
{
    joint.name = file.name;
    joint.normalStiffness = file.normalStiffness;
    joint.shearStiffness = file.shearStiffness;
    joint.tensileStrength = file.tensileStrength;
    joint.cohesion = file.cohesion;
    joint.jcs = file.jcs;
    joint.jrc = file.jrc;
    joint.frictionAngle = file.frictionAngle;
    joint.residualFrictionAngle = file.residualFrictionAngle;
    // When slip is not allowed the criterion is forced to NoSlip, whatever the file holds.
    joint.slipCriterion = file.slipAllowed != 0 ? file.slipCriterion : CJointMaterial::NoSlip;
    joint.initialDeformationAllowed = file.initialDeformationAllowed > 0;
    joint.furtherFlag = file.furtherFlag > 0;
    joint.hyperbolic = file.hyperbolic;
    joint.additionalPressureIncluded = file.additionalPressureIncluded > 0;
    joint.furtherPressureFlag = file.furtherPressureFlag > 0;
    joint.pressureFromGroundwater = file.pressureFromGroundwater > 0;
    // Kept only when the model and the file describe the same number of stages.
    joint.slipFromLaterStage = file.slipFromLaterStage != 0 && modelStages == fileStages;
    const int stages = sharedStages(modelStages, fileStages, file.stageRecords.size());
    for (int stage = 0; stage < stages; ++stage)
        joint.SetStageRecord(stage, file.stageRecords[stage]);
    joint.colour = file.colour;
}

// Pairs entries by index up to the shorter length. With 4 table entries and 6 records, records 4
// and 5 are ignored; with more entries than records, the extra entries keep their values.
template<typename Table, typename Records, typename Copy>
void transferTable(Table &table, const Records &records, Copy copy)
{
    const size_t count = std::min(table.size(), records.size());
    for (size_t i = 0; i < count; ++i)
        copy(table[i], records[i]);
}

} // namespace

void TransferMaterials(CModelRecord &record, const std::vector<CMaterialFileRecord> &materials,
                       const std::vector<CUserGroundwaterFunction> &functions, int fileStageCount)
{
    // The functions are replaced before the copy, and copyMaterial checks indices against the same
    // list's size.
    record.GetGroundwaterSettings().SetUserFunctions(functions);
    const int modelStages = record.GetNumStages();
    const int functionCount = int(functions.size());
    transferTable(record.GetModelProperties().materials, materials,
                  [&](CMaterial &material, const CMaterialFileRecord &file) {
                      copyMaterial(material, file, modelStages, fileStageCount, functionCount);
                  });
}

void TransferBoltProperties(CModelRecord &record, const std::vector<CBoltFileRecord> &bolts,
                            double version)
{
    transferTable(
        record.GetModelProperties().boltProperties, bolts,
        [&](CBoltProperty &bolt, const CBoltFileRecord &file) { copyBolt(bolt, file, version); });
}

void TransferLinerProperties(CModelRecord &record, const std::vector<CLinerFileRecord> &liners,
                             const std::vector<CCompositeLiner> &composites,
                             const std::vector<CCompositeLiner> &structurals, double version,
                             int fileStageCount)
{
    const int modelStages = record.GetNumStages();
    CModelProperties &properties = record.GetModelProperties();
    transferTable(properties.linerProperties, liners,
                  [&](CLinerProperty &liner, const CLinerFileRecord &file) {
                      copyLiner(liner, file, version, modelStages, fileStageCount);
                  });
    // Composite and structural liners are copied whole, with no version gating.
    const auto assign = [](CCompositeLiner &to, const CCompositeLiner &from) { to = from; };
    transferTable(properties.compositeProperties, composites, assign);
    transferTable(properties.structuralProperties, structurals, assign);
}

void TransferJointProperties(CModelRecord &record, const std::vector<CJointFileRecord> &joints,
                             int fileStageCount)
{
    const int modelStages = record.GetNumStages();
    transferTable(record.GetModelProperties().jointProperties, joints,
                  [&](CJointMaterial &joint, const CJointFileRecord &file) {
                      copyJoint(joint, file, modelStages, fileStageCount);
                  });
}

void TransferMeshSetup(CModelProperties &properties, const CMeshSetupFileRecord &setup,
                       double version, bool meshHasMidsideNodes)
{
    properties.meshType = setup.meshType;
    properties.elementType = setup.elementType;
    properties.meshSetupB = setup.meshSetupB;
    properties.meshSetupC = setup.meshSetupC;
    properties.radialExpansionFactor = setup.radialExpansionFactor;
    properties.meshSetupReal = setup.meshSetupReal;
    properties.meshSetupFurther = setup.meshSetupFurther;
    // Only files before the keyed-geometry version whose mesh has midside nodes are upgraded:
    // 3-noded triangles become 6-noded and 4-noded quadrilaterals become 8-noded. Other types are
    // left as read.
    if (version >= kVersionKeyedGeometry || !meshHasMidsideNodes)
        return;
    if (properties.elementType == CModelProperties::ThreeNodedTriangles)
        properties.elementType = CModelProperties::SixNodedTriangles;
    else if (properties.elementType == CModelProperties::FourNodedQuadrilaterals)
        properties.elementType = CModelProperties::EightNodedQuadrilaterals;
}
