// The analysis information report of a results document, as the Info Viewer asks for it: the
// report gets the document's settings, unit system, support flags, results and bolts.
#include "reports/info_viewer_report.h"
#include "reports/tarno_analysis_info.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"
#include "model/model_record.h"
#include "reports/analysis_info_report.h"

namespace {

constexpr int kBoltKind = 1010;
constexpr int kBoltSet = 25;

// Builds, for each stage support list, one excavation-area record per source record, and for each
// stage and material the excavated and filled areas. A source that is not computed keeps the
// record's default perimeter, area and centroid. A boundary index outside the outer-boundary list
// keeps the default boundary kind.
CReportStageAreas StageAreasOf(const CLumiscopeDoc &document)
{
    CReportStageAreas areas;
    const std::vector<CEntity *> &boundaries = document.GetOuterBoundaries();
    for (const std::vector<StageSupportRecord> &list : document.GetStageSupportRecordTable()) {
        std::vector<CExcavationAreaRecord> records;
        records.reserve(list.size());
        for (const StageSupportRecord &source : list) {
            CExcavationAreaRecord record;
            if (source.IsComputed()) {
                record.perimeter = source.perimeter;
                record.area = source.area;
                record.centroidX = source.centroid.x();
                record.centroidY = source.centroid.y();
            }
            if (source.boundary >= 0 && source.boundary < int(boundaries.size()))
                record.boundaryKind = boundaries[std::size_t(source.boundary)]->GetKind();
            records.push_back(record);
        }
        areas.boundaries.push_back(std::move(records));
    }
    const CModelRecord *model = document.GetModelRecord();
    // Without a model record the material count is zero, so every stage row stays empty. Materials
    // are numbered from one when the document is asked (m + 1), so the first material is asked for
    // as 1.
    const int materials = model ? int(model->GetModelProperties().materials.size()) : 0;
    const int stages = document.get_max_num_stages(false);
    // A negative stage count is clamped to zero before the size conversion, so no stage rows are
    // made.
    areas.materials.resize(std::size_t(std::max(stages, 0)));
    for (int stage = 0; stage < stages; ++stage) {
        std::vector<CReportStageAreas::MaterialAreas> &row = areas.materials[std::size_t(stage)];
        row.resize(std::size_t(materials));
        for (int m = 0; m < materials; ++m) {
            row[std::size_t(m)].excavated = document.GetExcavatedMaterialArea(stage, m + 1);
            row[std::size_t(m)].filled = document.GetFilledMaterialArea(stage, m + 1);
        }
    }
    return areas;
}

} // namespace

int GetCoordinateListMode()
{
    // When there is no application object, or the preferences setting leaves mode as it is, every
    // coordinate is listed.
    int mode = kListAllCoordinates;
    if (const QBX_App *app = QBX_App::GetApp())
        InfoViewerCoordinatesSetting(app->GetRegistryKeyPath(QBX_App::kKeyPreferences), false,
                                     mode);
    return mode;
}

namespace {

// Gives the report the document's settings, unit system, support flags, results and bolts; the
// stage areas are kept in `areas`, which must outlive the writing.
void PrepareReport(CLumiscopeDoc &document, CModelRecord &model, CAnalysisInfoReport &report,
                   CReportStageAreas &areas)
{
    if (const QBX_App *app = QBX_App::GetApp()) {
        // A scratch transform loads the coordinate label style only so its decimal count can be
        // read. A negative count leaves the report's number format as it is.
        CViewTransform scratch;
        scratch.LoadCoordinateLabelStyle(app->GetRegistryKeyPath(QBX_App::kKeyCoordinates));
        const int decimals = scratch.GetCoordinateLabelStyle().decimals;
        if (decimals >= 0)
            report.SetNumberFormat(MakeFixedFormat(decimals));
    }
    report.SetCoordinateListMode(GetCoordinateListMode());
    report.SetUnitSystem(document.GetCADContext().GetUnitSystem());
    report.SetYieldFlags(document.HasBoltYield(), document.HasLinerYield(),
                         document.HasJointYield(), document.HasYieldResults());
    report.SetModelRecord(&model);
    report.SetSRFList(&document.GetSRFList());
    const CGroundwaterSettings &groundwater = model.GetGroundwaterSettings();
    // Stage areas are given only for a stress analysis: any groundwater method but finite element,
    // or finite element with water and stress.
    const bool stressAnalysis
        = groundwater.GetMethod() != CGroundwaterSettings::FiniteElementAnalysis
        || groundwater.IsWaterAndStress();
    // The report keeps a pointer to areas. That is why callers declare areas beside the report, so
    // it lives until the report has been written.
    areas = stressAnalysis ? StageAreasOf(document) : CReportStageAreas();
    if (stressAnalysis)
        report.SetStageAreas(&areas);
    report.SetCriticalSRFIndex(document.GetCriticalSRFIndex());
    CEntityManager &entities = document.GetEntityManagerObject();
    // Clearing the bolt set first means it is refilled from nothing before the report reads the
    // entities.
    entities.ClearSelectionSet(kBoltSet);
    entities.SelectAllOfKind(kBoltKind, kBoltSet);
    report.SetResultsMesh(document.GetResultsMesh());
    report.SetEntityManager(&entities);
}

} // namespace

void WriteAnalysisInformation(CLumiscopeDoc &document, CReportViewer &viewer)
{
    // The slope analysis writer goes first; when it reports having written, the general report is
    // skipped.
    if (WriteSlopeAnalysisInformation(document, viewer))
        return;
    CModelRecord *model = document.GetModelRecord();
    if (!model)
        return;
    CAnalysisInfoReport report;
    CReportStageAreas areas;
    PrepareReport(document, *model, report, areas);
    report.WriteToViewer(&viewer);
}

void WriteAnalysisInformationTree(CLumiscopeDoc &document, CReportTree &tree, bool dynamicText)
{
    CModelRecord *model = document.GetModelRecord();
    if (!model)
        return;
    CAnalysisInfoReport report;
    CReportStageAreas areas;
    PrepareReport(document, *model, report, areas);
    // Unlike the viewer path, the tree path also gives the report the document and the tree, and
    // with dynamicText asks only for the summary.
    report.SetDocument(&document);
    report.SetTreeControl(&tree);
    report.SetSummaryOnly(dynamicText);
    report.WriteToTree();
}
