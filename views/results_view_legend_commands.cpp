// The legend's number format, remembered per quantity for every results window of every model,
// and the legend, ruler, stress block, ground level, scale and query commands of the results
// window's menus.
#include "views/results_view.h"

#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/unit_system.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "tools/query_line_settings.h"
#include "views/results_view_host.h"

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <cmath>

using namespace resultsview;

namespace {

// The settings ids of the legend formats and of the ruler.
constexpr int kLegendFormatSettingsId = 9312;
// Keeps the legend's number format in a settings key for each quantity, and handles the legend,
// ruler, scale, stress block, ground level and excavation query commands. LoadLegendFormat reads
// the current quantity's key and falls back to ApplyDefaultLegendFormat when the key cannot be
// opened. After the Legend Options dialog saves, the document is asked to reload the other windows
// through ReloadLegendFormatFrom. OnViewOptionCommand and UpdateViewOptionCommand return false for
// ids they do not handle, leaving those to other handlers. Dialog commands copy the settings the
// dialog edits in place and put the copy back on cancel.
constexpr int kRulerSettingsId = 9326;

// Value names under each quantity's key, shared by LoadLegendFormat and SaveLegendFormat.
const QString kNumPlaces = QStringLiteral("num_places");
const QString kFormatIndex = QStringLiteral("format_index");
const QString kInvertSlots = QStringLiteral("invert_legend_slots");

enum : int {
    kLegendOptions = 44194,
    // "Legend Options..." of the legend's popup and "Number Format..." of the query series and
    // contour label popups open the same dialog.
    kLegendOptionsInPopup = 44167,
    kNumberFormatInPopup = 44315,
    kLegendTopLeft = 44322,
    kLegendTopRight = 44323,
    kLegendBottomRight = 44324,
    kLegendBottomLeft = 44325,
    kLegendFloating = 44326,
    kHideRuler = 44168,
    kRulerOptions = 44285,
    kScaleCommand = 44284,
    kQueryExcavations = 44090,
    // The menu's switches of the stress block and of the ground elevation lines; the stress
    // block's pop-up switch (44042) also ends the pop-up.
    kStressBlock = 44039,
    kGroundLevel = 44091,
};

// Links a placement command to the legend placement it sets. Both command methods scan
// kLegendCorners in order and use the first entry whose command matches.
struct LegendCorner
{
    int command;
    int placement;
};
constexpr LegendCorner kLegendCorners[] = {
    {kLegendTopLeft, contour::kLegendTopLeft},
    {kLegendTopRight, contour::kLegendTopRight},
    {kLegendBottomLeft, contour::kLegendBottomLeft},
    {kLegendBottomRight, contour::kLegendBottomRight},
    {kLegendFloating, contour::kLegendFloating},
};

// The excavation boundaries, on any level and in any group.
constexpr int kExcavationKind = 1002;
constexpr int kAnyLevel = 20;
constexpr int kAnyGroup = 21;

} // namespace

// ---- legend format

QString CLumiscopeView::GetLegendFormatKey() const
{
    // Each quantity has its own key; a user function's title may hold any character.
    return CLumiscopeDoc::BuildSettingsKey(kLegendFormatSettingsId) + QLatin1Char('\\')
        + CRegistryKey::KeyNameFromText(GetDataTitle(m_nDataType));
}

// Chooses the format from the quantity id alone, and the order of the tests matters. Id 6012 meets
// the first test and gets 2 fixed places, although the later 6011–6051 range would give it
// exponential. Id 6018 gets 3 exponential, id 6040 gets 2 exponential, and ids outside every list
// keep 3 exponential.
void CLumiscopeView::ApplyDefaultLegendFormat()
{
    const int id = m_nDataType;
    int places = 3;
    int format = contour::kFormatExponential;
    if ((id >= 6011 && id <= 6014) || id == 6019 || id == 6022 || id == 6023
        || (id >= 6025 && id <= 6028) || (id >= 6044 && id <= 6047)) {
        places = 2;
        format = contour::kFormatFixed;
    } else if (id == 6032) {
        places = 0;
        format = contour::kFormatFixed;
    } else if (id == 6018 || id == 6029 || id == 6030 || id == 6031 || id == 6033 || id == 6036) {
        places = 3;
    } else if (id >= 6011 && id <= 6051) {
        places = 2;
    }
    m_ContourSettings.m_num_places = places;
    m_ContourSettings.m_number_format = format;
}

// A key that cannot be opened means defaults. An open key with no num_places value keeps the
// current places. The same ExchangeBool call serves saving, where SetStoring(true) comes first.
void CLumiscopeView::LoadLegendFormat()
{
    CRegistryKey key;
    if (!key.Open(GetLegendFormatKey(), false)) {
        ApplyDefaultLegendFormat();
        return;
    }
    m_ContourSettings.m_num_places = key.ReadInt(kNumPlaces, m_ContourSettings.m_num_places);
    // A stored index of 0 means exponential and 1 means fixed. Any other index leaves the current
    // format as it is.
    switch (key.ReadInt(kFormatIndex, 0)) {
    case 0:
        m_ContourSettings.m_number_format = contour::kFormatExponential;
        break;
    case 1:
        m_ContourSettings.m_number_format = contour::kFormatFixed;
        break;
    default:
        break;
    }
    key.ExchangeBool(kInvertSlots, m_ContourSettings.m_invert_legend_slots);
}

void CLumiscopeView::SaveLegendFormat()
{
    CRegistryKey key;
    if (!key.Open(GetLegendFormatKey(), true))
        return;
    key.WriteInt(kNumPlaces, m_ContourSettings.m_num_places);
    // A format other than these two writes no index, so the index already stored stays in the key.
    if (m_ContourSettings.m_number_format == contour::kFormatExponential)
        key.WriteInt(kFormatIndex, 0);
    else if (m_ContourSettings.m_number_format == contour::kFormatFixed)
        key.WriteInt(kFormatIndex, 1);
    key.SetStoring(true);
    key.ExchangeBool(kInvertSlots, m_ContourSettings.m_invert_legend_slots);
}

// The window that saved passes itself to ReloadLegendFormats and is skipped here, since its
// settings are already current.
void CLumiscopeView::ReloadLegendFormatFrom(const QBX_View *view)
{
    if (view == this)
        return;
    LoadLegendFormat();
    Invalidate(true);
}

// ---- commands

bool CLumiscopeView::OnViewOptionCommand(int id)
{
    for (const LegendCorner &corner : kLegendCorners) {
        if (corner.command == id) {
            m_ContourSettings.SetLegendPlacement(corner.placement);
            Invalidate(true);
            return true;
        }
    }
    switch (id) {
    // The pop-up entries clear the context-menu flag, then run the same dialog by calling this
    // method again with kLegendOptions.
    case kLegendOptionsInPopup:
    case kNumberFormatInPopup:
        m_bInContextMenu = false;
        return OnViewOptionCommand(kLegendOptions);
    case kLegendOptions: {
        // While open, the dialog edits m_ContourSettings directly and can show or hide the legend
        // through apply. Both are copied so that a cancel restores them exactly.
        const CContourSettings kept = m_ContourSettings;
        const bool keptShowLegend = m_ViewItems.m_bShowLegend;
        CLegendOptionsContext context;
        context.settings = &m_ContourSettings;
        context.showLegend = keptShowLegend;
        context.quantityTitle = GetDataTitle(m_nDataType);
        context.apply = [this](bool showLegend) {
            m_ViewItems.m_bShowLegend = showLegend;
            Invalidate(true);
        };
        if (m_pHost && m_pHost->RunLegendOptionsDialog(this, context)) {
            m_ViewItems.m_bShowLegend = context.showLegend;
            SaveLegendFormat();
            // Other windows showing the same quantity pick up the format just saved.
            CLumiscopeDoc::ReloadLegendFormats(this);
        } else {
            m_ContourSettings = kept;
            m_ViewItems.m_bShowLegend = keptShowLegend;
        }
        Invalidate(true);
        return true;
    }
    case kHideRuler:
        m_bInContextMenu = false;
        m_ViewItems.m_bShowAxes = !m_ViewItems.m_bShowAxes;
        Invalidate(true);
        return true;
    case kRulerOptions: {
        // The whole item settings are copied, but a cancel restores only the three ruler fields
        // the dialog can change.
        const CViewItemSettings kept = m_ViewItems;
        CRulerOptionsContext context;
        context.showRuler = m_ViewItems.m_bShowAxes;
        context.customSpacing = m_ViewItems.m_bCustomRulerSpacing;
        context.distance = m_ViewItems.m_dRulerSpacing;
        context.ruler = &m_ViewItems;
        if (const CUnitSystem *units = m_pTransform->GetUnitSystem())
            context.lengthUnit = units->GetLengthLabel(kUnitStyleNormal);
        context.registryKey = CLumiscopeDoc::BuildSettingsKey(kRulerSettingsId);
        context.repaint = [this] { Invalidate(true); };
        if (m_pHost && m_pHost->RunRulerOptionsDialog(this, context)) {
            m_ViewItems.m_bShowAxes = context.showRuler;
            m_ViewItems.m_bCustomRulerSpacing = context.customSpacing;
            m_ViewItems.m_dRulerSpacing = context.distance;
        } else {
            m_ViewItems.m_bShowAxes = kept.m_bShowAxes;
            m_ViewItems.m_bCustomRulerSpacing = kept.m_bCustomRulerSpacing;
            m_ViewItems.m_dRulerSpacing = kept.m_dRulerSpacing;
        }
        Invalidate(true);
        return true;
    }
    case kScaleCommand: {
        const CUnitSystem *units = m_pTransform->GetUnitSystem();
        CScaleContext context;
        context.metric = !units || units->IsMetric();
        m_pTransform->SetScaleMetric(context.metric);
        context.scaleModel = m_pTransform->IsScaleLocked();
        // The scale of the window's own resolution: the world length of one metre (or foot).
        QImage screenLike(1, 1, QImage::Format_RGB32);
        screenLike.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        screenLike.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        QPainter client(&screenLike);
        double current = std::abs(m_pTransform->PhysicalUnitToWorld(&client).x());
        // Unless the model scale is locked, the value is cut to three decimals: 12.34567 becomes
        // floor(12345.67) × 0.001 = 12.345.
        if (!context.scaleModel)
            current = std::floor(current * 1000.0) * 0.001;
        context.currentScale = context.newScale = current;
        if (m_pHost && m_pHost->RunScaleDialog(this, context)) {
            m_pTransform->LockScale(context.scaleModel);
            m_pTransform->SetFixedScale(context.newScale);
            Invalidate(true);
        }
        return true;
    }
    // With no stress model the switch is ignored rather than left stuck on.
    case kStressBlock:
        if (HasStressModel()) {
            m_ViewItems.m_bShowStressBlock = !m_ViewItems.m_bShowStressBlock;
            Invalidate(true);
        }
        return true;
    case kGroundLevel:
        if (HasGroundLevel()) {
            m_ViewItems.m_bShowGroundLevel = !m_ViewItems.m_bShowGroundLevel;
            Invalidate(true);
        }
        return true;
    // This is the same test that UpdateViewOptionCommand uses to enable the command. A command
    // that arrives while some mouse mode is running, or with no excavation boundary present, does
    // nothing.
    case kQueryExcavations:
        if (m_pDoc && m_pDoc->GetMouseMode() == mousemode::kNone
            && m_pDoc->GetEntityManagerObject().ContainsMatching(kAnyLevel, kExcavationKind,
                                                                 kAnyGroup))
            QueryExcavations();
        return true;
    default:
        return false;
    }
}

// Sets the enable and check state of the commands handled above and returns true for them. Corner
// placements and the dialog commands are always enabled.
bool CLumiscopeView::UpdateViewOptionCommand(QBX_CommandUI &command)
{
    for (const LegendCorner &corner : kLegendCorners)
        if (corner.command == command.id)
            return true;
    switch (command.id) {
    case kLegendOptions:
    case kLegendOptionsInPopup:
    case kNumberFormatInPopup:
    case kHideRuler:
    case kRulerOptions:
    case kScaleCommand:
        return true;
    case kStressBlock:
        // A groundwater-only model has no field stress to show.
        command.Enable(HasStressModel());
        // The check is shown only when a stress model exists, even if the flag was left on.
        command.SetCheck(HasStressModel() && m_ViewItems.m_bShowStressBlock);
        return true;
    case kGroundLevel:
        command.Enable(HasGroundLevel());
        command.SetCheck(m_ViewItems.m_bShowGroundLevel);
        return true;
    case kQueryExcavations:
        command.Enable(m_pDoc && m_pDoc->GetMouseMode() == mousemode::kNone
                       && m_pDoc->GetEntityManagerObject().ContainsMatching(
                           kAnyLevel, kExcavationKind, kAnyGroup));
        return true;
    default:
        return false;
    }
}

bool CLumiscopeView::HasGroundLevel() const
{
    // Ground level lines exist only for models whose field stress is gravity.
    const CModelRecord *record = GetModelRecord();
    return record
        && record->GetModelSettings().GetFieldStressType() == CModelSettings::GravityFieldStress;
}

// Each non-empty excavation outline of the current stage becomes one query line built through the
// document's pending query. The first node starts the line, later nodes add vertices, and the line
// is sampled at each vertex, owned by this window and finished.
void CLumiscopeView::QueryExcavations()
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    std::vector<std::vector<int>> outlines;
    // m_nStage counts from 1, while the mesh takes a 0-based stage index.
    mesh->GetStageExcavationOutlines(outlines, m_nStage - 1);
    for (const std::vector<int> &outline : outlines) {
        if (outline.empty())
            continue;
        double x = 0, y = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            mesh->GetNodeXY(outline[i], x, y, 0);
            if (i == 0)
                m_pDoc->SetFirstQueryPoint(x, y);
            else
                m_pDoc->AddQueryPoint(x, y);
        }
        // The last point once more: finishing drops it as the rubber-band point.
        m_pDoc->AddQueryPoint(x, y);
        m_pDoc->SetQuerySampling(CQueryLineSettings::kAtEachVertex, 0);
        m_pDoc->SetPendingQueryOwner(this);
        m_pDoc->FinishPendingQuery(true);
    }
    // Query entities are refreshed once, after every outline has been finished.
    RefreshQueryEntities();
}
