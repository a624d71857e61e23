/*
 * Checks the functions that move property tables read from a model file into a model record:
 * materials, bolts, liners with their composite and structural tables, joints and the mesh setup.
 * Each fills the record's tables by index and leaves entries the file lacks at their defaults.
 * Stage-indexed data is matched against both the file's stage count and the record's own, which
 * recordWithStages sets before any transfer. The file version decides which bolt, liner and mesh
 * values are read at all, and short file tables are read only as far as they go.
 */
#include "model/model_record.h"
#include "model/property_transfer.h"

#include <gtest/gtest.h>

namespace {

// The stage count must be in place before a transfer, because it bounds the stage data that is
// taken.
CModelRecord recordWithStages(int stages)
{
    CModelRecord record;
    record.GetAnalysisSettings().SetNumStages(stages);
    return record;
}

TEST(MaterialTransfer, CopiesValuesIntoTheirFields)
{
    CModelRecord record = recordWithStages(3);
    CMaterialFileRecord file;
    file.name = "Granite";
    file.colour = 0x00112233;
    file.elasticType = CMaterial::Isotropic;
    file.materialType = CMaterial::PlasticMaterial;
    file.elastic.youngsModulus = 45000;
    file.failureCriterion = CMaterial::GeneralizedHoekBrown;
    file.generalizedHoekBrown.a = 0.51;
    file.useGridValues = 0;
    // Four piezometric-line entries against a three-stage model: the fourth is not kept.
    file.stagePiezoLines = {1, 2, 3, 4};
    // The six Cam-Clay values go by position: the first reads back as gamma and the sixth as the
    // preconsolidation stress.
    file.camClay = {1, 2, 3, 4, 5, 6};
    file.duncanChang.failureRatio = 0.8;
    file.datumDependenceOn = 1;
    file.cohesionDatum.change = 0.2;
    TransferMaterials(record, {file}, {}, 3);

    const CModelProperties &p = record.GetModelProperties();
    const CMaterial &m = p.materials[0];
    EXPECT_EQ(m.name, "Granite");
    EXPECT_EQ(m.colour, 0x00112233u);
    EXPECT_DOUBLE_EQ(m.elastic.youngsModulus, 45000);
    EXPECT_EQ(m.failureCriterion, CMaterial::GeneralizedHoekBrown);
    EXPECT_DOUBLE_EQ(m.generalizedHoekBrown.a, 0.51);
    EXPECT_FALSE(m.useGridValues);
    EXPECT_EQ(m.GetStagePiezoLine(2), 3);
    EXPECT_EQ(m.GetStagePiezoLine(3), 0); // beyond the model's stages
    EXPECT_DOUBLE_EQ(m.GetCamClayGamma(), 1);
    EXPECT_DOUBLE_EQ(m.GetPreconsolidationStress(), 6);
    EXPECT_DOUBLE_EQ(m.duncanChang.failureRatio, 0.8);
    EXPECT_TRUE(m.datumDependenceOn);
    EXPECT_DOUBLE_EQ(m.cohesionDatum.change, 0.2);
    // Materials the file does not list keep their defaults.
    EXPECT_EQ(p.materials[1].name, "Material 2");
    // The material table holds 40 entries, however many the file lists.
    EXPECT_EQ(p.materials.size(), 40u);
}

TEST(MaterialTransfer, StageFactorSetsCoverOnlyStagesBothCountsShare)
{
    CMaterialFileRecord file;
    file.stageFactorsPresent = 1;
    file.stageFactors.resize(305);
    // Defined sets at stages 1 and 3, with unit-weight factors 3 and 5.
    for (int stage : {1, 3}) {
        file.stageFactors[stage].defined = 1;
        file.stageFactors[stage].factors[FactorUnitWeight] = 2.0 + stage;
    }
    CModelRecord record = recordWithStages(5);
    // Only stages below both counts, 3 in the file and 5 in the model, are taken, so stage 1 is
    // kept and stage 3 dropped; stage 4 then reads 3.0, the set of stage 1.
    TransferMaterials(record, {file}, {}, 3);
    const CMaterial &m = record.GetModelProperties().materials[0];
    EXPECT_TRUE(m.HasStageFactorSets());
    EXPECT_EQ(m.GetNumDefinedStageFactorSets(), 1);
    EXPECT_EQ(m.GetStageProperties(4).Factor(FactorUnitWeight), 3.0);
}

TEST(MaterialTransfer, UserDefinedHydraulicModelNeedsAnExistingFunction)
{
    const std::vector<CUserGroundwaterFunction> functions
        = {{{{0, 1}, {1, 2}}, "First"}, {{}, "Second"}};
    const struct
    {
        int model;
        int index;
        int expected;
    } cases[] = {
        {HydraulicUserDefined, 1, HydraulicUserDefined},
        {HydraulicUserDefined, 2, HydraulicSimple},
        {HydraulicUserDefined, 3, HydraulicSimple},
        {HydraulicUserDefined, -1, HydraulicSimple},
        {HydraulicVanGenuchten, 7, HydraulicVanGenuchten},
    };
    // A user-defined model whose index is outside 0 to 1 falls back to the simple model, while
    // other models keep any index. The index itself is copied unchanged, and the function list
    // reaches the groundwater settings either way.
    for (const auto &c : cases) {
        CModelRecord record;
        CMaterialFileRecord file;
        file.hydraulic.model = c.model;
        file.hydraulic.userFunctionIndex = c.index;
        TransferMaterials(record, {file}, functions, 1);
        const CHydraulicProperties &h
            = record.GetModelProperties().materials[0].GetHydraulicProperties();
        EXPECT_EQ(h.model, c.expected) << c.model << " " << c.index;
        EXPECT_EQ(h.userFunctionIndex, c.index);
        ASSERT_EQ(record.GetGroundwaterSettings().GetUserFunctions().size(), 2u);
        EXPECT_EQ(record.GetGroundwaterSettings().GetUserFunctions()[0].name, "First");
    }
}

struct ResidualCase
{
    int boltType;
    double version;
    // Names the residual-capacity field of the bolt that should receive the file's value.
    enum Field { FullyBonded, EndAnchored, SplitSet } field;
};

TEST(BoltTransfer, ResidualCapacityLandsInTheFieldOfTypeAndVersion)
{
    // End-anchored bolts move from the fully bonded field to their own at 5.035, and split sets to
    // theirs by 5.1; tiebacks use the end-anchored field even at 5.02. Fields not chosen keep
    // their defaults of 0.01 and 0.
    const ResidualCase cases[] = {
        {CBoltProperty::EndAnchored, 5.02, ResidualCase::FullyBonded},
        {CBoltProperty::EndAnchored, 5.035, ResidualCase::EndAnchored},
        {CBoltProperty::EndAnchored, 5.9, ResidualCase::EndAnchored},
        {CBoltProperty::Tieback, 5.02, ResidualCase::EndAnchored},
        {CBoltProperty::SplitSet, 5.0, ResidualCase::FullyBonded},
        {CBoltProperty::SplitSet, 5.1, ResidualCase::SplitSet},
        {CBoltProperty::FullyBonded, 6.0, ResidualCase::FullyBonded},
        {CBoltProperty::PlainStrandCable, 6.0, ResidualCase::FullyBonded},
    };
    for (const ResidualCase &c : cases) {
        CModelRecord record;
        CBoltFileRecord file;
        file.boltType = c.boltType;
        file.residualTensileCapacity = 0.07;
        TransferBoltProperties(record, {file}, c.version);
        const CBoltProperty &b = record.GetModelProperties().boltProperties[0];
        SCOPED_TRACE(testing::Message() << "type " << c.boltType << " version " << c.version);
        EXPECT_DOUBLE_EQ(b.residualCapacityFullyBonded,
                         c.field == ResidualCase::FullyBonded ? 0.07 : 0.01);
        EXPECT_DOUBLE_EQ(b.residualCapacityEndAnchored,
                         c.field == ResidualCase::EndAnchored ? 0.07 : 0.0);
        EXPECT_DOUBLE_EQ(b.residualCapacitySplitSet,
                         c.field == ResidualCase::SplitSet ? 0.07 : 0.0);
    }
}

// A tieback file whose bond and bulge values differ from those of a new bolt, so each copied value
// shows.
CBoltFileRecord tiebackFile()
{
    CBoltFileRecord file;
    file.boltType = CBoltProperty::Tieback;
    file.tiebackBondStrength = 80;
    file.bondLengthAsPercentage = 0;
    file.bondLengthPercentage = 35;
    file.bondLength = 4.5;
    file.hasBulges = 1;
    file.bulgeType = 2;
    file.bulgeLocations = {10, 60};
    file.shearStiffness = 250;
    return file;
}

TEST(BoltTransfer, TiebackValuesOfOlderFilesKeepTheDefaults)
{
    CModelRecord record;
    // At version 5.5 the bond strength, bond length and bulge values keep their defaults, while
    // the shear stiffness is still copied.
    TransferBoltProperties(record, {tiebackFile()}, 5.5);
    const CBoltProperty &b = record.GetModelProperties().boltProperties[0];
    EXPECT_DOUBLE_EQ(b.shearStiffness, 250);
    EXPECT_DOUBLE_EQ(b.tiebackBondStrength, 50);
    EXPECT_TRUE(b.bondLengthAsPercentage);
    EXPECT_EQ(b.bondLengthPercentage, 20);
    EXPECT_DOUBLE_EQ(b.bondLength, 1.0);
    EXPECT_FALSE(b.hasBulges);
    EXPECT_EQ(b.GetBulgeLocations(), std::vector<double> {25.0});
}

TEST(BoltTransfer, TiebackValuesFromVersionFivePointNineOn)
{
    CModelRecord record;
    TransferBoltProperties(record, {tiebackFile()}, 5.9);
    const CBoltProperty &b = record.GetModelProperties().boltProperties[0];
    EXPECT_DOUBLE_EQ(b.tiebackBondStrength, 80);
    EXPECT_FALSE(b.bondLengthAsPercentage);
    EXPECT_EQ(b.bondLengthPercentage, 35);
    EXPECT_DOUBLE_EQ(b.bondLength, 4.5);
    EXPECT_TRUE(b.hasBulges);
    EXPECT_EQ(b.bulgeType, 2);
    EXPECT_EQ(b.GetBulgeLocations(), (std::vector<double> {10, 60}));
}

TEST(BoltTransfer, CableStiffnessIsASplitSetsPretension)
{
    CBoltFileRecord file;
    file.furtherStiffness = 0.3;
    file.furtherFlag = 1;
    file.cableFurtherFlag = 1;
    file.splitSetFurtherFlag = 1;
    file.facePlates = 2; // only 1 means attached

    CModelRecord record;
    file.boltType = CBoltProperty::PlainStrandCable;
    CBoltFileRecord splitSet = file;
    splitSet.boltType = CBoltProperty::SplitSet;
    // For the split set, the file's further stiffness becomes the pretensioning force and
    // furtherStiffness reads 100; for the cable it stays further stiffness. Each type keeps only
    // its own further flag, while furtherFlag is copied for both.
    TransferBoltProperties(record, {file, splitSet}, 6.0);
    const CBoltProperty &cable = record.GetModelProperties().boltProperties[0];
    const CBoltProperty &split = record.GetModelProperties().boltProperties[1];
    EXPECT_DOUBLE_EQ(cable.furtherStiffness, 0.3);
    EXPECT_DOUBLE_EQ(cable.splitSetPretensioningForce, 0.0);
    EXPECT_TRUE(cable.cableFurtherFlag);
    EXPECT_FALSE(cable.splitSetFurtherFlag);
    EXPECT_FALSE(cable.facePlates);
    EXPECT_DOUBLE_EQ(split.splitSetPretensioningForce, 0.3);
    EXPECT_DOUBLE_EQ(split.furtherStiffness, 100);
    EXPECT_TRUE(split.splitSetFurtherFlag);
    EXPECT_FALSE(split.cableFurtherFlag);
    EXPECT_TRUE(split.furtherFlag);
}

CLinerFileRecord linerWithStageFactors()
{
    CLinerFileRecord file;
    file.name = "Shotcrete";
    file.unitWeightIncluded = 1;
    file.unitWeight = 0.024;
    file.linerType = 1;
    file.stageFactorsPresent = 1;
    // Stage sets for 305 stages, with only stage 1 defined, at thickness factor 2.
    file.stageFactors.resize(305);
    file.stageFactors[1].defined = 1;
    file.stageFactors[1].factors[LinerFactorThickness] = 2.0;
    return file;
}

TEST(LinerTransfer, StageFactorsOfAnotherStageCountAreDropped)
{
    CModelRecord record = recordWithStages(3);
    // The file has 4 stages and the model 3; unlike materials, liners then drop every stage set,
    // so stage 2 keeps the neutral 1.0.
    TransferLinerProperties(record, {linerWithStageFactors()}, {}, {}, 6.0, 4);
    const CLinerProperty &l = record.GetModelProperties().linerProperties[0];
    EXPECT_FALSE(l.HasStageFactorSets());
    EXPECT_EQ(l.GetStageProperties(2).factors[LinerFactorThickness], 1.0);
}

TEST(LinerTransfer, StageFactorsOfTheSameStageCountApply)
{
    CModelRecord record = recordWithStages(3);
    // With the same count the stage 1 set applies, and stage 2 reads its factor 2.0.
    TransferLinerProperties(record, {linerWithStageFactors()}, {}, {}, 6.0, 3);
    const CLinerProperty &l = record.GetModelProperties().linerProperties[0];
    EXPECT_EQ(l.name, "Shotcrete");
    EXPECT_TRUE(l.HasStageFactorSets());
    EXPECT_EQ(l.GetStageProperties(2).factors[LinerFactorThickness], 2.0);
    EXPECT_TRUE(l.unitWeightIncluded);
    EXPECT_EQ(l.linerType, 1);
}

TEST(LinerTransfer, OlderFilesKeepNewerValuesAtTheirDefaults)
{
    CModelRecord record = recordWithStages(3);
    // Version 4.9 reads none of unit weight, liner type or stage factors; 5.5 reads stage factors
    // but still not the unit-weight flag, which the 6.0 case above does read.
    TransferLinerProperties(record, {linerWithStageFactors()}, {}, {}, 4.9, 3);
    const CLinerProperty &l = record.GetModelProperties().linerProperties[0];
    EXPECT_EQ(l.name, "Shotcrete");
    EXPECT_FALSE(l.unitWeightIncluded);
    EXPECT_DOUBLE_EQ(l.unitWeight, 0.02);
    EXPECT_EQ(l.linerType, 0);
    EXPECT_FALSE(l.HasStageFactorSets()); // stage factors came with 5.0

    CModelRecord withFactors = recordWithStages(3);
    TransferLinerProperties(withFactors, {linerWithStageFactors()}, {}, {}, 5.5, 3);
    const CLinerProperty &l55 = withFactors.GetModelProperties().linerProperties[0];
    EXPECT_TRUE(l55.HasStageFactorSets());
    EXPECT_FALSE(l55.unitWeightIncluded);
}

TEST(LinerTransfer, CompositeAndStructuralTablesAreFilledByIndex)
{
    CModelRecord record;
    CCompositeLiner composite;
    composite.SetName("Double shell");
    composite.SetLayoutType(1);
    CCompositeLiner structural;
    structural.SetName("Interface A");
    structural.SetLayoutType(8);
    // Composite and structural tables take their lists by index; entries past them keep default
    // names such as Composite 2, and the empty liner list leaves Liner 1.
    TransferLinerProperties(record, {}, {composite}, {structural}, 6.0, 1);
    const CModelProperties &p = record.GetModelProperties();
    EXPECT_EQ(p.compositeProperties[0].GetName(), "Double shell");
    EXPECT_EQ(p.compositeProperties[0].GetNumLinerLayers(), 3);
    EXPECT_EQ(p.compositeProperties[1].GetName(), "Composite 2");
    EXPECT_EQ(p.structuralProperties[0].GetName(), "Interface A");
    EXPECT_EQ(p.linerProperties[0].name, "Liner 1");
}

TEST(JointTransfer, SlipCriterionNeedsSlipAllowed)
{
    CModelRecord record = recordWithStages(2);
    CJointFileRecord noSlip;
    noSlip.slipCriterion = CJointMaterial::BartonBandis;
    noSlip.slipAllowed = 0;
    CJointFileRecord slip = noSlip;
    slip.slipAllowed = 1;
    // slipCriterion is taken only where slipAllowed is set; otherwise it reads NoSlip.
    TransferJointProperties(record, {noSlip, slip}, 2);
    EXPECT_EQ(record.GetModelProperties().jointProperties[0].slipCriterion, CJointMaterial::NoSlip);
    EXPECT_EQ(record.GetModelProperties().jointProperties[1].slipCriterion,
              CJointMaterial::BartonBandis);
}

TEST(JointTransfer, LaterStageSlipNeedsMatchingStageCounts)
{
    CJointFileRecord file;
    file.name = "Fault";
    file.slipFromLaterStage = 1;
    file.colour = 0x00ABCDEF;
    file.stageRecords.resize(4);
    // Record index 2 allows slip, which is stage 3 counted from 1.
    file.stageRecords[2].slipAllowed = 1;
    file.stageRecords[2].factors[JointFactorCohesion] = 0.5;

    CModelRecord same = recordWithStages(4);
    TransferJointProperties(same, {file}, 4);
    const CJointMaterial &j = same.GetModelProperties().jointProperties[0];
    EXPECT_EQ(j.GetName(), "Fault");
    EXPECT_TRUE(j.slipFromLaterStage);
    EXPECT_EQ(j.GetFirstSlipStage(4), 3);
    EXPECT_EQ(j.GetStageRecord(2).factors[JointFactorCohesion], 0.5);
    EXPECT_EQ(j.colour, 0x00ABCDEFu);

    CModelRecord other = recordWithStages(2);
    // With the model's 2 stages against the file's 4, neither the stage records nor the
    // later-stage flag is taken.
    TransferJointProperties(other, {file}, 4);
    const CJointMaterial &k = other.GetModelProperties().jointProperties[0];
    EXPECT_FALSE(k.slipFromLaterStage);
    EXPECT_EQ(k.GetFirstSlipStage(4), 1); // stage 3 lies beyond the model's two stages
}

TEST(MeshSetupTransfer, LegacyFilesWithMidsideNodesReadHigherOrderElements)
{
    // Before 5.9 with midside nodes, element types 0 and 2 become 1 and 3 while 1 and 3 stay;
    // without midside nodes, or from 5.9 on, the type is copied as it is. Mesh type and expansion
    // factor are copied in every case.
    const struct
    {
        double version;
        bool midside;
        int fileType;
        int expected;
    } cases[] = {
        {5.8, true, 0, 1},  {5.8, true, 2, 3},  {5.8, true, 1, 1}, {5.8, true, 3, 3},
        {5.8, false, 0, 0}, {5.8, false, 2, 2}, {5.9, true, 0, 0}, {6.0, true, 2, 2},
    };
    for (const auto &c : cases) {
        CModelProperties properties;
        CMeshSetupFileRecord setup;
        setup.elementType = c.fileType;
        setup.meshType = CModelProperties::Radial;
        setup.radialExpansionFactor = 2.5;
        TransferMeshSetup(properties, setup, c.version, c.midside);
        EXPECT_EQ(properties.elementType, c.expected)
            << c.version << " " << c.midside << " " << c.fileType;
        EXPECT_EQ(properties.meshType, CModelProperties::Radial);
        EXPECT_DOUBLE_EQ(properties.radialExpansionFactor, 2.5);
    }
}

TEST(PropertyTransfer, ShortFileTablesAndStageListsAreNotReadPastTheirEnd)
{
    // 305 model stages against file tables of 1 to 3 entries, so each transfer has to stop at the
    // end of its table.
    CModelRecord record = recordWithStages(305);
    CMaterialFileRecord material;
    material.stageFactorsPresent = 1;
    material.stageFactors.resize(2);
    material.stagePiezoLines = {4};
    CJointFileRecord joint;
    joint.stageRecords.resize(1);
    CLinerFileRecord liner;
    liner.stageFactors.resize(3);
    TransferMaterials(record, {material}, {}, 305);
    TransferJointProperties(record, {joint}, 305);
    TransferLinerProperties(record, {liner}, {}, {}, 6.0, 305);
    TransferBoltProperties(record, {}, 6.0);
    // The single piezometric entry fills stage 0 and stage 1 reads 0; an empty bolt list leaves
    // the default name Bolt 1.
    EXPECT_EQ(record.GetModelProperties().materials[0].GetStagePiezoLine(0), 4);
    EXPECT_EQ(record.GetModelProperties().materials[0].GetStagePiezoLine(1), 0);
    EXPECT_EQ(record.GetModelProperties().boltProperties[0].name, "Bolt 1");
}

} // namespace
