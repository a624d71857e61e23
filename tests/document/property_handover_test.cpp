// The property lines of a model file as the model record holds them once the model is built: each
// value in the field of its position on its line, through the reader's hand-over and the
// builder's transfer, for a generated model whose every value is its own and for lines of each
// bolt type, program version and per-stage section.
#include "document/document_open_environment.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "fixtures/model_file_writer.h"
#include "fixtures/support_fixture.h"
#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_entity_builder.h"
#include "model/model_record.h"
#include "model/property_line_values.h"
#include "model_reader_test_mesh.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace PropertyLine;

namespace {

// Describes one field of a record under test: its name for failure messages, the position of its
// value in the written line, and an accessor that returns it as a double. This lets enum, flag and
// number fields share one comparison.
template<typename Record> struct FieldCase
{
    const char *field;
    int position;
    std::function<double(const Record &)> value;
};

template<typename Record>
void ExpectFields(const Record &record, const std::vector<double> &written,
                  const std::vector<FieldCase<Record>> &cases)
{
    // Each accessor's result must equal the entry of written at the case's position, which is used
    // directly as an index. So written must hold at least position + 1 values. A failure names
    // both the field and its position.
    for (const FieldCase<Record> &c : cases)
        EXPECT_DOUBLE_EQ(c.value(record), written[std::size_t(c.position)])
            << c.field << " (value " << c.position << ")";
}

// Each test opens one generated model through the whole document and reads the properties the
// model record ended up with. SetUp fails if opening fails or shows any message.
class GeneratedPropertyHandover : public DocumentOpenEnvironment
{
protected:
    void SetUp() override
    {
        DocumentOpenEnvironment::SetUp();
        // Bolts, a plastic liner and joints with slip criterion 2 are requested, so the support
        // property sections the tests index are present.
        fixtures::SupportSetup support;
        support.bolts = 2;
        support.liner = true;
        support.plasticLiner = true;
        support.joints = true;
        support.jointSlipCriterion = 2;
        // fx keeps the fixture's setup, which the tests pass to the line-value helpers to learn
        // what was written for each record.
        fx = fixtures::FixtureBuilder()
                 .opening(fixtures::ElementKind::Tri3, 300)
                 .materialBoundary()
                 .kirschField(10, 0.5)
                 .stages(3)
                 .groundwater(fixtures::Groundwater::WithStress)
                 .support(support)
                 .write(path("m"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        doc = std::make_unique<CLumiscopeDoc>();
        // If an ASSERT fails here, SetUp ends and Google Test skips the test body.
        ASSERT_TRUE(doc->OnOpenDocument(fx.modelFile)) << messages.join('\n').toStdString();
        // Opening must be silent: any message, even a warning about a property line, fails every
        // test of this fixture.
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    void TearDown() override
    {
        // The document's cache files live in the environment's folders.
        doc.reset();
        DocumentOpenEnvironment::TearDown();
    }
    // The properties are read from the document's model record on each call.
    const CModelProperties &Properties() const
    {
        return doc->GetModelRecord()->GetModelProperties();
    }

    fixtures::FixtureResult fx;
    std::unique_ptr<CLumiscopeDoc> doc;
};

// The second material, so that a value of the first cannot stand in for it.
TEST_F(GeneratedPropertyHandover, MaterialValuesReachTheirFields)
{
    using namespace Material;
    const CMaterial &m = Properties().materials[1];
    // The Duncan-Chang values sit at eight consecutive positions starting at DuncanChangFirst. The
    // Cam-Clay values are read through getters instead of fields.
    const std::vector<FieldCase<CMaterial>> cases = {
        {"initial loading", InitialLoading, [](auto &m) { return m.initialLoading; }},
        {"unit weight", UnitWeight, [](auto &m) { return m.elastic.unitWeight; }},
        {"elastic type", ElasticType, [](auto &m) { return m.elasticType; }},
        {"Young's modulus", YoungsModulus, [](auto &m) { return m.elastic.youngsModulus; }},
        {"G12", ShearModulus, [](auto &m) { return m.elastic.g12; }},
        {"Poisson's ratio", PoissonsRatio, [](auto &m) { return m.elastic.poissonsRatio; }},
        {"angle to E1", AngleToE1, [](auto &m) { return m.elastic.angleToE1; }},
        {"E1", E1, [](auto &m) { return m.elastic.e1; }},
        {"E2", E2, [](auto &m) { return m.elastic.e2; }},
        {"EZ", EZ, [](auto &m) { return m.elastic.ez; }},
        {"nu12", Nu12, [](auto &m) { return m.elastic.nu12; }},
        {"nu2", Nu2, [](auto &m) { return m.elastic.nu2; }},
        {"nu2z", Nu2z, [](auto &m) { return m.elastic.nu2z; }},
        {"material type", MaterialType, [](auto &m) { return m.materialType; }},
        {"failure criterion", FailureCriterion, [](auto &m) { return m.failureCriterion; }},
        {"tensile strength", TensileStrength,
         [](auto &m) { return m.mohrCoulomb.tensileStrength; }},
        {"dilation angle", DilationAngle, [](auto &m) { return m.mohrCoulomb.dilationAngle; }},
        {"peak friction", PeakFrictionAngle,
         [](auto &m) { return m.mohrCoulomb.peakFrictionAngle; }},
        {"residual friction", ResidualFrictionAngle,
         [](auto &m) { return m.mohrCoulomb.residualFrictionAngle; }},
        {"peak cohesion", PeakCohesion, [](auto &m) { return m.mohrCoulomb.peakCohesion; }},
        {"residual cohesion", ResidualCohesion,
         [](auto &m) { return m.mohrCoulomb.residualCohesion; }},
        {"HB sigci", HoekBrownCompressiveStrength,
         [](auto &m) { return m.hoekBrown.compressiveStrength; }},
        {"HB dilation", HoekBrownDilation, [](auto &m) { return m.hoekBrown.dilation; }},
        {"HB mb", HoekBrownMb, [](auto &m) { return m.hoekBrown.mb; }},
        {"HB residual mb", HoekBrownResidualMb, [](auto &m) { return m.hoekBrown.residualMb; }},
        {"HB s", HoekBrownS, [](auto &m) { return m.hoekBrown.s; }},
        {"HB residual s", HoekBrownResidualS, [](auto &m) { return m.hoekBrown.residualS; }},
        {"DP q", DruckerPragerQ, [](auto &m) { return m.druckerPrager.q; }},
        {"DP residual q", DruckerPragerResidualQ,
         [](auto &m) { return m.druckerPrager.residualQ; }},
        {"DP dilation", DruckerPragerDilation, [](auto &m) { return m.druckerPrager.dilation; }},
        {"DP k", DruckerPragerK, [](auto &m) { return m.druckerPrager.k; }},
        {"DP residual k", DruckerPragerResidualK,
         [](auto &m) { return m.druckerPrager.residualK; }},
        {"DP tensile", DruckerPragerTensileStrength,
         [](auto &m) { return m.druckerPrager.tensileStrength; }},
        {"staged piezo lines", StagedPiezoLines, [](auto &m) { return m.stagedPiezoLines; }},
        {"Hu", HuValue, [](auto &m) { return m.huValue; }},
        {"Hu type", HuType, [](auto &m) { return m.huType; }},
        {"Ru", RuValue, [](auto &m) { return m.ruValue; }},
        {"use grid values", UseGridValues, [](auto &m) { return m.useGridValues; }},
        {"GHB sigci", GeneralizedCompressiveStrength,
         [](auto &m) { return m.generalizedHoekBrown.compressiveStrength; }},
        {"GHB dilation", GeneralizedDilation,
         [](auto &m) { return m.generalizedHoekBrown.dilation; }},
        {"GHB mb", GeneralizedMb, [](auto &m) { return m.generalizedHoekBrown.mb; }},
        {"GHB residual mb", GeneralizedResidualMb,
         [](auto &m) { return m.generalizedHoekBrown.residualMb; }},
        {"GHB s", GeneralizedS, [](auto &m) { return m.generalizedHoekBrown.s; }},
        {"GHB residual s", GeneralizedResidualS,
         [](auto &m) { return m.generalizedHoekBrown.residualS; }},
        {"GHB a", GeneralizedA, [](auto &m) { return m.generalizedHoekBrown.a; }},
        {"GHB residual a", GeneralizedResidualA,
         [](auto &m) { return m.generalizedHoekBrown.residualA; }},
        {"Gamma", CamClayGamma, [](auto &m) { return m.GetCamClayGamma(); }},
        {"Kappa", Kappa, [](auto &m) { return m.GetKappa(); }},
        {"M", CriticalStateSlope, [](auto &m) { return m.GetCriticalStateSlope(); }},
        {"fourth Cam-Clay value", CamClayValue4, [](auto &m) { return m.GetCamClayValue4(); }},
        {"Lambda", Lambda, [](auto &m) { return m.GetLambda(); }},
        {"preconsolidation", PreconsolidationStress,
         [](auto &m) { return m.GetPreconsolidationStress(); }},
        {"Poisson's ratio given", PoissonsRatioGiven, [](auto &m) { return m.poissonsRatioGiven; }},
        {"N given", NGiven, [](auto &m) { return m.nGiven; }},
        {"OCR given", OcrGiven, [](auto &m) { return m.ocrGiven; }},
        {"N", CamClayN, [](auto &m) { return m.camClayN; }},
        {"OCR", OverconsolidationRatio, [](auto &m) { return m.overconsolidationRatio; }},
        {"further Cam-Clay stress", FurtherCamClayStress,
         [](auto &m) { return m.furtherCamClayStress; }},
        {"DC modulus number", DuncanChangFirst,
         [](auto &m) { return m.duncanChang.modulusNumber; }},
        {"DC bulk modulus number", DuncanChangFirst + 1,
         [](auto &m) { return m.duncanChang.bulkModulusNumber; }},
        {"DC Poisson's ratio", DuncanChangFirst + 2,
         [](auto &m) { return m.duncanChang.poissonsRatio; }},
        {"DC n", DuncanChangFirst + 3, [](auto &m) { return m.duncanChang.modulusExponent; }},
        {"DC m", DuncanChangFirst + 4, [](auto &m) { return m.duncanChang.bulkModulusExponent; }},
        {"DC pa", DuncanChangFirst + 5, [](auto &m) { return m.duncanChang.atmosphericPressure; }},
        {"DC Rf", DuncanChangFirst + 6, [](auto &m) { return m.duncanChang.failureRatio; }},
        {"DC unloading", DuncanChangFirst + 7,
         [](auto &m) { return m.duncanChang.unloadingModulusNumber; }},
        {"stress-dependent Poisson's ratio", StressDependentPoissonsRatio,
         [](auto &m) { return m.stressDependentPoissonsRatio; }},
        {"unsaturated angle", UnsaturatedShearStrengthAngle,
         [](auto &m) { return m.unsaturatedShearStrengthAngle; }},
        {"air entry", AirEntryValue, [](auto &m) { return m.airEntryValue; }},
    };
    // Record materials[1] is compared with material 2 of the setup, so the record counts from zero
    // while materialLineValues counts from one.
    ExpectFields(m, fixtures::materialLineValues(fx.setup, 2), cases);

    // The hydraulic values are taken from the fixture separately and compared member by member.
    // The model, function index and customM are compared exactly, the rest as doubles.
    const fixtures::HydraulicValues written = fixtures::hydraulicValues(fx.setup, 2);
    const CHydraulicProperties &h = m.GetHydraulicProperties();
    EXPECT_EQ(h.model, written.model);
    EXPECT_EQ(h.userFunctionIndex, written.userFunctionIndex);
    EXPECT_DOUBLE_EQ(h.conductivityRatio, written.conductivityRatio);
    EXPECT_DOUBLE_EQ(h.conductivityAngle, written.conductivityAngle);
    EXPECT_DOUBLE_EQ(h.saturatedConductivity, written.saturatedConductivity);
    EXPECT_DOUBLE_EQ(h.fredlundA, written.fredlundA);
    EXPECT_DOUBLE_EQ(h.fredlundB, written.fredlundB);
    EXPECT_DOUBLE_EQ(h.fredlundC, written.fredlundC);
    EXPECT_DOUBLE_EQ(h.vanGenuchtenAlpha, written.vanGenuchtenAlpha);
    EXPECT_DOUBLE_EQ(h.vanGenuchtenN, written.vanGenuchtenN);
    EXPECT_DOUBLE_EQ(h.vanGenuchtenM, written.vanGenuchtenM);
    EXPECT_EQ(h.customM, written.customM);
    EXPECT_DOUBLE_EQ(h.brooksCoreyPoreSizeIndex, written.brooksCoreyPoreSizeIndex);
    EXPECT_DOUBLE_EQ(h.brooksCoreyBubblingPressure, written.brooksCoreyBubblingPressure);
    EXPECT_DOUBLE_EQ(h.gardnerA, written.gardnerA);
    EXPECT_DOUBLE_EQ(h.gardnerN, written.gardnerN);
}

// The fourth bolt property, fully bonded: the values a fully bonded bolt keeps.
TEST_F(GeneratedPropertyHandover, BoltValuesReachTheirFields)
{
    using namespace Bolt;
    // Here the record index and the fixture's bolt number are both 3, unlike the material pairing
    // above.
    const CBoltProperty &b = Properties().boltProperties[3];
    EXPECT_EQ(b.name, fixtures::boltPropertyName(3));
    // The residual capacity position is checked against residualCapacityFullyBonded. For other
    // bolt types, the PropertySections tests below find that same position in other members.
    const std::vector<FieldCase<CBoltProperty>> cases = {
        {"type", Type, [](auto &b) { return b.boltType; }},
        {"diameter", BoltDiameter, [](auto &b) { return b.boltDiameter; }},
        {"modulus", BoltModulus, [](auto &b) { return b.boltModulus; }},
        {"tensile capacity", TensileCapacity, [](auto &b) { return b.tensileCapacity; }},
        {"residual capacity", ResidualTensileCapacity,
         [](auto &b) { return b.residualCapacityFullyBonded; }},
        {"pre-tensioning", PretensioningForce, [](auto &b) { return b.pretensioningForce; }},
        {"spacing", OutOfPlaneSpacing, [](auto &b) { return b.outOfPlaneSpacing; }},
        {"borehole diameter", BoreholeDiameter, [](auto &b) { return b.boreholeDiameter; }},
        {"cable diameter", CableDiameter, [](auto &b) { return b.cableDiameter; }},
        {"cable modulus", CableModulus, [](auto &b) { return b.cableModulus; }},
        {"cable peak", CablePeak, [](auto &b) { return b.cablePeak; }},
        {"water:cement ratio", WaterCementRatio, [](auto &b) { return b.waterCementRatio; }},
        {"cable spacing", CableOutOfPlaneSpacing, [](auto &b) { return b.cableOutOfPlaneSpacing; }},
        {"face plates", FacePlates, [](auto &b) { return b.facePlates; }},
        {"pre-tension constant", PretensionConstantInInstallStage,
         [](auto &b) { return b.pretensionConstantInInstallStage; }},
        {"tieback bond strength", TiebackBondStrength,
         [](auto &b) { return b.tiebackBondStrength; }},
        {"bond length as percentage", BondLengthAsPercentage,
         [](auto &b) { return b.bondLengthAsPercentage; }},
        {"bond length percentage", BondLengthPercentage,
         [](auto &b) { return b.bondLengthPercentage; }},
        {"bond length", BondLength, [](auto &b) { return b.bondLength; }},
    };
    ExpectFields(b, fixtures::boltLineValues(fx.setup, 3), cases);
}

TEST_F(GeneratedPropertyHandover, LinerValuesReachTheirFields)
{
    using namespace Liner;
    // Liner index 2 is used on both sides, for the name and for the written values.
    const CLinerProperty &l = Properties().linerProperties[2];
    EXPECT_EQ(l.name, fixtures::linerPropertyName(2));
    const std::vector<FieldCase<CLinerProperty>> cases = {
        {"thickness", Thickness, [](auto &l) { return l.thickness; }},
        {"Young's modulus", YoungsModulus, [](auto &l) { return l.youngsModulus; }},
        {"Poisson's ratio", PoissonsRatio, [](auto &l) { return l.poissonsRatio; }},
        {"liner type", LinerType, [](auto &l) { return l.linerType; }},
        {"peak compressive", PeakCompressiveStrength,
         [](auto &l) { return l.peakCompressiveStrength; }},
        {"residual compressive", ResidualCompressiveStrength,
         [](auto &l) { return l.residualCompressiveStrength; }},
        {"peak tensile", PeakTensileStrength, [](auto &l) { return l.peakTensileStrength; }},
        {"residual tensile", ResidualTensileStrength,
         [](auto &l) { return l.residualTensileStrength; }},
        {"geometry by thickness", GeometryByThickness,
         [](auto &l) { return l.geometryByThickness; }},
        {"formulation", Formulation, [](auto &l) { return l.formulation; }},
        {"unit weight", UnitWeight, [](auto &l) { return l.unitWeight; }},
        {"unit weight included", UnitWeightIncluded, [](auto &l) { return l.unitWeightIncluded; }},
        {"area", Area, [](auto &l) { return l.area; }},
        {"moment of inertia", MomentOfInertia, [](auto &l) { return l.momentOfInertia; }},
        {"strength model", StrengthModel, [](auto &l) { return l.strengthModel; }},
        {"sliding gap", SlidingGap, [](auto &l) { return l.slidingGap; }},
        {"sliding joint strain", SlidingJointStrain, [](auto &l) { return l.slidingJointStrain; }},
        {"geotextile modulus", GeotextileTensileModulus,
         [](auto &l) { return l.geotextileTensileModulus; }},
        {"geotextile peak", GeotextilePeakTensileStrength,
         [](auto &l) { return l.geotextilePeakTensileStrength; }},
        {"geotextile residual", GeotextileResidualTensileStrength,
         [](auto &l) { return l.geotextileResidualTensileStrength; }},
    };
    ExpectFields(l, fixtures::linerLineValues(fx.setup, 2), cases);
}

TEST_F(GeneratedPropertyHandover, JointValuesReachTheirFields)
{
    using namespace Joint;
    // The joint's hyperbolic values are read from its hyperbolic member, and the flags from the
    // joint itself.
    const CJointMaterial &j = Properties().jointProperties[3];
    EXPECT_EQ(j.name, fixtures::jointPropertyName(3));
    const std::vector<FieldCase<CJointMaterial>> cases = {
        {"normal stiffness", NormalStiffness, [](auto &j) { return j.normalStiffness; }},
        {"shear stiffness", ShearStiffness, [](auto &j) { return j.shearStiffness; }},
        {"tensile strength", TensileStrength, [](auto &j) { return j.tensileStrength; }},
        {"slip criterion", SlipCriterion, [](auto &j) { return j.slipCriterion; }},
        {"cohesion", Cohesion, [](auto &j) { return j.cohesion; }},
        {"friction angle", FrictionAngle, [](auto &j) { return j.frictionAngle; }},
        {"JCS", Jcs, [](auto &j) { return j.jcs; }},
        {"JRC", Jrc, [](auto &j) { return j.jrc; }},
        {"residual friction", ResidualFrictionAngle,
         [](auto &j) { return j.residualFrictionAngle; }},
        {"initial deformation", InitialDeformationAllowed,
         [](auto &j) { return j.initialDeformationAllowed; }},
        {"geosynthetic peak adhesion", GeosyntheticPeakAdhesion,
         [](auto &j) { return j.hyperbolic.geosyntheticPeakAdhesion; }},
        {"geosynthetic peak friction", GeosyntheticPeakFrictionAngle,
         [](auto &j) { return j.hyperbolic.geosyntheticPeakFrictionAngle; }},
        {"geosynthetic tensile", GeosyntheticTensileStrength,
         [](auto &j) { return j.hyperbolic.geosyntheticTensileStrength; }},
        {"geosynthetic residual adhesion", GeosyntheticResidualAdhesion,
         [](auto &j) { return j.hyperbolic.geosyntheticResidualAdhesion; }},
        {"geosynthetic residual friction", GeosyntheticResidualFrictionAngle,
         [](auto &j) { return j.hyperbolic.geosyntheticResidualFrictionAngle; }},
        {"hyperbolic cohesion", HyperbolicCohesion,
         [](auto &j) { return j.hyperbolic.hyperbolicCohesion; }},
        {"hyperbolic friction", HyperbolicFrictionAngle,
         [](auto &j) { return j.hyperbolic.hyperbolicFrictionAngle; }},
        {"hyperbolic tensile", HyperbolicTensileStrength,
         [](auto &j) { return j.hyperbolic.hyperbolicTensileStrength; }},
        {"failure ratio", FailureRatio, [](auto &j) { return j.hyperbolic.failureRatio; }},
        {"exponent number", ExponentNumber, [](auto &j) { return j.hyperbolic.exponentNumber; }},
        {"atmospheric pressure", AtmosphericPressure,
         [](auto &j) { return j.hyperbolic.atmosphericPressure; }},
        {"additional pressure", AdditionalPressure,
         [](auto &j) { return j.hyperbolic.additionalPressure; }},
        {"additional pressure included", AdditionalPressureIncluded,
         [](auto &j) { return j.additionalPressureIncluded; }},
        {"further pressure flag", FurtherPressureFlag,
         [](auto &j) { return j.furtherPressureFlag; }},
        {"pressure from groundwater", PressureFromGroundwater,
         [](auto &j) { return j.pressureFromGroundwater; }},
        {"further flag", FurtherFlag, [](auto &j) { return j.furtherFlag; }},
    };
    ExpectFields(j, fixtures::jointLineValues(fx.setup, 3), cases);
}

// --- lines of each bolt type, program version and per-stage section, read into a model record

// A builder's mesh without nodes: only the record is wanted.
class NoMesh : public IBuilderMesh
{
public:
    // Every count is zero and every step does nothing, so the builder fills the record without
    // building a mesh.
    int GetNumNodes() const override { return 0; }
    int GetNumElements() const override { return 0; }
    bool HasInfiniteElements() const override { return false; }
    bool HasMidsideNodes() const override { return false; }
    void BuildElementTable() override { }
    void FreeElementTable() override { }
    void SetMaterialColour(int, QBX_Colour, int) override { }
    void ComputeLoadMagnitudeRange() override { }
};

// A line of the format's values; value k is `first + k` unless given.
QByteArray Line(const char *format, int count, double first, std::map<int, double> given = {})
{
    QByteArray line;
    int position = 0;
    // Only '%' characters count: each one found is the next position, starting at 1, until count
    // positions are written. All other format characters are skipped.
    for (const char *c = format; *c && position < count; ++c) {
        if (*c != '%')
            continue;
        ++position;
        // Positions in given count from 1, like position. For Line("%d %d %d", 2, 100, {{2, 7}}),
        // position 1 gives 101 and position 2 gives 7. The third '%' is never reached, so the line
        // is 101 7 followed by a newline.
        const double value = given.count(position) ? given[position] : first + position;
        // Values are separated by one space and written with 17 significant digits, so each double
        // reads back exactly.
        line += (position > 1 ? " " : "") + QByteArray::number(value, 'g', 17);
    }
    // Every line ends in a newline, so consecutive Line results stack as separate lines of a
    // section.
    return line + "\n";
}

// Builds a model record from a generated model file with extra sections spliced in. It goes
// through the text reader and the entity builder instead of the document.
class PropertySections : public TempEnvironment
{
protected:
    // A generated model of three stages with liners and joints, two materials and groundwater,
    // with the text put before its stage names: a later section of a keyword reads its records
    // again.
    const CModelRecord &Build(const QByteArray &text)
    {
        // Liners and joints are requested so their property sections exist alongside any sections
        // the inserted text adds.
        fixtures::SupportSetup support;
        support.liner = true;
        support.joints = true;
        const auto fx = fixtures::FixtureBuilder()
                            .rectangle(fixtures::ElementKind::Tri3, 4, 3)
                            .materialBoundary()
                            .stages(3)
                            .groundwater(fixtures::Groundwater::WithStress)
                            .support(support)
                            .write(path("m"));
        // EXPECT is used instead of ASSERT because Google Test's ASSERT macros need a void
        // function and this one returns a reference. A failure here lets the build go on.
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        QFile file(fx.modelFile);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray model = file.readAll();
        // The first stage_names: marks where the text goes. It must be found, and not at the very
        // start of the file.
        const qsizetype at = model.indexOf("stage_names:");
        EXPECT_GT(at, 0);
        model.insert(at, text);
        // The file is truncated before writing, so the whole changed text replaces the old content
        // without a leftover tail.
        file.resize(0);
        file.write(model);
        file.close();

        // entities owns the record through the unique_ptr handed to it. record is a plain pointer
        // into it, valid while the fixture lives.
        record = static_cast<CModelRecord *>(
            entities.AddEntity(std::make_unique<CModelRecord>(), false));
        // The reader parses the mesh into the test mesh, while the builder gets NoMesh. units is
        // shared by both, and sink collects the reader's errors.
        readertest::TestMesh mesh;
        CModelTextReader reader(fx.modelFile, &units, &sink);
        reader.SetParseTarget(&mesh, nullptr);
        CModelEntityBuilder builder(entities);
        NoMesh builderMesh;
        // Build fills the record from the reader, and any collected errors are printed if it
        // fails.
        EXPECT_TRUE(builder.Build(builderMesh, reader, units))
            << sink.errors.join('\n').toStdString();
        return *record;
    }
    // The five bolt records: the first with the line, the others with the type's own.
    static QByteArray Bolts(const QByteArray &first)
    {
        // Five records named B1 to B5 are each followed by the same line, so indices 0 to 4 all
        // hold the same values.
        QByteArray text = "bolt properties:\nB1\n" + first;
        for (int i = 2; i <= 5; ++i)
            text += "B" + QByteArray::number(i) + "\n" + first;
        return text;
    }

    // These members must outlive the reference Build returns, since the record lives inside
    // entities.
    CEntityManager entities;
    CModelRecord *record = nullptr;
    CUnitSystem units;
    readertest::CollectingSink sink;
};

// The generated model writes these codes at their defaults, so here each has a value of its own.
TEST_F(PropertySections, MaterialAndLinerCodesReachTheirFields)
{
    // Both materials get the same line with first 0, so each value equals its position except for
    // the three codes given.
    QByteArray text = "material properties:\n";
    for (const char *name : {"A\n", "B\n"})
        text += name
            + Line(Material::kFormat, Material::kCount, 0,
                   {{Material::ElasticType, CMaterial::Orthotropic},
                    {Material::FailureCriterion, CMaterial::GeneralizedHoekBrown},
                    {Material::StagedPiezoLines, 1}});
    text += "liner properties:\n";
    // There is one liner line per support property, each with liner type 1; its other values also
    // equal their positions.
    for (int i = 1; i <= fixtures::kSupportPropertyCount; ++i)
        text += "L" + QByteArray::number(i) + "\n"
            + Line(Liner::kFormatFrom59, Liner::kCount, 0, {{Liner::LinerType, 1}});
    const CModelRecord &r = Build(text);
    // materials[1] is the record read from the line after B, the second material.
    const CMaterial &m = r.GetModelProperties().materials[1];
    EXPECT_EQ(m.elasticType, CMaterial::Orthotropic);
    EXPECT_EQ(m.failureCriterion, CMaterial::GeneralizedHoekBrown);
    EXPECT_EQ(m.stagedPiezoLines, 1);
    // With first 0, the tensile strength read back is its own position constant,
    // Material::TensileStrength.
    EXPECT_EQ(m.mohrCoulomb.tensileStrength, Material::TensileStrength);
    EXPECT_EQ(r.GetModelProperties().linerProperties[4].linerType, 1);
}

TEST_F(PropertySections, SplitSetKeepsItsValuesWhereACableKeepsItsOwn)
{
    using namespace Bolt;
    // Type 3 gives a split set. Every other value is 100 plus its position, so 108 to 113 come
    // from positions 8 to 13.
    const CModelRecord &r = Build(
        Bolts(Line(kFormatFrom59, kCountFrom59, 100, {{Type, 3}, {SplitSetFurtherFlag, 1}})));
    const CBoltProperty &b = r.GetModelProperties().boltProperties[0];
    EXPECT_EQ(b.boltType, CBoltProperty::SplitSet);
    EXPECT_EQ(b.splitSetBondStrength, 108);
    EXPECT_EQ(b.shearStiffness, 109);
    // Positions 10 and 13 also reach the cable modulus and cable spacing members of the split set
    // record.
    EXPECT_EQ(b.cableModulus, 110);
    EXPECT_EQ(b.splitSetTensileCapacity, 111);
    EXPECT_EQ(b.tributaryArea, 112);
    EXPECT_EQ(b.cableOutOfPlaneSpacing, 113);
    EXPECT_EQ(b.furtherForce, 116);
    EXPECT_TRUE(b.splitSetFurtherFlag);
    EXPECT_EQ(b.splitSetPretensioningForce, 118);
    // The residual capacity at position 5 goes to the split set's own residual member.
    EXPECT_EQ(b.residualCapacitySplitSet, 105);
}

TEST_F(PropertySections, CableKeepsItsFurtherValues)
{
    using namespace Bolt;
    // Type 2 gives a plain strand cable, read here from the fifth record. Its values are 200 plus
    // their position.
    const CModelRecord &r = Build(Bolts(Line(
        kFormatFrom59, kCountFrom59, 200, {{Type, 2}, {FurtherFlag, 1}, {CableFurtherFlag, 1}})));
    const CBoltProperty &b = r.GetModelProperties().boltProperties[4];
    EXPECT_EQ(b.boltType, CBoltProperty::PlainStrandCable);
    // Positions 8, 9, 11 and 12 give the cable its borehole diameter, cable diameter, peak and
    // water:cement ratio.
    EXPECT_EQ(b.boreholeDiameter, 208);
    EXPECT_EQ(b.cableDiameter, 209);
    EXPECT_EQ(b.cablePeak, 211);
    EXPECT_EQ(b.waterCementRatio, 212);
    EXPECT_EQ(b.furtherForce, 216);
    EXPECT_TRUE(b.furtherFlag);
    // Position 18 is read as the further stiffness here, while the split set test reads the same
    // position as its pre-tensioning force.
    EXPECT_EQ(b.furtherStiffness, 218);
    EXPECT_TRUE(b.cableFurtherFlag);
}

TEST_F(PropertySections, TiebackKeepsItsBondValues)
{
    using namespace Bolt;
    // Type 4 gives a tieback, and bond length as percentage is switched off. The other values are
    // 300 plus their position.
    const CModelRecord &r = Build(
        Bolts(Line(kFormatFrom59, kCountFrom59, 300, {{Type, 4}, {BondLengthAsPercentage, 0}})));
    const CBoltProperty &b = r.GetModelProperties().boltProperties[1];
    EXPECT_EQ(b.boltType, CBoltProperty::Tieback);
    EXPECT_EQ(b.boltDiameter, 302);
    // Position 9 is the shear stiffness for a tieback, as it is for the split set. Position 5 goes
    // to the end anchored residual capacity.
    EXPECT_EQ(b.shearStiffness, 309);
    EXPECT_EQ(b.residualCapacityEndAnchored, 305);
    // Positions 21 and 24 carry the bond strength and the bond length.
    EXPECT_EQ(b.tiebackBondStrength, 321);
    EXPECT_FALSE(b.bondLengthAsPercentage);
    EXPECT_EQ(b.bondLength, 324);
}

// Written before 5.035, an end anchored bolt's residual capacity is the fully bonded one's.
TEST_F(PropertySections, OlderEndAnchoredBoltKeepsItsResidualCapacityAsFullyBonded)
{
    using namespace Bolt;
    // The version section and the bolts are inserted together, with the bolts in the older format
    // and value count. Type 0 gives an end anchored bolt.
    const CModelRecord &r = Build("program version:\n5.02\n"
                                  + Bolts(Line(kFormatFrom50, kCountFrom50, 400, {{Type, 0}})));
    const CBoltProperty &b = r.GetModelProperties().boltProperties[0];
    EXPECT_EQ(b.boltType, CBoltProperty::EndAnchored);
    EXPECT_EQ(b.tensileCapacity, 404);
    EXPECT_EQ(b.residualCapacityFullyBonded, 405);
    // Position 5, with value 405, lands in the fully bonded member, and the end anchored one keeps
    // 0.
    EXPECT_EQ(b.residualCapacityEndAnchored, 0);
}

TEST_F(PropertySections, LinerStageFactorsScaleTheValuesTheyNameOnTheLine)
{
    // Liner 1 has factors from stage 2 on: stage values 4 to 15 are 1.04 to 1.15.
    QByteArray text = "liner_stage_factors:\n";
    // Each of the five liners gets a line of 1 or 0, then three stage lines. Each stage line has
    // three leading values and twelve factors for positions 4 to 15.
    for (int liner = 0; liner < 5; ++liner) {
        text += liner == 0 ? "1\n" : "0\n";
        for (int stage = 1; stage <= 3; ++stage) {
            // Only the first liner at stage 2 has a third leading value of 1, and only its factors
            // differ from 1.
            text += liner == 0 && stage == 2 ? "0 0 1" : "0 0 0";
            for (int k = 4; k <= 15; ++k)
                text += " " + QByteArray::number(liner == 0 && stage == 2 ? 1 + k / 100.0 : 1.0);
            text += "\n";
        }
    }
    const CLinerProperty &l = Build(text).GetModelProperties().linerProperties[0];
    ASSERT_TRUE(l.HasStageFactorSets());
    // Set 0, for the first stage, was written with 0 0 0 and is undefined.
    EXPECT_FALSE(l.GetStageFactorSet(0).IsDefined());
    const CLinerStageFactors &set = l.GetStageFactorSet(1);
    ASSERT_TRUE(set.IsDefined());
    const std::pair<LinerFactor, double> expected[] = {
        {LinerFactorYoungsModulus, 1.04},
        {LinerFactorPoissonsRatio, 1.05},
        {LinerFactorThickness, 1.06},
        {LinerFactorPeakCompressiveStrength, 1.07},
        {LinerFactorResidualCompressiveStrength, 1.08},
        {LinerFactorPeakTensileStrength, 1.09},
        {LinerFactorResidualTensileStrength, 1.10},
        {LinerFactorArea, 1.11},
        {LinerFactorMomentOfInertia, 1.12},
        {LinerFactorGeotextileTensileModulus, 1.13},
        {LinerFactorGeotextilePeakTensileStrength, 1.14},
        {LinerFactorGeotextileResidualTensileStrength, 1.15},
    };
    // The expected factors follow the order of the line: 1.04 from position 4 is Young's modulus,
    // and the last, 1.15, is the geotextile residual tensile strength.
    for (const auto &[factor, value] : expected)
        EXPECT_DOUBLE_EQ(set.factors[factor], value) << factor;
    // GetStageProperties, given stage 2, returns the very same set that GetStageFactorSet gives
    // for index 1.
    EXPECT_EQ(&l.GetStageProperties(2), &l.GetStageFactorSet(1));
}

TEST_F(PropertySections, JointStageRecordsAreCopiedWhole)
{
    QByteArray text = "joint_stage_factors:\n";
    // Each of the five joints gets a line of 1 or 0, then three stage lines of two leading values
    // and twenty factors. Only the first joint at stage 3 leads with 1 7 and has factors 2.01 to
    // 2.20.
    for (int joint = 0; joint < 5; ++joint) {
        text += joint == 0 ? "1\n" : "0\n";
        for (int stage = 1; stage <= 3; ++stage) {
            text += joint == 0 && stage == 3 ? "1 7" : "0 0";
            for (int k = 1; k <= 20; ++k)
                text += " " + QByteArray::number(joint == 0 && stage == 3 ? 2 + k / 100.0 : 1.0);
            text += "\n";
        }
    }
    const CJointMaterial &j = Build(text).GetModelProperties().jointProperties[0];
    EXPECT_TRUE(j.slipFromLaterStage);
    // GetStageRecord counts from zero. Record 1 is the untouched second stage, with slip 0 and
    // factors of 1, and record 2 is the third stage.
    EXPECT_EQ(j.GetStageRecord(1).slipAllowed, 0);
    EXPECT_EQ(j.GetStageRecord(1).factors[JointFactorNormalStiffness], 1.0);
    const CJointStageRecord &third = j.GetStageRecord(2);
    EXPECT_EQ(third.slipAllowed, 1);
    EXPECT_EQ(third.spare, 7);
    // The first of the twenty factors, 2.01, is the normal stiffness, and the last, 2.20, is the
    // additional pressure.
    EXPECT_DOUBLE_EQ(third.factors[JointFactorNormalStiffness], 2.01);
    EXPECT_DOUBLE_EQ(third.factors[JointFactorAdditionalPressure], 2.20);
    // GetFirstSlipStage(3) gives 3, because the third stage is the only one whose slip value is 1.
    EXPECT_EQ(j.GetFirstSlipStage(3), 3);
}

// Without a stage section, a joint's stages keep factors of 1.
TEST_F(PropertySections, JointStagesWithoutTheirSectionKeepFactorsOfOne)
{
    // An empty text splices nothing in, so the generated model's own sections alone decide the
    // joint stages.
    const CJointMaterial &j = Build({}).GetModelProperties().jointProperties[0];
    for (int stage = 0; stage < 3; ++stage)
        for (double factor : j.GetStageRecord(stage).factors)
            EXPECT_EQ(factor, 1.0) << stage;
}

TEST_F(PropertySections, MaterialStageFactorsAndDatumDependenceReachTheMaterial)
{
    QByteArray text = "material_stage_factors:\n";
    // Both materials get flag 1 and three stage lines of three leading values and sixty-eight
    // factors. Only stage 2 leads with 0 0 1, and its factors are 1 + k / 1000.
    for (int material = 0; material < 2; ++material) {
        text += "1\n";
        for (int stage = 1; stage <= 3; ++stage) {
            text += stage == 2 ? "0 0 1" : "0 0 0";
            for (int k = 1; k <= 68; ++k)
                text += " " + QByteArray::number(stage == 2 ? 1 + k / 1000.0 : 1.0);
            text += "\n";
        }
    }
    text += "datum material properties:\n";
    // There are two datum lines, one per material, both with first 0, so each value equals its
    // position. The first line also sets the on switch and four flags to 1.
    text += Line(Datum::kFormat, Datum::kCount, 0,
                 {{Datum::On, 1},
                  {Datum::ModulusEnabled, 1},
                  {Datum::ModulusCutoffUsed, 1},
                  {Datum::CohesionFirst + Datum::Enabled, 1},
                  {Datum::FrictionFirst + Datum::ResidualCutoffUsed, 1}});
    text += Line(Datum::kFormat, Datum::kCount, 0);
    const CMaterial &m = Build(text).GetModelProperties().materials[0];
    ASSERT_TRUE(m.HasStageFactorSets());
    // GetStageProperties(1) is the set from the stage 2 line: factor 1 is 1.001 for unit weight,
    // and factor 10 is 1.010 for Young's modulus.
    const CMaterialStageFactors &set = m.GetStageProperties(1);
    ASSERT_TRUE(set.IsDefined());
    EXPECT_DOUBLE_EQ(set.Factor(FactorUnitWeight), 1.001);
    EXPECT_DOUBLE_EQ(set.Factor(FactorYoungsModulus), 1.010);

    EXPECT_TRUE(m.datumDependenceOn);
    // Values not given keep their positions: the modulus datum, change and cutoff are positions 3
    // to 5, the cohesion values are 8 to 14, and the friction values start at 15.
    EXPECT_EQ(m.modulusDatum.enabled, 1);
    EXPECT_EQ(m.modulusDatum.datum, 3);
    EXPECT_EQ(m.modulusDatum.change, 4);
    EXPECT_EQ(m.modulusDatum.cutoff, 5);
    EXPECT_EQ(m.modulusDatum.cutoffUsed, 1);
    EXPECT_EQ(m.cohesionDatum.enabled, 1);
    EXPECT_EQ(m.cohesionDatum.datum, 8);
    EXPECT_EQ(m.cohesionDatum.change, 9);
    EXPECT_EQ(m.cohesionDatum.cutoff, 10);
    EXPECT_EQ(m.cohesionDatum.cutoffUsed, 11);
    EXPECT_EQ(m.cohesionDatum.residualChange, 12);
    EXPECT_EQ(m.cohesionDatum.residualCutoff, 13);
    EXPECT_EQ(m.cohesionDatum.residualCutoffUsed, 14);
    EXPECT_EQ(m.frictionDatum.enabled, 15);
    EXPECT_EQ(m.frictionDatum.datum, 16);
    EXPECT_EQ(m.frictionDatum.residualCutoff, 21);
    EXPECT_EQ(m.frictionDatum.residualCutoffUsed, 1);
    EXPECT_TRUE(m.IsModulusDatumDependent());
}

// "condy:" is the conductivity ratio and "SK:" the saturated conductivity; a user-defined model
// keeps a function the file defines and falls back to the simple model for one it does not.
TEST_F(PropertySections, HydraulicKeysAndUserFunctionsReachTheMaterials)
{
    // The file defines only function index 0. The first material asks for it, and the second asks
    // for index 3, which the file does not define.
    const QByteArray text = "user defined groundwater function start:\n"
                            "  function_name: \"Clay table\"\n"
                            "  function_index: 0\n"
                            "  function_points start:\n"
                            "    dpoint array start:\n"
                            "      num points: 2\n"
                            "      0: 0, 1e-5\n"
                            "      1: 100, 1e-8\n"
                            "    dpoint array end:\n"
                            "  function_points end:\n"
                            "user defined groundwater function end:\n"
                            "groundwater_material_properties:\n"
                            "gw_mode: 4 gw_user_index: 0 condy: 0.4 kangle: 10 SK: 3e-5\n"
                            "gw_mode: 4 gw_user_index: 3 condy: 0.6 kangle: 15 SK: 4e-5\n";
    const CModelRecord &r = Build(text);
    // Only one function is kept. Its name is read without the quotes, and both points are kept in
    // file order.
    const auto &functions = r.GetGroundwaterSettings().GetUserFunctions();
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].name, "Clay table");
    ASSERT_EQ(functions[0].points.size(), 2u);
    EXPECT_EQ(functions[0].points[1], QPointF(100, 1e-8));
    const CHydraulicProperties &first
        = r.GetModelProperties().materials[0].GetHydraulicProperties();
    // Mode 4 with a defined function stays user defined with that index. condy, kangle and SK give
    // the ratio, angle and saturated conductivity.
    EXPECT_EQ(first.model, HydraulicUserDefined);
    EXPECT_EQ(first.userFunctionIndex, 0);
    EXPECT_EQ(first.conductivityRatio, 0.4);
    EXPECT_EQ(first.conductivityAngle, 10);
    EXPECT_EQ(first.saturatedConductivity, 3e-5);
    const CHydraulicProperties &second
        = r.GetModelProperties().materials[1].GetHydraulicProperties();
    // The second material falls back to the simple model but keeps its own saturated conductivity.
    EXPECT_EQ(second.model, HydraulicSimple);
    EXPECT_EQ(second.saturatedConductivity, 4e-5);
}

} // namespace
