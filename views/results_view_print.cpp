// CLumiscopeView: the print-area commands (the print area is a drawing tool of its own kind), the
// print area's part in a printed page, and the copies of a drawing tool (Duplicate, and Edit Copy
// while a tool is selected).
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/command_ui.h"
#include "tools/measure.h"
#include "tools/shape_tools.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

enum : int {
    kSetPrintArea = 44261,
    kClearPrintArea = 44262,
    kShowPrintArea = 44263,
    kContextPageSetup = 44264,
    kContextHidePrintArea = 44265,
    kContextClearPrintArea = 44266,
    kPageSetup = 57605,
    kPlacePrintAreaMode = 5074,
    kToolSelectedMode = 5009,
    kNoMode = 5010,
    kDuplicateTool = 44282,
    kEditCopy = 57634,
    kMaterialQueryKind = 6047,
};

// The step between a tool and its copy, in millimetres on the screen.
constexpr double kCopyStepX = 7.5;
// For example, the third offset copy moves by 22.5 mm across and 45 mm down the screen's scale
// before conversion to world units.
constexpr double kCopyStepY = 15.0;

// Rounds toward negative infinity: 1.23456 becomes 1.234 and -1.23456 becomes -1.235.
double FloorToThousandth(double value)
{
    return std::floor(value * 1000.0) / 1000.0;
}

} // namespace

// Walks every entity on each call, including each menu update, and returns the first page-break
// tool on the tools' level, so only one print area is ever acted on.
CMeasure *CLumiscopeView::FindPrintAreaTool() const
{
    if (!m_pDoc)
        return nullptr;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i));
        if (tool && tool->GetKind() == CMeasure::kToolEntityKind
            && tool->GetLevel() == CMeasure::kToolLevel
            && tool->GetToolKind() == CMeasure::kPageBreak)
            return tool;
    }
    return nullptr;
}

// Deletes through the entity manager and repaints only when a print area was found; without a
// document the search returns null and nothing happens.
void CLumiscopeView::ClearPrintArea()
{
    if (CMeasure *tool = FindPrintAreaTool()) {
        m_pDoc->GetEntityManagerObject().DeleteEntity(tool, true);
        Invalidate(true);
    }
}

// The first switch sorts the ids: Edit Copy and Duplicate are handled and return at once, the
// context-menu ids first clear the context-menu flag, and unknown ids return false. The second
// switch then does the print-area work.
bool CLumiscopeView::OnPrintAreaCommand(int id)
{
    switch (id) {
    case kEditCopy:
        // With a tool selected, Edit Copy copies the tool; otherwise it copies the picture.
        if (!m_pDoc || m_pDoc->GetMouseMode() != kToolSelectedMode)
            return false;
        DuplicateSelectedTool(true);
        return true;
    case kDuplicateTool:
        m_bInContextMenu = false;
        OnDuplicateTool();
        return true;
    case kContextPageSetup:
    case kContextHidePrintArea:
    case kContextClearPrintArea:
        m_bInContextMenu = false;
        break;
    case kSetPrintArea:
    case kClearPrintArea:
    case kShowPrintArea:
        break;
    default:
        return false;
    }
    switch (id) {
    case kSetPrintArea:
        // The old area is removed before placing starts, so the area placed next replaces it
        // rather than adding a second.
        ClearPrintArea();
        if (m_pDoc)
            m_pDoc->SetMouseMode(kPlacePrintAreaMode);
        break;
    case kClearPrintArea:
    case kContextClearPrintArea:
        ClearPrintArea();
        break;
    case kShowPrintArea:
    case kContextHidePrintArea:
        // Show Print Area and the context menu's Hide share one toggle on the area's visibility.
        if (CMeasure *tool = FindPrintAreaTool()) {
            if (tool->IsVisible())
                tool->Hide();
            else
                tool->Show();
            Invalidate(true);
        }
        break;
    case kContextPageSetup:
        if (QBX_App *app = QBX_App::GetApp())
            app->onCommand(kPageSetup);
        break;
    default:
        break;
    }
    return true;
}

bool CLumiscopeView::UpdatePrintAreaCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kEditCopy:
        // Outside the tool-selected mode this returns false, leaving Edit Copy to the picture
        // copy; inside it the item is enabled only when the selected tool is a CMeasure.
        if (!m_pDoc || m_pDoc->GetMouseMode() != kToolSelectedMode)
            return false;
        command.Enable(dynamic_cast<CMeasure *>(m_pDoc->GetSelectedTool()) != nullptr);
        return true;
    case kDuplicateTool:
        command.Enable(m_pDoc != nullptr);
        return true;
    case kSetPrintArea:
    case kContextPageSetup:
        command.Enable(m_pDoc != nullptr);
        return true;
    case kClearPrintArea:
    case kContextClearPrintArea:
        command.Enable(FindPrintAreaTool() != nullptr);
        return true;
    case kShowPrintArea:
    case kContextHidePrintArea: {
        const CMeasure *tool = FindPrintAreaTool();
        command.Enable(tool != nullptr);
        command.SetCheck(tool && tool->IsVisible());
        return true;
    }
    default:
        return false;
    }
}

bool CLumiscopeView::FitPrintArea(QPainter &painter, const QRect &band)
{
    auto *area = dynamic_cast<CMeasure_PageBreak *>(FindPrintAreaTool());
    // Needs a page-break area with at least two vertices and a valid band; the size comes from the
    // start point and the constrained end point, and zero or non-finite sizes give false.
    if (!area || area->GetNumVertices() < 2 || !band.isValid())
        return false;
    const CGeoPoint start = area->GetStartPoint();
    const CGeoPoint end = area->GetConstrainedEndPoint();
    const double width = std::fabs(end.x - start.x);
    const double height = std::fabs(end.y - start.y);
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0 || height <= 0.0)
        return false;
    // The area as large as the band allows, centred in it.
    const double scale = std::min(band.width() / width, band.height() / height);
    const double halfWidth = band.width() / scale / 2.0;
    const double halfHeight = band.height() / scale / 2.0;
    const double cx = (start.x + end.x) / 2.0;
    const double cy = (start.y + end.y) / 2.0;
    m_pTransform->SetViewportOrigin(band.left(), band.top());
    m_pTransform->SetViewportSize(band.width(), band.height());
    m_pTransform->SetWorldWindow(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
    // Nothing outside the area reaches the paper; the frame and the legend take its rectangle.
    const QRect pixels
        = QRect(m_pTransform->WorldToScreen(std::min(start.x, end.x), std::max(start.y, end.y)),
                m_pTransform->WorldToScreen(std::max(start.x, end.x), std::min(start.y, end.y)))
              .normalized()
              .intersected(band);
    if (pixels.isEmpty())
        return false;
    m_pTransform->SetPageRect(pixels);
    // Any clip the painter already has is intersected rather than replaced, so a caller's clip
    // still holds.
    painter.setClipRect(pixels, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return true;
}

// A double-click on a print area opens Page Setup through the application and then drops back to
// no mouse mode; a click on anything else returns false.
bool CLumiscopeView::OnPrintAreaDoubleClick(int x, int y)
{
    if (!m_pDoc)
        return false;
    const auto *tool = dynamic_cast<CMeasure *>(PickEntityAt(x, y));
    if (!tool || tool->GetToolKind() != CMeasure::kPageBreak)
        return false;
    if (QBX_App *app = QBX_App::GetApp())
        app->onCommand(kPageSetup);
    m_pDoc->SetMouseMode(kNoMode);
    Invalidate(true);
    return true;
}

// The copy is a new tool of the same kind with the selected tool's contents, inactive and owned by
// this window. With offset, the paste count is raised before it multiplies the step, so the first
// copy moves 1 step and the second 2 steps; without offset it moves a single step.
CMeasure *CLumiscopeView::DuplicateSelectedTool(bool offset)
{
    if (!m_pDoc)
        return nullptr;
    const auto *selected = dynamic_cast<CMeasure *>(m_pDoc->GetSelectedTool());
    if (!selected)
        return nullptr;
    CMeasure *copy = m_pDoc->CreateNewTool(selected->GetToolKind());
    if (!copy)
        return nullptr;
    copy->CopyFrom(*selected);
    copy->SetActive(false);
    copy->SetOwner(this);
    double stepX = kCopyStepX;
    double stepY = kCopyStepY;
    if (offset) {
        m_pDoc->IncrementPasteCount();
        stepX *= m_pDoc->GetPasteCount();
        stepY *= m_pDoc->GetPasteCount();
    }
    // The step is measured on the screen: a device with the window's resolution stands in.
    QImage screenLike(1, 1, QImage::Format_RGB32);
    // Dots per metre come from the logical DPI divided by 0.0254: 96 dpi gives qRound(3779.5) =
    // 3780.
    screenLike.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    screenLike.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter client(&screenLike);
    const QPointF step = m_pTransform->MillimetresToWorld(&client, stepX, stepY);
    client.end();
    // Both offsets are floored to thousandths of a world unit before the move.
    copy->Move(FloorToThousandth(step.x()), FloorToThousandth(step.y()));
    m_pDoc->FinishNewTool();
    SetToolsModified(true, true);
    Invalidate(true);
    return copy;
}

// DuplicateSelectedTool copies the selected tool, so the context item is made the selection for
// the call and the previous selection is restored afterwards. Material queries are not duplicated,
// and the window repaints even when no copy was made.
void CLumiscopeView::OnDuplicateTool()
{
    if (!m_pDoc)
        return;
    CEntity *item = GetContextItem();
    if (!item || item->GetKind() == kMaterialQueryKind)
        return;
    CEntity *previous = m_pDoc->GetSelectedTool();
    m_pDoc->SetSelectedTool(item);
    CMeasure *copy = DuplicateSelectedTool(false);
    m_pDoc->SetSelectedTool(previous);
    if (copy)
        OnToolChanged(copy);
    Invalidate(true);
}
