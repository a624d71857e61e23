// The property sections of the analysis information report: materials, the strength after
// reduction, liners, sliding gaps, joints, composite layers and bolts.
#include "reports/analysis_info_report.h"

#include "framework/settings/unit_system.h"
#include "mesh/mesh_support.h"
#include "model/joint_property_text.h"
#include "model/liner_property_text.h"
#include "model/material_properties_text.h"
#include "model/model_record.h"
#include "reports/report_format.h"
#include "results/results_mesh.h"

namespace {

// Every unit label in this file is fetched with this one style, so all sections print the same
// unit forms.
constexpr int kStyle = kUnitStyleNormal;

// Gives false for a negative index, for an index past the end, and for any index of an empty list.
// An empty list is what GetCompositeLinerUsage leaves when it has no support or finds a bad layer,
// so in that case nothing counts as used through a composite.
bool InList(const std::vector<bool> &flags, int index)
{
    return index >= 0 && index < int(flags.size()) && flags[std::size_t(index)];
}

// Gives an empty name when a layer names an index outside the table. The layer line is still
// written, with a blank name.
template<typename Table> QString NameAt(const Table &table, int index)
{
    return index >= 0 && index < int(table.size()) ? table[std::size_t(index)].GetName()
                                                   : QString();
}

} // namespace

// Table mode writes at indent 0 with the small style and heading style 8. Otherwise lines are
// written at indent 1 with the plain style under sub-headings. WriteStageChanges indents the
// change lines one level deeper than their heading.
ReportLineStyles GetReportLineStyles(bool tableStyles)
{
    if (tableStyles)
        return {0, kReportStyleSmall, 8};
    return {1, kReportStylePlain, kReportStyleSubHeading};
}

void GetCompositeLinerUsage(const CMeshSupport *support,
                            const std::vector<CCompositeLiner> &composites, int linerCount,
                            int jointCount, std::vector<bool> &liners, std::vector<bool> &joints)
{
    // Both outputs are cleared first, so no early return can leave flags from an earlier call in
    // them.
    liners.clear();
    joints.clear();
    // Without support, or when no joint element is active, both lists stay empty. Callers then
    // test them through InList, which answers false.
    if (!support || !support->HasActiveJointElements())
        return;
    // Negative counts are clamped to zero, so assign never receives a wrapped huge size.
    liners.assign(std::size_t(std::max(linerCount, 0)), false);
    joints.assign(std::size_t(std::max(jointCount, 0)), false);
    // Composite i is looked up by its zero-based table index. Composites that are not in use add
    // no flags.
    for (int i = 0; i < int(composites.size()); ++i) {
        if (!support->IsSupportPropertyUsed(i, false))
            continue;
        const CCompositeLiner &composite = composites[std::size_t(i)];
        for (int layer = 0; layer < composite.GetNumJointLayers(); ++layer) {
            const int property = composite.GetJointMaterial(layer);
            // A single layer naming a joint property outside 0 to jointCount - 1 empties both
            // lists, dropping flags already set by earlier composites. For example, with
            // jointCount 3 a layer naming 3 leaves both lists empty.
            if (property < 0 || property >= jointCount) {
                liners.clear();
                joints.clear();
                return;
            }
            joints[std::size_t(property)] = true;
        }
        for (int layer = 0; layer < composite.GetNumLinerLayers(); ++layer) {
            const int property = composite.GetLinerProperty(layer);
            // Liner layers follow the same rule as joint layers: one bad index empties both lists
            // and returns.
            if (property < 0 || property >= linerCount) {
                liners.clear();
                joints.clear();
                return;
            }
            liners[std::size_t(property)] = true;
        }
    }
}

QString WriteCompositeLayersText(const CModelRecord &model, const CCompositeLiner *composite)
{
    // A null composite gives empty text, so WriteCompositeLayers then adds nothing.
    if (!composite)
        return {};
    const CModelProperties &properties = model.GetModelProperties();
    QString text;
    // The layer number runs on across both loops. With two joint layers and one liner layer, the
    // lines read Layer 1 (joint), Layer 2 (joint), Layer 3 (liner).
    int number = 1;
    for (int layer = 0; layer < composite->GetNumJointLayers(); ++layer, ++number)
        AppendLineToText(
            text,
            ReportFormat(
                "Layer %d (joint): %s",
                {number, NameAt(properties.jointProperties, composite->GetJointMaterial(layer))}));
    for (int layer = 0; layer < composite->GetNumLinerLayers(); ++layer, ++number) {
        QString line = ReportFormat(
            "Layer %d (liner): %s",
            {number, NameAt(properties.linerProperties, composite->GetLinerProperty(layer))});
        // The stage delay is appended only when it is positive; a zero or negative delay leaves
        // the plain layer line.
        if (const int delay = composite->GetLinerStageDelay(layer); delay > 0)
            line += ReportFormat(" with %d stage delay", {delay});
        AppendLineToText(text, line);
    }
    return text;
}

// The callback fills the change text for one stage. Each stage in the list gets a heading naming
// the stage, then its change lines one indent deeper. Stages are written in the order the caller
// lists them.
template<typename ChangesOf>
void CAnalysisInfoReport::WriteStageChanges(bool tableStyles, const std::vector<int> &stages,
                                            ChangesOf changesOf)
{
    const ReportLineStyles styles = GetReportLineStyles(tableStyles);
    for (int stage : stages) {
        QString changes;
        changesOf(stage, changes);
        // A stage that is flagged but yields no change text writes nothing, not even its heading.
        if (changes.isEmpty())
            continue;
        WriteIndentedLine(ReportFormat("Properties changed in %s", {StageName(stage)}),
                          styles.headingStyle, styles.indent);
        WriteLinesIndented(changes, styles.lineStyle, styles.indent + 1);
    }
}

// This dereferences m_model, so a model record must already be set. WriteToViewer and WriteToTree
// write nothing without one.
void CAnalysisInfoReport::WriteMaterialSection()
{
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Material Properties"), kReportStyleHeading);
    const std::vector<CMaterial> &materials = m_model->GetModelProperties().materials;
    for (int i = 0; i < int(materials.size()); ++i) {
        // Mesh material ids are one-based, hence i + 1. Without a results mesh, every material in
        // the table is listed.
        if (m_mesh && !m_mesh->IsMaterialUsed(i + 1, -1))
            continue;
        const CMaterial &material = materials[std::size_t(i)];
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Material: %s", {material.name}), kReportStyleSubHeading);
        // The base section passes every text section, no point, and DBL_MAX for both the factor
        // and the sigma3 argument. Only the reduction section passes a real factor and a stage
        // maximum.
        WriteMaterialProperties(material, true, false, kMaterialTextAll, nullptr, DBL_MAX, DBL_MAX);
    }
}

void CAnalysisInfoReport::WriteMaterialProperties(const CMaterial &material, bool listChanges,
                                                  bool tableStyles, int sectionMask,
                                                  const QPointF *point, double srf,
                                                  double sigma3Max)
{
    const ReportLineStyles styles = GetReportLineStyles(tableStyles);
    // Stage -1 with no change string gives the full base text. It is written in the line style of
    // the chosen mode.
    AddLineUnbounded(WriteMaterialPropertiesText(*m_model, &material, Units(), -1, nullptr, false,
                                                 sectionMask, point, srf, sigma3Max),
                     styles.lineStyle);
    // Strength changes are considered only when the mask holds both the stress bit and the
    // strength bit and the material has stage factor sets. A mask with just one of the two bits
    // skips them.
    const bool strength = (sectionMask & (kMaterialTextStress | kMaterialTextStrength))
            == (kMaterialTextStress | kMaterialTextStrength)
        && material.HasStageFactorSets();
    // Hydraulic changes need only the groundwater bit and hydraulic stage factors.
    const bool hydraulic
        = (sectionMask & kMaterialTextGroundwater) != 0 && material.HasHydraulicStageFactors();
    if (listChanges && (strength || hydraulic)) {
        std::vector<int> stages;
        // Every index up to kMaxModelStages is scanned, not just StageCount(). A stage is listed
        // once if either kind of factor set is defined for it.
        for (int stage = 0; stage < kMaxModelStages; ++stage)
            if ((strength && material.GetStageFactorSet(stage).IsDefined())
                || (hydraulic && material.GetHydraulicStageFactorSet(stage).IsDefined()))
                stages.push_back(stage);
        // The same text writer is called with the stage and a change string. It collects only that
        // stage's changes into the string, which WriteStageChanges then writes.
        WriteStageChanges(tableStyles, stages, [&](int stage, QString &changes) {
            WriteMaterialPropertiesText(*m_model, &material, Units(), stage, &changes, false,
                                        sectionMask, point, srf, sigma3Max);
        });
    }
    // Custom field stress is written only outside table mode, under its own sub-heading, through
    // the same writer as the model's field stress.
    if (!tableStyles && material.HasCustomFieldStress()) {
        WriteLine(QStringLiteral("Custom Field Stress:"), kReportStyleSubHeading);
        WriteFieldStressValues(material.customConstantStress, material.customGravityStress);
    }
}

void CAnalysisInfoReport::WriteSSRMaterialSection()
{
    // There is nothing to report without a reduction list, without a results mesh, or when the
    // list is empty.
    if (!m_srfList || !m_mesh || m_srfList->empty())
        return;
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Shear Strength Reduction - Material Properties"),
              kReportStyleHeading);
    const std::vector<CMaterial> &materials = m_model->GetModelProperties().materials;
    for (int j = 0; j < int(m_srfList->size()); ++j) {
        const SrfRecord &record = (*m_srfList)[std::size_t(j)];
        WriteLine(QString(), kReportStylePlain);
        // The default kNoCriticalIndex is INT_MAX, which no list index reaches. Until
        // SetCriticalSRFIndex gives a real index, no factor is written as critical.
        if (j == m_criticalIndex)
            WriteLine(ReportFormat("Critical Strength Reduction Factor: %g", {record.factor}),
                      kReportStyleBold);
        else
            WriteLine(ReportFormat("Strength Reduction Factor: %g", {record.factor}),
                      kReportStyleSubHeading);
        WriteIndentedLine(
            ReportFormat("Maximum Total Displacement: %g %s",
                         {record.maxTotalDisplacement, Units().GetLengthLabel(kStyle)}),
            kReportStylePlain, 1);
        WriteIndentedLine(QStringLiteral("Converged: ")
                              + (record.converged ? QStringLiteral("yes") : QStringLiteral("no")),
                          kReportStylePlain, 1);
        // Each reduction record reads its stress cap from a mesh stage after the model stages.
        // With 3 model stages, record 0 reads stage index 4 and record 1 reads index 5.
        const double sigma3Max = m_mesh->GetStageMaxSigma3(StageCount() + j + 1);
        for (int i = 0; i < int(materials.size()); ++i) {
            // Unlike the base section, a mesh is certain here, so only materials the mesh uses
            // (one-based ids) are listed.
            if (!m_mesh->IsMaterialUsed(i + 1, -1))
                continue;
            const CMaterial &material = materials[std::size_t(i)];
            WriteIndentedLine(ReportFormat("Material: %s", {material.name}), kReportStyleSubHeading,
                              2);
            // Only plastic isotropic or hyperbolic materials get reduced-strength text, for record
            // j at that record's factor. Any other material gets a single note line instead.
            if (material.IsPlasticIsotropicOrHyperbolic())
                WriteLinesIndented(
                    WriteSSRStrengthText(record.factor, &material, Units(), j, sigma3Max),
                    kReportStylePlain, 3);
            else
                WriteLine(QStringLiteral("elastic material - no strength reduction"),
                          kReportStyleSubHeading);
        }
    }
}

void CAnalysisInfoReport::WriteLinerSections()
{
    const CModelProperties &properties = m_model->GetModelProperties();
    const std::vector<CLinerProperty> &liners = properties.linerProperties;
    // Support() may be null. Then every liner is listed, the composite lists stay empty, and the
    // sliding-gap section is skipped.
    const CMeshSupport *support = Support();
    std::vector<bool> compositeLiners, compositeJoints;
    GetCompositeLinerUsage(support, properties.compositeProperties, int(liners.size()),
                           int(properties.jointProperties.size()), compositeLiners,
                           compositeJoints);
    bool headed = false;
    for (int i = 0; i < int(liners.size()); ++i) {
        // With support, a liner is listed when a beam uses it (one-based id) or when it is a layer
        // of a composite in use.
        if (support && !support->IsBeamPropertyUsed(i + 1, -1) && !InList(compositeLiners, i))
            continue;
        // The heading is written only before the first listed liner, so the section is left out
        // entirely when no liner qualifies.
        if (!headed) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Liner Properties"), kReportStyleHeading);
            headed = true;
        }
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Liner: %s", {liners[std::size_t(i)].GetName()}),
                  kReportStyleSubHeading);
        WriteLinerProperties(liners[std::size_t(i)], true, false);
    }
    if (!support)
        return;
    headed = false;
    for (int i = 0; i < int(liners.size()); ++i) {
        const CLinerProperty &liner = liners[std::size_t(i)];
        // Sliding gaps need direct beam use; use through a composite alone does not count. Only
        // liners of type 0 with the sliding-gap flag set are listed.
        if (!support->IsBeamPropertyUsed(i + 1, -1) || liner.linerType != 0 || !liner.slidingGap)
            continue;
        if (!headed) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Liner Sliding Gaps"), kReportStyleHeading);
            headed = true;
        }
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Liner: %s", {liner.GetName()}), kReportStyleSubHeading);
        WriteLine(liner.GetSlidingGapText(*m_model), kReportStylePlain);
    }
}

void CAnalysisInfoReport::WriteLinerProperties(const CLinerProperty &property, bool listChanges,
                                               bool tableStyles)
{
    const ReportLineStyles styles = GetReportLineStyles(tableStyles);
    // The base text comes from stage -1. Stage blocks follow only when changes are asked for and
    // the property has stage factor sets.
    AddLineUnbounded(WriteLinerPropertiesText(&property, Units(), -1, nullptr, false),
                     styles.lineStyle);
    if (!listChanges || !property.HasStageFactorSets())
        return;
    std::vector<int> stages;
    // All kMaxModelStages indices are scanned. A stage is listed when its factor set is defined.
    for (int stage = 0; stage < kMaxModelStages; ++stage)
        if (property.GetStageFactorSet(stage).IsDefined())
            stages.push_back(stage);
    WriteStageChanges(tableStyles, stages, [&](int stage, QString &changes) {
        WriteLinerPropertiesText(&property, Units(), stage, &changes, false);
    });
}

void CAnalysisInfoReport::WriteJointSection()
{
    const CModelProperties &properties = m_model->GetModelProperties();
    const std::vector<CJointMaterial> &joints = properties.jointProperties;
    const CMeshSupport *support = Support();
    std::vector<bool> compositeLiners, compositeJoints;
    GetCompositeLinerUsage(support, properties.compositeProperties,
                           int(properties.linerProperties.size()), int(joints.size()),
                           compositeLiners, compositeJoints);
    bool headed = false;
    for (int i = 0; i < int(joints.size()); ++i) {
        // Joint usage is checked with the zero-based index i, while liners pass i + 1. A joint
        // that is a layer of a used composite is listed too.
        if (support && !support->IsJointMaterialUsed(i, -1, false) && !InList(compositeJoints, i))
            continue;
        if (!headed) {
            WriteLine(QString(), kReportStylePlain);
            WriteLine(QStringLiteral("Joint Properties"), kReportStyleHeading);
            headed = true;
        }
        WriteLine(QString(), kReportStylePlain);
        WriteLine(ReportFormat("Joint: %s", {joints[std::size_t(i)].GetName()}),
                  kReportStyleSubHeading);
        WriteJointProperties(joints[std::size_t(i)], true, false);
    }
}

void CAnalysisInfoReport::WriteJointProperties(const CJointMaterial &property, bool listChanges,
                                               bool tableStyles)
{
    const ReportLineStyles styles = GetReportLineStyles(tableStyles);
    // StageCount() is passed to the text writer along with stage -1 for the base text.
    AddLineUnbounded(
        WriteJointPropertiesText(*m_model, &property, Units(), -1, nullptr, false, StageCount()),
        styles.lineStyle);
    // Stage changes are written only when slipFromLaterStage is set. The stages listed are those
    // whose stage record has a nonzero spare field.
    if (!listChanges || !property.slipFromLaterStage)
        return;
    std::vector<int> stages;
    for (int stage = 0; stage < kMaxModelStages; ++stage)
        if (property.GetStageRecord(stage).spare != 0)
            stages.push_back(stage);
    WriteStageChanges(tableStyles, stages, [&](int stage, QString &changes) {
        WriteJointPropertiesText(*m_model, &property, Units(), stage, &changes, false,
                                 StageCount());
    });
}

void CAnalysisInfoReport::WriteCompositeLayers(const CCompositeLiner &composite)
{
    // Writes the composite's layer lines, joint layers first, in the plain style whatever the
    // mode.
    AddLineUnbounded(WriteCompositeLayersText(*m_model, &composite), kReportStylePlain);
}

void CAnalysisInfoReport::WriteBoltPropertyLines(const CBoltProperty &p)
{
    // All unit labels are fetched once up front and shared by every bolt type below.
    const CUnitSystem &u = Units();
    const QString force = u.GetForceLabel(kStyle);
    const QString pressure = u.GetPressureLabel(kStyle);
    const QString length = u.GetLengthLabel(kStyle);
    const QString small = u.GetVerySmallLengthLabel(kStyle);
    const QString bond = u.GetBondStrengthLabel(kStyle);
    // The lines are collected into one text and written in a single call at the end. The name
    // heading, though, is written straight away.
    QString text;
    auto add = [&text](const QString &line) { AppendLineToText(text, line); };
    auto facePlates = [&] {
        add(p.facePlates ? QStringLiteral("Face plates: attached")
                         : QStringLiteral("Face plates: not attached"));
    };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(ReportFormat("Bolt name: %s", {p.name}), kReportStyleSubHeading);
    switch (p.boltType) {
    case CBoltProperty::EndAnchored:
    case CBoltProperty::FullyBonded: {
        // End-anchored and fully bonded bolts share one block. Only the first line and the field
        // read for the residual capacity differ between them.
        const bool bonded = p.boltType == CBoltProperty::FullyBonded;
        add(bonded ? QStringLiteral("Fully bonded bolt") : QStringLiteral("End anchored bolt"));
        add(ReportFormat("diameter: %g %s", {p.boltDiameter, small}));
        add(ReportFormat("Young's modulus: %g %s", {p.boltModulus, pressure}));
        add(ReportFormat("Tensile capacity: %g %s", {p.tensileCapacity, force}));
        add(ReportFormat(
            "Residual Tensile capacity: %g %s",
            {bonded ? p.residualCapacityFullyBonded : p.residualCapacityEndAnchored, force}));
        add(ReportFormat("Pre-tensioning: %g %s", {p.pretensioningForce, force}));
        if (p.pretensionConstantInInstallStage)
            add(QStringLiteral("Pre-tensioning force constant in install stage"));
        add(ReportFormat("Out-of-plane spacing: %g %s", {p.outOfPlaneSpacing, length}));
        break;
    }
    case CBoltProperty::PlainStrandCable:
        add(QStringLiteral("Plain Strand Cable"));
        add(ReportFormat("Borehole diameter: %g %s", {p.boreholeDiameter, small}));
        add(ReportFormat("Cable diameter: %g %s", {p.cableDiameter, small}));
        add(ReportFormat("Young's modulus of cable: %g %s", {p.cableModulus, pressure}));
        add(ReportFormat("Cable peak: %g %s", {p.cablePeak, force}));
        add(ReportFormat("Water:cement ratio: %g", {p.waterCementRatio}));
        add(ReportFormat("Out-of-plane spacing: %g %s", {p.cableOutOfPlaneSpacing, length}));
        facePlates();
        if (p.hasBulges) {
            QString bulges = QStringLiteral("Bulges: ");
            // A bulge type other than the two named ones leaves the line as just "Bulges: ".
            if (p.bulgeType == CBoltProperty::GarfordBulb25mm)
                bulges += QStringLiteral("25 mm Garford Bulb");
            else if (p.bulgeType == CBoltProperty::NutCase21mm)
                bulges += QStringLiteral("21 mm Nut Case");
            add(bulges);
            add(QStringLiteral("Bulge Locations: "));
            const std::vector<double> &locations = p.GetBulgeLocations();
            // Locations are numbered from 1 and printed as percentages; "%%" writes a single
            // percent sign.
            for (int k = 0; k < int(locations.size()); ++k)
                add(ReportFormat("   Bulge %d: %g%%", {k + 1, locations[std::size_t(k)]}));
        }
        break;
    case CBoltProperty::SplitSet:
        add(QStringLiteral("Swellex / Split-Set bolt"));
        add(ReportFormat("Tensile Capacity: %g %s", {p.splitSetTensileCapacity, force}));
        add(ReportFormat("Residual tensile capacity: %g %s", {p.residualCapacitySplitSet, force}));
        add(ReportFormat("Tributary area: %g %s",
                         {p.tributaryArea, u.GetVerySmallAreaLabel(kStyle)}));
        add(ReportFormat("Young's modulus of bolt: %g %s", {p.cableModulus, pressure}));
        add(ReportFormat("Bond Strength: %g %s", {p.splitSetBondStrength, bond}));
        add(ReportFormat("Shear Stiffness: %g %s", {p.shearStiffness, bond}));
        add(ReportFormat("Out-of-plane spacing: %g %s", {p.cableOutOfPlaneSpacing, length}));
        facePlates();
        add(ReportFormat("Pre-tensioning: %g %s", {p.splitSetPretensioningForce, force}));
        if (p.pretensionConstantInInstallStage)
            add(QStringLiteral("Pre-tensioning force constant in install stage"));
        break;
    case CBoltProperty::Tieback:
        // Each tieback line begins with a line feed of its own, so the lines stand apart.
        add(QStringLiteral("Tieback"));
        add(ReportFormat("\nBolt diameter: %g %s", {p.boltDiameter, small}));
        add(ReportFormat("\nBolt modulus: %g %s", {p.boltModulus, pressure}));
        add(ReportFormat("\nTensile capacity: %g %s", {p.tensileCapacity, force}));
        add(ReportFormat("\nResidual Tensile capacity: %g %s",
                         {p.residualCapacityEndAnchored, force}));
        add(ReportFormat("\nOut-of-plane spacing: %g %s", {p.outOfPlaneSpacing, length}));
        add(ReportFormat("\nBond Shear Stiffness: %g %s", {p.shearStiffness, bond}));
        add(ReportFormat("\nBond Strength: %g %s", {p.tiebackBondStrength, bond}));
        add(ReportFormat("\nPre-tensioning: %g %s", {p.pretensioningForce, force}));
        // The bond length is printed either as an integer percentage of the bolt or as a length
        // with its unit, depending on the flag.
        if (p.bondLengthAsPercentage)
            add(ReportFormat("\nBond Length: %d%% (of bolt)", {p.bondLengthPercentage}));
        else
            add(ReportFormat("\nBond Length: %g %s", {p.bondLength, length}));
        break;
    // Any other bolt type adds no lines, so only the name heading appears for it.
    default:
        break;
    }
    // The text is written whole in the plain style. For an unknown type it is empty.
    AddLineUnbounded(text, kReportStylePlain);
}
