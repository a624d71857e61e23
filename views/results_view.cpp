/*
 * Implements the shared results-view behaviour: the contoured quantity, a remembered colour scale
 * per quantity, stage navigation and animation, status text, and the quantity and stage commands.
 * The view reaches its document through m_pDoc, which is cleared when the document is destroyed.
 * It reaches its frame through the optional m_pHost, falling back to the application when there is
 * no host. A change of quantity files the current scale under the old id before m_nDataType
 * changes, then restores or defaults the new one. Stage changes go through SetStage, and stages
 * are 1-based in m_nStage.
 */
#include "views/results_view.h"

#include "display/auto_format.h"
#include "display/contour_auto_format.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace resultsview {

// Only these keys map to event codes; every other key, including a modified U, gives 0.
int EventCodeOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnterKey;
    case Qt::Key_Escape:
        return kEscapeKey;
    case Qt::Key_Asterisk:
        return kAsterixKey;
    case Qt::Key_Delete:
        return kDelKey;
    case Qt::Key_U:
        return kUndoKey;
    default:
        return 0;
    }
}

int TimerPeriod(int periodMs)
{
    // Zero or a negative period gives the minimum. An animation time of 0 seconds from the stage
    // settings therefore runs at kMinimumTimerPeriodMs.
    return periodMs <= 0 ? kMinimumTimerPeriodMs : periodMs;
}

} // namespace resultsview

using namespace resultsview;

CCommonLumiscopeView::CCommonLumiscopeView(QBX_Doc *document, QWidget *parent)
    : QBX_ViewCAD(document, parent)
{
    m_pTransform = &GetTransform();
    m_pDoc = qobject_cast<CLumiscopeDoc *>(document);
    if (m_pDoc)
        connect(m_pDoc, &QObject::destroyed, this, [this] { m_pDoc = nullptr; });
    connect(&m_animationTimer, &QTimer::timeout, this, &CCommonLumiscopeView::OnAnimationStep);
}

CCommonLumiscopeView::~CCommonLumiscopeView()
{
    // Stopped first, so no animation step can fire on a view being destroyed.
    m_animationTimer.stop();
}

CResultsMesh *CCommonLumiscopeView::GetResultsMesh() const
{
    // A mesh set as an override takes precedence over the document's mesh.
    if (m_pMeshOverride)
        return m_pMeshOverride;
    return m_pDoc ? m_pDoc->GetResultsMesh() : nullptr;
}

CModelRecord *CCommonLumiscopeView::GetModelRecord() const
{
    return m_pDoc ? m_pDoc->GetModelRecord() : nullptr;
}

int CCommonLumiscopeView::GetNumStages(bool withStrengthReduction) const
{
    if (!m_pDoc)
        return 1;
    // At least 1, even when there is no document or it reports no stages.
    return std::max(1, m_pDoc->get_max_num_stages(withStrengthReduction));
}

bool CCommonLumiscopeView::IsGroundwaterOnly() const
{
    return m_pDoc && m_pDoc->IsGroundwaterOnly();
}

bool CCommonLumiscopeView::IsFEGroundwater() const
{
    return m_pDoc && m_pDoc->IsFiniteElementGroundwater();
}

bool CCommonLumiscopeView::IsSSRAnalysis() const
{
    // The model record decides when there is one; only without it is the document asked.
    if (const CModelRecord *record = GetModelRecord())
        return record->IsSSRAnalysis();
    return m_pDoc && m_pDoc->IsStrengthReduction();
}

QString CCommonLumiscopeView::UserDataName() const
{
    if (!IsUserDataId(m_nDataType) || !m_pDoc || m_nUserDataIndex < 0)
        return {};
    QString name = m_pDoc->GetDataName(dataid::kUserData, m_nUserDataIndex);
    const QString prefix = QStringLiteral("User Data - ");
    // Only names carrying the prefix yield a name: "User Data - Foo" gives "Foo", and anything
    // else gives an empty string.
    return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
}

void CCommonLumiscopeView::SetStatus(const QString &text)
{
    if (m_pHost)
        m_pHost->SetStatusText(text);
    else if (QBX_App *app = QBX_App::GetApp())
        app->SetStatusPaneText(text);
}

void CCommonLumiscopeView::FocusCommandBox()
{
    if (m_pHost)
        m_pHost->FocusCommandBox();
}

void CCommonLumiscopeView::FillDataTypeCombo()
{
    if (m_pHost)
        m_pHost->FillDataTypeCombo();
}

void CCommonLumiscopeView::PostCommand(int id)
{
    // The host may take the command itself. Otherwise it is queued to run after the current event,
    // tried on the view, then the document, then the application, stopping at the first that
    // handles it.
    if (m_pHost && m_pHost->PostCommand(this, id))
        return;
    // The view may be closed before the queued command runs.
    QPointer<CCommonLumiscopeView> self(this);
    QTimer::singleShot(0, this, [self, id] {
        if (!self || self->onCommand(id))
            return;
        if (QBX_Doc *document = self->GetDocument(); document && document->onCommand(id))
            return;
        if (QBX_App *app = QBX_App::GetApp())
            app->onCommand(id);
    });
}

QString CCommonLumiscopeView::GetDataTitle(int dataId) const
{
    // Without a document, the name comes from the data id alone.
    return m_pDoc ? m_pDoc->GetDataName(dataId, m_nUserDataIndex) : GetDataNameById(dataId);
}

std::vector<CDataListEntry> CCommonLumiscopeView::BuildQuantityList(bool withUserFunctions) const
{
    std::vector<CDataListEntry> list;
    // An empty name falls back to the quantity's data title; groupEnd marks the last entry of a
    // group.
    auto add = [this, &list](int id, bool groupEnd = false, const QString &name = QString()) {
        list.push_back({name.isEmpty() ? GetDataTitle(id) : name, id, groupEnd});
    };
    const bool groundwaterOnly = IsGroundwaterOnly();
    if (!groundwaterOnly) {
        add(6011), add(6012), add(6013), add(6044), add(6045, true);
        add(6037), add(6015), add(6038), add(6016), add(6017, true);
        add(6014), add(6019, true, QStringLiteral("Ubiquitous Joints"));
        if (m_pDoc && m_pDoc->HasStrainFiles())
            add(6034), add(6035, true);
        // Yielded elements only where the model's materials can yield, as Show Yielded
        // Elements: an elastic material's yield codes are no yield.
        if (m_pDoc && m_pDoc->HasStressResults() && m_pDoc->HasYieldResults())
            add(6032, true);
    }
    if (CResultsMesh *mesh = GetResultsMesh()) {
        // Stage value lists on the mesh bring in these quantities even without finite-element
        // groundwater.
        const bool w = IsFEGroundwater() || mesh->HasStageValueLists();
        if (!groundwaterOnly && w)
            add(6025), add(6026), add(6027), add(6046), add(6047, true);
        if (w)
            add(6028, true);
        if (IsFEGroundwater()) {
            add(6023), add(6022), add(6050), add(6020), add(6051), add(6021), add(6024, true);
            add(6039), add(6048), add(6040), add(6049), add(6041), add(6042), add(6043, true);
        }
    }
    // The user functions, read again so that edits of the functions file show up.
    if (m_pDoc && withUserFunctions) {
        // Read again on every call to this function.
        m_pDoc->ReadUserFunctionsFile();
        for (const CUserDataFunction &function : m_pDoc->GetUserFunctions())
            add(dataid::kUserData, false, function.title);
    }
    return list;
}

// ---- quantity

bool CCommonLumiscopeView::IsStressQuantity(int id)
{
    // Stress, displacement and groundwater quantities are told apart by these data id ranges.
    return (id >= 6011 && id <= 6013) || (id >= 6025 && id <= 6027) || (id >= 6044 && id <= 6047);
}

bool CCommonLumiscopeView::IsDisplacementQuantity(int id)
{
    return (id >= 6015 && id <= 6017) || id == 6037 || id == 6038;
}

bool CCommonLumiscopeView::IsGroundwaterQuantity(int id)
{
    return (id >= 6020 && id <= 6024) || id == 6028 || (id >= 6039 && id <= 6043)
        || (id >= 6048 && id <= 6051);
}

bool CCommonLumiscopeView::IsQuantityGroupChange(int id) const
{
    // Only a move within stress quantities or within displacement quantities keeps the range lock.
    // Every other move, groundwater to groundwater included, counts as a group change.
    if (IsStressQuantity(m_nDataType) && IsStressQuantity(id))
        return false;
    if (IsDisplacementQuantity(m_nDataType) && IsDisplacementQuantity(id))
        return false;
    return true;
}

bool CCommonLumiscopeView::IsColourTableReversed() const
{
    // Reversed only with no reference stage (0) and only for the two factor quantities.
    return m_nRefStage == 0
        && (m_nDataType == dataid::kStrengthFactor
            || m_nDataType == dataid::kUbiquitousJointsFactor);
}

void CCommonLumiscopeView::SaveColourMap()
{
    // At most one map per data id: an existing map for the current quantity is overwritten,
    // otherwise a new one is appended.
    for (CColourMap &map : m_aColourMaps) {
        if (map.GetDataId() == m_nDataType) {
            ::SaveColourMap(map, m_ContourSettings, m_nDataType);
            return;
        }
    }
    CColourMap map;
    ::SaveColourMap(map, m_ContourSettings, m_nDataType);
    m_aColourMaps.push_back(map);
}

void CCommonLumiscopeView::UpdateGroundwaterSwitches(int id)
{
    // User data leaves the groundwater display switches as they are.
    if (id == dataid::kUserData)
        return;
    if (IsGroundwaterQuantity(id)) {
        if (IsFEGroundwater()) {
            m_DisplaySettings.m_show_gw_bcs = true;
            m_DisplaySettings.m_ponded_water = true;
        }
        return;
    }
    // A groundwater-only document keeps its switches whatever quantity is shown.
    if (!IsGroundwaterOnly()) {
        m_DisplaySettings.m_show_gw_bcs = false;
        m_DisplaySettings.m_ponded_water = false;
    }
}

void CCommonLumiscopeView::SelectQuantityScale()
{
    UpdateGroundwaterSwitches(m_nDataType);
    for (const CColourMap &map : m_aColourMaps) {
        if (map.GetDataId() == m_nDataType) {
            RestoreColourMap(map, m_ContourSettings, IsColourTableReversed());
            return;
        }
    }
    // No remembered scale for this quantity: auto range by stage with the built-in hot-to-cold
    // scheme.
    m_ContourSettings.m_range_mode = contour::kRangeAutoStage;
    m_ContourSettings.SetSchemeName(contour::kHotToCold, true);
    CAutoFormat scheme;
    if (scheme.LoadBuiltInSchemeByName(contour::kHotToCold))
        ApplyContourAutoFormat(m_ContourSettings, scheme);
    m_ContourSettings.ComputeContourColours(IsColourTableReversed());
}

void CCommonLumiscopeView::SetContourQuantity(int id)
{
    if (IsQuantityGroupChange(id))
        m_ContourSettings.m_lock_range = false;
    // Saved before m_nDataType changes, so the scale is filed under the quantity being left.
    SaveColourMap();
    // The range resets on any change of quantity, and also for these ids even when the same one is
    // chosen again.
    if (id != m_nDataType || id == dataid::kUserData || id == dataid::kUbiquitousJointsFactor
        || id == dataid::kUserDataAlternate)
        m_ContourSettings.ResetRange();
    m_nDataType = id;
    SelectQuantityScale();
    LoadLegendFormat();
    RefreshQueryEntities();
    RefreshDynamicText(true);
    InvalidateScene();
    update();
    // The colour table is computed again after the refreshes above.
    m_ContourSettings.ComputeContourColours(IsColourTableReversed());
    setWindowTitle(GetDataTitle(m_nDataType));
    if (m_pHost)
        m_pHost->UpdateFrameTitle(this);
    UpdateOptionRollups();
    ShowCursorValue();
    FillDataTypeCombo();
}

QString CCommonLumiscopeView::StageStatusText() const
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return {};
    int elements = 0, nodes = 0;
    mesh->CountStageNodesAndElements(m_nStage - 1, nodes, elements);
    const CModelRecord *record = GetModelRecord();
    // A stage with its default name is shown by number, otherwise by its model name.
    if (!record || record->HasDefaultStageName(m_nStage - 1))
        return QString::asprintf("Stage: %d, Number of elements: %d  Number of nodes: %d", m_nStage,
                                 elements, nodes);
    return QStringLiteral("Stage: %1, Number of elements: %2  Number of nodes: %3")
        .arg(record->GetStageName(m_nStage - 1))
        .arg(elements)
        .arg(nodes);
}

void CCommonLumiscopeView::ShowStageStatus()
{
    if (IsDisplacementQuantity(m_nDataType)) {
        ShowCursorValue();
        return;
    }
    const QString text = StageStatusText();
    if (!text.isEmpty())
        SetStatus(text);
}

QString CCommonLumiscopeView::CursorValueText() const
{
    // Only displacement quantities have a cursor value text; others show the help status.
    if (!IsDisplacementQuantity(m_nDataType))
        return kHelpStatus;
    CResultsMesh *mesh = GetResultsMesh();
    // The extremes of the values themselves, not the legend's range rounded out from them.
    double rounded[2] = {DBL_MAX, DBL_MAX};
    double minimum = DBL_MAX, maximum = DBL_MAX;
    if (!mesh
        || !mesh->GetDataRange(m_nStage, m_nRefStage, m_nDataType, QString(), rounded[0],
                               rounded[1], &minimum, &maximum))
        return {};
    // A limit still at DBL_MAX means no value was found, and the text is left empty.
    if (minimum == DBL_MAX || maximum == DBL_MAX)
        return {};
    const CModelRecord *record = GetModelRecord();
    QString text = !record || record->HasDefaultStageName(m_nStage - 1)
        ? QString::asprintf("Stage: %d", m_nStage)
        : QStringLiteral("Stage: ") + record->GetStageName(m_nStage - 1);
    text += QStringLiteral(", Maximum ");
    if (m_nRefStage > 0)
        text += QStringLiteral("(differential) ");
    switch (m_nDataType) {
    case dataid::kHorizontalDisplacementAbs:
        text += QStringLiteral("Absolute Horizontal Displacement");
        break;
    case dataid::kVerticalDisplacementAbs:
        text += QStringLiteral("Absolute Vertical Displacement");
        break;
    case dataid::kTotalDisplacement:
        text += QStringLiteral("Total Displacement");
        break;
    case dataid::kHorizontalDisplacement:
        text += QStringLiteral("Horizontal Displacement");
        break;
    default:
        text += QStringLiteral("Vertical Displacement");
        break;
    }
    // The total displacement unit label serves every displacement quantity.
    const QString units = m_pDoc ? m_pDoc->GetDataUnitLabel(dataid::kTotalDisplacement) : QString();
    text += QString::asprintf(" %g ", maximum) + units;
    // Total displacement shows only its maximum; the others add their minimum.
    if (m_nDataType != dataid::kTotalDisplacement)
        text += QStringLiteral(", Minimum: ") + QString::asprintf(" %g ", minimum) + units;
    return text;
}

void CCommonLumiscopeView::ShowCursorValue()
{
    if (!m_pHost && !QBX_App::GetApp())
        return;
    SetStatus(CursorValueText());
}

// ---- stages

int CCommonLumiscopeView::GetFirstTabStage() const
{
    // With reference stage 2, displacements-only starts the tabs at stage 2, while all data types
    // start them at 3.
    if (m_nRefStageAppliesTo == kRefDisplacementsOnly && m_nRefStage > 0)
        return m_nRefStage;
    return m_nRefStage + 1;
}

void CCommonLumiscopeView::RebuildStageTabs(int current)
{
    if (m_pHost)
        m_pHost->SetStageTabs(this, GetFirstTabStage(), GetNumStages(true), current);
}

void CCommonLumiscopeView::GetStageTriple(int &stage, int &referenceStage,
                                          int &ordinaryStages) const
{
    stage = m_nStage - 1;
    referenceStage = m_nRefStage - 1;
    ordinaryStages = GetNumStages(false);
}

void CCommonLumiscopeView::OnStageTabSelected(int tab)
{
    // Set while ApplyStageSettings rebuilds the tabs, so the tab selection the rebuild causes does
    // not change the stage again.
    if (m_bTabSyncLock)
        return;
    if (m_nRefStageAppliesTo == kRefDisplacementsOnly && m_nRefStage > 0)
        --tab;
    // Tab 2 with reference stage 1 for all data types selects stage 3; the result is kept within
    // 1..stage count.
    SetStage(std::clamp(tab + m_nRefStage, 1, GetNumStages(true)));
    UpdateOptionRollups();
    ShowStageStatus();
    RebuildStageTabs(m_nStage);
    RefreshDynamicText(true);
}

void CCommonLumiscopeView::SetStage(int stage)
{
    m_nStage = stage;
    // A range computed automatically per stage must be computed again for the new stage.
    if (m_ContourSettings.m_range_mode == contour::kRangeAutoStage)
        m_ContourSettings.ResetRange();
    // Without a mesh, only the stage number is stored.
    if (GetResultsMesh()) {
        RefreshQueryEntities();
        InvalidateScene();
        update();
        ShowCursorValue();
        // The stage's boundaries once for every way a stage is chosen.
        UpdateStageBoundaries();
    }
}

int CCommonLumiscopeView::GoToStage(int stage)
{
    SetStage(stage);
    return 0;
}

int CCommonLumiscopeView::GetFirstAnimatedStage() const
{
    const int n = GetNumStages(true);
    const int n0 = GetNumStages(false);
    // With extra strength-reduction stages and SRF-only animation, the loop starts past the
    // ordinary stages. For 5 ordinary and 8 stages in all with reference stage 0, it starts at
    // stage 6.
    if (n != n0 && m_bAnimateSRFTabsOnly && n0 + 1 >= m_nRefStage + 1)
        return n0 + 1;
    return m_nRefStage + 1;
}

void CCommonLumiscopeView::OnAnimationStep()
{
    int next = m_nStage + 1;
    // Past the last stage, the animation wraps back to the first animated stage.
    if (next > GetNumStages(true))
        next = GetFirstAnimatedStage();
    GoToStage(next);
}

void CCommonLumiscopeView::ToggleAnimation(bool srfTabsOnly)
{
    m_bAnimateSRFTabsOnly = srfTabsOnly;
    if (!m_bAnimating) {
        m_animationTimer.start(TimerPeriod(m_nAnimationPeriod));
        m_bAnimating = true;
        return;
    }
    // Stopping puts the view, its tabs and boundaries on the first animated stage.
    m_animationTimer.stop();
    m_bAnimating = false;
    const int first = GetFirstAnimatedStage();
    RebuildStageTabs(first);
    m_nStage = first;
    UpdateStageBoundaries();
    ShowCursorValue();
    GoToStage(first);
    FocusCommandBox();
}

void CCommonLumiscopeView::ApplyStageSettings(int visibleStage, int referenceStage, int appliesTo,
                                              double seconds)
{
    const int n = GetNumStages(true);
    m_nRefStageAppliesTo
        = appliesTo == kRefDisplacementsOnly ? kRefDisplacementsOnly : kRefAllDataTypes;
    // Truncated to whole milliseconds; the dialog keeps the time within 0 to 200 seconds.
    m_nAnimationPeriod = int(std::clamp(seconds, 0.0, 200.0) * 1000.0);
    m_nStage = std::clamp(visibleStage, 1, n);
    // The reference stage stays below the stage count, 0 included.
    m_nRefStage = std::clamp(referenceStage, 0, n - 1);
    m_ContourSettings.ResetRange();
    m_bTabSyncLock = true;
    RebuildStageTabs(m_nStage);
    m_bTabSyncLock = false;
    // Called with the same id, this reapplies the quantity's scale, title and status for the new
    // stages.
    SetContourQuantity(m_nDataType);
    InvalidateScene();
    update();
    RefreshQueryEntities();
    ShowCursorValue();
    UpdateStageBoundaries();
    setFocus(Qt::OtherFocusReason);
}

// ---- commands

namespace {

struct QuantityCommand
{
    int command;
    int dataId;
};

constexpr QuantityCommand kQuantityCommands[] = {
    {kSigma1, dataid::kSigma1},
    {kSigma3, dataid::kSigma3},
    {kStrengthFactor, dataid::kStrengthFactor},
    {kXDisplacement, dataid::kHorizontalDisplacementAbs},
    {kYDisplacement, dataid::kVerticalDisplacementAbs},
    {kTotalDisplacement, dataid::kTotalDisplacement},
    {kYieldedZone, dataid::kYieldedElements},
    {kUbiquitousJoints, dataid::kUbiquitousJointsFactor},
};

} // namespace

bool CCommonLumiscopeView::onCommand(int id)
{
    // Quantity commands are looked up in the table. A yielded-zone command without stress results
    // is taken as handled but does nothing.
    for (const QuantityCommand &entry : kQuantityCommands) {
        if (entry.command == id) {
            if (id == kYieldedZone && !(m_pDoc && m_pDoc->HasStressResults()))
                return true;
            SetContourQuantity(entry.dataId);
            return true;
        }
    }
    switch (id) {
    case kStageSettings:
        if (GetNumStages(true) > 1)
            OnStageSettings();
        return true;
    case kAnimateTabs:
        ToggleAnimation(false);
        return true;
    case kAnimateSrfTabs:
        ToggleAnimation(true);
        return true;
    case kGrayscale:
        m_bGrayscale = !m_bGrayscale;
        InvalidateScene();
        update();
        return true;
    case kDisplayElements:
        m_DisplaySettings.m_elements = !m_DisplaySettings.m_elements;
        if (!m_DisplaySettings.m_elements) {
            m_DisplaySettings.m_midside_nodes = false;
            m_DisplaySettings.m_shrink_elements = false;
            m_DisplaySettings.m_deform_mesh = false;
        }
        UpdateOptionRollups();
        InvalidateScene();
        update();
        if (m_DisplaySettings.m_elements)
            ShowStageStatus();
        return true;
    case kMeshQuality:
        if (GetResultsMesh()) {
            m_DisplaySettings.m_vexelo_mesh_quality = !m_DisplaySettings.m_vexelo_mesh_quality;
            InvalidateScene();
            update();
        }
        return true;
    default:
        // Anything not handled here goes to the option commands, then to the CAD view.
        return OnOptionCommand(id) || QBX_ViewCAD::onCommand(id);
    }
}

bool CCommonLumiscopeView::updateCommand(QBX_CommandUI &command)
{
    const int id = command.id;
    for (const QuantityCommand &entry : kQuantityCommands) {
        if (entry.command == id) {
            const bool enabled = id != kYieldedZone || (m_pDoc && m_pDoc->HasStressResults());
            command.Enable(enabled);
            command.SetCheck(enabled && m_nDataType == entry.dataId);
            return true;
        }
    }
    switch (id) {
    case kStageSettings:
        command.Enable(GetNumStages(true) > 1);
        return true;
    case kAnimateTabs:
        // Enabled only when some stage follows the one just after the reference stage.
        command.Enable(m_nRefStage + 1 < GetNumStages(true));
        command.SetCheck(m_bAnimating && !m_bAnimateSRFTabsOnly);
        return true;
    case kAnimateSrfTabs:
        command.Enable(m_pDoc && !m_pDoc->GetSRFList().empty());
        command.SetCheck(m_bAnimating && m_bAnimateSRFTabsOnly);
        return true;
    case kGrayscale:
        command.SetCheck(m_bGrayscale);
        return true;
    case kDisplayElements:
        command.SetCheck(m_DisplaySettings.m_elements);
        return true;
    case kMeshQuality:
        command.Enable(GetResultsMesh() != nullptr);
        command.SetCheck(m_DisplaySettings.m_vexelo_mesh_quality);
        return true;
    default:
        return UpdateOptionCommand(command) || QBX_ViewCAD::updateCommand(command);
    }
}

void CCommonLumiscopeView::OnStageSettings()
{
    CStageSettingsValues values;
    values.stageCount = GetNumStages(true);
    values.visibleStage = m_nStage;
    values.referenceStage = m_nRefStage;
    values.appliesTo = m_nRefStageAppliesTo;
    const CModelRecord *record = GetModelRecord();
    for (int stage = 0; stage < values.stageCount; ++stage)
        values.stageNames.append(record ? record->GetStageName(stage)
                                        : QStringLiteral("Stage %1").arg(stage + 1));
    values.appliesToEnabled = !IsGroundwaterOnly();
    values.equalStagesAllowed = IsSSRAnalysis();
    // The period is kept in milliseconds; the dialog works in seconds.
    values.animationSeconds = m_nAnimationPeriod * 0.001;
    // The settings are applied only when the host runs the dialog and it reports acceptance.
    if (m_pHost && m_pHost->RunStageSettingsDialog(this, values))
        ApplyStageSettings(values.visibleStage, values.referenceStage, values.appliesTo,
                           values.animationSeconds);
    FocusCommandBox();
}
