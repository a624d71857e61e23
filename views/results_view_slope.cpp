// The results view's side of the slope-stability results.
#include "document/lumiscope_doc.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"

// Points the document's slope results at this view's option, filter, display and contour settings,
// or clears those pointers when attach is false. Detaching also drops the contour caches kept
// under this view's transform key. With no document or no slope results it returns without doing
// anything.
void CLumiscopeView::AttachSlopeContext(bool attach)
{
    CTarnoResults *results = m_pDoc ? m_pDoc->GetSlopeSurfaces() : nullptr;
    if (!results)
        return;
    if (!attach) {
        // The view is going: its contour pieces go with it.
        if (m_pTransform)
            results->RemoveViewCaches(CTarnoResults::ViewKeyOf(*m_pTransform));
        results->SetQueryOptions(nullptr);
        results->SetSurfaceFilter(nullptr);
        results->SetDisplaySettings(nullptr);
        results->SetContourSettings(nullptr);
        results->SetExtentsTransform(nullptr);
        return;
    }
    // The query options are fitted to the number of methods the results offer before the results
    // are pointed at them.
    m_TarnoQueryOptions.FitMethod(results->GetNumMethods());
    results->SetQueryOptions(&m_TarnoQueryOptions);
    results->SetSurfaceFilter(&m_SurfaceFilter);
    results->SetDisplaySettings(&m_TarnoDisplaySettings);
    results->SetContourSettings(&m_ContourSettings);
    CValueDiagramStyle forces = m_SupportForceSettings.Common();
    // When support forces are switched off, only this local copy has its four drawing flags
    // cleared; m_SupportForceSettings keeps the user's choices for when the forces are switched
    // back on.
    if (!m_bShowSupportForces)
        forces.m_peak_value = forces.m_all_values = forces.m_lines = forces.m_bars = false;
    results->ValueStyle() = forces;
    results->SetFlipSide(forces.m_flip_side);
}

void CLumiscopeView::ShowTarnoContourOptions()
{
    ShowOptionPanel(resultsview::kTarnoContourOptionsPanel);
}

void CLumiscopeView::ShowTarnoDisplayOptions()
{
    ShowOptionPanel(resultsview::kTarnoDisplayOptionsPanel);
}

void CLumiscopeView::SaveTarnoDisplaySettings()
{
    m_TarnoDisplaySettings.SaveToRegistry(
        CLumiscopeDoc::BuildSettingsKey(settingskeys::kDisplayOptionsTarno));
}

void CLumiscopeView::ShowSliceDataPanel()
{
    ShowOptionPanel(resultsview::kSliceDataPanel);
}

void CLumiscopeView::ZoomToSelectedSlice()
{
    const CTarnoResults *results = m_pDoc ? m_pDoc->GetSlopeSurfaces() : nullptr;
    CGeoPoint topLeft, bottomRight;
    if (!results || !results->GetCurrentSliceBox(topLeft, bottomRight))
        return;
    ZoomToWorldRect(topLeft.x, bottomRight.y, bottomRight.x, topLeft.y, true);
}

void CLumiscopeView::SetGeometryVisible(bool hide)
{
    m_TarnoDisplaySettings.SetHideGeometry(hide);
}

// Draws the slope results on their own and returns true, but only while the geometry is hidden.
// With no results, or with geometry shown, it draws nothing and returns false.
bool CLumiscopeView::DrawSlopeResultsAlone(QPainter &painter)
{
    CTarnoResults *results = m_pDoc ? m_pDoc->GetSlopeSurfaces() : nullptr;
    if (!results || !m_TarnoDisplaySettings.IsHideGeometry())
        return false;
    AttachSlopeContext(true);
    m_pTransform->SetDC(&painter);
    // The grid contours' level first, as the entities are drawn.
    for (int part = results->GetNumLevels() - 1; part >= 0; --part) {
        // SetCurrentLevel returns the level it replaced, so each part is drawn at its own level
        // and the transform is restored after it.
        const int previous = m_pTransform->SetCurrentLevel(results->GetLevelOfPart(part));
        results->Draw(painter, *m_pTransform);
        m_pTransform->SetCurrentLevel(previous);
    }
    // The transform is not left holding the painter, which belongs to the caller.
    m_pTransform->SetDC(nullptr);
    return true;
}

void CLumiscopeView::PrepareSlopeContextMenu(QMenu &menu, CEntity *entity)
{
    // Only slope-result entities add items; any other entity leaves the menu unchanged.
    if (auto *results = dynamic_cast<CTarnoResults *>(entity))
        results->PrepareContextMenu(menu, m_TarnoQueryOptions.GetMethod());
}

bool CLumiscopeView::HasSupportForces() const
{
    constexpr int kSlopeAnchorList = 31;
    if (!m_pDoc)
        return false;
    const CTarnoResults *results = m_pDoc->GetSlopeSurfaces();
    // Either anchor entities in list 31 of the entity manager or anchor forces in the slope
    // results count as support forces.
    return m_pDoc->GetEntityManagerObject().GetListCount(kSlopeAnchorList) > 0
        || (results && results->HasAnchorForces());
}
