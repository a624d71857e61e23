// The sections of the analysis information report on what the results say: the element areas
// excavated and filled per stage, the areas of the excavations and of the external boundary, the
// largest total displacement and the yielded elements of every stage.
#include "reports/analysis_info_report.h"

#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "reports/report_format.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"

namespace {

constexpr int kStyle = kUnitStyleNormal;
// Records whose boundaryKind matches neither constant are left out of the totals and are never
// printed.
constexpr int kExcavationKind = 1002;
constexpr int kExternalKind = 1003;

// DBL_MAX and zero both mean there is nothing to report, so a material whose two areas both fail
// this test writes no line.
bool Counts(double area)
{
    return area != DBL_MAX && area != 0;
}

} // namespace

// Needs at least two stages. Stage 0 is never reported because the loop starts at 1. Each loop
// stops at the shorter of its two bounds (stage count or area lists, materials or per-stage
// entries), so lists of uneven length are cut short instead of read past their end.
void CAnalysisInfoReport::WriteExcavatedFilledAreas()
{
    if (!m_areas || !m_mesh || StageCount() < 2)
        return;
    const std::vector<CMaterial> &materials = m_model->GetModelProperties().materials;
    const QString area = Units().GetAreaLabel(kStyle);
    bool headed = false;
    for (int stage = 1; stage < StageCount() && stage < int(m_areas->materials.size()); ++stage) {
        const std::vector<CReportStageAreas::MaterialAreas> &areas
            = m_areas->materials[std::size_t(stage)];
        bool named = false;
        for (int m = 0; m < int(materials.size()) && m < int(areas.size()); ++m) {
            const CReportStageAreas::MaterialAreas &a = areas[std::size_t(m)];
            if (!Counts(a.excavated) && !Counts(a.filled))
                continue;
            // The heading is written only when the first material with something to report turns
            // up, so nothing appears when no stage excavates or fills.
            if (!headed) {
                WriteLine(QString(), kReportStylePlain);
                WriteLine(QStringLiteral("Areas of Excavated and Filled Elements"),
                          kReportStyleHeading);
                headed = true;
            }
            // Each stage's subheading is also written only once, and only for stages with at least
            // one reported material.
            if (!named) {
                WriteLine(QString(), kReportStylePlain);
                WriteLine(StageName(stage), kReportStyleSubHeading);
                named = true;
            }
            // A material's name comes from the model's materials at the same index m as its area
            // entry.
            const QString &name = materials[std::size_t(m)].name;
            if (Counts(a.excavated))
                WriteLine(ReportFormat("   Material: %s, Area Excavated: %.3f %s",
                                       {name, a.excavated, area}),
                          kReportStylePlain);
            if (Counts(a.filled))
                WriteLine(
                    ReportFormat("   Material: %s, Area Filled: %.3f %s", {name, a.filled, area}),
                    kReportStylePlain);
        }
    }
}

// boundaries[0] holds the original un-deformed records, and boundaries[k + 1] holds stage k. The
// excavation and external totals come only from the original list and serve as the base for the
// stage changes and the volume loss.
void CAnalysisInfoReport::WriteExcavationAreas()
{
    if (!m_areas || !m_mesh || m_areas->boundaries.empty())
        return;
    const QString areaLabel = Units().GetAreaLabel(kStyle);
    const QString lengthLabel = Units().GetLengthLabel(kStyle);
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Excavation Areas"), kReportStyleHeading);

    const std::vector<CExcavationAreaRecord> &original = m_areas->boundaries.front();
    double excavationTotal = 0;
    double externalTotal = 0;
    bool several = false;
    for (const CExcavationAreaRecord &record : original) {
        if (record.area == DBL_MAX)
            continue;
        if (record.boundaryKind == kExcavationKind) {
            // This tests the running total before the record is added, so it turns true from the
            // second excavation on. For areas 4 then 6: false, then true, with a total of 10.
            several = excavationTotal != 0;
            excavationTotal += record.area;
        } else if (record.boundaryKind == kExternalKind) {
            externalTotal += record.area;
        }
    }

    // Lists past StageCount() + 1 are ignored. stage -1 reads list 0 and prints it as the original
    // areas.
    const int lists = std::min(int(m_areas->boundaries.size()), StageCount() + 1);
    for (int stage = -1; stage + 1 < lists; ++stage) {
        const std::vector<CExcavationAreaRecord> &records
            = m_areas->boundaries[std::size_t(stage + 1)];
        WriteLine(QString(), kReportStylePlain);
        if (stage < 0) {
            WriteLine(QStringLiteral("Original Un-deformed Areas"), kReportStyleSubHeading);
            if (several && excavationTotal > 0)
                line(ReportFormat("   Area of All Excavations: %.3f %s",
                                  {excavationTotal, areaLabel}));
        } else {
            WriteLine(StageName(stage), kReportStyleSubHeading);
        }
        for (std::size_t k = 0; k < records.size(); ++k) {
            const CExcavationAreaRecord &record = records[k];
            // A DBL_MAX area prints one notice and skips the rest of that list.
            if (record.area == DBL_MAX) {
                line(QStringLiteral("   Values not available until this stage is viewed in a "
                                    "window"));
                break;
            }
            // The original record is matched by position. A stage list longer than the original
            // gets no base, so those extra records print without perimeter or excavation changes.
            const CExcavationAreaRecord *base = k < original.size() ? &original[k] : nullptr;
            QString areaText, perimeterText;
            if (record.boundaryKind == kExternalKind) {
                areaText
                    = ReportFormat("   External Boundary Area: %.3f %s", {record.area, areaLabel});
                perimeterText = ReportFormat("   External Boundary Perimeter: %.3f %s",
                                             {record.perimeter, lengthLabel});
                if (stage >= 0) {
                    // The external area change is measured against the sum of every original
                    // external record, while the perimeter change uses the record at the same
                    // position.
                    areaText += ReportFormat(" (%g %s change from original area)",
                                             {record.area - externalTotal, areaLabel});
                    if (base)
                        perimeterText
                            += ReportFormat(" (%g %s change from original perimeter)",
                                            {record.perimeter - base->perimeter, lengthLabel});
                }
                line(areaText);
                line(perimeterText);
                // Volume loss is (externalTotal - current area) * 100 / excavationTotal. For
                // example, 1000 to 995 with 20 excavated gives 25 %. The > 0 test prevents
                // division by zero.
                if (stage >= 0 && excavationTotal > 0)
                    line(ReportFormat("   Volume Loss to Excavation: %g %%",
                                      {(externalTotal - record.area) * 100 / excavationTotal}));
            } else if (record.boundaryKind == kExcavationKind) {
                // With more than one excavation, each line carries the centroid so the excavations
                // can be told apart.
                if (several) {
                    areaText = ReportFormat(
                        "   Excavation (with centroid: %.3f, %.3f) Area: %.3f %s",
                        {record.centroidX, record.centroidY, record.area, areaLabel});
                    perimeterText = ReportFormat(
                        "   Excavation (with centroid: %.3f, %.3f) Perimeter: %.3f %s",
                        {record.centroidX, record.centroidY, record.perimeter, lengthLabel});
                } else {
                    areaText
                        = ReportFormat("   Excavation Area: %.3f %s", {record.area, areaLabel});
                    perimeterText = ReportFormat("   Excavation Perimeter: %.3f %s",
                                                 {record.perimeter, lengthLabel});
                }
                if (stage >= 0 && base) {
                    areaText += ReportFormat(" (%g %s change from original area)",
                                             {record.area - base->area, areaLabel});
                    perimeterText
                        += ReportFormat(" (%g %s change from original perimeter)",
                                        {record.perimeter - base->perimeter, lengthLabel});
                }
                line(areaText);
                line(perimeterText);
            }
        }
    }
}

void CAnalysisInfoReport::WriteDisplacements()
{
    if (!m_mesh || !m_model || !HasStressAnalysis())
        return;
    const QString length = Units().GetLengthLabel(kStyle);
    auto line = [this](const QString &text) { WriteLine(text, kReportStylePlain); };
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Displacements"), kReportStyleHeading);
    WriteLine(QString(), kReportStylePlain);
    // GetDataRange gets the 1-based stage number and sets value through its last pointer. The
    // minimum and rounded outputs are thrown away. A false return prints the not-available line.
    auto maximum = [this](int stageNumber, double &value) {
        double minimum = 0, rounded = 0, rawMinimum = 0;
        return m_mesh->GetDataRange(stageNumber, 0, dataid::kTotalDisplacement, QString(), minimum,
                                    rounded, &rawMinimum, &value);
    };
    // A single stage prints without a stage name and asks mesh stage 1.
    if (StageCount() == 1) {
        double value = 0;
        if (maximum(1, value))
            line(ReportFormat("Maximum total displacement: %g %s", {value, length}));
        else
            line(QStringLiteral("Displacement data is not available until total displacement "
                                "is viewed in a window"));
        return;
    }
    // StageName takes the 0-based stage, and the mesh calls take stage + 1.
    for (int stage = 0; stage < StageCount(); ++stage) {
        double value = 0;
        if (maximum(stage + 1, value))
            line(ReportFormat("Maximum total displacement for %s: %g %s",
                              {StageName(stage), value, length}));
        else
            line(ReportFormat("Displacement data is not available for %s until total "
                              "displacement is viewed in a window",
                              {StageName(stage)}));
    }
}

void CAnalysisInfoReport::WriteYieldedElements()
{
    // The heading needs at least one yield flag set. Each subsection can still return early on its
    // own, so the heading may stand with nothing under it.
    if (!m_mesh || !m_model || !HasStressAnalysis()
        || !(m_yieldBolts || m_yieldLiners || m_yieldJoints || m_yieldMeshElements))
        return;
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Yielded Elements"), kReportStyleHeading);
    if (m_yieldMeshElements)
        WriteYieldedMeshElements();
    if (m_yieldBolts)
        WriteYieldedBolts();
    if (m_yieldLiners)
        WriteYieldedLiners();
    if (m_yieldJoints)
        WriteYieldedJoints();
}

// Shared by bolts, liners and joints. oneStage must take only %d, and perStage takes %s then %d in
// that order. count is called with the 1-based stage number.
void CAnalysisInfoReport::WriteYieldCounts(const char *heading, const char *oneStage,
                                           const char *perStage,
                                           int (*count)(const CResultsMesh &, int))
{
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QString::fromLatin1(heading), kReportStyleSubHeading);
    for (int stage = 0; stage < StageCount(); ++stage) {
        const int number = count(*m_mesh, stage + 1);
        if (StageCount() == 1)
            WriteLine(ReportFormat(oneStage, {number}), kReportStylePlain);
        else
            WriteLine(ReportFormat(perStage, {StageName(stage), number}), kReportStylePlain);
    }
}

void CAnalysisInfoReport::WriteYieldedMeshElements()
{
    WriteLine(QString(), kReportStylePlain);
    WriteLine(QStringLiteral("Yielded Mesh Elements"), kReportStyleSubHeading);
    const CYieldCounts &counts = m_mesh->GetYieldCounts();
    for (int stage = 0; stage < StageCount(); ++stage) {
        const int number = counts.GetYieldedMeshElements(stage + 1);
        // -1 means the count is not known yet, so it gets its own message in place of a number.
        if (number == -1)
            WriteLine(ReportFormat("Number of yielded mesh elements is not available for %s "
                                   "until the stage is viewed in a window",
                                   {StageName(stage)}),
                      kReportStylePlain);
        else if (StageCount() == 1)
            WriteLine(ReportFormat("Number of yielded mesh elements: %d", {number}),
                      kReportStylePlain);
        else
            WriteLine(ReportFormat("Number of yielded mesh elements on %s: %d",
                                   {StageName(stage), number}),
                      kReportStylePlain);
    }
}

void CAnalysisInfoReport::WriteYieldedBolts()
{
    // Bolts are reported only when m_entities exists and GetFirstSelected(25) returns something.
    if (!m_entities || !m_entities->GetFirstSelected(25))
        return;
    WriteYieldCounts("Yielded Bolt Elements", "Number of yielded bolt elements: %d",
                     "Number of yielded bolt elements on %s: %d",
                     [](const CResultsMesh &mesh, int stage) {
                         return mesh.GetYieldCounts().GetYieldedBolts(stage);
                     });
}

void CAnalysisInfoReport::WriteYieldedLiners()
{
    // Liners are reported only when the mesh has at least one beam element.
    if (m_mesh->GetTotalBeamElements() < 1)
        return;
    WriteYieldCounts("Yielded Liner Elements", "Number of yielded liner elements: %d",
                     "Number of yielded liner elements on %s: %d",
                     [](const CResultsMesh &mesh, int stage) {
                         return mesh.GetYieldCounts().GetYieldedLiners(stage);
                     });
}

void CAnalysisInfoReport::WriteYieldedJoints()
{
    bool any = false;
    // The scan stops at the first stage with a positive count. If no stage has one, the joint
    // section is left out entirely.
    for (int stage = 1; stage <= StageCount() && !any; ++stage)
        any = m_mesh->GetYieldCounts().GetYieldedJoints(stage) > 0;
    if (!any)
        return;
    WriteYieldCounts("Yielded Joint Elements", "Number of yielded joint elements: %d",
                     "Number of yielded joint elements on %s: %d",
                     [](const CResultsMesh &mesh, int stage) {
                         return mesh.GetYieldCounts().GetYieldedJoints(stage);
                     });
}
