// CLumiscopeView: construction, first update, the quantity list of the toolbar combo, the stage
// hooks, yield counts and the commands of the 2-D window.
#include "views/results_view.h"
#include "views/results_view_commands.h"

#include "display/contour_auto_format.h"
#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_monitor.h"
#include "framework/settings/registry_key.h"
#include "mesh/mesh_support.h"
#include "model/bound_external.h"
#include "model/bound_material.h"
#include "model/jx_model_mesh.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/traction_group.h"
#include "platform/file_access.h"
#include "results/analysis_logs.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <QFile>
#include <QFileInfo>
#include <QToolTip>

#include <algorithm>

using namespace resultsview;

namespace {

// The settings id of the display options remembered for results views.
constexpr int kDisplayOptionsSettingsId = 9328;
// The settings id of the value-diagram style.
constexpr int kShowValuesSettingsId = 9303;
// The settings id of the ruler options.
constexpr int kRulerSettingsId = 9326;
// The settings id of the remembered legend height.
constexpr int kLegendHeightSettingsId = 9311;
const QString kLegendHeightValue = QStringLiteral("legend_height_pixels");
// The drawing-tools file beside a model.
const QString kToolsFileExtension = QStringLiteral("vxt");
// The document's entity lists of the boundaries the stage update goes through.
constexpr int kExternalList = 11;
constexpr int kExcavationList = 12;
constexpr int kStructuralList = 14;
constexpr int kInternalBoundaryList = 24;
// The lines file beside a model.
const QString kLinesFileExtension = QStringLiteral("klf");
// The Log File command of the main frame.
constexpr int kLogFileCommand = 44055;
const QByteArray kIterationWarning
    = QByteArrayLiteral("Warning: Iteration count = Maximum iterative parameter");
const QString kIterationQuestion
    = QStringLiteral("The number of iterations exceeded the maximum number allowable.\n"
                     "Convergence may not have been established or the problem is unstable.\n"
                     "Consult the online Help for more information\n"
                     "(see help topic: Index-->Log File-->Warning message when loading file)\n\n"
                     "Would you like to view the log file for more details?");

// What the model entities find in the document's shared data slot 1: the document's model
// record. Kept beside the document, so that it lives as long as the slot can be read.
class CModelDataSlot : public QObject, public QBX_SettingsRecord, public IModelDataSource
{
public:
    static CModelDataSlot *Of(CLumiscopeDoc *document)
    {
        if (auto *slot = dynamic_cast<CModelDataSlot *>(
                document->findChild<QObject *>(ObjectName(), Qt::FindDirectChildrenOnly)))
            return slot;
        return new CModelDataSlot(document);
    }
    const CModelRecord *GetModelRecord() const override { return m_document->GetModelRecord(); }

private:
    explicit CModelDataSlot(CLumiscopeDoc *document)
        : QObject(document)
        , m_document(document)
    {
        setObjectName(ObjectName());
    }
    static QString ObjectName() { return QStringLiteral("ModelDataSlot"); }

    CLumiscopeDoc *m_document;
};

} // namespace

CLumiscopeView::CLumiscopeView(QBX_Doc *document, QWidget *parent)
    : CCommonLumiscopeView(document, parent)
{
    setObjectName(QStringLiteral("ResultsView"));
    m_nId = kResultsViewElement;
    // Coordinate labels are on until the first update reads the user's own choice.
    m_pTransform->SetShowCoordinateLabels(true);
    connect(&m_zoomTimer, &QTimer::timeout, this, [this] { OnTimer(kZoomTimer); });
    // The first paint for a size and world window fills the bands without keeping what each
    // element covers (while a window opens or is resized, that would not serve again); once
    // the view has stayed idle a moment, it is worked out with the picture drawn again, so that
    // the first stage or quantity chosen afterwards only works out its values.
    m_fieldShapeTimer.setSingleShot(true);
    m_fieldShapeTimer.setInterval(400);
    connect(&m_fieldShapeTimer, &QTimer::timeout, this, [this] {
        if (!isVisible() || !m_scene.IsValid() || !m_scene.WantsFieldShapes())
            return;
        m_scene.BuildFieldShapesOnNextFill();
        update();
    });
    // Slope queries are owned by the view that placed them: one key per view.
    static int nextSlopeKey = 1;
    m_TarnoQueryOptions.SetOwnerKey(nextSlopeKey++);
}

CLumiscopeView::~CLumiscopeView()
{
    StopAnimatedZoom();
    // Closing the window that records completes the recording's file.
    if (m_pDoc && m_pDoc->GetRecordingView() == this)
        m_pDoc->EndRecording();
    DeleteWindowEntities();
    // The mesh keeps a result set per view, found by the view's address: a later view at the
    // same address must load it afresh, and nothing may keep pointing at this view's settings.
    if (CResultsMesh *mesh = GetResultsMesh()) {
        if (CResultSet *set = mesh->FindResultSet(this)) {
            set->SetActive(false);
            set->Invalidate();
            set->m_pSettings = nullptr;
        }
        if (mesh->GetDisplaySettings() == &m_DisplaySettings)
            mesh->SetDisplayOptions(nullptr);
    }
    if (m_pDoc && m_pDoc->GetMouseMode() != 5010)
        m_pDoc->SetMouseMode(5010);
    AttachSlopeContext(false);
}

void CLumiscopeView::OnInitialUpdate()
{
    if (m_initialUpdateDone)
        return;
    m_initialUpdateDone = true;
    QBX_ViewCAD::OnInitialUpdate();
    m_pDoc = qobject_cast<CLumiscopeDoc *>(GetDocument());
    // The snap marker follows the mouse over the window's picture of the model.
    if (m_pDoc)
        m_pDoc->GetEntityManagerObject().SetSnapMarkerDrawnApart(true);
    RebuildStageTabs(1);
    m_pTransform->SetSymbolSizeFactor(1.0 / QBX_ViewCAD::kZoomStep);
    // The coordinate labels keep the style the user last chose (a missing key keeps the
    // transform's own).
    if (const QBX_App *app = QBX_App::GetApp())
        m_pTransform->LoadCoordinateLabelStyle(app->GetRegistryKeyPath(QBX_App::kKeyCoordinates));
    ZoomToWorldRect(0, 0, 20, 20, true);
    // The model, support and load entities read this view's display options from slot 0.
    if (!m_pTransform->GetDataSlot(0))
        m_pTransform->SetDataSlot(&m_DisplaySettings, 0, true);
    // ... and the model record from the document's shared slot 1.
    if (m_pDoc && !m_pDoc->GetSharedSlotTable().GetSlot(1))
        m_pDoc->GetSharedSlotTable().SetSlot(CModelDataSlot::Of(m_pDoc), 1);

    ReadSideFiles();
    // The tools and lines are the document's: a new window on a model whose tools changed shows
    // them changed as well, and asks about them when it is the last one to close.
    for (const CLumiscopeView *other : DocumentResultsViews()) {
        if (other != this && other->m_bToolsModified) {
            m_bToolsModified = true;
            m_bOnlyLinesModified = other->m_bOnlyLinesModified;
            if (m_pHost)
                m_pHost->UpdateFrameTitle(this);
            break;
        }
    }

    // The display settings remembered by the program.
    const QString displayKey = CLumiscopeDoc::BuildSettingsKey(kDisplayOptionsSettingsId);
    m_DisplaySettings.LoadFromRegistry(displayKey, false, true);
    m_DisplaySettings.LoadFromRegistry(displayKey, false, false);
    // The value diagrams take the remembered style, every kind alike.
    m_ShowValues.LoadFromRegistry(CLumiscopeDoc::BuildSettingsKey(kShowValuesSettingsId));
    LoadLegendFormat();
    SetInitialQuantity();
    BuildDataList();
    FillDataTypeCombo();
    UpdateStageBoundaries();
    m_bShowInputData = false;
    SetPresenceFlags();
    for (CValueDiagramStyle &style : m_ShowValues.m_styles)
        style.m_shown = false;

    // A startup colour scheme, when the user has one, colours the first quantity.
    if (ApplyStartupAutoFormat(m_ContourSettings))
        m_ContourSettings.ComputeContourColours(false);

    if (IsGroundwaterOnly()) {
        m_ViewItems.m_bShowStressBlock = false;
        m_DisplaySettings.m_show_gw_bcs = true;
    }
    // The legend frame starts at the legend's own size, with the height the user last gave it.
    if (CEnt_Legend *legend = m_pDoc ? m_pDoc->GetLegend() : nullptr) {
        const QBX_PixelRect r = legend->GetRectPixels(*this);
        if (r.right > r.left && r.bottom > r.top)
            m_LegendTracker = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
        LoadLegendHeight();
    }
    m_ViewItems.LoadRulerSettings(CLumiscopeDoc::BuildSettingsKey(kRulerSettingsId));
    RefreshDynamicText(true);

    // A solution that stopped at the iteration limit is pointed out once, by the model's first
    // window.
    if (!IsGroundwaterOnly() && !IsSSRAnalysis() && !(m_pDoc && m_pDoc->IsAnalysisLogLeftUnread()))
        CheckIterationWarning(QStringLiteral("log"));
    if (IsFEGroundwater())
        CheckIterationWarning(QStringLiteral("low"));
    FocusCommandBox();
    m_bInitialised = true;
    UpdateOptionRollups();
}

void CLumiscopeView::showEvent(QShowEvent *event)
{
    // A window shown before its frame gave it the first update gives it to itself, once its
    // frame (and the stage tabs) exist.
    if (!m_initialUpdateDone)
        OnInitialUpdate();
    CCommonLumiscopeView::showEvent(event);
}

void CLumiscopeView::SetInitialQuantity()
{
    const bool gwMethod5 = IsFEGroundwater();
    if (!IsSSRAnalysis() || IsGroundwaterOnly()) {
        SetContourQuantity(gwMethod5 ? dataid::kPressureHead : dataid::kSigma1);
        return;
    }
    if (gwMethod5)
        SetContourQuantity(dataid::kPressureHead);
    const int critical = m_pDoc ? m_pDoc->GetCriticalSRFIndex() : -1;
    if (critical >= 0) {
        m_nRefStage = GetNumStages(false) + 1;
        m_nRefStageAppliesTo = kRefDisplacementsOnly;
        // The tab of the critical strength-reduction stage.
        const int stage = std::clamp(GetNumStages(false) + 1 + critical, 1, GetNumStages(true));
        m_nStage = stage;
        if (m_ContourSettings.m_range_mode == contour::kRangeAutoStage)
            m_ContourSettings.ResetRange();
        RebuildStageTabs(m_nStage);
    }
    SetContourQuantity(dataid::kMaxShearStrain);
}

void CLumiscopeView::SetPresenceFlags()
{
    CDisplaySettings &d = m_DisplaySettings;
    d.m_has_stages = GetNumStages(true) > 1;
    d.m_has_displacements = !IsGroundwaterOnly();
    if (!m_pDoc)
        return;
    // What can yield, as the document works it out once for every window.
    d.m_has_yielded_elements = m_pDoc->HasYieldResults();
    d.m_has_yielded_bolts = m_pDoc->HasBoltYield();
    d.m_has_yielded_liners = m_pDoc->HasLinerYield();
    d.m_has_yielded_joints = m_pDoc->HasJointYield();
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    d.m_has_bolts = entities.ContainsKind(1010);
    d.m_has_joints = entities.ContainsKind(1007);
    d.m_has_external = entities.ContainsKind(1003);
    d.m_has_excavation = entities.ContainsKind(1002);
    d.m_has_material = entities.ContainsKind(1005);
    d.m_has_stage = entities.ContainsKind(1004);
    d.m_has_structural = entities.ContainsKind(1006);
    d.m_has_joint = d.m_has_joints;
    d.m_has_piezos = entities.ContainsKind(1014);
    d.m_has_pressure_grid = entities.ContainsKind(1013);
    d.m_has_srf_results = entities.ContainsKind(6049);
    d.m_has_midside_nodes = GetResultsMesh() && m_pDoc->IsQuadratic();
    // Distributed loads are the model's traction groups; their arrows scale against the
    // document's reference load.
    d.m_has_distributed_loads = HasTractionGroups(entities);
    if (d.m_has_distributed_loads)
        d.m_load_scale_values = m_pDoc->GetMaxLoadMagnitude();
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return;
    const CMeshSupport &support = mesh->GetSupport();
    const bool activeJoints = support.HasActiveJointElements();
    // Line loads are the loads recorded on mesh edges, present when some stage's sum is not 0.
    d.m_has_line_loads = mesh->HasNonZeroLoads();
    d.m_has_liner_moments = support.HasBeamMomentBCs() || support.HasBeamHingeBCs();
    d.m_has_liners = activeJoints || support.GetNumBeams() > 0;
    d.m_has_composite_liners = activeJoints || mesh->HasCompositeLiners();
    d.m_has_interface_joints = activeJoints || mesh->HasBeamInterfaces();
    if (IsFEGroundwater()) {
        d.m_has_ponded_water = entities.ContainsKind(1024);
        d.m_has_discharge_sections = entities.ContainsKind(1025);
        // Nodes hold total head (1), zero pressure (2), flow (4) and undefined (3) conditions;
        // edges hold the infiltration kinds.
        mesh->GetGroundwaterBCKinds(d.m_has_total_head_bc, d.m_has_zero_pressure_bc,
                                    d.m_has_nodal_flow_bc, d.m_has_infiltration_bc,
                                    d.m_has_unknown_bc);
    }
}

// ---- data list

void CLumiscopeView::BuildDataList()
{
    m_aDataNames.clear();
    m_aDataIds.clear();
    m_aDataGroupEnds.clear();
    for (const CDataListEntry &entry : BuildQuantityList(true)) {
        m_aDataNames.push_back(entry.name);
        m_aDataIds.push_back(entry.dataId);
        m_aDataGroupEnds.push_back(entry.groupEnd ? 1 : 0);
    }
}

QString CLumiscopeView::GetDataListItem(int index, int &dataId, bool &groupEnd) const
{
    if (index < 0 || index >= int(m_aDataNames.size()))
        return QStringLiteral("Error");
    dataId = m_aDataIds[std::size_t(index)];
    groupEnd = m_aDataGroupEnds[std::size_t(index)] != 0;
    return m_aDataNames[std::size_t(index)];
}

int CLumiscopeView::FindDataListIndex() const
{
    if (m_nDataType == dataid::kUserData) {
        // The entries of the user functions carry the bare titles.
        QString title;
        if (m_pDoc && m_nUserDataIndex >= 0
            && m_nUserDataIndex < int(m_pDoc->GetUserFunctions().size()))
            title = m_pDoc->GetUserFunctions()[std::size_t(m_nUserDataIndex)].title;
        for (std::size_t i = 0; i < m_aDataNames.size(); ++i)
            if (m_aDataIds[i] == dataid::kUserData && m_aDataNames[i] == title)
                return int(i);
        return 0;
    }
    for (std::size_t i = 0; i < m_aDataIds.size(); ++i)
        if (m_aDataIds[i] == m_nDataType)
            return int(i);
    return 0;
}

void CLumiscopeView::SelectDataListItem(int index)
{
    if (m_aDataNames.size() != m_aDataIds.size() || m_aDataIds.size() != m_aDataGroupEnds.size()
        || index < 0 || index >= int(m_aDataIds.size()))
        return;
    const int id = m_aDataIds[std::size_t(index)];
    if (id == GetUserDataId()) {
        // The function whose title the entry shows; -1 when the functions file lost it.
        const QString &title = m_aDataNames[std::size_t(index)];
        int function = -1;
        if (m_pDoc) {
            const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
            for (std::size_t i = 0; i < functions.size() && function < 0; ++i)
                if (functions[i].title == title)
                    function = int(i);
        }
        CheckUserDataEquation(GetUserDataId(), GetDefaultDataId(), function);
    } else {
        SetContourQuantity(id);
    }
    InvalidateScene();
}

std::vector<CDataListEntry> CLumiscopeView::GetDataList() const
{
    std::vector<CDataListEntry> list;
    list.reserve(m_aDataIds.size());
    for (std::size_t i = 0; i < m_aDataIds.size() && i < m_aDataNames.size(); ++i)
        list.push_back({m_aDataNames[i], m_aDataIds[i], m_aDataGroupEnds[i] != 0});
    return list;
}

void CLumiscopeView::SelectDataListItem(int position, int listCount)
{
    if (listCount != int(m_aDataIds.size()))
        return;
    SelectDataListItem(position);
}

QString CLumiscopeView::GetStageName(int stage) const
{
    const int ordinary = GetNumStages(false);
    if (stage > ordinary && m_pDoc) {
        const std::vector<SrfRecord> &srf = m_pDoc->GetSRFList();
        const int index = stage - ordinary - 1;
        if (index >= 0 && index < int(srf.size()))
            return SrfCaption(srf[std::size_t(index)].factor);
        return {};
    }
    const CModelRecord *record = GetModelRecord();
    if (!record || record->HasDefaultStageName(stage - 1))
        return {};
    return record->GetStageName(stage - 1);
}

bool CLumiscopeView::SaveToolsAndLines()
{
    if (!m_pDoc)
        return false;
    if (m_pDoc->GetMouseMode() != 5010)
        m_pDoc->SetMouseMode(5010);
    // Both files go beside the model without asking where; a file that cannot be written keeps
    // its old contents and is reported, and what it was to hold then counts as unsaved: lines
    // alone as lines, so that the next save still leaves a tools file it never read alone. The
    // window titles follow: their "*" goes once everything is saved.
    bool saved = true;
    if (HasToolsToSave()) {
        if (m_pDoc->SaveToolsFile(this, true))
            SetToolsModified(false, true);
        else
            saved = false;
    } else if (m_bToolsModified && !m_bOnlyLinesModified) {
        // The last tools and queries were deleted: the old file would bring them back at the next
        // opening.
        const QString tools = GetToolsFilePath();
        if (!tools.isEmpty() && platform::StatFile(tools).exists && !QFile::remove(tools)) {
            QBX_MessageBox(QStringLiteral("Unable to delete the old tools file\n") + tools);
            saved = false;
        } else {
            SetToolsModified(false, true);
        }
    }
    CResultsMesh *mesh = GetResultsMesh();
    if (mesh && mesh->HasResultLines(CResultLine::UserDrawnKinds)) {
        QString message;
        if (mesh->WriteLinesFile(GetLinesFilePath(), &message)) {
            mesh->ClearLinesDeleted();
            if (saved)
                SetToolsModified(false, true);
        } else {
            QBX_MessageBox(message);
            SetLinesModified();
            saved = false;
        }
    } else if (mesh && mesh->WereLinesDeleted()) {
        // The last lines were deleted: the old file would bring them back at the next opening.
        // Only lines deleted here take the file with them, never a file that could not be read.
        const QString lines = GetLinesFilePath();
        if (!lines.isEmpty() && platform::StatFile(lines).exists && !QFile::remove(lines)) {
            QBX_MessageBox(QStringLiteral("Unable to delete the old lines file\n") + lines);
            SetLinesModified();
            saved = false;
        } else {
            mesh->ClearLinesDeleted();
            if (saved)
                SetToolsModified(false, true);
        }
    }
    return saved;
}

std::vector<CLumiscopeView *> CLumiscopeView::DocumentResultsViews()
{
    std::vector<CLumiscopeView *> views {this};
    if (m_pDoc)
        for (QBX_View *view : m_pDoc->GetViews())
            if (auto *results = dynamic_cast<CLumiscopeView *>(view); results && results != this)
                views.push_back(results);
    return views;
}

void CLumiscopeView::SetToolsModified(bool modified, bool notify)
{
    const bool changed = m_bToolsModified != modified;
    for (CLumiscopeView *view : DocumentResultsViews()) {
        view->m_bToolsModified = modified;
        view->m_bOnlyLinesModified = false;
        if (notify && changed && view->m_pHost)
            view->m_pHost->UpdateFrameTitle(view);
    }
}

void CLumiscopeView::SetLinesModified()
{
    const bool onlyLines = !m_bToolsModified || m_bOnlyLinesModified;
    SetToolsModified(true, true);
    for (CLumiscopeView *view : DocumentResultsViews())
        view->m_bOnlyLinesModified = onlyLines;
}

QString CLumiscopeView::GetToolsFilePath() const
{
    // The path without its last three characters, followed by the tools extension.
    const QString model = m_pDoc ? m_pDoc->GetPathName() : QString();
    if (model.size() < 3)
        return {};
    return model.left(model.size() - 3) + kToolsFileExtension;
}

QString CLumiscopeView::GetLinesFilePath() const
{
    return GetExportFilePath(kLinesFileExtension);
}

QString CLumiscopeView::GetExportFilePath(const QString &extension) const
{
    // The path with its extension replaced (or the extension added when it has none).
    const QString model = m_pDoc ? m_pDoc->GetPathName() : QString();
    if (model.isEmpty())
        return {};
    const QString suffix = QFileInfo(model).suffix();
    const QString base
        = suffix.isEmpty() ? model + QLatin1Char('.') : model.left(model.size() - suffix.size());
    return base + extension;
}

bool CLumiscopeView::HasDrawingTools() const
{
    if (!m_pDoc)
        return false;
    // A drawing tool is looked for first: it is found at once where there is one, where a
    // query at the tools' level (there is seldom one) is looked for through every entity.
    const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    return entities.ContainsMatching(kDefaultLevel, CMeasure::kToolEntityKind, kNoGroup)
        || entities.ContainsMatching(CMeasure::kToolLevel, CMaterialQuery::kQueryEntityKind,
                                     kNoGroup);
}

bool CLumiscopeView::HasToolsToSave() const
{
    if (!m_pDoc)
        return false;
    // A finished query is written as its label; the one being drawn is not. The queries are
    // looked for first: Query All Nodes may leave one at every node of a big mesh.
    const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    const CMaterialQuery *pending = m_pDoc->GetPendingQuery();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        const CEntity *entity = entities.GetEntity(i);
        if (entity != pending && entity->GetKind() == CMaterialQuery::kQueryEntityKind
            && entity->GetLevel() == CMaterialQuery::kFinishedLevel)
            return true;
    }
    return HasDrawingTools();
}

void CLumiscopeView::ReadSideFiles()
{
    if (!m_pDoc || !m_pDoc->AreSideFilesPending())
        return;
    // Cleared first: whatever the files hold, they are not read again for another window.
    m_pDoc->SetSideFilesPending(false);
    const QString tools = GetToolsFilePath();
    if (!tools.isEmpty() && platform::StatFile(tools).exists) {
        // The reading shows its progress, which keeps the windows painted: this one is painted
        // once its tools are all there, not with each part of a file of many.
        const bool updates = updatesEnabled();
        setUpdatesEnabled(false);
        m_pDoc->ImportToolsFile(this, tools);
        setUpdatesEnabled(updates);
    }
    CResultsMesh *mesh = GetResultsMesh();
    const QString lines = GetLinesFilePath();
    if (!mesh || lines.isEmpty())
        return;
    // A missing file is passed over; a damaged one is reported, and the lines read before the
    // fault are kept.
    QString message;
    if (!mesh->ReadLinesFile(lines, &message) && !message.isEmpty())
        QBX_MessageBox(message);
}

void CLumiscopeView::DeleteWindowEntities()
{
    if (!m_pDoc)
        return;
    if (m_pDoc->GetMouseMode() != 5010)
        m_pDoc->SetMouseMode(5010);
    bool otherResultsView = false;
    for (QBX_View *view : m_pDoc->GetViews())
        if (view != this && dynamic_cast<CLumiscopeView *>(view))
            otherResultsView = true;

    // What other windows may still hold of this one is let go first.
    if (m_pDoc->IsInputView(this))
        m_pDoc->SetInputView(nullptr);
    if (CMaterialQuery *pending = m_pDoc->GetPendingQuery();
        pending && pending->GetOwnerWindow() == this)
        m_pDoc->SetPendingQueryOwner(nullptr);
    if (CMeasure *tool = m_pDoc->GetNewTool(); tool && tool->GetOwnerWindow() == this)
        m_pDoc->SetNewToolOwner(nullptr);

    // A finished material query belongs to the window it was made in: while another results
    // window shows the model, only this window's queries go. Drawing tools are the model's (the
    // tools file holds them all): they go with the last results window, and otherwise lose only
    // their tie to this window.
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CEntity *> doomed;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        // The query and the tool being built are the document's own and cannot be picked.
        const bool pickable = entity->IsSelectable() && entity != m_pDoc->GetNewTool()
            && entity != m_pDoc->GetPendingQuery();
        const bool query = pickable && entity->GetKind() == CMaterialQuery::kQueryEntityKind
            && entity->GetLevel() == CMaterialQuery::kFinishedLevel;
        const bool tool = pickable
            && (entity->GetKind() == CMeasure::kToolEntityKind
                || (entity->GetKind() == CMaterialQuery::kQueryEntityKind
                    && entity->GetLevel() == CMeasure::kToolLevel));
        if (query && (!otherResultsView || entity->GetOwnerWindow() == this))
            doomed.push_back(entity);
        else if (tool && !otherResultsView)
            doomed.push_back(entity);
        else if (entity->GetOwnerWindow() == this)
            entity->SetOwnerWindow(nullptr);
    }
    for (CEntity *entity : doomed) {
        if (m_pDoc->GetSelectedTool() == entity)
            m_pDoc->SetSelectedTool(nullptr);
        entities.DeleteEntity(entity, false);
    }
    if (doomed.empty())
        return;
    m_pDoc->ResetQueryCounterIfNoQueries();
    // The windows that stay repaint without the deleted entities.
    m_pDoc->UpdateAllViews(this, 0);
}

bool CLumiscopeView::ImportToolsFile(const QString &path)
{
    if (!m_pDoc || !m_pDoc->ImportToolsFile(this, path))
        return false;
    Invalidate(true);
    return true;
}

QString CLumiscopeView::GetStageCaption() const
{
    if (GetNumStages(true) <= 1)
        return {};
    auto nameOf = [this](int stage) {
        const QString name = GetStageName(stage);
        return name.isEmpty() ? QString::number(stage) : name;
    };
    QString caption = QStringLiteral("Stage: ") + nameOf(m_nStage);
    if (m_nRefStage > 0)
        caption += QStringLiteral("\nReference Stage: ") + nameOf(m_nRefStage);
    return caption;
}

// ---- legend height

void CLumiscopeView::SaveLegendHeight()
{
    CRegistryKey key;
    if (key.Open(CLumiscopeDoc::BuildSettingsKey(kLegendHeightSettingsId), true))
        key.WriteInt(kLegendHeightValue, m_LegendTracker.height());
}

void CLumiscopeView::LoadLegendHeight()
{
    CRegistryKey key;
    if (!key.Open(CLumiscopeDoc::BuildSettingsKey(kLegendHeightSettingsId), false))
        return;
    const int height = key.ReadInt(kLegendHeightValue, -1);
    // A height the frame cannot have is not applied.
    if (height > 0 && height < 100000)
        m_LegendTracker.setBottom(m_LegendTracker.top() + height - 1);
}

// ---- iteration warnings and user data

void CLumiscopeView::CheckIterationWarning(const QString &extension)
{
    if (!m_pDoc || !GetResultsMesh() || m_pDoc->GetViews().size() > 1)
        return;
    const QString model
        = m_pDoc->GetModelFileName().isEmpty() ? m_pDoc->GetPathName() : m_pDoc->GetModelFileName();
    const QString suffix = QFileInfo(model).suffix();
    if (model.isEmpty() || suffix.isEmpty())
        return;
    const QString wanted = model.left(model.size() - suffix.size()) + extension;
    QString path = wanted;
    // A model opened from an archive has its logs in the extracted copy.
    const CModelFileLocator *locator = m_pDoc->GetLocator();
    if (locator)
        path = locator->ResolvePath(wanted);
    QFile file;
    if (!platform::OpenRegularFile(file, path)) {
        // A log not extracted from the archive has no copy: the message names the entry, and
        // says why when the archive gave a reason (too large, damaged).
        const QString refusal = locator ? locator->RefusalOf(wanted) : QString();
        QBX_MessageBox(
            QStringLiteral("Unable to read file:\n%1").arg(path.isEmpty() ? wanted : path)
            + (refusal.isEmpty() ? QString() : QStringLiteral("\n\n") + refusal));
        return;
    }
    // The warning is searched in large pieces, not line by line: a log of millions of lines
    // (empty ones included) is searched as fast as it is read, and the search can be stopped.
    std::unique_ptr<IProgressMonitor> progress = CLumiscopeDoc::BeginProgress(
        extension == QLatin1String("low") ? QStringLiteral("Reading the iteration log...")
                                          : QStringLiteral("Reading the analysis log..."),
        true);
    if (!DeviceContains(file, kIterationWarning, progress.get()))
        return;
    progress.reset();
    if (QBX_MessageBox(kIterationQuestion, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        PostCommand(kLogFileCommand);
}

// ---- hooks

QString CLumiscopeView::GetDataTitle(int dataId) const
{
    return CCommonLumiscopeView::GetDataTitle(dataId);
}

int CLumiscopeView::GoToStage(int stage)
{
    SetStage(std::clamp(stage, 1, GetNumStages(true)));
    UpdateOptionRollups();
    ShowStageStatus();
    RebuildStageTabs(m_nStage);
    QToolTip::hideText();
    return RefreshDynamicText(true);
}

namespace {

// The boundaries' per-stage update sees the results mesh through a model-mesh object, and each
// boundary keeps its answers per stage for the object it was last given: every window of a
// document hands them the same one, kept beside the document.
class CStageBoundaryMesh : public QObject
{
public:
    CStageBoundaryMesh(QObject *document, CResultsMesh &mesh)
        : QObject(document)
        , m_results(&mesh)
        , m_model(mesh, &mesh.GetSupport())
    {
        setObjectName(ObjectName());
    }
    static QString ObjectName() { return QStringLiteral("StageBoundaryMesh"); }

    static CStageBoundaryMesh *Of(QObject *document, CResultsMesh &mesh)
    {
        auto *holder = dynamic_cast<CStageBoundaryMesh *>(
            document->findChild<QObject *>(ObjectName(), Qt::FindDirectChildrenOnly));
        if (holder && holder->m_results != &mesh) {
            delete holder;
            holder = nullptr;
        }
        return holder ? holder : new CStageBoundaryMesh(document, mesh);
    }

    CResultsMesh *m_results;
    CJXModelMesh m_model;
    bool m_severalWindows = false;
};

} // namespace

void CLumiscopeView::UpdateStageBoundaries()
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    IModelMesh *model = &CStageBoundaryMesh::Of(m_pDoc, *mesh)->m_model;
    const int stage = m_nStage - 1;
    // The areas of the boundaries in a stage are worked out once a window has shown it (when the
    // information report asks for them).
    if (m_nStage <= GetNumStages(false))
        m_pDoc->NoteStageSupportShown(stage);
    const bool keepExcavated = m_DisplaySettings.m_vexelo_floating_boundaries;
    const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // Stage, joint and material boundaries, then the structural interfaces.
    for (int list : {kInternalBoundaryList, kStructuralList})
        for (CEntity *entity : entities.GetList(list))
            if (auto *boundary = dynamic_cast<CBound_JointMat_Helper *>(entity))
                boundary->UpdateForStage(stage, model, keepExcavated);
    // The external boundary, then the excavations.
    const std::vector<CEntity *> &external = entities.GetList(kExternalList);
    if (!external.empty())
        if (auto *boundary = dynamic_cast<CBound_Closed *>(external.front()))
            boundary->UpdateSegmentsForStage(stage, model, keepExcavated);
    for (CEntity *entity : entities.GetList(kExcavationList))
        if (auto *boundary = dynamic_cast<CBound_Closed *>(entity))
            boundary->UpdateSegmentsForStage(stage, model, keepExcavated);
}

bool CLumiscopeView::NeedsStageBoundaryUpdate()
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return false;
    int windows = 0;
    for (QBX_View *view : m_pDoc->GetViews())
        if (dynamic_cast<CLumiscopeView *>(view))
            ++windows;
    CStageBoundaryMesh *holder = CStageBoundaryMesh::Of(m_pDoc, *mesh);
    const bool answer = windows > 1 || holder->m_severalWindows;
    holder->m_severalWindows = windows > 1;
    return answer;
}

void CLumiscopeView::GetContourDataRange(bool allStages, double &minimum, double &maximum,
                                         int levels)
{
    minimum = maximum = DBL_MAX;
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return;
    if (m_nDataType == dataid::kUbiquitousJointsFactor) {
        minimum = 0;
        maximum = 6.0;
        return;
    }
    const QString name = UserDataName();
    if (!mesh->GetDataRange(m_nStage, m_nRefStage, m_nDataType, name, minimum, maximum)) {
        const double keptMinimum = m_ContourSettings.m_minimum;
        const double keptMaximum = m_ContourSettings.m_maximum;
        m_ContourSettings.ResetRange();
        PrepareContourData(nullptr);
        mesh->GetDataRange(m_nStage, m_nRefStage, m_nDataType, name, minimum, maximum);
        if (m_ContourSettings.m_range_mode != contour::kRangeAutoStage)
            m_ContourSettings.SetDataRange(keptMinimum, keptMaximum);
    }
    // Every stage of the model, not only those shown so far.
    if (allStages) {
        if (CResultSet *set = mesh->FindResultSet(this))
            mesh->ComputeAllStagesRange(*set, m_nDataType, &m_UbiqJoints, minimum, maximum,
                                        levels > 0 ? levels : m_ContourSettings.m_num_contours);
    }
}

// ---- yield counts

QString CLumiscopeView::YieldCountsText() const
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return {};
    // The counts are kept by stage number.
    const CYieldCounts &counts = mesh->GetYieldCounts();
    const int stage = m_nStage;
    QString text;
    auto phrase = [&text](bool shown, int count, const char *kind) {
        if (!shown)
            return;
        if (count < 1)
            text += QStringLiteral("No yielded %1 elements ").arg(QLatin1String(kind));
        else
            text += QStringLiteral("%1 Yielded %2 elements ").arg(count).arg(QLatin1String(kind));
    };
    phrase(m_DisplaySettings.m_yielded_points, counts.GetYieldedMeshElements(stage), "finite");
    phrase(m_DisplaySettings.m_yielded_bolts, counts.GetYieldedBolts(stage), "bolt");
    phrase(m_DisplaySettings.m_yielded_liners, counts.GetYieldedLiners(stage), "liner");
    phrase(m_DisplaySettings.m_yielded_joints, counts.GetYieldedJoints(stage), "joint");
    return text.isEmpty() ? kHelpStatus : text;
}

void CLumiscopeView::ShowYieldCounts()
{
    if (!m_pDoc || !GetResultsMesh())
        return;
    SetStatus(YieldCountsText());
}

// ---- commands

bool CLumiscopeView::onCommand(int id)
{
    switch (id) {
    case kZoomAll:
        ZoomAll();
        return true;
    case resultsview::kZoomIn:
    case resultsview::kZoomOut:
        if (!ZoomLockedOpensScale()) {
            m_pTransform->ZoomByFactor(*this,
                                       id == resultsview::kZoomIn ? QBX_ViewCAD::kZoomStep
                                                                  : 1.0 / QBX_ViewCAD::kZoomStep);
            Invalidate(true);
        }
        return true;
    case resultsview::kZoomWindow:
    case resultsview::kZoomMouse:
        if (!ZoomLockedOpensScale() && m_pDoc)
            m_pDoc->SetMouseMode(id == resultsview::kZoomWindow ? 43 : 42);
        return true;
    case resultsview::kPan:
        if (m_pDoc)
            m_pDoc->SetMouseMode(44);
        return true;
    case kZoomExcavation:
        ZoomExcavation();
        return true;
    case kZoomSlope:
        ZoomSlope();
        return true;
    case resultsview::kUserData:
        OnUserData();
        return true;
    case resultsview::kDefineUserData:
        OnDefineUserData();
        return true;
    case kPreviousStage:
        if (m_nStage > m_nRefStage + 1)
            GoToStage(m_nStage - 1);
        return true;
    case kNextStage:
        if (m_nStage < GetNumStages(true))
            GoToStage(m_nStage + 1);
        return true;
    case kPanLeft:
    case kPanRight:
    case kPanUp:
    case kPanDown:
        m_pTransform->HandlePanEvent(kPanLeftEvent + (id - kPanLeft), *this, 0, 0);
        Invalidate(true);
        return true;
    default:
        if (OnModeCommand(id) || OnDisplayCommand(id) || OnSupportCommand(id)
            || OnViewOptionCommand(id) || OnPanelCommand(id) || OnPrintAreaCommand(id)
            || OnQueryCommand(id))
            return true;
        if (OnContextCommand(id))
            return true;
        if (RunAddedCommand(*this, id))
            return true;
        return CCommonLumiscopeView::onCommand(id);
    }
}

bool CLumiscopeView::updateCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kZoomAll:
    case resultsview::kZoomIn:
    case resultsview::kZoomOut:
    case kZoomExcavation:
    case kPreviousStage:
    case kNextStage:
    case resultsview::kUserData:
    case resultsview::kDefineUserData:
        return true;
    case kZoomSlope:
        command.Enable(false);
        return true;
    default:
        if (UpdateModeCommand(command) || UpdateDisplayCommand(command)
            || UpdateSupportCommand(command) || UpdateViewOptionCommand(command)
            || UpdatePanelCommand(command) || UpdatePrintAreaCommand(command)
            || UpdateQueryCommand(command))
            return true;
        if (UpdateContextCommand(command))
            return true;
        if (UpdateAddedCommand(*this, command))
            return true;
        return CCommonLumiscopeView::updateCommand(command);
    }
}
