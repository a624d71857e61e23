// CLumiscopeView: the commands that put the document into a mouse mode (the next clicks in the
// window then add a tool or a query, or pick support to graph or items to delete), their menu
// states, and the cursor the window shows in each mode.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "mesh/mesh_support.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/mode_cursors.h"

using namespace resultsview;

namespace {

// What a mode command needs before its item is enabled.
enum class Needs {
    Nothing,
    MaterialQuery,
    MaterialQueryAndNoMode,
    Bolts,
    Joints,
    Liners,
    DrawingTool,
    FiniteElementGroundwater,
    StressResults,
    YieldResults,
    ShowValuesShown, // support of a kind whose values are written
    SeveralStages, // more than one stage tab
};

struct ModeCommand
{
    int id;
    int mode;
    int variant; // -1: none
    bool start; // the view starts the mode (and repaints); otherwise the document is only told
    Needs needs;
};

constexpr int kNoVariant = -1;

// clang-format off
constexpr ModeCommand kModeCommands[] = {
    {44025, 5013, kNoVariant, true, Needs::Nothing},                  // Add Material Query
    {44026, 5015, kNoVariant, false, Needs::MaterialQuery},           // Delete Material Query
    {44034, 5024, kNoVariant, false, Needs::MaterialQueryAndNoMode},  // Write Query File
    {44043, 5016, kNoVariant, false, Needs::Bolts},                   // Graph Bolt Data
    {44050, 5017, kNoVariant, false, Needs::Joints},                  // Graph Joint Data
    {44052, 5018, kNoVariant, false, Needs::Liners},                  // Graph Liner Data
    {44053, 5022, kNoVariant, true, Needs::Nothing},                  // Label Contour
    {44054, 5023, kNoVariant, false, Needs::DrawingTool},             // Delete Tools
    {44056, 5020, kNoVariant, false, Needs::MaterialQuery},           // Graph Material Queries
    {44057, 5025, kNoVariant, true, Needs::Nothing},                  // Measure
    {44058, 5029, kNoVariant, true, Needs::Nothing},                  // Text Box
    {44059, 5027, kNoVariant, true, Needs::Nothing},                  // Arrow
    {44127, 5049, kNoVariant, false, Needs::Nothing},                 // Query Boundary
    {44146, 5054, kNoVariant, true, Needs::Nothing},                  // Circle
    {44147, 5056, kNoVariant, true, Needs::Nothing},                  // Rectangle
    {44148, 5058, kNoVariant, true, Needs::Nothing},                  // Line
    {44173, 5060, kNoVariant, true, Needs::Nothing},                  // Axes
    {44205, 5067, kNoVariant, true, Needs::Nothing},                  // Add Iso-Line
    {44206, 5068, kNoVariant, true, Needs::FiniteElementGroundwater}, // Add Multiple Flow Lines
    {44272, 5030, CMeasure::kWidth, true, Needs::Nothing},            // Dimension Width
    {44273, 5030, CMeasure::kHeight, true, Needs::Nothing},           // Dimension Height
    {44274, 5030, CMeasure::kAlignedLength, true, Needs::Nothing},    // Dimension Length
    {44275, 5033, kNoVariant, true, Needs::Nothing},                  // Dimension Angle
    {44279, 5076, CMeasure::kPolyLine, true, Needs::Nothing},         // PolyLine
    {44280, 5076, CMeasure::kPolyGon, true, Needs::Nothing},          // PolyGon
    {44291, 5076, CMeasure::kPencil, true, Needs::Nothing},           // Pencil
    {44308, 5036, kNoVariant, true, Needs::Nothing},                  // Water Level
    {44360, 5080, kNoVariant, true, Needs::StressResults},            // Add Single Displacement Flow Line
    {44387, 5082, kNoVariant, true, Needs::StressResults},            // Add Displacement Flow Line
    {44209, 5072, kNoVariant, false, Needs::YieldResults},            // Add Yield Line
    {44359, 5079, kNoVariant, false, Needs::ShowValuesShown},         // Toggle Show Values
    {44383, 5038, kNoVariant, true, Needs::SeveralStages},            // Graph Single Point vs. Stage
};
// clang-format on

constexpr int kGraphJointData = 44050;
constexpr int kAddYieldLine = 44209;
constexpr int kYieldZoneMode = 5072;
constexpr int kRotate = 44309;
constexpr int kRotateMode = 5037;
constexpr int kJointKind = 1007;
constexpr int kContextSet = 25;
// Drawing tools: kind 6047 on the tools' level, or kind 6048 on any.
constexpr int kAnyLevel = 20;

const ModeCommand *FindModeCommand(int id)
{
    for (const ModeCommand &command : kModeCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

Qt::CursorShape ShapeOfEntityCursor(int cursor)
{
    switch (cursor) {
    case CursorId::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case CursorId::SizeNESW:
        return Qt::SizeBDiagCursor;
    case CursorId::SizeAll:
        return Qt::SizeAllCursor;
    case CursorId::SizeWE:
        return Qt::SizeHorCursor;
    case CursorId::SizeNS:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void CLumiscopeView::StartToolMode(int mode, int variant)
{
    if (!m_pDoc)
        return;
    if (variant != kNoVariant)
        m_pDoc->SetToolVariant(variant);
    m_pDoc->SetMouseMode(mode);
    Invalidate(true);
}

bool CLumiscopeView::IsPointInputMode() const
{
    return m_pDoc && ::IsPointInputMode(m_pDoc->GetMouseMode());
}

bool CLumiscopeView::OnModeCommand(int id)
{
    if (id == kRotate) {
        OnRotate();
        return true;
    }
    const ModeCommand *command = FindModeCommand(id);
    if (!command)
        return false;
    if (!m_pDoc)
        return true;
    if (command->start) {
        StartToolMode(command->mode, command->variant);
        return true;
    }
    m_pDoc->SetMouseMode(command->mode);
    // A model with a single joint graphs it without waiting for a pick.
    if (id == kGraphJointData && m_pDoc->GetMouseMode() == command->mode
        && m_pDoc->GetEntityManagerObject().CountMatching(kAnyLevel, kJointKind, kNoGroup) == 1) {
        SendAsterixKey();
        SendEnterKey();
    }
    // The yield zone is drawn over the yielded elements: they are shown from then on.
    if (id == kAddYieldLine && m_pDoc->GetMouseMode() == kYieldZoneMode
        && !m_DisplaySettings.m_yielded_points) {
        m_DisplaySettings.m_yielded_points = true;
        Invalidate(true);
    }
    return true;
}

bool CLumiscopeView::UpdateModeCommand(QBX_CommandUI &command)
{
    if (command.id == kRotate)
        return true;
    const ModeCommand *mode = FindModeCommand(command.id);
    if (!mode)
        return false;
    bool enabled = true;
    if (m_pDoc) {
        // Each look-up goes through every entity where nothing matches (a tools file may hold
        // hundreds of thousands of labels): a command makes only the one it needs.
        const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
        const auto queries = [&entities] {
            return entities.ContainsMatching(CMaterialQuery::kFinishedLevel,
                                             CMaterialQuery::kQueryEntityKind, kNoGroup);
        };
        const CResultsMesh *mesh = GetResultsMesh();
        switch (mode->needs) {
        case Needs::Nothing:
            break;
        case Needs::MaterialQuery:
            enabled = queries();
            break;
        case Needs::MaterialQueryAndNoMode:
            enabled = m_pDoc->GetMouseMode() == 5010 && queries();
            break;
        case Needs::Bolts:
            enabled = m_pDoc->HasBolts();
            break;
        case Needs::Joints:
            enabled = m_pDoc->HasJoints();
            break;
        case Needs::Liners:
            enabled = mesh && mesh->GetSupport().GetNumBeams() > 0;
            break;
        case Needs::DrawingTool:
            enabled = entities.ContainsMatching(kAnyLevel, CMeasure::kToolEntityKind, kNoGroup)
                || entities.ContainsMatching(CMeasure::kToolLevel, CMaterialQuery::kQueryEntityKind,
                                             kNoGroup);
            break;
        case Needs::FiniteElementGroundwater:
            enabled = m_pDoc->IsFiniteElementGroundwater();
            break;
        case Needs::StressResults:
            enabled = m_pDoc->HasStressResults();
            break;
        case Needs::YieldResults:
            enabled = m_pDoc->HasYieldResults() && m_pDoc->HasStressResults();
            break;
        case Needs::ShowValuesShown: {
            using V = CSupportValueSettings;
            const CDisplaySettings &d = m_DisplaySettings;
            const auto &styles = m_ShowValues.m_styles;
            enabled = (d.m_has_liners || d.m_has_bolts || d.m_has_joints)
                && (styles[V::kJoints].m_shown || styles[V::kLiners].m_shown
                    || styles[V::kBolts].m_shown);
            break;
        }
        case Needs::SeveralStages:
            enabled = m_pDoc->get_max_num_stages(true) > 1;
            break;
        }
    }
    command.Enable(enabled);
    // The flow lines and the yield line are checked only while they can be chosen.
    const bool checkNeedsEnabled = mode->needs == Needs::FiniteElementGroundwater
        || mode->needs == Needs::StressResults || mode->needs == Needs::YieldResults
        || mode->needs == Needs::SeveralStages;
    bool checked
        = m_pDoc && m_pDoc->IsMouseModeActive(mode->mode) && (enabled || !checkNeedsEnabled);
    if (checked && mode->variant != kNoVariant)
        checked = m_pDoc->GetToolVariant() == mode->variant;
    command.SetCheck(checked);
    return true;
}

void CLumiscopeView::OnRotate()
{
    m_bInContextMenu = false;
    if (!m_pDoc)
        return;
    CEntity *tool = m_pDoc->GetEntityManagerObject().GetFirstSelected(kContextSet);
    if (!tool)
        return;
    m_pDoc->SetMouseMode(kRotateMode);
    m_pDoc->SetSelectedTool(tool);
    SetToolsModified(true, true);
}

bool CLumiscopeView::OnSetCursor(QPoint pos)
{
    if (!m_pDoc || m_bInContextMenu)
        return false;
    const int mode = m_pDoc->GetMouseMode();
    const int cursor = modecursor::CursorOfMode(mode);
    switch (cursor) {
    case modecursor::kFramework:
        return false;
    case modecursor::kUnchanged:
        return true;
    case modecursor::kEditedTool:
        return SetEditedToolCursor(pos);
    case modecursor::kIdle:
        if (m_ViewItems.m_bShowLegend
            && m_ContourSettings.GetLegendPlacement() == contour::kLegendFloating
            && m_LegendTracker.contains(pos)) {
            setCursor(Qt::SizeAllCursor);
            return true;
        }
        if (m_pDoc->GetEntityManagerObject().GetDataTipMode() == CEntityManager::kTipsValue) {
            setCursor(modecursor::LoadModeCursor(modecursor::kCrossHair));
            return true;
        }
        return false;
    default:
        setCursor(modecursor::LoadModeCursor(cursor));
        return true;
    }
}

bool CLumiscopeView::SetEditedToolCursor(QPoint pos)
{
    CEntity *tool = m_pDoc->GetSelectedTool();
    if (!tool)
        return false;
    // A tool edited in another window ends the editing here.
    if (tool->GetOwnerWindow() && tool->GetOwnerWindow() != this) {
        m_pDoc->SetMouseMode(5010);
        return false;
    }
    const int answer = tool->GetCursor(*m_pTransform, pos);
    if (answer == CursorId::Arrow)
        return false;
    setCursor(tool->GetVerticesLocked() ? Qt::ForbiddenCursor : ShapeOfEntityCursor(answer));
    return true;
}
