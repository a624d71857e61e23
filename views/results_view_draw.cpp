// CLumiscopeView: painting (scene preparation, the cached scene picture, the preview picture),
// mouse and key input, data tips and the zoom commands.
#include "views/results_view.h"

#include "display/ent_axis.h"
#include "display/ent_legend.h"
#include "display/ent_stress_block.h"
#include "display/ent_value_labels.h"
#include "display/support_style_bridge.h"
#include "document/lumiscope_doc.h"
#include "framework/settings/number_format.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/entities/pick_query.h"
#include "model/critical_srf_label.h"
#include "model/discharge_section.h"
#include "model/model_record.h"
#include "model/piezometric_line.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "platform/jpeg/jpeg_encoder.h"
#include "platform/save_file.h"
#include "results/data_ids.h"
#include "results/ground_elevation_text.h"
#include "results/results_mesh.h"
#include "tools/covered_labels.h"
#include "tools/covered_queries.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace resultsview;

namespace {

constexpr int kPreviewSize = 120;
constexpr int kPreviewQuality = 100;

} // namespace

// ---- painting

void CLumiscopeView::paintEvent(QPaintEvent *)
{
    if (PassOnCloseRequest())
        return;
    QPainter painter(this);
    if (!m_pTransform->IsValid()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    if (m_bFirstDraw) {
        m_bFirstDraw = false;
        ZoomAll();
        WritePreviewPicture();
    }
    RenderScene();
    painter.drawImage(QPoint(0, 0), m_scene.GetImage());
    m_pTransform->DrawRubberBand(painter);
    if (m_pDoc) {
        CEntityManager &entities = m_pDoc->GetEntityManagerObject();
        if (entities.IsSnapMarkerDrawnApart() && entities.GetTwoStateSnap())
            entities.DrawSnapMarker(painter, *m_pTransform);
    }
    NotifyZoomChanged();
}

bool CLumiscopeView::RenderScene()
{
    if (m_bFirstDraw || m_drawingScene || !m_pTransform->IsValid())
        return false;
    const qreal ratio = devicePixelRatioF();
    if (!m_scene.Matches(size(), ratio, *m_pTransform)) {
        m_drawingScene = true;
        m_scene.Render(size(), ratio, *m_pTransform, [this](QPainter &scene) { OnDraw(scene); });
        m_drawingScene = false;
        if (m_scene.WantsFieldShapes())
            m_fieldShapeTimer.start();
        else
            m_fieldShapeTimer.stop();
    }
    return true;
}

bool CLumiscopeView::PassOnCloseRequest()
{
    if (!m_pDoc || !m_pDoc->IsCloseRequested())
        return false;
    // The model's windows are to close: nothing is drawn, and the document is closed once the
    // current event has been handled. Asked once per window, so that a later paint cannot
    // close whatever window is active by then.
    if (!m_closePosted) {
        m_closePosted = true;
        m_pDoc->SetModifiedFlag(false);
        PostCommand(QBX_Doc::kFileClose);
    }
    return true;
}

void CLumiscopeView::OnDraw(QPainter &painter)
{
    if (!m_pTransform->IsValid())
        return;
    if (PassOnCloseRequest())
        return;
    m_pTransform->SetOutputMode(m_bGrayscale ? QBX_OutputMode::Greyscale : QBX_OutputMode::Colour);
    PrepareScene(&painter);
    ClampLegendTracker();
    const bool strengthFactorMode = IsStrengthFactorMode();
    const QRect page = m_pTransform->GetPageRect();
    CEnt_Legend *legend = m_pDoc ? m_pDoc->GetLegend() : nullptr;
    CEnt_Axis *axis = m_pDoc ? m_pDoc->GetAxis() : nullptr;
    if (legend) {
        if (m_ViewItems.m_bShowLegend && GetResultsMesh())
            legend->Show();
        else
            legend->Hide();
        legend->SetStrengthFactorMode(strengthFactorMode);
    }
    if (axis) {
        if (m_ViewItems.m_bShowAxes)
            axis->Show();
        else
            axis->Hide();
        axis->SetFixedInterval(m_ViewItems.m_bCustomRulerSpacing, m_ViewItems.m_dRulerSpacing);
    }

    // A grey paint works on a copy of the colours, so the settings keep their own.
    const CContourSettings kept = m_ContourSettings;
    m_ContourSettings.m_grayscale = m_bGrayscale;
    m_ContourSettings.ComputeContourColours(strengthFactorMode);
    if (m_bValueGreys)
        m_ContourSettings.ToValueGreys();
    if (legend) {
        legend->ApplyContourSettings(m_ContourSettings);
        const QMargins ruler = GetRulerMargins(painter.device());
        if (page.isValid()) {
            // A printed page places a floating legend where it stood on screen.
            legend->SetClientArea(page.left(), page.top(), page.right(), page.bottom(),
                                  ruler.left(), ruler.bottom());
            legend->SetWorldAnchor(m_ptLegendWorld.x(), m_ptLegendWorld.y());
        } else {
            // The area the drawing is laid out in: the window's, or an enlarged picture's.
            const QPoint area = m_pTransform->GetViewportSize();
            legend->SetClientArea(0, 0, area.x(), area.y(), ruler.left(), ruler.bottom());
            m_ptLegendWorld = m_pTransform->ScreenToWorldPoint(m_LegendTracker.topLeft());
        }
        legend->ResetLastWidth();
    }
    m_pTransform->ApplyLockedScale(&painter);
    DrawScene(painter);
    m_PrintArea.Draw(painter, page);
    if (m_bGrayscale || m_bValueGreys) {
        m_ContourSettings = kept;
        m_ContourSettings.ComputeContourColours(strengthFactorMode);
    }
    m_pTransform->SetPageRect(QRect());
    if (legend) {
        if (page.isValid())
            legend->SetClientArea(0, 0, 0, 0, 0, 0);
        legend->SetStrengthFactorMode(false);
        // The frame on the screen takes the width the legend drew there; a printed legend is
        // measured in the printer's pixels.
        if (!page.isValid() && legend->GetLastWidth() != -1)
            m_LegendTracker.setRight(m_LegendTracker.left() + legend->GetLastWidth());
    }
    if (CResultsMesh *mesh = GetResultsMesh())
        mesh->SetDisplayOptions(nullptr);
    m_pTransform->SetOutputMode(QBX_OutputMode::Colour);
    // The shared entities now carry this window's values.
    if (m_pDoc)
        m_pDoc->SetLastDrawnView(this);
}

void CLumiscopeView::DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                              QBX_PrintJob &job)
{
    Q_UNUSED(info);
    Q_UNUSED(job);
    if (!m_pTransform->IsValid())
        return;
    painter.save();
    if (!FitPrintArea(painter, band)) {
        m_pTransform->SetPageRect(band);
        m_pTransform->SetViewportOrigin(band.left(), band.top());
        m_pTransform->ResizeViewport(band.width(), band.height());
    }
    // The print area's outline belongs to the screen, not to the paper.
    CMeasure *area = FindPrintAreaTool();
    const bool areaShown = area && area->IsVisible();
    if (areaShown)
        area->Hide();
    // The printer's painter is no picture of ours: the bands go through the painter.
    m_drawingScene = true;
    OnDraw(painter);
    m_drawingScene = false;
    if (areaShown)
        area->Show();
    painter.restore();
    m_pTransform->SetPageRect(QRect());
    m_scene.Invalidate();
}

void CLumiscopeView::DrawScene(QPainter &painter)
{
    if (DrawSlopeResultsAlone(painter))
        return;
    CResultsMesh *mesh = GetResultsMesh();
    CResultSet *set = mesh ? mesh->FindResultSet(this) : nullptr;
    m_pTransform->SetDC(&painter);
    // Filled bands go into the picture first, under every entity, in one pass per band; the
    // mesh then draws everything else with its own band drawing switched off for the paint.
    const bool filled
        = set && set->IsActive() && m_scene.FillBandsKept(painter, *set, *m_pTransform);
    if (filled)
        set->m_filledElsewhere = true;
    // With filled bands and no element outlines, fills, markers, numbers or main-level symbols
    // (restraints, poor elements), the mesh's own level has nothing left to draw but would still
    // walk every element: only its label part is drawn, over the entities, as its upper level would
    // place it.
    bool labelsOnly = false;
    if (filled && mesh) {
        const CDrawableMesh::Switches &switches = mesh->GetSwitches();
        labelsOnly = !switches.elementOutlines && !switches.materialFill
            && switches.midsideMarkers == 0 && !switches.elementNumbers
            && !mesh->HasMainPartSymbols();
    }
    CEntityManager *entities = m_pDoc ? &m_pDoc->GetEntityManagerObject() : nullptr;
    if (mesh && (!entities || !entities->Contains(mesh)))
        DrawResultsMesh(painter, !labelsOnly);
    const bool meshHidden = labelsOnly && entities && entities->Contains(mesh) && mesh->IsVisible();
    if (meshHidden)
        mesh->Hide();
    AttachSlopeContext(true);
    if (entities) {
        const std::unique_ptr<CCoveredQueries> covered = CoverQueries(painter);
        const std::unique_ptr<CCoveredLabels> coveredLabels = CoverTextLabels(painter);
        entities->DrawEntities(painter, *m_pTransform, CEntityManager::kPassScreen);
    }
    // The ruler cannot be picked, so the entity manager passes it over: it goes on top here.
    CEnt_Axis *axis = m_pDoc ? m_pDoc->GetAxis() : nullptr;
    if (axis && axis->IsVisible() && !axis->IsSelectable()) {
        m_pTransform->SetDC(&painter);
        const int previous = m_pTransform->SetCurrentLevel(axis->GetLevel());
        axis->Draw(painter, *m_pTransform);
        m_pTransform->SetCurrentLevel(previous);
    }
    if (meshHidden) {
        mesh->Show();
        m_pTransform->SetDC(&painter);
        const int previous = m_pTransform->SetCurrentLevel(CResultsMesh::kUpperLevel);
        mesh->Draw(painter, *m_pTransform);
        m_pTransform->SetCurrentLevel(previous);
    }
    if (filled)
        set->m_filledElsewhere = false;
    m_pTransform->SetDC(nullptr);
}

void CLumiscopeView::DrawResultsMesh(QPainter &painter, bool mainPart)
{
    // A mesh outside the document's entities (a mesh given to the view directly) draws its two
    // parts at their levels, as the entity manager would.
    CResultsMesh *mesh = GetResultsMesh();
    m_pTransform->SetDC(&painter);
    const int previous = m_pTransform->SetCurrentLevel(mesh->GetLevel());
    if (mainPart)
        mesh->Draw(painter, *m_pTransform);
    m_pTransform->SetCurrentLevel(CResultsMesh::kUpperLevel);
    mesh->Draw(painter, *m_pTransform);
    m_pTransform->SetCurrentLevel(previous);
}

void CLumiscopeView::PrepareScene(QPainter *painter)
{
    SyncEntityDisplay(painter);
    if (NeedsStageBoundaryUpdate())
        UpdateStageBoundaries();
    PrepareMeshDrawing(painter);
}

void CLumiscopeView::SyncEntityDisplay(QPainter *painter)
{
    m_DisplaySettings.m_stage = m_nStage - 1;
    m_DisplaySettings.m_ref_stage = m_nRefStage - 1;
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // Symbols and labels shrink as the model shrinks in the window: the external boundary sets
    // the scale, or the results mesh when there is none.
    const CEntity *extent = nullptr;
    for (int i = 0; i < entities.GetEntityCount() && !extent; ++i)
        if (entities.GetEntity(i)->GetKind() == 1003)
            extent = entities.GetEntity(i);
    if (!extent)
        extent = GetResultsMesh();
    if (extent && extent->GetLeft() != DBL_MAX && extent->GetRight() != -DBL_MAX)
        m_pTransform->UpdateSymbolScaleFromExtents(extent->GetLeft(), extent->GetTop(),
                                                   extent->GetRight(), extent->GetBottom(), *this,
                                                   GetRulerMargins());
    SyncBoltDisplay();
    SyncJointDisplay();
    // Boundaries by kind: excavation, external, stage, material, structural, joint.
    static constexpr std::pair<int, bool CDisplaySettings::*> kBoundaryKinds[] = {
        {1002, &CDisplaySettings::m_bound_visible_excavation},
        {1003, &CDisplaySettings::m_bound_visible_external},
        {1004, &CDisplaySettings::m_bound_visible_stage},
        {1005, &CDisplaySettings::m_bound_visible_material},
        {1006, &CDisplaySettings::m_bound_visible_structural},
        {1007, &CDisplaySettings::m_bound_visible_joint},
    };
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        // A drawing tool is none of what follows (a tools file may hold hundreds of thousands).
        if (entity->GetKind() == CMeasure::kToolEntityKind)
            continue;
        // The stress block is drawn (and picked) only while the view shows it, with the joint
        // sets of the ubiquitous-joint quantity and the seismic load from the stage that
        // applies it.
        if (entity->GetKind() == CEnt_StressBlock::kKind) {
            entity->SetSelectable(m_ViewItems.m_bShowStressBlock);
            if (auto *block = dynamic_cast<CEnt_StressBlock *>(entity))
                SyncStressBlock(*block);
        }
        for (const auto &[kind, flag] : kBoundaryKinds) {
            if (entity->GetKind() != kind)
                continue;
            if (m_DisplaySettings.m_boundaries && m_DisplaySettings.*flag)
                entity->Show();
            else
                entity->Hide();
            if (auto *boundary = dynamic_cast<CPolyLine *>(entity))
                boundary->SetShowVertexMarkers(m_DisplaySettings.m_vertices);
        }
        if (auto *piezo = dynamic_cast<CPiezometricLineEntity *>(entity)) {
            if (m_DisplaySettings.m_boundaries && m_DisplaySettings.m_bound_visible_piezos
                && IsPiezoLineActive(*piezo))
                piezo->Show();
            else
                piezo->Hide();
        }
        // Discharge sections: each one the user has not hidden, while they are shown at all.
        if (entity->GetKind() == CDischargeSection::kKind) {
            bool shown = m_DisplaySettings.m_discharge_sections;
            if (shown && m_DisplaySettings.m_has_discharge_sections) {
                const auto *section = dynamic_cast<const CDischargeSection *>(entity);
                const std::vector<int> &hidden = m_DisplaySettings.m_int_list;
                shown = !section
                    || std::find(hidden.begin(), hidden.end(), section->GetLumiscopeerId())
                        == hidden.end();
            }
            if (shown)
                entity->Show();
            else
                entity->Hide();
        }
        if (entity->GetKind() == CEnt_ValueLabels::kKind) {
            if (m_DisplaySettings.m_show_pressure_grid)
                entity->Show();
            else
                entity->Hide();
            if (auto *grid = dynamic_cast<CEnt_ValueLabels *>(entity))
                grid->SetShowValues(m_DisplaySettings.m_groundwater_grid_values);
        }
    }
    if (CGroundElevationText *ground = m_pDoc->GetGroundElevationText()) {
        if (m_ViewItems.m_bShowGroundLevel)
            ground->Show();
        else
            ground->Hide();
    }
    if (CEnt_SRFText *factorText = m_pDoc->GetCriticalFactorText()) {
        if (m_DisplaySettings.m_fos_text_visible)
            factorText->Show();
        else
            factorText->Hide();
    }
    if (CEnt_Legend *legend = m_pDoc->GetLegend()) {
        const QString referenceName = m_nRefStage > 0 ? GetStageName(m_nRefStage) : QString();
        const QString nextName = m_nRefStage > 0 ? GetStageName(m_nRefStage + 1) : QString();
        legend->SetStageCaptions(m_DisplaySettings.m_yielded_points, m_nRefStage, false,
                                 referenceName, nextName, false);
        QString line1, line2, units;
        m_pDoc->GetDataNameLines(m_nDataType, m_nUserDataIndex, line1, line2, units);
        legend->SetTitleLine1(line1);
        legend->SetTitleLine2(line2);
        legend->SetTitleLine3(units);
    }
    // The queries of this window show their values as its legend does.
    const QString valueFormat = m_ContourSettings.GetLegendNumberFormat();
    bool reformatted = false;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        if (entities.GetEntity(i)->GetKind() == CMeasure::kToolEntityKind)
            continue;
        auto *query = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i));
        const QBX_ViewWindow *owner = query ? query->GetOwnerWindow() : nullptr;
        if (query && (!owner || owner == static_cast<const QBX_ViewWindow *>(this))
            && query->GetNumberFormat() != valueFormat) {
            query->SetNumberFormat(valueFormat);
            reformatted = true;
        }
    }
    if (reformatted)
        entities.InvalidateBackBuffer();
    // Another window painted since this one: the shared entities take this window's values.
    if (m_pDoc->GetLastDrawnView() != this) {
        RefreshQueryEntities();
        RefreshDynamicText(false);
    }
    // Contour labels marked for new values take them when they are drawn: a refresh that
    // prepares the scene without drawing it (no painter) leaves them to the picture.
    if (painter || !m_bContourLabelValuesStale)
        UpdateContourLabelTexts();
}

namespace {

// The value range of the support quantity shown in one stage and over every stage, and the
// entities holding the stage's extremes: every diagram is drawn to one scale, and only the
// extreme ones label their peak.
struct SupportRanges
{
    double stageMinimum = DBL_MAX, stageMaximum = -DBL_MAX;
    double allMinimum = DBL_MAX, allMaximum = -DBL_MAX;
    const void *minimumHolder = nullptr;
    const void *maximumHolder = nullptr;

    template<typename Support>
    void Add(const Support &support, int stage, int firstStage, int lastStage)
    {
        bool foundMinimum = false, foundMaximum = false;
        support.AccumulateRange(stageMinimum, stageMaximum, foundMinimum, foundMaximum, stage,
                                stage);
        if (foundMinimum)
            minimumHolder = &support;
        if (foundMaximum)
            maximumHolder = &support;
        bool allMinimumFound = false, allMaximumFound = false;
        support.AccumulateRange(allMinimum, allMaximum, allMinimumFound, allMaximumFound,
                                firstStage, lastStage);
    }
    template<typename Support> void Apply(Support &support) const
    {
        support.SetValueRange(stageMinimum, stageMaximum, minimumHolder == &support,
                              maximumHolder == &support, allMinimum, allMaximum);
    }
};

} // namespace

void CLumiscopeView::SyncBoltDisplay()
{
    if (!m_pDoc)
        return;
    const CDisplaySettings &d = m_DisplaySettings;
    const CValueDiagramStyle &style = m_ShowValues.m_styles[CSupportValueSettings::kBolts];
    const CSupportDiagramStyle diagram = MakeSupportDiagramStyle(style);
    const int stage = m_nStage - 1;
    std::vector<CResultsBolt *> shown;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        if (entities.GetEntity(i)->GetKind() == CMeasure::kToolEntityKind)
            continue;
        auto *bolt = dynamic_cast<CResultsBolt *>(entities.GetEntity(i));
        if (!bolt)
            continue;
        bolt->SetSecondStage(m_nRefStage - 1);
        if (d.m_bolts && (bolt->IsInstalled(stage) || !d.m_installed_items_only)) {
            bolt->Show();
            shown.push_back(bolt);
        } else {
            bolt->Hide();
        }
        bolt->SetDiagramStyle(diagram);
        bolt->SetQuantity(m_ShowValues.m_bolt_quantity);
        bolt->SetDisplayFlags(d.m_yielded_bolts && d.m_yield_in_tension,
                              d.m_yielded_bolts && d.m_yield_in_shear, d.m_bolt_numbers,
                              d.m_bolt_elements);
    }
    if (!style.m_shown)
        return;
    SupportRanges ranges;
    for (const CResultsBolt *bolt : shown)
        ranges.Add(*bolt, stage, 0, GetNumStages(false) - 1);
    for (CResultsBolt *bolt : shown)
        ranges.Apply(*bolt);
}

void CLumiscopeView::SyncJointDisplay()
{
    if (!m_pDoc)
        return;
    const CDisplaySettings &d = m_DisplaySettings;
    const CValueDiagramStyle &style = m_ShowValues.m_styles[CSupportValueSettings::kJoints];
    const CSupportDiagramStyle diagram = MakeSupportDiagramStyle(style);
    // Joint results are kept per stage counted from 1.
    std::vector<CWSJoint *> joints;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        if (entities.GetEntity(i)->GetKind() == CMeasure::kToolEntityKind)
            continue;
        auto *joint = dynamic_cast<CWSJoint *>(entities.GetEntity(i));
        if (!joint)
            continue;
        joint->SetStage(m_nStage);
        joint->SetSecondStage(m_nRefStage);
        joint->SetDiagramStyle(diagram);
        joint->SetQuantity(m_ShowValues.m_joint_quantity);
        joint->SetDisplayFlags(d.m_yielded_joints && d.m_yield_in_tension,
                               d.m_yielded_joints && d.m_yield_in_shear, d.m_joint_numbers);
        if (joint->IsVisible())
            joints.push_back(joint);
    }
    if (!style.m_shown)
        return;
    SupportRanges ranges;
    for (const CWSJoint *joint : joints)
        ranges.Add(*joint, m_nStage, 1, GetNumStages(false));
    for (CWSJoint *joint : joints)
        ranges.Apply(*joint);
}

bool CLumiscopeView::IsPiezoLineActive(const CPiezometricLineEntity &line) const
{
    const CModelRecord *record = GetModelRecord();
    if (!record)
        return false;
    // Materials with a line per stage use the visible stage (an ordinary one); the others
    // give their line in the first stage.
    const int stage = std::clamp(m_nStage - 1, 0, GetNumStages(false) - 1);
    for (const CMaterial &material : record->GetModelProperties().materials) {
        const int used = material.GetStagePiezoLine(material.stagedPiezoLines ? stage : 0);
        if (used == line.GetLineNumber())
            return true;
    }
    return false;
}

void CLumiscopeView::SyncStressBlock(CEnt_StressBlock &block) const
{
    if (const CModelRecord *record = GetModelRecord()) {
        const CModelSettings &settings = record->GetModelSettings();
        block.SetSeismicShown(!settings.HasSeismicStage()
                              || m_nStage >= settings.GetSeismicStage());
    }
    if (!m_ViewItems.m_bShowStressBlock)
        return;
    block.SetJointDescription(GetUbiqJointsDescription());
    if (m_nDataType != dataid::kUbiquitousJointsFactor) {
        block.SetJointSetLines(0, {0, 0, 0});
        return;
    }
    const std::array<double, 3> angles
        = {m_UbiqJoints.sets[0].inclination, m_UbiqJoints.sets[1].inclination,
           m_UbiqJoints.sets[2].inclination};
    block.SetJointSetLines(std::clamp(m_UbiqJoints.numSets, 0, 3), angles);
}

void CLumiscopeView::PrepareMeshDrawing(QPainter *painter)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return;
    const CDisplaySettings &d = m_DisplaySettings;
    // The liner diagrams: the third style of the Show Values record and its quantity, or no
    // quantity while that diagram is off.
    const CValueDiagramStyle &liners = m_ShowValues.m_styles[CSupportValueSettings::kLiners];
    mesh->SetLinerQuantity(liners.m_shown ? m_ShowValues.m_liner_quantity
                                          : CResultsMesh::kSpringLabelNone);
    mesh->SetValueDiagramStyle(liners);
    mesh->SetHideUnmarkedSupport(d.m_installed_items_only);
    PrepareContourData(painter);
    CDrawableMesh::Switches &switches = mesh->GetSwitches();
    switches.subclass3 = d.m_restraints;
    switches.elementOutlines = d.m_elements;
    switches.shrinkElements = d.m_shrink_elements;
    switches.elementNumbers = d.m_element_numbers;
    switches.nodeNumbers = d.m_node_numbers;
    switches.subclass8 = d.m_yielded_liners && d.m_yield_in_tension;
    switches.subclass9 = d.m_yielded_liners && d.m_yield_in_shear;
    mesh->SetLinerSideMarkers(d.m_liner_orientation);
    switches.subclass7 = d.m_liners;
    mesh->SetCurrentStage(std::max(m_nStage - 1, 0));
    switches.subclass4 = d.m_distributed_loads;
    switches.subclass6 = d.m_line_loads;
    mesh->SetQualityDisplay(d.m_vexelo_mesh_quality);
    switches.midsideMarkers = d.m_midside_nodes ? 1 : 0;
    switches.subclass10 = d.m_show_gw_bcs;
    switches.subclass1 = d.m_show_bc_values;
    switches.materialFill = m_ContourSettings.m_contour_mode == contour::kModeMaterials;
    mesh->SetGroundwaterDisplayFlags(d.m_total_head_bc, d.m_zero_pressure_bc, d.m_nodal_flow_bc,
                                     d.m_infiltration_bc, d.m_unknown_bc);
}

void CLumiscopeView::PrepareContourData(QPainter *painter)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return;
    mesh->SetDisplayOptions(&m_DisplaySettings);
    // The deformation and flow-vector scales are sized in paper millimetres: without a painter
    // they are worked out for the window's own resolution.
    if (painter && painter->device()) {
        mesh->UpdateVectorScales(painter, *m_pTransform, m_nDataType);
    } else {
        QImage client(1, 1, QImage::Format_RGB32);
        client.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        client.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        QPainter clientPainter(&client);
        mesh->UpdateVectorScales(&clientPainter, *m_pTransform, m_nDataType);
    }
    mesh->PrepareContourData(m_nRefStageAppliesTo, &m_UbiqJoints, &m_ContourSettings, this,
                             m_nStage, m_nRefStage, m_nDataType, UserDataName(), false,
                             m_nStage - 1);
}

bool CLumiscopeView::IsStrengthFactorMode() const
{
    return m_nRefStage == 0 && m_ContourSettings.m_minimum == 0.0
        && m_ContourSettings.m_maximum == 6.0
        && (m_nDataType == dataid::kStrengthFactor
            || m_nDataType == dataid::kUbiquitousJointsFactor);
}

QMargins CLumiscopeView::GetRulerMargins() const
{
    return GetRulerMargins(this);
}

QMargins CLumiscopeView::GetRulerMargins(const QPaintDevice *device) const
{
    CEnt_Axis *axis = m_pDoc ? m_pDoc->GetAxis() : nullptr;
    if (!axis || !m_ViewItems.m_bShowAxes)
        return {};
    const QPoint strips = axis->GetRulerSize(device);
    return QMargins(strips.x(), 0, 0, strips.y());
}

void CLumiscopeView::ClampLegendTracker()
{
    if (m_ContourSettings.GetLegendPlacement() != contour::kLegendFloating)
        return;
    QRect r = m_LegendTracker;
    if (r.top() < 0)
        r.moveTop(0);
    if (r.left() < 0)
        r.moveLeft(0);
    const QRect client = rect();
    if (!client.isEmpty()) {
        if (r.right() > client.right())
            r.moveRight(client.right());
        if (r.bottom() > client.bottom())
            r.moveBottom(client.bottom());
    }
    const QMargins ruler = GetRulerMargins();
    if (r.left() < ruler.left())
        r.moveLeft(ruler.left());
    if (r.bottom() > client.bottom() - ruler.bottom())
        r.moveBottom(client.bottom() - ruler.bottom());
    // In a window lower than the legend its top (the titles) stays in sight; the legend draws
    // itself shorter.
    if (r.top() < 0)
        r.moveTop(0);
    m_LegendTracker = r;
    if (CEnt_Legend *legend = m_pDoc ? m_pDoc->GetLegend() : nullptr)
        legend->SetRectInches(*this, {r.left(), r.top(), r.right(), r.bottom()});
}

bool CLumiscopeView::WritePreviewPicture()
{
    if (!m_pDoc || !m_pHost || !m_pHost->CreatePreviewPictures())
        return false;
    const QString model = m_pDoc->GetPathName();
    const QFileInfo modelInfo(model);
    if (model.isEmpty() || !modelInfo.exists())
        return false;
    const QString picturePath = model + QStringLiteral(".jpg");
    const QFileInfo pictureInfo(picturePath);
    if (pictureInfo.exists() && pictureInfo.lastModified() > modelInfo.lastModified())
        return false;

    // The picture shows the model alone, fitted into the small square.
    const CViewItemSettings keptItems = m_ViewItems;
    m_ViewItems.m_bShowAxes = m_ViewItems.m_bShowLegend = m_ViewItems.m_bShowStressBlock = false;
    m_pTransform->SaveViewState();
    QImage picture(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        m_pTransform->SetViewportOrigin(0, 0);
        m_pTransform->SetViewportSize(kPreviewSize, kPreviewSize);
        QRectF extents;
        CExtentsAccumulator accumulator;
        if (CResultsMesh *mesh = GetResultsMesh())
            mesh->AddToExtents(accumulator);
        double l = 0, t = 0, r = 0, b = 0;
        accumulator.GetExtents(l, t, r, b);
        if (l != DBL_MAX && r != -DBL_MAX && l < r && b < t) {
            const double w = r - l, h = t - b, side = std::max(w, h) * 1.05;
            m_pTransform->SetWorldSize(side, side);
            m_pTransform->SetWorldOrigin(l + w / 2 - side / 2, b + h / 2 + side / 2);
        }
        QPainter painter(&picture);
        OnDraw(painter);
    }
    m_pTransform->RestoreViewState();
    m_ViewItems = keptItems;

    // Written beside the model through a temporary file that replaces the old picture only once
    // it is complete.
    const QByteArray jpeg = platform::EncodeJpeg(picture, kPreviewQuality);
    if (jpeg.isEmpty())
        return false;
    platform::SaveFile file(picturePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return false;
    return file.commit();
}

void CLumiscopeView::OnUpdate(QBX_View *sender, long hint)
{
    OnUpdate(sender, hint, nullptr);
}

void CLumiscopeView::OnUpdate(QBX_View *sender, long hint, QBX_SectionEntity *hintObject)
{
    if (hint == CLumiscopeDoc::kReloadLegendFormatHint && !hintObject) {
        ReloadLegendFormatFrom(sender);
        return;
    }
    // The entity manager hands over the entity that changed; any other update redraws all.
    const CEntity *entity = dynamic_cast<const CEntity *>(hintObject);
    if (!entity || m_drawingScene) {
        Invalidate(true);
        return;
    }
    // The scene picture is drawn again, but only the entity's part of the window is repainted.
    QBX_PixelRect r = QBX_PixelRect::Unset();
    entity->GetScreenRect(r, *m_pTransform, this);
    const QRect area = r.IsUnset() ? rect() : r.Normalized().ToQRect().intersected(rect());
    m_scene.Invalidate();
    if (!area.isEmpty())
        update(area);
}

void CLumiscopeView::Invalidate(bool erase)
{
    if (m_drawingScene)
        return;
    m_scene.Invalidate();
    QBX_ViewCAD::Invalidate(erase);
}

void CLumiscopeView::resizeEvent(QResizeEvent *event)
{
    // The scene picture knows its size and world window: a new size draws it again.
    QBX_ViewCAD::resizeEvent(event);
    ClampLegendTracker();
}

void CLumiscopeView::focusInEvent(QFocusEvent *event)
{
    QBX_ViewCAD::focusInEvent(event);
    UpdateOptionRollups();
    FillDataTypeCombo();
}

// ---- data tips

QString CLumiscopeView::GetDataTipText(QPoint pos)
{
    if (!m_pDoc)
        return {};
    const int mode = m_pDoc->GetMouseMode();
    if (mode != 5010 && mode != 5067)
        return {};
    PrepareContourData(nullptr);
    if (m_ViewItems.m_bShowLegend
        && m_ContourSettings.GetLegendPlacement() == contour::kLegendFloating
        && m_LegendTracker.contains(pos))
        return {};
    if (m_pDoc->GetEntityManagerObject().GetDataTipMode() == CEntityManager::kTipsValue
        || mode == 5067) {
        const QPointF world = m_pTransform->ScreenToWorldPoint(pos);
        return GetDataTipValueText(world.x(), world.y());
    }
    return QBX_ViewCAD::GetDataTipText(pos);
}

QString CLumiscopeView::GetDataTipValueText(double x, double y)
{
    QPointF undeformed(DBL_MAX, DBL_MAX);
    const bool deformed = m_DisplaySettings.m_deform_contours;
    const double value
        = GetValueAtPoint(x, y, deformed ? m_DisplaySettings.GetDeformationScale() : DBL_MAX,
                          deformed ? &undeformed : nullptr);
    QString text = GetDataTitle(m_nDataType);
    if (!(std::abs(value) <= 3.4028235e38)) {
        text += QStringLiteral(" = Undefined ");
    } else {
        text += QStringLiteral(" = ")
            + FormatDouble(m_ContourSettings.GetLegendNumberFormat(), value) + QLatin1Char(' ')
            + (m_pDoc ? m_pDoc->GetDataUnitLabel(m_nDataType) : QString());
    }
    if (deformed && undeformed.x() != DBL_MAX && undeformed.y() != DBL_MAX)
        text += QString::asprintf("\n(un-deformed x,y)= (%.3f, %.3f)", undeformed.x(),
                                  undeformed.y());
    else
        text += QString::asprintf("\n(x,y)= (%.3f, %.3f)", x, y);
    return text;
}

double CLumiscopeView::GetValueAtPoint(double x, double y, double deformationScale,
                                       QPointF *undeformed)
{
    if (!GetResultsMesh())
        return DBL_MAX;
    // This view's own result set answers, whichever view drew last.
    PrepareContourData(nullptr);
    return PreparedValueAtPoint(x, y, UserDataName(), deformationScale, undeformed);
}

double CLumiscopeView::PreparedValueAtPoint(double x, double y, const QString &name,
                                            double deformationScale, QPointF *undeformed)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh)
        return DBL_MAX;
    // The document answers for its own mesh; a deformed look-up (which the document does not
    // take) and a mesh given to the view directly are asked of the mesh.
    const bool deformedLookUp = deformationScale != DBL_MAX && undeformed;
    if (m_pDoc && m_pDoc->GetResultsMesh() == mesh && !deformedLookUp)
        return m_pDoc->GetValueAtPoint(x, y, &m_UbiqJoints, name);
    return mesh->GetValueAtPoint(x, y, &m_UbiqJoints, name, nullptr, nullptr, 0, nullptr, nullptr,
                                 deformationScale, undeformed);
}

// ---- zoom

void CLumiscopeView::ZoomToWorldRect(double x1, double y1, double x2, double y2, bool zoomOutAfter)
{
    m_pTransform->ZoomToRect(std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2),
                             *this, GetRulerMargins(), zoomOutAfter);
    Invalidate(true);
}

void CLumiscopeView::GetWorldWindow(double &xmin, double &ymin, double &xmax, double &ymax) const
{
    const QBX_WorldRect window = m_pTransform->GetWorldWindow();
    xmin = std::min(window.left, window.right);
    xmax = std::max(window.left, window.right);
    ymin = std::min(window.top, window.bottom);
    ymax = std::max(window.top, window.bottom);
}

void CLumiscopeView::ZoomAll()
{
    m_bInContextMenu = false;
    CExtentsAccumulator accumulator;
    if (m_pDoc) {
        CEntityManager &entities = m_pDoc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i) {
            const CEntity *entity = entities.GetEntity(i);
            if (entity->IsVisible() && entity->IsSelectable())
                entity->AddToExtents(accumulator);
        }
    }
    if (CResultsMesh *mesh = GetResultsMesh())
        mesh->AddToExtents(accumulator);
    double l = DBL_MAX, t = -DBL_MAX, r = -DBL_MAX, b = DBL_MAX;
    accumulator.GetExtents(l, t, r, b);
    if (l == DBL_MAX || r == -DBL_MAX || t == -DBL_MAX || b == DBL_MAX) {
        l = 0, b = 0, r = 20, t = 20;
    }
    ZoomToWorldRect(l, b, r, t, true);
}

bool CLumiscopeView::ZoomLockedOpensScale()
{
    if (!m_pTransform->IsScaleLocked())
        return false;
    ShowViewDialog(kScaleDialog);
    return true;
}

void CLumiscopeView::ZoomSlope()
{
    // The slope boundary of the sibling program's models; this program's models have none.
    constexpr int kSlopeBoundaryKind = 4005;
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        const CEntity *entity = entities.GetEntity(i);
        if (entity->GetKind() != kSlopeBoundaryKind || entity->GetLeft() == DBL_MAX
            || entity->GetRight() == -DBL_MAX)
            continue;
        ZoomToWorldRect(entity->GetLeft(), entity->GetBottom(), entity->GetRight(),
                        entity->GetTop(), true);
        return;
    }
}

bool CCommonLumiscopeView::GetExcavationExtents(double &left, double &top, double &right,
                                                double &bottom) const
{
    if (!m_pDoc)
        return false;
    constexpr int kExcavationKind = 1002;
    CExtentsAccumulator extents;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        const CEntity *entity = entities.GetEntity(i);
        if (!entity || entity->GetKind() != kExcavationKind || entity->GetLeft() == DBL_MAX
            || entity->GetRight() == -DBL_MAX)
            continue;
        extents.AddPoint(entity->GetLeft(), entity->GetTop());
        extents.AddPoint(entity->GetRight(), entity->GetBottom());
    }
    extents.GetExtents(left, top, right, bottom);
    return left <= right;
}

void CLumiscopeView::ZoomExcavation()
{
    double l = 0, t = 0, r = 0, b = 0;
    if (!GetExcavationExtents(l, t, r, b)) {
        ZoomAll();
        return;
    }
    ZoomToWorldRect(l, b, r, t, true);
    for (int i = 0; i < 3; ++i)
        onCommand(resultsview::kZoomOut);
}

void CCommonLumiscopeView::RemoveMenuCommands(QMenu &menu, const std::vector<int> &commands)
{
    if (commands.empty())
        return;
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        if (QMenu *sub = action->menu()) {
            RemoveMenuCommands(*sub, commands);
            continue;
        }
        const int id = action->data().toInt();
        if (id != 0 && std::find(commands.begin(), commands.end(), id) != commands.end())
            menu.removeAction(action);
    }
}

void CCommonLumiscopeView::PrepareContextMenu(QMenu &menu)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!mesh || GetMenuEntity() != mesh)
        return;
    // The mesh works out which line commands fit the picked line.
    mesh->PrepareContextMenu();
    RemoveMenuCommands(menu, mesh->GetRemovedContextCommands());
}
