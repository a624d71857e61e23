// The analysis information report on model records made in the test: its sections, their
// captions and the model's numbers, and the sections that read the results.
#include "reports/analysis_info_report.h"

#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "reports/report_document.h"
#include "results/results_mesh.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The viewer stub hands the report its own document and a fixed path. That path appears under
// "Document Name" in the title block.
class TextViewer : public CReportViewer
{
public:
    CReportDocument &GetReport() override { return report; }
    QString GetDocumentPath() const override { return QStringLiteral("/models/tunnel.fea"); }
    CReportDocument report;
};

class AnalysisInfoReportTest : public ::testing::Test
{
protected:
    // Each test starts with a report that writes about this fixture's model record, metric MPa
    // units and stub viewer. The report is declared last, so it is destroyed before the objects it
    // points to.
    AnalysisInfoReportTest()
    {
        report.SetModelRecord(&model);
        report.SetUnitSystem(&units);
        report.SetViewer(&viewer);
    }

    // The lines written so far, without the blanks that open a paragraph and the one after the
    // text (an indented line keeps its indentation beyond the first block).
    QStringList Lines() const
    {
        // Paragraph 0 is never read, so Lines()[k] comes from paragraph k + 1, which is why a raw
        // paragraph is looked up at index at + 1. For example, the paragraph "         Properties
        // changed in Stage 3 " loses four leading characters and the last one and becomes "
        // Properties changed in Stage 3".
        QStringList lines;
        const std::vector<CReportParagraph> &paragraphs = viewer.report.GetParagraphs();
        for (std::size_t i = 1; i < paragraphs.size(); ++i) {
            QString text = paragraphs[i].Text().mid(4);
            text.chop(1);
            lines << text;
        }
        return lines;
    }
    // The lines from the first one equal to `from` up to (not including) the next empty one.
    QStringList Block(const QString &from) const
    {
        const QStringList lines = Lines();
        // Only an exact, whole-line match starts a block. An absent heading gives an empty list,
        // so the comparison that follows fails and shows the empty block.
        const qsizetype first = lines.indexOf(from);
        if (first < 0)
            return {};
        QStringList block;
        // The block ends at the first empty line or at the end of the report.
        for (qsizetype i = first; i < lines.size() && !lines[i].isEmpty(); ++i)
            block << lines[i];
        return block;
    }
    // Text() joins the lines for failure messages, so a mismatch shows the whole report.
    std::string Text() const { return Lines().join('\n').toStdString(); }

    CModelRecord model;
    // With these units the expected lines show stresses in MPa, unit weights in MN/m3 and lengths
    // in m.
    CUnitSystem units {kUnitsMetricMPa};
    TextViewer viewer;
    CAnalysisInfoReport report;
};

TEST_F(AnalysisInfoReportTest, ProjectSettingsOfASingleStageStrengthReductionModel)
{
    CAnalysisSettings &analysis = model.GetAnalysisSettings();
    // Only the title, summary and company are given. The two empty summary fields produce no
    // lines, and no stage count is set, so the report says "Single stage model".
    analysis.SetProjectTitle(QStringLiteral("Ramp {A}"));
    analysis.SetSummary(QStringLiteral("SSR check"), QString(), QString(), QStringLiteral("ACME"));
    analysis.SetAnalysisType(CAnalysisSettings::Axisymmetric);
    analysis.SetSolverType(CAnalysisSettings::PreConjugateGradient);
    analysis.SetNumLoadSteps(4);
    analysis.SetConvergenceType(1);
    analysis.SetTensileFailureReducesShear(false);
    analysis.SetSSR(true);
    analysis.SetInitialSRF(1.1);
    analysis.SetAutomaticSRFStep(false);
    analysis.SetFinalSRF(2.5);
    analysis.SetSRFStepSize(0.05);
    analysis.SetSSRSearchAreaLimited(true);
    // The four arguments appear as maxx, miny, minx and maxy in the expected lines: 10, -4, -2 and
    // 8.
    analysis.SetSSRSearchArea(10, -4, -2, 8);
    analysis.SetAccelerateSSR(0);
    analysis.SetSRFUserDefined(1);
    analysis.SetSRFTolerance(0.002);
    analysis.SetSRFMaxIterations(900);
    analysis.SetSRFConvergenceType(0);
    model.GetGroundwaterSettings().SetMethod(CGroundwaterSettings::GridPressureHead);
    model.GetGroundwaterSettings().SetInterpolationMethod(4);
    // The title block comes first, and the document name in it is the viewer's fixed path.
    report.WriteTitle();
    report.WriteProjectSettings();
    // Iterations 500, tolerance 0.001 and pore fluid unit weight 0.00981 were never set, so they
    // are the model's defaults. With the automatic SRF step off, the final SRF and step size
    // appear one level deeper under "Step Size: Custom".
    EXPECT_EQ(Lines(),
              QStringList({"Vexelo Analysis Information",
                           "",
                           "Document Name",
                           "",
                           "/models/tunnel.fea",
                           "",
                           "Project Settings",
                           "",
                           "General",
                           "   Project Title: Ramp {A}",
                           "   Analysis: SSR check",
                           "   Company: ACME",
                           "   Single stage model",
                           "   Analysis Type: Axisymmetric",
                           "   Solver Type: Pre-Conjugate Gradient",
                           "   Units: Metric, stress as MPa",
                           "Stress Analysis",
                           "   Maximum Number of Iterations: 500",
                           "   Tolerance: 0.001",
                           "   Number of Load Steps: 4",
                           "   Convergence Type: Square Root Energy",
                           "   Tensile Failure: Does Not Reduce Shear Strength",
                           "Groundwater",
                           "   Method: Grid (Pressure Head)",
                           "   Pore Fluid Unit Weight: 0.00981 MN/m3",
                           "   Grid Interpolation: inverse distance",
                           "Strength Reduction",
                           "   Inital Estimate of SRF: 1.1",
                           "   Step Size: Custom",
                           "      Final SRF: 2.5",
                           "      Step Size: 0.05",
                           "   Limit SSR Search Area: Yes",
                           "      minx: -2",
                           "      maxx: 10",
                           "      miny: -4",
                           "      maxy: 8",
                           "   Accelerate SSR Analysis: No",
                           "   Convergence Parameters: User-Defined",
                           "      Tolerance (Stress Analysis): 0.002",
                           "      Maximum Number of Iterations: 900",
                           "      Convergence Type: Absolute Energy"}))
        << Text();
}

TEST_F(AnalysisInfoReportTest, GroundwaterOnlyModelHasNoStressAnalysisBlock)
{
    // More than one stage replaces "Single stage model" with the stage count.
    model.GetAnalysisSettings().SetNumStages(3);
    CGroundwaterSettings &groundwater = model.GetGroundwaterSettings();
    groundwater.SetMethod(CGroundwaterSettings::FiniteElementAnalysis);
    // Without the combined water and stress analysis, the Stress Analysis block is left out.
    groundwater.SetWaterAndStress(false);
    groundwater.SetMaxIterations(250);
    groundwater.SetTolerance(1e-5);
    report.WriteProjectSettings();
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains("   Number of Stages: 3"));
    EXPECT_FALSE(lines.contains("Stress Analysis"));
    // Groundwater is the last block, so everything from its heading to the end is compared. The
    // tolerance 1e-5 prints as "1e-05".
    EXPECT_EQ(lines.mid(lines.indexOf("Groundwater")),
              QStringList({"Groundwater", "   Method: Finite Element Analysis",
                           "   Pore Fluid Unit Weight: 0.00981 MN/m3",
                           "   Maximum Number of Iterations: 250", "   Tolerance: 1e-05"}));
}

TEST_F(AnalysisInfoReportTest, GravityFieldStressWithLoadSplitAndSeismicStage)
{
    model.GetAnalysisSettings().SetNumStages(2);
    model.GetAnalysisSettings().SetStageNames({QStringLiteral("Excavate"), QStringLiteral("Bolt")});
    CModelSettings &settings = model.GetModelSettings();
    settings.SetFieldStressType(CModelSettings::GravityFieldStress);
    settings.gravity.groundSurfaceElevation = 120;
    settings.gravity.unitWeight = 0.026;
    settings.gravity.stressRatioInPlane = 1.5;
    settings.gravity.stressRatioOutOfPlane = 1.25;
    settings.gravity.effectiveStressRatio = true;
    settings.SetLoadSplitOn(true);
    // Load split factors are set by 0-based stage index: 0 is Excavate (40%) and 1 is Bolt (60%).
    settings.SetLoadSplitFactor(0, 0.4);
    settings.SetLoadSplitFactor(1, 0.6);
    settings.SetSeismicCoefficients(0.1, -0.05);
    settings.SetSeismicInStage(true);
    // The seismic stage is 1-based here: 2 names the second stage, Bolt.
    settings.SetSeismicStage(2);
    report.WriteFieldStress();
    // The section starts with an empty line, its heading and another empty line. The locked-in
    // stresses were not set and print as 0.
    EXPECT_EQ(
        Lines(),
        QStringList({"", "Field Stress", "", "Field stress: gravity",
                     "Ground surface elevation: 120 m", "Unit weight of overburden: 0.026 MN/m3",
                     "Effective stress ratio (horizontal/vertical in-plane): 1.5",
                     "Effective stress ratio (horizontal/vertical out-of-plane): 1.25",
                     "Locked-in horizontal stress (in-plane): 0",
                     "Locked-in horizontal stress (out-of-plane): 0",
                     "Load Split:", "Excavate: 40%", "Bolt: 60%", "", "Seismic Loading", "",
                     "Horizontal seismic load coefficient: 0.1 (positive to the right)",
                     "Vertical seismic load coefficient: -0.05 (positive up)",
                     "Seismic load applied in: Bolt"}))
        << Text();
}

TEST_F(AnalysisInfoReportTest, ConstantFieldStressOfAnAxisymmetricModelWithoutSeismicLoad)
{
    model.GetAnalysisSettings().SetAnalysisType(CAnalysisSettings::Axisymmetric);
    model.GetModelSettings().constant.sigmaOne = 12;
    model.GetModelSettings().constant.sigmaThree = 6;
    // In the axisymmetric model, sigma one is reported as the horizontal stress and sigma three as
    // the vertical stress. No seismic lines appear because seismic loading was never turned on.
    report.WriteFieldStress();
    EXPECT_EQ(Lines(),
              QStringList({"", "Field Stress", "", "Field stress: constant",
                           "Horizontal Stress: 12 MPa (compression positive)",
                           "Vertical Stress: 6 MPa (compression positive)"}));
}

TEST_F(AnalysisInfoReportTest, WithoutAResultsMeshTheMeshSectionStopsAtTheElementType)
{
    model.GetModelProperties().meshType = CModelProperties::Radial;
    model.GetModelProperties().radialExpansionFactor = 2.5;
    model.GetModelProperties().elementType = CModelProperties::EightNodedQuadrilaterals;
    model.GetAnalysisSettings().SetNumStages(3);
    model.GetAnalysisSettings().SetResetDisplacementStages({2});
    // No results mesh was given, so the mesh section ends after the element type.
    report.WriteMesh();
    report.WriteResetDisplacements();
    EXPECT_EQ(Lines(),
              QStringList({"", "Mesh", "", "Mesh type: radial, with expansion factor = 2.5",
                           "Element type: 8 noded quadrilaterals", "", "Reset Displacements", "",
                           "Displacements reset after: Stage 2"}));
}

// Every failure criterion, listed under its material without a results mesh.
TEST_F(AnalysisInfoReportTest, MaterialsOfEachCriterionShowTheirStrength)
{
    std::vector<CMaterial> &materials = model.GetModelProperties().materials;
    // Material i gets criterion i, so the six names line up with the six criteria headings checked
    // below.
    materials.resize(6);
    const char *names[] = {"MC", "HB", "DP", "GHB", "CC", "MCC"};
    for (int i = 0; i < 6; ++i) {
        materials[i].name = QString::fromLatin1(names[i]);
        materials[i].failureCriterion = i;
        materials[i].materialType = CMaterial::PlasticMaterial;
    }
    // Only this residual cohesion differs from the defaults; every other number in the MC block is
    // a default value. A unitless value keeps the space where a unit would go, as in "Poisson's
    // ratio: 0.3 ".
    materials[0].mohrCoulomb.residualCohesion = 2.5;
    materials[1].hoekBrown.compressiveStrength = 75;
    materials[2].druckerPrager.k = 4.5;
    materials[3].generalizedHoekBrown.a = 0.52;
    materials[4].camClayN = 2.7;
    materials[5].ocrGiven = false;
    materials[5].nGiven = false;
    // With OCR and N not given, the Modified Cam-Clay block shows the preconsolidation stress of
    // 0.35 MPa.
    materials[5].SetPreconsolidationStress(0.35);
    report.WriteMaterialSection();
    const QStringList mc = Block("Material: MC");
    EXPECT_EQ(mc,
              QStringList({"Material: MC", "Initial element loading: field stress only",
                           "Elastic type: isotropic", "Young's modulus: 20000 MPa",
                           "Poisson's ratio: 0.3 ", "Failure criterion: Mohr-Coulomb",
                           "Tensile strength: 0 MPa", "Peak friction angle: 35 degrees",
                           "Peak cohesion: 10.5 MPa", "Material type: Plastic",
                           "Dilation Angle: 0 degrees", "Residual Friction Angle: 35 degrees",
                           "Residual Cohesion: 2.5 MPa", "Piezo to use: None", "Ru value: 0 "}));
    const std::pair<const char *, QStringList> expected[] = {
        {"Material: HB",
         {"Failure criterion: Hoek-Brown", "Material type: Plastic", "Dilation Parameter: 0 ",
          "Compressive strength 75 MPa", "Residual s parameter: 0.001 "}},
        {"Material: DP",
         {"Failure criterion: Drucker-Prager", "k parameter (peak): 4.5 MPa",
          "Residual k parameter: 3 MPa", "Tensile strength: 0 MPa"}},
        {"Material: GHB",
         {"Failure Criterion: Generalized Hoek-Brown", "Dilation Parameter 0 ",
          "a parameter: 0.52 ", "Residual a parameter: 0.5 "}},
        {"Material: CC", {"Failure criterion: Cam-Clay", "N: 2.7 ", "Overconsolidation Ratio: 2 "}},
        {"Material: MCC",
         {"Failure criterion: Modified Cam-Clay", "Gamma: 2.5 ",
          "Preconsolidation Stress: 0.35 MPa", "Lambda: 0.15 "}},
    };
    // These blocks are checked by containment only, so the order of their lines and any extra
    // lines are not tested.
    for (const auto &[heading, lines] : expected) {
        const QStringList block = Block(QString::fromLatin1(heading));
        for (const QString &line : lines)
            EXPECT_TRUE(block.contains(line)) << heading << ": " << line.toStdString() << "\n"
                                              << block.join('\n').toStdString();
    }
    // The section opens with an empty line and its heading, before the first material.
    EXPECT_EQ(Lines().mid(0, 2), QStringList({"", "Material Properties"}));
}

TEST_F(AnalysisInfoReportTest, StageChangesAndACustomFieldStressFollowTheMaterial)
{
    model.GetAnalysisSettings().SetNumStages(4);
    std::vector<CMaterial> &materials = model.GetModelProperties().materials;
    materials.resize(1);
    CMaterial &rock = materials[0];
    rock.name = QStringLiteral("Rock");
    rock.SetStageFactorSetsPresent(true);
    CMaterialStageFactors changed;
    changed.defined = 1;
    changed.factors[FactorYoungsModulus] = 2;
    // Factor sets are indexed from 0, so set 2 is printed as "Stage 3".
    rock.SetStageFactorSet(2, changed);
    rock.SetCustomFieldStress(true);
    rock.customConstantStress.sigmaOne = 7;
    report.WriteMaterialSection();
    const QStringList lines = Lines();
    const qsizetype at = lines.indexOf("     Properties changed in Stage 3");
    ASSERT_GE(at, 0) << Text();
    // The heading at indent 1, the changed line at indent 2.
    EXPECT_EQ(viewer.report.GetParagraphs()[std::size_t(at) + 1].Text(),
              "         Properties changed in Stage 3 ");
    // The Young's modulus is the default 20000 MPa times the factor 2, shown with its factor.
    EXPECT_EQ(lines[at + 1], "          Young's modulus: 40000 MPa (factor = 2)");
    // The custom field stress follows directly after the stage change, so the two blocks appear in
    // the order they are written.
    EXPECT_EQ(lines.mid(at + 2, 3),
              QStringList({"Custom Field Stress:", "Field stress: constant",
                           "Sigma one: 7 MPa (compression positive)"}));
    // The unstaged values show no factor.
    EXPECT_TRUE(lines.contains("Young's modulus: 20000 MPa"));
}

TEST_F(AnalysisInfoReportTest, LinerJointAndCompositeTextsWithoutAMesh)
{
    CModelProperties &properties = model.GetModelProperties();
    properties.linerProperties.resize(2);
    properties.linerProperties[0].name = QStringLiteral("Shotcrete");
    properties.linerProperties[0].strengthModel = 1;
    properties.linerProperties[0].geometryByThickness = false;
    properties.linerProperties[1].name = QStringLiteral("Mesh");
    properties.linerProperties[1].linerType = 1;
    properties.jointProperties.resize(1);
    properties.jointProperties[0].name = QStringLiteral("Fault");
    properties.jointProperties[0].slipCriterion = CJointMaterial::BartonBandis;
    properties.jointProperties[0].additionalPressureIncluded = true;
    properties.jointProperties[0].hyperbolic.additionalPressure = 0.2;
    properties.compositeProperties.resize(1);
    CCompositeLiner &composite = properties.compositeProperties[0];
    composite.SetName(QStringLiteral("Double"));
    // Layout 4 gives one joint layer and two liner layers, so the layer setters below use valid
    // indices.
    ASSERT_TRUE(composite.SetLayoutType(4)); // one joint and two liner layers
    ASSERT_EQ(composite.GetNumJointLayers(), 1);
    ASSERT_EQ(composite.GetNumLinerLayers(), 2);
    composite.SetJointLayer(0, 0);
    composite.SetLinerLayer(0, 0, 0);
    // The arguments read as layer, liner index and stage delay, so liner 1 (Mesh) is listed with a
    // 2-stage delay.
    composite.SetLinerLayer(1, 1, 2);
    properties.structuralProperties.resize(2);
    properties.structuralProperties[0].SetName(QStringLiteral("Interface"));
    properties.structuralProperties[0].SetLayoutType(CCompositeLiner::StructuralInterfaceLayout);
    properties.structuralProperties[0].SetJointLayer(0, 0);
    // Both joint layers name joint 0, Fault. The expected order is positive-side joint, liner,
    // negative-side joint.
    properties.structuralProperties[0].SetJointLayer(1, 0);
    properties.structuralProperties[0].SetLinerLayer(0, 1, 0);
    properties.structuralProperties[1].SetName(QStringLiteral("Plain"));
    // Plain is the last thing written, so an empty remainder after its heading means it printed no
    // layer lines.
    properties.structuralProperties[1].SetLayoutType(3); // one joint layer only
    report.WriteLinerSections();
    report.WriteJointSection();
    report.WriteCompositeLiners();
    report.WriteStructuralInterfaces();
    // The block and the expected lines are joined into single strings, so a failure shows a
    // readable text diff.
    EXPECT_EQ(
        Block("Liner: Shotcrete").join('\n').toStdString(),
        QStringList({"Liner: Shotcrete", "Liner Type: Beam", "Formulation: timoshenko",
                     "Geometry:", "Area: 0.1 m2", "Moment of Inertia: 8.3e-05 m4",
                     "Elastic properties:", "Young's modulus: 30000 MPa", "Poisson's ratio: 0.2",
                     "Strength parameters:", "Peak compressive strength 35 MPa",
                     "Residual compressive strength 5 MPa", "Peak tensile strength 5 MPa",
                     "Residual tensile strength 0 MPa"})
            .join('\n')
            .toStdString());
    EXPECT_EQ(Block("Liner: Mesh"),
              QStringList({"Liner: Mesh", "Liner Type: Geotextile",
                           "Elastic properties:", "Tensile modulus: 0.2 MN/m"}));
    EXPECT_EQ(
        Block("Joint: Fault"),
        QStringList({"Joint: Fault", "Normal stiffness: 100000 MPa/m",
                     "Shear stiffness: 10000 MPa/m", "Initial joint deformation: allowed",
                     "Pressure from Groundwater Analysis: Not Included",
                     "Additional Pressure Inside Joint: 0.2 MPa", "Barton-Bandis slip criteria",
                     "JCS: 90 MPa", "JRC: 9 ", "Residual friction angle: 28 degrees"}));
    EXPECT_EQ(
        Block("Composite name: Double"),
        QStringList({"Composite name: Double", "Layer 1 (joint): Fault",
                     "Layer 2 (liner): Shotcrete", "Layer 3 (liner): Mesh with 2 stage delay"}));
    const QStringList lines = Lines();
    const qsizetype at = lines.indexOf("Structural Interface: Interface");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at + 1, 3),
              QStringList({"          Joint (positive side): Fault", "          Liner: Mesh",
                           "          Joint (negative side): Fault"}));
    // A definition with another layout has no layer lines.
    EXPECT_EQ(lines.mid(lines.indexOf("Structural Interface: Plain") + 1), QStringList());
}

TEST_F(AnalysisInfoReportTest, JointSlipCriteriaAndTheirStageChanges)
{
    model.GetAnalysisSettings().SetNumStages(3);
    model.GetAnalysisSettings().SetStageNames(
        {QStringLiteral("Dig"), QStringLiteral("Slip"), QStringLiteral("Hold")});
    std::vector<CJointMaterial> &joints = model.GetModelProperties().jointProperties;
    joints.resize(4);
    // These are the criterion lines each joint block should show, in order.
    const std::pair<int, QStringList> criteria[] = {
        {CJointMaterial::NoSlip, {"No slip allowed"}},
        {CJointMaterial::MohrCoulomb,
         {"Mohr-Coulomb slip criteria", "Tensile strength: 0 MPa (tension positive)",
          "Cohesion: 0 MPa", "Friction angle: 35 degrees"}},
        {CJointMaterial::GeosyntheticHyperbolic,
         {"Geosynthetic Hyperbolic slip criteria", "Tensile strength: 0 MPa (tension positive)",
          "Peak Adhesion at sign=inf: 0 MPa", "Peak Friction angle at sign=0: 20 degrees",
          "Residual Adhesion at sign=inf: 0 MPa", "Residual Friction angle at sign=0: 10 degrees"}},
        {CJointMaterial::DuncanHyperbolic,
         {"Duncan Hyperbolic slip criteria", "Tensile strength: 0 MPa (tension positive)",
          "Cohesion: 0 MPa", "Friction angle: 20 degrees", "Atmospheric Pressure: 0.1013 MPa",
          "Failure Ratio: 0.9 ", "Exponent Number: 0.5 "}},
    };
    for (int i = 0; i < 4; ++i) {
        joints[std::size_t(i)].name = QStringLiteral("J%1").arg(i);
        joints[std::size_t(i)].slipCriterion = criteria[i].first;
    }
    // J1 slips from the second stage on and stiffens there.
    joints[1].slipFromLaterStage = true;
    CJointStageRecord slip;
    slip.slipAllowed = 1;
    slip.spare = 1;
    // Normal stiffness factor 3 turns the default 100000 MPa/m into 300000 MPa/m.
    slip.factors[JointFactorNormalStiffness] = 3;
    joints[1].SetStageRecord(1, slip);
    report.WriteJointSection();
    for (int i = 0; i < 4; ++i) {
        const QStringList block = Block(QStringLiteral("Joint: J%1").arg(i));
        const QStringList &lines = criteria[i].second;
        // The criterion lines start after the heading and five further lines of each block.
        EXPECT_EQ(block.mid(6, lines.size()), lines) << Text();
    }
    const QStringList j1 = Block("Joint: J1");
    EXPECT_EQ(j1.mid(10),
              QStringList({"Allow slip starting from Slip", "     Properties changed in Slip",
                           "          Normal stiffness: 300000 MPa/m (factor = 3)"}));
}

TEST_F(AnalysisInfoReportTest, BoltPropertiesOfEveryType)
{
    std::vector<CBoltProperty> &bolts = model.GetModelProperties().boltProperties;
    bolts.resize(5);
    // Bolt i gets type i, so the five blocks B0 to B4 cover types 0 to 4.
    for (int type = 0; type < 5; ++type) {
        bolts[std::size_t(type)].name = QStringLiteral("B%1").arg(type);
        bolts[std::size_t(type)].boltType = type;
    }
    bolts[2].hasBulges = true;
    // The bulge locations are listed one per line as percentages under "Bulge Locations: ".
    bolts[2].SetBulgeLocations({25, 60});
    bolts[4].bondLengthAsPercentage = false;
    bolts[4].bondLength = 2.5;
    // Block() cannot check the tieback, because its lines are separated by empty lines. The test
    // slices Lines() from the "Tieback" line instead.
    report.WriteBoltProperties();
    const QStringList lines = Lines();
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", "Bolt Properties", ""}));
    EXPECT_EQ(Block("Bolt name: B0"),
              QStringList({"Bolt name: B0", "End anchored bolt", "diameter: 19 mm",
                           "Young's modulus: 200000 MPa", "Tensile capacity: 0.1 MN",
                           "Residual Tensile capacity: 0 MN", "Pre-tensioning: 0 MN",
                           "Pre-tensioning force constant in install stage",
                           "Out-of-plane spacing: 1 m"}));
    EXPECT_EQ(Block("Bolt name: B1")[1], "Fully bonded bolt");
    EXPECT_EQ(Block("Bolt name: B1")[5], "Residual Tensile capacity: 0.01 MN");
    EXPECT_EQ(
        Block("Bolt name: B2"),
        QStringList({"Bolt name: B2", "Plain Strand Cable", "Borehole diameter: 48 mm",
                     "Cable diameter: 19 mm", "Young's modulus of cable: 200000 MPa",
                     "Cable peak: 0.1 MN", "Water:cement ratio: 0.35", "Out-of-plane spacing: 1 m",
                     "Face plates: attached", "Bulges: 25 mm Garford Bulb",
                     "Bulge Locations: ", "   Bulge 1: 25%", "   Bulge 2: 60%"}));
    EXPECT_EQ(Block("Bolt name: B3"),
              QStringList({"Bolt name: B3", "Swellex / Split-Set bolt", "Tensile Capacity: 0.1 MN",
                           "Residual tensile capacity: 0 MN", "Tributary area: 232.5 mm2",
                           "Young's modulus of bolt: 200000 MPa", "Bond Strength: 0.17 MN/m",
                           "Shear Stiffness: 100 MN/m", "Out-of-plane spacing: 1 m",
                           "Face plates: attached", "Pre-tensioning: 0 MN",
                           "Pre-tensioning force constant in install stage"}));
    // Each tieback line is preceded by an empty line.
    const qsizetype tieback = lines.indexOf("Tieback");
    ASSERT_GE(tieback, 0);
    EXPECT_EQ(
        lines.mid(tieback, 6),
        QStringList({"Tieback", "", "Bolt diameter: 19 mm", "", "Bolt modulus: 200000 MPa", ""}));
    // With the bond length given as a length rather than a percentage, it prints in m and is the
    // report's last line.
    EXPECT_EQ(lines.last(), "Bond Length: 2.5 m");
}

TEST_F(AnalysisInfoReportTest, OnlyBoltPropertiesInUseAreListed)
{
    std::vector<CBoltProperty> &bolts = model.GetModelProperties().boltProperties;
    bolts.resize(2);
    CEntityManager manager;
    // This entity manager holds no bolt, so the two properties are not in use and the whole
    // section, heading included, is left out.
    report.SetEntityManager(&manager);
    report.WriteBoltProperties();
    EXPECT_TRUE(Lines().isEmpty()); // no bolt: not even the heading
}

TEST_F(AnalysisInfoReportTest, AutoTextCatalogueFillsTheTreeWithItsFiveGroups)
{
    class Tree : public CReportTree
    {
    public:
        // Child items are indented by two spaces. The returned index serves as the parent handle
        // for later inserts.
        int InsertItem(const QString &text, int parent, bool) override
        {
            items << (parent >= 0 ? QStringLiteral("  ") : QString()) + text;
            return int(items.size()) - 1;
        }
        void EnsureVisible(int) override { }
        QStringList items;
    } tree;
    report.SetTreeControl(&tree);
    report.SetSummaryOnly(true);
    report.WriteToTree();
    // Five group headings with 3, 5, 3, 10 and 7 entries make 33 items. The first group's three
    // entries are shown next.
    EXPECT_EQ(tree.items.size(), 5 + 3 + 5 + 3 + 10 + 7);
    EXPECT_EQ(
        tree.items.mid(0, 4),
        QStringList({"Document", "  document name", "  document location", "  stage number"}));
    EXPECT_EQ(tree.items.last(), "  vertex y");
    // The tree gets the catalogue and the viewer's document keeps the text it started with.
    EXPECT_TRUE(viewer.report.ToPlainText() == "    "); // nothing went to the viewer
}

TEST_F(AnalysisInfoReportTest, NothingIsWrittenWithoutAModelRecord)
{
    CAnalysisInfoReport empty;
    TextViewer other;
    // Without a model record the report writes nothing, so the viewer's text stays "    ".
    empty.WriteToViewer(&other);
    EXPECT_EQ(other.report.ToPlainText(), "    ");
}

// The sections on the results, over an empty results mesh and a table of stage areas.
class ResultSectionsTest : public AnalysisInfoReportTest
{
protected:
    // The manager is declared before the mesh, so it is fully constructed when its address is
    // passed to the mesh.
    ResultSectionsTest()
        : mesh(&manager, nullptr)
    {
        report.SetResultsMesh(&mesh);
    }

    static CExcavationAreaRecord Record(int kind, double area, double perimeter, double cx = 0,
                                        double cy = 0)
    {
        CExcavationAreaRecord record;
        record.boundaryKind = kind;
        record.area = area;
        record.perimeter = perimeter;
        record.centroidX = cx;
        record.centroidY = cy;
        return record;
    }

    CEntityManager manager;
    CResultsMesh mesh;
    CReportStageAreas areas;
};

TEST_F(ResultSectionsTest, ExcavationAreasOfOneExcavation)
{
    model.GetAnalysisSettings().SetNumStages(2);
    // Row 0 holds the original areas and rows 1 and 2 hold the two stages. Records of kind 1003
    // print as the external boundary and kind 1002 as the excavation.
    areas.boundaries = {
        {Record(1003, 10000, 400), Record(1002, 78.5, 31.4)},
        {Record(1003, 10000, 400), Record(1002, 78.5, 31.4)},
        {Record(1003, 9999.5, 399.9), Record(1002, 78.0, 31.3)},
    };
    report.SetStageAreas(&areas);
    report.WriteExcavationAreas();
    // The stage 2 volume loss is (78.5 - 78.0) / 78.5 * 100 = 0.636943 %. Areas print with three
    // decimals, and their changes print in short form.
    EXPECT_EQ(Lines(),
              QStringList({"",
                           "Excavation Areas",
                           "",
                           "Original Un-deformed Areas",
                           "   External Boundary Area: 10000.000 m2",
                           "   External Boundary Perimeter: 400.000 m",
                           "   Excavation Area: 78.500 m2",
                           "   Excavation Perimeter: 31.400 m",
                           "",
                           "Stage 1",
                           "   External Boundary Area: 10000.000 m2 (0 m2 change from original "
                           "area)",
                           "   External Boundary Perimeter: 400.000 m (0 m change from original "
                           "perimeter)",
                           "   Volume Loss to Excavation: 0 %",
                           "   Excavation Area: 78.500 m2 (0 m2 change from original area)",
                           "   Excavation Perimeter: 31.400 m (0 m change from original perimeter)",
                           "",
                           "Stage 2",
                           "   External Boundary Area: 9999.500 m2 (-0.5 m2 change from original "
                           "area)",
                           "   External Boundary Perimeter: 399.900 m (-0.1 m change from original "
                           "perimeter)",
                           "   Volume Loss to Excavation: 0.636943 %",
                           "   Excavation Area: 78.000 m2 (-0.5 m2 change from original area)",
                           "   Excavation Perimeter: 31.300 m (-0.1 m change from original "
                           "perimeter)"}))
        << Text();
}

TEST_F(ResultSectionsTest, SeveralExcavationsCarryTheirCentroidsAndUnviewedStagesSaySo)
{
    model.GetAnalysisSettings().SetNumStages(1);
    // The two excavations' areas add up to 30. The stage row holds only default records, so it
    // prints the "not available" line.
    areas.boundaries = {
        {Record(1002, 10, 12, 1, 2), Record(1002, 20, 18, -3, 4.5), Record(1003, 900, 120)},
        {CExcavationAreaRecord(), CExcavationAreaRecord(), CExcavationAreaRecord()},
    };
    report.SetStageAreas(&areas);
    report.WriteExcavationAreas();
    EXPECT_EQ(Lines().mid(3),
              QStringList({"Original Un-deformed Areas", "   Area of All Excavations: 30.000 m2",
                           "   Excavation (with centroid: 1.000, 2.000) Area: 10.000 m2",
                           "   Excavation (with centroid: 1.000, 2.000) Perimeter: 12.000 m",
                           "   Excavation (with centroid: -3.000, 4.500) Area: 20.000 m2",
                           "   Excavation (with centroid: -3.000, 4.500) Perimeter: 18.000 m",
                           "   External Boundary Area: 900.000 m2",
                           "   External Boundary Perimeter: 120.000 m", "", "Stage 1",
                           "   Values not available until this stage is viewed in a window"}))
        << Text();
}

TEST_F(ResultSectionsTest, ExcavatedAndFilledAreasListOnlyStagesThatChangeSomething)
{
    model.GetAnalysisSettings().SetNumStages(3);
    std::vector<CMaterial> &materials = model.GetModelProperties().materials;
    materials.resize(2);
    materials[0].name = QStringLiteral("Rock");
    materials[1].name = QStringLiteral("Fill");
    // Areas are indexed by stage, then by material. Stage index 1 changes nothing, so no "Stage 2"
    // heading appears.
    areas.materials.assign(3, std::vector<CReportStageAreas::MaterialAreas>(2));
    areas.materials[0][0].excavated = 50; // stage 1 is never listed
    areas.materials[2][0].excavated = 12.5;
    areas.materials[2][1].filled = 3.25;
    areas.materials[2][1].excavated = 0; // only the other value received an area
    report.SetStageAreas(&areas);
    report.WriteExcavatedFilledAreas();
    EXPECT_EQ(Lines(),
              QStringList({"", "Areas of Excavated and Filled Elements", "", "Stage 3",
                           "   Material: Rock, Area Excavated: 12.500 m2",
                           "   Material: Fill, Area Filled: 3.250 m2"}));
}

TEST_F(ResultSectionsTest, DisplacementsAndYieldCountsOfUnviewedStages)
{
    model.GetAnalysisSettings().SetNumStages(2);
    mesh.GetYieldCounts().AddYieldedBolt(2);
    mesh.GetYieldCounts().AddYieldedBolt(2);
    // This entry gives stage 2 a maximum total displacement of 0.00873 m. Stage 1 has no entry and
    // gets the "not available" line.
    mesh.AddRangeEntry(2, 0, 6017, QString(), 0, 0.01, 0, 0.00873);
    CEntityManager bolts;
    report.SetEntityManager(&bolts);
    report.SetYieldFlags(true, true, true, true);
    report.WriteDisplacements();
    report.WriteYieldedElements();
    // The expected output has no line about bolts, even though two yielded bolts were counted for
    // stage 2 and all four flags are on.
    EXPECT_EQ(Lines(),
              QStringList({"", "Displacements", "",
                           "Displacement data is not available for Stage 1 until total "
                           "displacement is viewed in a window",
                           "Maximum total displacement for Stage 2: 0.00873 m", "",
                           "Yielded Elements", "", "Yielded Mesh Elements",
                           "Number of yielded mesh elements is not available for Stage 1 until "
                           "the stage is viewed in a window",
                           "Number of yielded mesh elements is not available for Stage 2 until "
                           "the stage is viewed in a window"}))
        << Text();
}

TEST_F(ResultSectionsTest, YieldedElementsNeedAFlagAndAStressAnalysis)
{
    model.GetAnalysisSettings().SetNumStages(1);
    report.SetYieldFlags(false, false, false, false);
    // With every flag off, nothing is written, not even the heading.
    report.WriteYieldedElements();
    EXPECT_TRUE(Lines().isEmpty());
    report.SetYieldFlags(false, false, true, false);
    // Turning on only the third flag writes the heading alone, because no stage has yielded joints
    // yet.
    report.WriteYieldedElements();
    // The joint sub-section needs yielded joints in some stage: only the heading is left.
    EXPECT_EQ(Lines(), QStringList({"", "Yielded Elements"}));
    mesh.GetYieldCounts().AddYieldedJoint(1);
    report.WriteYieldedJoints();
    // The report keeps its earlier lines, so the two heading lines are skipped and only the
    // appended joint lines are compared.
    EXPECT_EQ(Lines().mid(2),
              QStringList({"", "Yielded Joint Elements", "Number of yielded joint elements: 1"}));
}

} // namespace
