// The document's mouse modes and the objects built in them: the material query being drawn, the
// drawing tool being added, the tool picked for editing, and the drawing-tools file.
#include "document/lumiscope_doc.h"

#include "framework/view/prompt_line_logic.h"
#include "geometry/entities/point_2d.h"
#include "model/model_record.h"
#include "resources/string_table.h"
#include "results/results_mesh.h"
#include "tools/image_tool.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/tool_kinds.h"
#include "tools/tools_file.h"

#include <QFileInfo>

#include <cfloat>

namespace {

// Selection set of the user's picks.
constexpr int kPickSet = 24;
// Entity manager sort key: by level.
constexpr int kSortByLevel = 72;
constexpr int kAnyGroup = 21;
constexpr int kEditToolsSettingsId = 9306;

// True for every mode in the inclusive range from kScalePictureFirst to kScalePictureLast, so the
// first scaling step counts as well.
bool isPictureScalingStep(int mode)
{
    return mode >= mousemode::kScalePictureFirst && mode <= mousemode::kScalePictureLast;
}

} // namespace

// Returns the mode actually in force, which ResolveMouseModeRequest may make different from the
// one asked for. The saved mode is kept only while panning: entering pan from another mode records
// the mode to resume, pan to pan leaves it alone, and any other mode clears it.
int CLumiscopeDoc::SetMouseMode(int mode)
{
    const int before = m_mouseMode;
    m_mouseMode = ResolveMouseModeRequest(m_mouseMode, mode, *this);
    if (m_mouseMode != mousemode::kPan)
        m_savedMouseMode = mousemode::kNone;
    else if (before != mousemode::kPan)
        m_savedMouseMode = ModeResumedAfterPan(before);
    return m_mouseMode;
}

void CLumiscopeDoc::RestoreSavedMouseMode()
{
    // The saved mode is cleared before the call, so a restore that ends in pan again does not keep
    // resuming the same old mode.
    const int saved = m_savedMouseMode;
    m_savedMouseMode = mousemode::kNone;
    SetMouseMode(saved);
}

// EndSlopeMouseMode runs on every change of mode. After it, the clean-up depends only on the old
// mode's leave action, and the new mode only decides how much of that clean-up is skipped.
void CLumiscopeDoc::LeaveMouseMode(int oldMode, int newMode)
{
    using A = MouseModeLeaveAction;
    // Resets the drawing aids, clears the selected tool and redraws when a tool was active.
    auto endSelection = [this] {
        m_entities.ResetSnapTracking();
        m_selectedTool = nullptr;
        if (m_entities.DeactivateAll())
            UpdateAllViews();
    };
    EndSlopeMouseMode(oldMode, newMode);
    const A action = GetMouseModeLeaveAction(oldMode);
    switch (action) {
    case A::EndControlPointMove:
        // Going on to pick another control point keeps the tool selected. Any other new mode just
        // resets the drawing aids.
        if (newMode == mousemode::kSelectControlPoint && m_selectedTool) {
            // Turning the tool inactive and back forgets its picked control point.
            const bool active = m_selectedTool->IsActive();
            m_selectedTool->SetActive(false);
            m_selectedTool->SetActive(active);
        } else {
            m_entities.ResetSnapTracking();
        }
        break;
    case A::EndToolSelection:
        m_placementCount = 0;
        // Moving a control point and the first picture-scaling step both work on the selected
        // tool, so the selection survives those two modes only.
        if (newMode != mousemode::kMoveControlPoint && newMode != mousemode::kScalePictureFirst)
            endSelection();
        break;
    case A::EndPictureScaling:
        if (auto *image = dynamic_cast<CMeasure_Image *>(m_selectedTool)) {
            image->SetScaling(false);
            image->SetRegistrationDisplay(false);
        }
        // Scaling is switched off here even between two scaling steps; EnterMouseMode switches it
        // back on. Going from the first step to kScalePictureFirst + 1 keeps the selection, while
        // returning to kScalePictureFirst itself ends it.
        if (newMode > mousemode::kScalePictureFirst && isPictureScalingStep(newMode))
            break;
        endSelection();
        break;
    case A::EndFirstStep:
        // Snap tracking carries over into a later drawing step, so only other modes reset it.
        if (!IsLaterDrawingStep(newMode))
            m_entities.ResetSnapTracking();
        if (m_pointMarker)
            m_pointMarker->Hide();
        UpdateAllViews();
        m_pendingToolText.clear();
        break;
    case A::EndPendingQuery:
    case A::EndPendingPolyline:
        // The pending query stays in the entity manager and is only emptied, so the next query
        // drawn reuses it.
        if (m_pendingQuery) {
            m_pendingQuery->MakeUnselectable();
            // Only a polyline query is reopened; EnterMouseMode sets the closed flag again from
            // m_toolVariant when kPolyline is entered.
            if (action == A::EndPendingPolyline)
                m_pendingQuery->SetClosed(false);
            m_pendingQuery->RemoveAllVertices();
        }
        m_entities.ResetSnapTracking();
        UpdateAllViews();
        break;
    case A::EndToolLaterStep:
        // The new tool is detached and made unselectable when the next mode is kNone or the tool
        // is not a dimension. A dimension that goes on to its offset or third angle point keeps
        // its snap tracking.
        if (newMode == mousemode::kNone || !IsNewToolDimension()) {
            if (m_newTool)
                m_newTool->SetOwner(nullptr);
            m_entities.ResetSnapTracking();
            if (m_newTool)
                m_newTool->MakeUnselectable();
        } else if (newMode != mousemode::kDimensionOffset && newMode != mousemode::kAngleThird) {
            m_entities.ResetSnapTracking();
        }
        UpdateAllViews();
        break;
    case A::EndDeleteQueries:
        m_entities.ClearSelectionSet(kPickSet);
        // Numbering starts again at 1 once every finished query has been deleted.
        ResetQueryCounterIfNoQueries();
        break;
    case A::EndPickSelection:
        m_entities.ClearSelectionSet(kPickSet);
        UpdateAllViews();
        break;
    case A::EndGraphQueries:
        ClearQueryRecords();
        m_entities.ClearSelectionSet(kPickSet);
        break;
    case A::EndResultLineDeletion:
        // The results mesh deselects its result lines itself when they are drawn next.
        break;
    case A::Nothing:
        break;
    }
}

void CLumiscopeDoc::EnterMouseMode(int, int newMode)
{
    // The first argument is unused: the prompt, the marker colour and scaling depend only on the
    // mode being entered.
    if (QBX_PromptLineLogic *prompt = GetPromptLine())
        prompt->SetPromptText(LoadResourceString(MouseModePromptId(newMode)));
    // Closed only for the polygon variant, matching the flag that LeaveMouseMode cleared.
    if (newMode == mousemode::kPolyline && m_pendingQuery)
        m_pendingQuery->SetClosed(m_toolVariant == kPolyGon);
    if (m_pointMarker)
        m_pointMarker->SetPenColor(MouseModeMarkerColor(newMode));
    if (isPictureScalingStep(newMode)) {
        if (auto *image = dynamic_cast<CMeasure_Image *>(m_selectedTool)) {
            image->SetScaling(true);
            image->SetRegistrationDisplay(true);
        }
    }
    if (Shell *shell = GetShell())
        shell->FocusCommandBox();
}

void CLumiscopeDoc::ResetQueryCounterIfNoQueries()
{
    // Looks for any finished query entity, passing kAnyGroup as the group argument.
    if (!m_entities.ContainsMatching(CMaterialQuery::kFinishedLevel,
                                     CMaterialQuery::kQueryEntityKind, kAnyGroup))
        m_queryCounter = 0;
}

// ---- the pending query

void CLumiscopeDoc::CreatePendingQuery()
{
    // The document's queries share one label box.
    if (!m_queryLabelBox)
        m_queryLabelBox = std::make_shared<CLabelBox>();
    // The query gets the shared label box.
    auto query = std::make_unique<CMaterialQuery>(m_queryLabelBox);
    query->MakeUnselectable();
    // In a batch the entity manager may take a pending query into its drawing order at any time
    // (while the progress is shown); at the finished queries' level it stays after them, and the
    // batch's queries keep the order they were made in.
    query->SetLevel(m_queryBatch ? CMaterialQuery::kFinishedLevel : CMaterialQuery::kPendingLevel);
    // The static_cast relies on AddEntity returning the query it was given. The second argument is
    // false during a batch.
    m_pendingQuery
        = static_cast<CMaterialQuery *>(m_entities.AddEntity(std::move(query), !m_queryBatch));
}

void CLumiscopeDoc::SetPendingQuerySelectable(bool selectable)
{
    if (m_pendingQuery)
        m_pendingQuery->SetSelectable(selectable);
}

void CLumiscopeDoc::SetFirstQueryPoint(double x, double y)
{
    if (m_pendingQuery)
        m_pendingQuery->SetVertexXY(0, x, y);
}

void CLumiscopeDoc::AddQueryPoint(double x, double y)
{
    if (m_pendingQuery)
        m_pendingQuery->AppendVertex(CPolyVertex::At(x, y));
}

CPolyVertex CLumiscopeDoc::GetPendingQueryFirstPoint() const
{
    // A first point is reported only once the query has at least two vertices. Otherwise a
    // default-constructed vertex comes back.
    if (m_pendingQuery && m_pendingQuery->GetNumVertices() >= 2)
        return m_pendingQuery->GetVertex(0);
    return CPolyVertex {};
}

void CLumiscopeDoc::DropPendingQueryLastPoint()
{
    if (!m_pendingQuery)
        return;
    // During a batch the entity manager is not told of the change.
    if (!m_queryBatch)
        m_entities.NotifyEntityChanged(m_pendingQuery);
    // With no vertices there is nothing to drop.
    if (m_pendingQuery->GetNumVertices() == 0)
        return;
    // Below the polyline's minimum the last vertex goes all the same.
    if (m_pendingQuery->RemoveLastVertex() == CPolyLine::RemoveStatus::TooFew)
        m_pendingQuery->RemoveVertex(m_pendingQuery->GetLastIndex());
}

void CLumiscopeDoc::UndoPendingQueryPoint()
{
    if (!m_pendingQuery)
        return;
    m_entities.NotifyEntityChanged(m_pendingQuery);
    const int last = m_pendingQuery->GetLastIndex();
    // Removes the vertex before the last one: with vertices 0, 1 and 2, last is 2 and index 1
    // goes. With two vertices or fewer, the mode steps back instead.
    if (last > 1)
        m_pendingQuery->RemoveVertex(last - 1);
    else
        SetMouseMode(mousemode::kPreviousStep);
}

void CLumiscopeDoc::FinishPendingQuery(bool sort)
{
    if (!m_pendingQuery)
        return;
    // The order matters: drop the trailing point, take the label style, move to the finished
    // level, number the query, then make it selectable. Only after that does CreatePendingQuery
    // replace the pointer, and the finished query stays in the entity manager.
    DropPendingQueryLastPoint();
    // The label style in force now: the user may have saved another since this query was begun.
    m_pendingQuery->SetLabelTool(m_queryBatch ? m_queryBatchLabelTool : makeQueryLabelTool());
    m_pendingQuery->SetLevel(CMaterialQuery::kFinishedLevel);
    // A counter of 3 gives this query the id 4.
    ++m_queryCounter;
    m_pendingQuery->GetSettings().SetQueryId(m_queryCounter);
    m_pendingQuery->MakeSelectable();
    CreatePendingQuery();
    // Sorting is skipped in a batch so the queries keep the order they were made in.
    if (sort && !m_queryBatch)
        m_entities.SortEntities(kSortByLevel);
}

void CLumiscopeDoc::SetQuerySampling(int rule, int count)
{
    if (!m_pendingQuery)
        return;
    // The settings are changed on a copy and stored back only for a known rule. An unknown rule
    // returns early and leaves the query unchanged.
    CQueryLineSettings settings = m_pendingQuery->GetSettings();
    switch (rule) {
    // Sampling at each vertex takes no count, so count is ignored.
    case CQueryLineSettings::kAtEachVertex:
        break;
    case CQueryLineSettings::kAlongEachSegment:
        settings.SetNumSegments(count);
        break;
    case CQueryLineSettings::kEvenlySpaced:
        settings.SetNumEvenlySpaced(count);
        break;
    default:
        return;
    }
    settings.SetGenerationLocation(rule);
    m_pendingQuery->SetSettings(settings);
}

void CLumiscopeDoc::SetPendingQueryOwner(QBX_ViewWindow *view)
{
    if (m_pendingQuery)
        m_pendingQuery->SetOwnerWindow(view);
}

// ---- the new tool

void CLumiscopeDoc::deleteNewTool()
{
    if (!m_newTool)
        return;
    // Clears the selection when it points at the new tool, so it does not keep pointing at the
    // deleted entity.
    if (m_selectedTool == m_newTool)
        m_selectedTool = nullptr;
    m_entities.DeleteEntity(m_newTool, false);
    m_newTool = nullptr;
}

CMeasure *CLumiscopeDoc::CreateNewTool(int kind)
{
    // Any earlier new tool is deleted first, even when the kind turns out to be unknown and
    // nullptr is returned.
    deleteNewTool();
    std::unique_ptr<CMeasure> tool = CMeasure::Create(kind);
    if (!tool)
        return nullptr;
    // Only length dimensions take their style from m_toolVariant.
    if (kind == CMeasure::kDimLength)
        tool->SetDimensionStyle(m_toolVariant);
    // The units and the settings key are set before LoadDefaults is called. The tools file uses
    // the same settings key.
    tool->SetMetricUnits(GetUnitSystem().IsMetric());
    tool->SetSettingsKey(BuildSettingsKey(kEditToolsSettingsId));
    tool->LoadDefaults();
    m_newTool = static_cast<CMeasure *>(m_entities.AddEntity(std::move(tool)));
    // The tool stays unselectable until FinishNewTool.
    m_entities.SortEntities(kSortByLevel);
    if (m_newTool)
        m_newTool->MakeUnselectable();
    return m_newTool;
}

int CLumiscopeDoc::SetNewToolFirstPoint(double x, double y)
{
    // Returns 1 when there is a new tool to take the point and 0 otherwise, the same as the
    // selected-tool methods below.
    if (!m_newTool)
        return 0;
    m_newTool->SetStartPoint(x, y);
    return 1;
}

void CLumiscopeDoc::SetNewToolSelectable(bool selectable)
{
    if (m_newTool)
        m_newTool->SetSelectable(selectable);
}

void CLumiscopeDoc::SetNewToolOwner(QBX_ViewWindow *view)
{
    if (m_newTool)
        m_newTool->SetOwner(view);
}

void CLumiscopeDoc::SetNewToolText(const QString &text)
{
    if (m_newTool)
        m_newTool->SetText(text);
}

void CLumiscopeDoc::SetNewToolOption(bool constrained)
{
    if (m_newTool)
        m_newTool->SetKeepSquare(constrained);
}

bool CLumiscopeDoc::IsNewToolDimension() const
{
    return m_newTool
        && (m_newTool->GetToolKind() == CMeasure::kDimLength
            || m_newTool->GetToolKind() == CMeasure::kDimAngle);
}

void CLumiscopeDoc::FinishNewTool()
{
    if (!m_newTool)
        return;
    m_newTool->MakeSelectable();
    m_newTool->EndCreation();
    // Only the document's pointer is released; the tool stays in the entity manager as an ordinary
    // selectable tool.
    m_newTool = nullptr;
}

// ---- the selected tool

int CLumiscopeDoc::SetSelectedToolDragOrigin(const CGeoPoint &point)
{
    if (!m_selectedTool)
        return 0;
    m_selectedTool->SetDragOrigin(point.x, point.y);
    return 1;
}

int CLumiscopeDoc::DragSelectedTool(const CGeoPoint &point)
{
    if (!m_selectedTool)
        return 0;
    m_selectedTool->DragTo(point.x, point.y);
    return 1;
}

int CLumiscopeDoc::SaveSelectedToolGeometry()
{
    // Returns 1 only when a tool is selected and its save succeeds.
    return m_selectedTool && m_selectedTool->SaveGeometry() ? 1 : 0;
}

int CLumiscopeDoc::RestoreSelectedToolGeometry()
{
    return m_selectedTool && m_selectedTool->RestoreGeometry() ? 1 : 0;
}

double CLumiscopeDoc::GetValueAtPoint(double x, double y, const CUbiquitousJointSettings *joints,
                                      const QString &userDataName, double *totalNormal,
                                      double *totalShear, double planeAngle,
                                      double *effectiveNormal, double *effectiveShear)
{
    // DBL_MAX marks "no value" when there is no results mesh or model record, and the output
    // pointers are then left as they were.
    if (!m_resultsMesh || !m_modelRecord)
        return DBL_MAX;
    return m_resultsMesh->GetValueAtPoint(x, y, joints, userDataName, totalNormal, totalShear,
                                          planeAngle, effectiveNormal, effectiveShear);
}

// ---- the drawing-tools file

void CLumiscopeDoc::SetToolsFileFilter(CToolsFile &file) const
{
    // The filter pairs a description with a pattern, separated by '|' and ended by "||".
    file.filter = QStringLiteral("Vexelo Tools File(*.vxt)|*.vxt|All Files (*.*)|*.*||");
    file.defaultExtension = QStringLiteral("vxt");
}

void CLumiscopeDoc::PrepareToolsFile(CToolsFile &file) const
{
    file.toolKind = CMeasure::kToolEntityKind;
    file.queryKind = CMaterialQuery::kQueryEntityKind;
    file.settingsKey = BuildSettingsKey(kEditToolsSettingsId);
    file.metricUnits = GetUnitSystem().IsMetric();
    SetToolsFileFilter(file);
    // A file of many tools takes a while: its write and its read show their progress.
    file.beginProgress
        = [](const QString &text, bool cancellable) { return BeginProgress(text, cancellable); };
    // The model's path with its extension replaced (for an archive, the archive's).
    const QString model = GetPathName();
    // Drops the last three characters and appends the default extension: "model.abc" becomes
    // "model.vxt". For paths of three characters or fewer, proposedPath is left unset.
    if (model.size() > 3)
        file.proposedPath = model.left(model.size() - 3) + file.defaultExtension;
}

bool CLumiscopeDoc::TransferToolsFile(QWidget *view, bool write, bool silent)
{
    CToolsFile file;
    PrepareToolsFile(file);
    // The same prepared file serves both directions, and write chooses between saving and loading.
    return file.Transfer(view, &m_entities, write, silent);
}

bool CLumiscopeDoc::ImportToolsFile(QWidget *view, const QString &path)
{
    CToolsFile file;
    PrepareToolsFile(file);
    // Reads from the given path with the same preparation as TransferToolsFile.
    return file.ReadFile(view, &m_entities, path);
}
