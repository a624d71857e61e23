// The frame of the analysis information report and its sections on the project, the loading,
// the mesh and the displacement resets.
#include "reports/analysis_info_report.h"

#include "document/lumiscope_doc.h"
#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "model/liner_property_text.h"
#include "model/model_record.h"
#include "model/support_bolts.h"
#include "reports/report_format.h"
#include "results/results_mesh.h"

#include <cmath>

namespace {

// The unit label style used for every unit label in this file.
constexpr int kStyle = kUnitStyleNormal;

} // namespace

// Only records the four flags; nothing here writes output.
void CAnalysisInfoReport::SetYieldFlags(bool bolts, bool liners, bool joints, bool meshElements)
{
    m_yieldBolts = bolts;
    m_yieldLiners = liners;
    m_yieldJoints = joints;
    m_yieldMeshElements = meshElements;
}

// Picks the entity kinds the report takes by their numeric kind codes. Every other code is
// refused.
bool CAnalysisInfoReport::AcceptsEntity(const CEntity &entity) const
{
    switch (entity.GetKind()) {
    case 1002: // excavation
    case 1003: // external boundary
    case 1004: // stage boundary
    case 1005: // material boundary
    case 1006: // structural interface
    case 1007: // joint
    case 1010: // bolt
    case 1014: // piezometric line
    case 1025: // discharge section
    case 1026: // strength reduction search area
        return true;
    default:
        return false;
    }
}

// Needs both a model and a viewer, or nothing is written. It sets the viewer and turns tree mode
// off before writing, so the shared section writers send their lines to the viewer.
void CAnalysisInfoReport::WriteToViewer(CReportViewer *viewer)
{
    if (!m_model || !viewer)
        return;
    SetViewer(viewer);
    SetTreeMode(false);
    WriteSections();
}

// Writes the same sections as WriteToViewer, but with tree mode on and no viewer set. A missing
// model writes nothing.
void CAnalysisInfoReport::WriteToTree()
{
    if (!m_model)
        return;
    SetTreeMode(true);
    WriteSections();
}

// A stress analysis is reported unless groundwater is solved by finite elements alone. Any other
// method, or finite elements with water and stress together, counts as stress. With no model the
// answer is false.
bool CAnalysisInfoReport::HasStressAnalysis() const
{
    if (!m_model)
        return false;
    const CGroundwaterSettings &groundwater = m_model->GetGroundwaterSettings();
    return groundwater.GetMethod() != CGroundwaterSettings::FiniteElementAnalysis
        || groundwater.IsWaterAndStress();
}

// With no model there are zero stages, so the stage loops below run no times.
int CAnalysisInfoReport::StageCount() const
{
    return m_model ? m_model->GetNumStages() : 0;
}

// Returns an empty name when there is no model.
QString CAnalysisInfoReport::StageName(int stage) const
{
    return m_model ? m_model->GetStageName(stage) : QString();
}

// Falls back to a default-constructed unit system. It is a function-local static, so the returned
// reference stays valid.
const CUnitSystem &CAnalysisInfoReport::Units() const
{
    static const CUnitSystem metric;
    return m_units ? *m_units : metric;
}

// Null when no mesh is attached. The liner and interface sections treat null as having no usage
// information and list every property.
const CMeshSupport *CAnalysisInfoReport::Support() const
{
    return m_mesh ? &m_mesh->GetSupport() : nullptr;
}

// Summary-only mode writes just the auto-text catalogue in place of the sections. Otherwise the
// call order is the order of the report. The section writers dereference m_model without checking
// it, because both public entry points have already returned when it is null.
void CAnalysisInfoReport::WriteSections()
{
    if (IsSummaryOnly()) {
        WriteAutoTextCatalogue();
        return;
    }
    WriteTitle();
    WriteProjectSettings();
    WriteFieldStress();
    WriteMesh();
    WriteResetDisplacements();
    WriteMaterialSection();
    WriteSSRMaterialSection();
    WriteExcavatedFilledAreas();
    WriteExcavationAreas();
    WriteLinerSections();
    WriteJointSection();
    WriteCompositeLiners();
    WriteStructuralInterfaces();
    WriteBoltProperties();
    WriteDisplacements();
    WriteYieldedElements();
    WriteCoordinateListing();
}

// The path comes from the document if one is set, else from the viewer. Otherwise an empty line is
// written where the path would be.
void CAnalysisInfoReport::WriteTitle()
{
    WriteLine(QStringLiteral("Vexelo Analysis Information"), kReportStyleTitle);
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Document Name"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    QString path;
    if (m_document)
        path = m_document->GetPathName();
    else if (m_viewer)
        path = m_viewer->GetDocumentPath();
    WriteLine(path, kReportStylePlain);
}

void CAnalysisInfoReport::WriteProjectSettings()
{
    const CAnalysisSettings &analysis = m_model->GetAnalysisSettings();
    const CGroundwaterSettings &groundwater = m_model->GetGroundwaterSettings();
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Project Settings"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("General"), kReportStyleSubHeading);
    line(ReportFormat("   Project Title: %s", {analysis.GetProjectTitle()}));
    const std::pair<const char *, QString> summary[] = {
        {"   Analysis: ", analysis.GetAnalysisText()},
        {"   Comments: ", analysis.GetComments()},
        {"   Author: ", analysis.GetAuthor()},
        {"   Company: ", analysis.GetCompany()},
    };
    // Optional summary fields with empty text are left out, rather than printed with nothing after
    // the label.
    for (const auto &[label, text] : summary)
        if (!text.isEmpty())
            line(QString::fromLatin1(label) + text);
    // Exactly one stage prints "Single stage model". Any other count, zero included, prints the
    // number.
    if (StageCount() == 1)
        line(QStringLiteral("   Single stage model"));
    else
        line(ReportFormat("   Number of Stages: %d", {StageCount()}));
    // Analysis and solver types outside the listed cases print no line.
    switch (analysis.GetAnalysisType()) {
    case CAnalysisSettings::PlaneStrain:
        line(QStringLiteral("   Analysis Type: Plane Strain"));
        break;
    case CAnalysisSettings::Axisymmetric:
        line(QStringLiteral("   Analysis Type: Axisymmetric"));
        break;
    default:
        break;
    }
    switch (analysis.GetSolverType()) {
    case CAnalysisSettings::GaussianElimination:
        line(QStringLiteral("   Solver Type: Gaussian Elimination"));
        break;
    case CAnalysisSettings::ConjugateGradient:
        line(QStringLiteral("   Solver Type: Conjugate Gradient"));
        break;
    case CAnalysisSettings::PreConjugateGradient:
        line(QStringLiteral("   Solver Type: Pre-Conjugate Gradient"));
        break;
    default:
        break;
    }
    line(QStringLiteral("   Units: ") + GetUnitSystemDescription(Units().GetSystem()));

    // Stress settings appear only when HasStressAnalysis holds, so a finite element
    // groundwater-only model shows no stress subsection.
    if (HasStressAnalysis()) {
        WriteLine(QStringLiteral("Stress Analysis"), kReportStyleSubHeading);
        line(ReportFormat("   Maximum Number of Iterations: %d", {analysis.GetMaxIterations()}));
        line(ReportFormat("   Tolerance: %g", {analysis.GetTolerance()}));
        // Zero load steps is reported as automatic.
        if (analysis.GetNumLoadSteps() == 0)
            line(QStringLiteral("   Number of Load Steps: Automatic"));
        else
            line(ReportFormat("   Number of Load Steps: %d", {analysis.GetNumLoadSteps()}));
        // Any non-zero convergence type is reported as square root energy, and zero as absolute
        // energy.
        line(analysis.GetConvergenceType() != 0
                 ? QStringLiteral("   Convergence Type: Square Root Energy")
                 : QStringLiteral("   Convergence Type: Absolute Energy"));
        line(analysis.TensileFailureReducesShear()
                 ? QStringLiteral("   Tensile Failure: Reduces Shear Strength")
                 : QStringLiteral("   Tensile Failure: Does Not Reduce Shear Strength"));
    }

    WriteLine(QStringLiteral("Groundwater"), kReportStyleSubHeading);
    const int method = groundwater.GetMethod();
    switch (method) {
    case CGroundwaterSettings::PiezometricLines:
        line(QStringLiteral("   Method: Piezometric Lines"));
        break;
    case CGroundwaterSettings::GridTotalHead:
        line(QStringLiteral("   Method: Grid (Total Head)"));
        break;
    case CGroundwaterSettings::GridPressureHead:
        line(QStringLiteral("   Method: Grid (Pressure Head)"));
        break;
    case CGroundwaterSettings::GridPorePressure:
        line(QStringLiteral("   Method: Grid (Pore Pressure)"));
        break;
    case CGroundwaterSettings::FiniteElementAnalysis:
        line(QStringLiteral("   Method: Finite Element Analysis"));
        break;
    default:
        break;
    }
    line(ReportFormat("   Pore Fluid Unit Weight: %g %s",
                      {groundwater.GetPoreFluidUnitWeight(), Units().GetUnitWeightLabel(kStyle)}));
    // This relies on the three grid methods being consecutive enumerator values from GridTotalHead
    // to GridPorePressure. A method placed between them would also print the interpolation line.
    if (method >= CGroundwaterSettings::GridTotalHead
        && method <= CGroundwaterSettings::GridPorePressure) {
        line(QStringLiteral("   Grid Interpolation: ")
             + CGroundwaterSettings::InterpolationName(groundwater.GetInterpolationMethod()));
    } else if (method == CGroundwaterSettings::FiniteElementAnalysis) {
        line(ReportFormat("   Maximum Number of Iterations: %d", {groundwater.GetMaxIterations()}));
        line(ReportFormat("   Tolerance: %g", {groundwater.GetTolerance()}));
    }

    // Strength reduction is the last subsection, so this early return skips only that part.
    if (!analysis.IsSSR())
        return;
    WriteLine(QStringLiteral("Strength Reduction"), kReportStyleSubHeading);
    line(ReportFormat("   Inital Estimate of SRF: %g", {analysis.GetInitialSRF()}));
    if (analysis.IsAutomaticSRFStep()) {
        line(QStringLiteral("   Step Size: Automatic"));
        line(ReportFormat("      Tolerance (SRF): %g", {analysis.GetSRFAutoTolerance()}));
    } else {
        line(QStringLiteral("   Step Size: Custom"));
        line(ReportFormat("      Final SRF: %g", {analysis.GetFinalSRF()}));
        line(ReportFormat("      Step Size: %g", {analysis.GetSRFStepSize()}));
    }
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // GetSSRSearchArea fills the four bounds and reports whether the search area is limited. The
    // lines print both x bounds before the y bounds, not in argument order.
    if (analysis.GetSSRSearchArea(minX, minY, maxX, maxY)) {
        line(QStringLiteral("   Limit SSR Search Area: Yes"));
        line(ReportFormat("      minx: %g", {minX}));
        line(ReportFormat("      maxx: %g", {maxX}));
        line(ReportFormat("      miny: %g", {minY}));
        line(ReportFormat("      maxy: %g", {maxY}));
    } else {
        line(QStringLiteral("   Limit SSR Search Area: No"));
    }
    line(analysis.GetAccelerateSSR() != 0 ? QStringLiteral("   Accelerate SSR Analysis: Yes")
                                          : QStringLiteral("   Accelerate SSR Analysis: No"));
    // Any non-zero flag counts as user-defined convergence parameters.
    if (analysis.GetSRFUserDefined() != 0) {
        line(QStringLiteral("   Convergence Parameters: User-Defined"));
        line(ReportFormat("      Tolerance (Stress Analysis): %g", {analysis.GetSRFTolerance()}));
        line(ReportFormat("      Maximum Number of Iterations: %d",
                          {analysis.GetSRFMaxIterations()}));
        line(analysis.GetSRFConvergenceType() != 0
                 ? QStringLiteral("      Convergence Type: Square Root Energy")
                 : QStringLiteral("      Convergence Type: Absolute Energy"));
    } else {
        line(QStringLiteral("   Convergence Parameters: Automatic"));
    }
}

void CAnalysisInfoReport::WriteFieldStress()
{
    const CModelSettings &settings = m_model->GetModelSettings();
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Field Stress"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    // Passes the model's own constant and gravity settings. The field stress type is chosen inside
    // WriteFieldStressValues.
    WriteFieldStressValues(settings.constant, settings.gravity);
    if (settings.IsLoadSplitOn()) {
        line(QStringLiteral("Load Split:"));
        // Each stage's factor is printed as a percentage: a factor of 0.25 prints "25%".
        for (int stage = 0; stage < StageCount(); ++stage)
            line(ReportFormat("%s: %g%%",
                              {StageName(stage), 100.0 * settings.GetLoadSplitFactor(stage)}));
    }
    double horizontal = 0, vertical = 0;
    settings.GetSeismicCoefficients(horizontal, vertical);
    // Both coefficients exactly zero means there is no seismic loading, so the section and its
    // heading are skipped.
    if (horizontal == 0 && vertical == 0)
        return;
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Seismic Loading"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    line(ReportFormat("Horizontal seismic load coefficient: %g (positive to the right)",
                      {horizontal}));
    line(ReportFormat("Vertical seismic load coefficient: %g (positive up)", {vertical}));
    // The stored seismic stage counts from 1, while StageName takes a 0-based index. A stored
    // stage of 2 names the stage at index 1.
    if (settings.HasSeismicStage())
        line(ReportFormat("Seismic load applied in: %s",
                          {StageName(settings.GetSeismicStage() - 1)}));
    else
        line(QStringLiteral("Seismic load applied when load split is applied"));
}

// The stress values come in as arguments, while the field stress type and the analysis type are
// read from the model. A type outside the two cases writes nothing.
void CAnalysisInfoReport::WriteFieldStressValues(const CConstantFieldStress &constant,
                                                 const CGravityFieldStress &gravity)
{
    const CModelSettings &settings = m_model->GetModelSettings();
    const int analysisType = m_model->GetAnalysisSettings().GetAnalysisType();
    const QString pressure = Units().GetPressureLabel(kStyle);
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    switch (settings.GetFieldStressType()) {
    case CModelSettings::ConstantFieldStress:
        line(QStringLiteral("Field stress: constant"));
        // Axisymmetric analyses print sigma one and sigma three as horizontal and vertical stress.
        // Other analysis types print only the "Field stress: constant" line.
        if (analysisType == CAnalysisSettings::PlaneStrain) {
            line(ReportFormat("Sigma one: %g %s (compression positive)",
                              {constant.sigmaOne, pressure}));
            line(ReportFormat("Sigma three: %g %s (compression positive)",
                              {constant.sigmaThree, pressure}));
            line(
                ReportFormat("Sigma Z: %g %s (compression positive)", {constant.sigmaZ, pressure}));
            line(ReportFormat("Angle from the horizontal to sigma 1: %g degrees "
                              "(counter-clockwise)",
                              {constant.angle}));
        } else if (analysisType == CAnalysisSettings::Axisymmetric) {
            line(ReportFormat("Horizontal Stress: %g %s (compression positive)",
                              {constant.sigmaOne, pressure}));
            line(ReportFormat("Vertical Stress: %g %s (compression positive)",
                              {constant.sigmaThree, pressure}));
        }
        break;
    case CModelSettings::GravityFieldStress: {
        line(QStringLiteral("Field stress: gravity"));
        if (gravity.useActualGroundSurface) {
            line(QStringLiteral("Using actual ground surface"));
        } else {
            line(ReportFormat("Ground surface elevation: %g %s",
                              {gravity.groundSurfaceElevation, Units().GetLengthLabel(kStyle)}));
        }
        line(ReportFormat("Unit weight of overburden: %g %s",
                          {gravity.unitWeight, Units().GetUnitWeightLabel(kStyle)}));
        // The "Effective " or "Total " prefix shared by the ratio lines below.
        const QString ratio = (gravity.effectiveStressRatio ? QStringLiteral("Effective ")
                                                            : QStringLiteral("Total "))
            + QStringLiteral("stress ratio");
        // Plane strain prints in-plane and out-of-plane ratios and locked-in stresses.
        // Axisymmetric prints only the in-plane ratio, with no direction qualifier.
        if (analysisType == CAnalysisSettings::PlaneStrain) {
            line(ratio
                 + ReportFormat(" (horizontal/vertical in-plane): %g",
                                {gravity.stressRatioInPlane}));
            line(ratio
                 + ReportFormat(" (horizontal/vertical out-of-plane): %g",
                                {gravity.stressRatioOutOfPlane}));
            line(ReportFormat("Locked-in horizontal stress (in-plane): %g",
                              {gravity.lockedInHorizontalInPlane}));
            line(ReportFormat("Locked-in horizontal stress (out-of-plane): %g",
                              {gravity.lockedInHorizontalOutOfPlane}));
        } else if (analysisType == CAnalysisSettings::Axisymmetric) {
            line(ratio + ReportFormat(" (horizontal/vertical): %g", {gravity.stressRatioInPlane}));
        }
        break;
    }
    default:
        break;
    }
}

void CAnalysisInfoReport::WriteMesh()
{
    const CModelProperties &properties = m_model->GetModelProperties();
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Mesh"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    switch (properties.meshType) {
    case CModelProperties::Graded:
        line(QStringLiteral("Mesh type: graded"));
        break;
    case CModelProperties::Uniform:
        line(QStringLiteral("Mesh type: uniform"));
        break;
    case CModelProperties::Radial:
        line(ReportFormat("Mesh type: radial, with expansion factor = %g",
                          {properties.radialExpansionFactor}));
        break;
    case CModelProperties::NoInternalNodes:
        line(QStringLiteral("Mesh type: no internal nodes"));
        break;
    default:
        break;
    }
    switch (properties.elementType) {
    case CModelProperties::ThreeNodedTriangles:
        line(QStringLiteral("Element type: 3 noded triangles"));
        break;
    case CModelProperties::SixNodedTriangles:
        line(QStringLiteral("Element type: 6 noded triangles"));
        break;
    case CModelProperties::FourNodedQuadrilaterals:
        line(QStringLiteral("Element type: 4 noded quadrilaterals"));
        break;
    case CModelProperties::EightNodedQuadrilaterals:
        line(QStringLiteral("Element type: 8 noded quadrilaterals"));
        break;
    default:
        break;
    }
    // Without a mesh, only the mesh type and element type are written, because the counts and
    // quality statistics all come from the mesh.
    if (!m_mesh)
        return;

    // A single stage prints plain counts. Multi-stage models print one elements line and one
    // indented nodes line per stage.
    if (StageCount() == 1) {
        int nodes = 0, elements = 0;
        m_mesh->CountStageNodesAndElements(0, nodes, elements);
        line(ReportFormat("Number of elements: %d", {elements}));
        line(ReportFormat("Number of nodes: %d", {nodes}));
    } else {
        for (int stage = 0; stage < StageCount(); ++stage) {
            int nodes = 0, elements = 0;
            m_mesh->CountStageNodesAndElements(stage, nodes, elements);
            line(ReportFormat("Number of elements on %s: %d", {StageName(stage), elements}));
            line(ReportFormat("     Number of nodes on %s: %d", {StageName(stage), nodes}));
        }
    }

    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Mesh Quality"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    // One sample more than the mesh's divisions: the first is the worst element.
    const int divisions = m_mesh->GetQualityClassCount();
    // samples tells GetQualityStatistics how many entries to fill. With 4 divisions it asks for 5:
    // the worst element plus one per division.
    CMeshQualityStatistics statistics;
    statistics.samples = divisions + 1;
    m_mesh->GetQualityStatistics(statistics);
    const int poor = statistics.poorCount;
    const int count = statistics.elementCount;
    // The percentages divide by count, so count > 0 is needed too. When no element is poor, the
    // good-quality line is printed instead.
    if (count > 0 && poor > 0) {
        const char *share = "%d of %d Elements ( %.1f %% of elements) are poor quality elements ";
        const std::pair<const char *, int> reasons[] = {
            {"%d of %d Elements ( %.1f %% of elements) are poor quality elements because of the "
             "side length ratio",
             statistics.poorRatioCount},
            {"%d of %d Elements ( %.1f %% of elements) are poor quality elements because of the "
             "minimum interior angle",
             statistics.poorSmallAngleCount},
            {"%d of %d Elements ( %.1f %% of elements) are poor quality elements because of the "
             "maximum interior angle",
             statistics.poorLargeAngleCount},
        };
        // The total is followed by one line per reason. The reasons can overlap, so their counts
        // may add up to more than poor.
        line(ReportFormat(share, {poor, count, 100.0 * poor / count}));
        for (const auto &[format, number] : reasons)
            line(ReportFormat(format, {number, count, 100.0 * number / count}));
        line(QStringLiteral("  (elements can be of poor quality for more than one reason)"));
        const std::vector<double> &minimum = statistics.minimumAngles;
        const std::vector<double> &maximum = statistics.maximumAngles;
        const std::vector<double> &ratios = statistics.ratios;
        // The distribution table is written only when every vector has exactly divisions + 1
        // entries, which keeps index k in range below.
        if (divisions > 0 && int(minimum.size()) == divisions + 1
            && int(maximum.size()) == divisions + 1 && int(ratios.size()) == divisions + 1) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Mesh Quality Statistics"), kReportStyleSubHeading);
            line(ReportFormat(
                "The worst element has (ratio = %.2f), (min angle = %.2f) (max angle = %.2f)",
                {ratios[0], minimum[0], maximum[0]}));
            // Row i is printed at 100 * i / divisions percent: with 4 divisions the rows read 25%,
            // 50%, 75% and 100%, each with its thresholds at index i.
            for (int i = 1; i <= divisions; ++i) {
                const auto k = std::size_t(i);
                line(ReportFormat("%.1f%% of elements have: (ratios > %.1f), (min angles < %.1f) "
                                  "(max angles > %.1f)",
                                  {100.0 * i / divisions, ratios[k], minimum[k], maximum[k]}));
            }
            WriteLine(QString(), kReportStylePlain);
        }
    } else {
        line(QStringLiteral("All elements are of good quality"));
    }
    // The limits come from the triangle set when the mesh has triangles, and from the
    // quadrilateral set otherwise. They are printed whether or not any element is poor.
    double ratio = 0, smallest = 0, largest = 0;
    if (m_mesh->HasTriangleElements())
        m_mesh->GetTriangleQualityLimits(ratio, smallest, largest);
    else
        m_mesh->GetQuadQualityLimits(ratio, smallest, largest);
    line(QStringLiteral("Poor quality elements are those with:"));
    line(ReportFormat("    (maximum side length) / (minimum side length)  > %.2f", {ratio}));
    line(ReportFormat("    Minimum interior angle < %.1f degrees", {smallest}));
    line(ReportFormat("    Maximum interior angle > %.1f degrees", {largest}));
}

void CAnalysisInfoReport::WriteResetDisplacements()
{
    // An empty list writes no section at all, not even its heading.
    const std::vector<int> &stages = m_model->GetAnalysisSettings().GetResetDisplacementStages();
    if (stages.empty())
        return;
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Reset Displacements"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    // Stored stage numbers count from 1, like the seismic stage, so stage 3 names the stage at
    // index 2.
    for (int stage : stages)
        WriteLine(ReportFormat("Displacements reset after: %s", {StageName(stage - 1)}),
                  kReportStylePlain);
}

// Skipped when a mesh exists but has no beam elements; without a mesh every composite is listed.
// The heading is written on the first composite that is used, so no empty heading appears when
// none is.
void CAnalysisInfoReport::WriteCompositeLiners()
{
    const CMeshSupport *support = Support();
    if (m_mesh && m_mesh->GetTotalBeamElements() < 1)
        return;
    const std::vector<CCompositeLiner> &composites
        = m_model->GetModelProperties().compositeProperties;
    bool headed = false;
    for (int i = 0; i < int(composites.size()); ++i) {
        if (support && !support->IsCompositeLinerUsed(i))
            continue;
        if (!headed) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Composite Liner Properties"), kReportStyleHeading);
            WriteLine(QString(), kReportStylePlain);
            headed = true;
        }
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Composite name: %s", {composites[std::size_t(i)].GetName()}),
                  kReportStyleSubHeading);
        // Each composite gets its own subheading and then its layers.
        WriteCompositeLayers(composites[std::size_t(i)]);
    }
}

// Skipped when a mesh exists but has no active joint elements. Like the composite section, the
// heading waits for the first interface that is used, and without a mesh every interface is
// listed.
void CAnalysisInfoReport::WriteStructuralInterfaces()
{
    const CMeshSupport *support = Support();
    if (support && !support->HasActiveJointElements())
        return;
    const std::vector<CCompositeLiner> &interfaces
        = m_model->GetModelProperties().structuralProperties;
    bool headed = false;
    for (int i = 0; i < int(interfaces.size()); ++i) {
        if (support && !support->IsSupportPropertyUsed(i, false))
            continue;
        if (!headed) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Structural Interface Properties"), kReportStyleHeading);
            headed = true;
        }
        const CCompositeLiner &definition = interfaces[std::size_t(i)];
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Structural Interface: %s", {definition.GetName()}),
                  kReportStyleSubHeading);
        WriteLinesIndented(GetSupportLayerLabel(*m_model, &definition), kReportStylePlain, 2);
    }
}

void CAnalysisInfoReport::WriteBoltProperties()
{
    // Walks the selected entities with kind code 25 and checks whether any bolt among them has the
    // given material type index. The walk starts again for each property, so the cost grows as
    // properties times selected entities.
    auto usesProperty = [this](int index) {
        for (CEntity *entity = m_entities->GetFirstSelected(25); entity;
             entity = m_entities->GetNextSelected(25))
            if (auto *bolt = dynamic_cast<const CSupport_Bolts *>(entity);
                bolt && bolt->Get_Bolt_Material_Type() == index)
                return true;
        return false;
    };
    // With an entity manager and nothing selected under code 25, the whole section is skipped.
    // Without a manager, the section is written and every bolt property is listed.
    if (m_entities && m_entities->CountSelected(25) == 0)
        return;
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Bolt Properties"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    const std::vector<CBoltProperty> &bolts = m_model->GetModelProperties().boltProperties;
    for (int i = 0; i < int(bolts.size()); ++i)
        if (!m_entities || usesProperty(i))
            WriteBoltPropertyLines(bolts[std::size_t(i)]);
}

// Writes the auto-text keys under their group headings in a fixed order. The keys are plain lines
// with no values, and the model is not read here.
void CAnalysisInfoReport::WriteAutoTextCatalogue()
{
    // A heading together with its keys; the keys are string literals in braced lists that live for
    // the whole function.
    struct Group
    {
        const char *heading;
        std::initializer_list<const char *> keys;
    };
    const Group groups[] = {
        {"Document", {"document name", "document location", "stage number"}},
        {"Project Summary", {"project title", "analysis", "comments", "author", "company"}},
        {"Data Tips", {"data tips min", "data tips max", "data tips query"}},
        {"Material Properties",
         {"material name", "excavation stage", "elastic properties", "strength parameters",
          "hydraulic properties", "modulus", "cohesion peak", "cohesion residual",
          "friction angle peak", "friction angle residual"}},
        {"Geometry",
         {"x", "y", "segment length", "segment angle from horz", "segment angle from vert",
          "vertex x", "vertex y"}},
    };
    for (const Group &group : groups) {
        WriteLine(QString(), kReportStylePlain);
        WriteLine(QString::fromLatin1(group.heading), kReportStyleHeading);
        WriteLine(QString(), kReportStylePlain);
        for (const char *key : group.keys)
            WriteLine(QString::fromLatin1(key), kReportStylePlain);
    }
}
