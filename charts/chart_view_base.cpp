/*
 * Base of the chart views. It owns a chart widget that fills the view and turns the mouse, wheel,
 * Escape key and menu commands into chart actions, according to the document's mouse mode: none,
 * mouse zoom, zoom window or pan. The area colours are read from and saved to settings. A
 * grayscale toggle paints all three areas white, while the properties dialog always edits the real
 * colours. For pictures and printing, the chart is laid out at screen size and scaled onto the
 * device. The kept series can be exported as a spreadsheet chart.
 */
#include "charts/chart_view_base.h"

#include "charts/chart_properties_dlg.h"
#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/files/spreadsheet_export.h"
#include "framework/settings/registry_key.h"
#include "framework/view/prompt_line_logic.h"
#include "platform/chart/chart_model.h"
#include "reports/picture_exporter.h"
#include "resources/command_table.h"
#include "resources/string_table.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Command ids handled by onCommand and enabled by updateCommand.
enum Command : int {
    kZoomAll = 44003,
    kZoomOut = 44004,
    kZoomIn = 44005,
    kPan = 44006,
    kZoomWindow = 44007,
    kZoomMouse = 44008,
    kDone = 44068,
    kGrayscaleMenu = 44143,
    kGrayscalePopup = 44151,
    kCloseChart = 44319,
    kChartPropertiesPopup = 44124,
    kChartPropertiesMenu = 44125,
    kExportImageMenu = 44130,
    kExportImagePopup = 44131,
    kChangePlotData = 44145,
    kPlotInExcel = 44183,
    kCopy = 57634,
};

// Excel's codes of the chart types the spreadsheet export is given.
constexpr int kXYScatter = -4169;
constexpr int kXYScatterLines = 74;
// The spreadsheet style of a liner chart drawn without lines.
constexpr int kStyleMarkersOnly = 6202;

constexpr int kGraphColoursKey = 9320;
// Views this tall or shorter, in pixels, use the small fonts.
constexpr int kSmallFontHeight = 195;
// The vertical drag length of one zoom step.
constexpr int kStepZoomPixels = 40;
// The pixel that the Zoom In and Zoom Out commands zoom about.
const QPoint kStepZoomPoint(100, 100);
// The zoom window's prompt once its first corner is placed.
constexpr int kSecondWindowPointPrompt = 12027;

// Small fonts are size 6 and the others size 8. The header and footer are bold in both.
void SetFonts(chart::ChartModel &model, bool small)
{
    const QString plain = small ? QStringLiteral("Arial,6") : QStringLiteral("Arial,8");
    const QString bold = small ? QStringLiteral("Arial,6,Bold") : QStringLiteral("Arial,8,Bold");
    model.fonts[chart::kFontAxis] = plain;
    model.fonts[chart::kFontLabels] = plain;
    model.fonts[chart::kFontLegend] = plain;
    model.fonts[chart::kFontHeader] = bold;
    model.fonts[chart::kFontFooter] = bold;
}

} // namespace

CChartViewBase::CChartViewBase(QBX_Doc *document, QWidget *parent)
    : QBX_View(document, parent)
    , m_chart(new chart::ChartWidget(this))
{
    m_nId = kChartElement;
    // The view takes the mouse and turns it into the chart's actions.
    m_chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // resizeEvent and paintEvent keep this geometry matching the view.
    m_chart->setGeometry(rect());
    // Colours found in the settings replace the model's colours at construction.
    LoadChartColours();
}

CLumiscopeDoc *CChartViewBase::GetLumiscopeDoc() const
{
    return qobject_cast<CLumiscopeDoc *>(GetDocument());
}

int CChartViewBase::MouseMode() const
{
    const CLumiscopeDoc *doc = GetLumiscopeDoc();
    return doc ? doc->GetMouseMode() : mousemode::kNone;
}

void CChartViewBase::SetMouseMode(int mode)
{
    if (CLumiscopeDoc *doc = GetLumiscopeDoc())
        doc->SetMouseMode(mode);
    UpdateModeCursor();
}

// While the context menu is up, the default cursor is kept whatever the mode.
void CChartViewBase::UpdateModeCursor()
{
    const int mode = MouseMode();
    if (!m_menu_shown && mode == mousemode::kZoomMouse)
        setCursor(Qt::SizeVerCursor);
    else if (!m_menu_shown && mode == mousemode::kPan)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

// With no settings key, both the fields and the model keep their present colours. A value missing
// from the key falls back to the field's current colour.
void CChartViewBase::LoadChartColours()
{
    CRegistryKey key;
    if (!key.Open(CLumiscopeDoc::BuildSettingsKey(kGraphColoursKey), false))
        return;
    m_exterior_colour = key.ReadColour(QStringLiteral("exterior_color"), m_exterior_colour);
    m_interior_colour = key.ReadColour(QStringLiteral("interior_color"), m_interior_colour);
    m_background_colour = key.ReadColour(QStringLiteral("background_color"), m_background_colour);
    chart::ChartModel &model = m_chart->Model();
    model.background = m_background_colour;
    model.exterior = m_exterior_colour;
    model.interior = m_interior_colour;
}

void CChartViewBase::SaveChartColours()
{
    CRegistryKey key;
    if (!key.Open(CLumiscopeDoc::BuildSettingsKey(kGraphColoursKey), true))
        return;
    key.WriteColour(QStringLiteral("exterior_color"), m_exterior_colour);
    key.WriteColour(QStringLiteral("interior_color"), m_interior_colour);
    key.WriteColour(QStringLiteral("background_color"), m_background_colour);
}

// Grayscale paints every area white but leaves the stored colours alone, so turning it off brings
// them back.
void CChartViewBase::ApplyAreaColours()
{
    chart::ChartModel &model = m_chart->Model();
    model.exterior = m_grayscale ? 0xFFFFFF : m_exterior_colour;
    model.interior = m_grayscale ? 0xFFFFFF : m_interior_colour;
    model.background = m_grayscale ? 0xFFFFFF : m_background_colour;
}

// Both lists are cleared first and filled in step, so they always hold equal counts. For example,
// count 5 with only 3 sets in group 0 gives 3 entries each.
void CChartViewBase::CaptureSeriesColours(int count)
{
    m_line_colours.clear();
    m_symbol_colours.clear();
    const chart::DataGroup &group = m_chart->Model().groups[0];
    for (int i = 0; i < count && i < group.SetCount(); ++i) {
        m_line_colours.push_back(group.sets[std::size_t(i)].style.lineColour);
        m_symbol_colours.push_back(group.sets[std::size_t(i)].style.symbolColour);
    }
}

// The shown titles are kept in members, which serve as the properties dialog's defaults and as the
// spreadsheet export's titles.
void CChartViewBase::SetChartTitles(const QString &header, const QString &xTitle,
                                    const QString &yTitle)
{
    chart::ChartModel &model = m_chart->Model();
    model.yAxis.title = yTitle;
    model.yAxis.titleTurned = true;
    model.xAxis.title = xTitle;
    m_x_title_shown = model.xAxis.title;
    m_y_title_shown = model.yAxis.title;
    m_title_shown = header;
    model.header = QStringList {header};
    model.footer.clear();
}

void CChartViewBase::SetWindowTitleText(const QString &title)
{
    setWindowTitle(title);
    // The frame shows the view's window text as its title.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->setWindowTitle(title);
            break;
        }
        w->setWindowTitle(title);
    }
}

// In each mode, a cancel event leaves the mode and ends any action in progress.
void CChartViewBase::DispatchMouse(int event, const QPoint &point, Qt::MouseButtons buttons)
{
    switch (MouseMode()) {
    case mousemode::kNone:
        OnDefaultModeMouse(event, point, buttons);
        break;
    // Mouse zoom: left down starts, a move with the left button held zooms, and left up ends but
    // stays in the mode.
    case mousemode::kZoomMouse:
        if (event == kEventLeftDown) {
            m_chart->CallAction(chart::kActionStart, point);
        } else if (event == kEventMove && (buttons & Qt::LeftButton)) {
            m_chart->CallAction(chart::kActionZoom, point);
        } else if (event == kEventLeftUp) {
            m_chart->CallAction(chart::kActionEnd, point);
        } else if (event == kEventCancel) {
            SetMouseMode(mousemode::kNone);
            m_chart->CallAction(chart::kActionEnd, QPoint(0, 0));
        }
        break;
    case mousemode::kZoomWindow:
        // The first left click starts the box and prompts for the second corner. The second click
        // ends the box and leaves the mode. m_zoom_box_started tells the two clicks apart.
        if (event == kEventLeftDown && !m_zoom_box_started) {
            m_chart->CallAction(chart::kActionBoxStart, point);
            m_zoom_box_started = true;
            SetPrompt(kSecondWindowPointPrompt);
        } else if (event == kEventLeftDown) {
            m_chart->CallAction(chart::kActionBoxEnd, point);
            m_zoom_box_started = false;
            SetMouseMode(mousemode::kNone);
        } else if (event == kEventMove) {
            m_chart->CallAction(chart::kActionBoxDrag, point);
        } else if (event == kEventCancel) {
            if (m_zoom_box_started) {
                m_chart->CallAction(chart::kActionBoxCancel, point);
                m_zoom_box_started = false;
            }
            SetMouseMode(mousemode::kNone);
        }
        break;
    case mousemode::kPan:
        // A left drag ends on release but stays in pan mode. A middle drag, begun in
        // OnDefaultModeMouse, leaves the mode when the button is released.
        if (event == kEventLeftDown || event == kEventMiddleDown) {
            m_chart->CallAction(chart::kActionStart, point);
        } else if (event == kEventMove) {
            m_chart->CallAction(chart::kActionPan, point);
        } else if (event == kEventLeftUp) {
            m_chart->CallAction(chart::kActionEnd, point);
        } else if (event == kEventMiddleUp) {
            m_chart->CallAction(chart::kActionEnd, point);
            SetMouseMode(mousemode::kNone);
        } else if (event == kEventCancel) {
            SetMouseMode(mousemode::kNone);
            m_chart->CallAction(chart::kActionEnd, QPoint(0, 0));
        }
        break;
    default:
        break;
    }
}

void CChartViewBase::CancelMouseMode()
{
    // Clearing the flag first lets UpdateModeCursor restore the mode's cursor, or none once the
    // cancel has left the mode.
    m_menu_shown = false;
    DispatchMouse(kEventCancel, QPoint(), Qt::NoButton);
    UpdateModeCursor();
}

void CChartViewBase::SetPrompt(int stringId)
{
    if (CLumiscopeDoc *doc = GetLumiscopeDoc())
        if (QBX_PromptLineLogic *prompt = doc->GetPromptLine())
            prompt->SetPromptText(LoadResourceString(stringId));
}

bool CChartViewBase::OnDefaultModeMouse(int event, const QPoint &point, Qt::MouseButtons)
{
    // Returns true only for a middle-button press; every other event is ignored in no mode.
    if (event != kEventMiddleDown)
        return false;
    // A middle-button drag pans without choosing Pan.
    SetMouseMode(mousemode::kPan);
    setCursor(Qt::OpenHandCursor);
    m_chart->CallAction(chart::kActionStart, point);
    return true;
}

void CChartViewBase::StepZoom(bool in)
{
    StepZoomAt(in, kStepZoomPoint);
}

// Done as a mouse-zoom drag of 40 pixels from the pixel: downward to zoom in, upward to zoom out.
void CChartViewBase::StepZoomAt(bool in, const QPoint &pixel)
{
    m_menu_shown = false;
    double x = 0, y = 0;
    // The data point under the pixel is read before zooming. If the pixel maps to no data point,
    // the correction below is skipped.
    const bool held = m_chart->MapToData(pixel, x, y);
    const int d = in ? kStepZoomPixels : -kStepZoomPixels;
    m_chart->CallAction(chart::kActionStart, pixel);
    m_chart->CallAction(chart::kActionZoom, pixel);
    m_chart->CallAction(chart::kActionZoom, pixel + QPoint(0, d));
    m_chart->CallAction(chart::kActionEnd, pixel + QPoint(0, d));
    // The new limits may give the axes labels of another width, and the plot area moves with
    // them: the data point is panned back under the pixel.
    for (int pass = 0; held && pass < 3; ++pass) {
        const QPoint landed = m_chart->CurrentLayout().ToPixel(x, y).toPoint();
        // At most three passes. Each one pans from where the point landed back to the pixel, and
        // stops once it lands exactly.
        if ((landed - pixel).manhattanLength() == 0)
            break;
        m_chart->CallAction(chart::kActionStart, landed);
        m_chart->CallAction(chart::kActionPan, pixel);
        m_chart->CallAction(chart::kActionEnd, pixel);
    }
}

QString CChartViewBase::ContextPopupName(int mouseMode) const
{
    switch (mouseMode) {
    case mousemode::kNone:
        return IdlePopupName();
    case mousemode::kZoomMouse:
    case mousemode::kPan:
        return QStringLiteral("ZoomTools");
    case mousemode::kZoomWindow:
        return QStringLiteral("ZoomWindow");
    default:
        // Other modes give an empty name, and no menu is shown.
        return {};
    }
}

void CChartViewBase::ShowContextMenu(const QPoint &globalPoint)
{
    if (QWidget *frame = parentWidget())
        frame->activateWindow();
    const QString name = ContextPopupName(MouseMode());
    if (name.isEmpty())
        return;
    std::unique_ptr<QMenu> menu = BuildMenuResource(ContextMenuResource());
    if (!menu)
        return;
    QMenu *popup = nullptr;
    // There is no break, so if several submenus share the name, the last one is used.
    for (QAction *action : menu->actions())
        if (action->menu() && action->menu()->title() == name)
            popup = action->menu();
    if (!popup)
        return;
    for (QAction *action : popup->actions()) {
        QBX_CommandUI state;
        state.id = CommandIdOfAction(action);
        if (state.id == 0)
            continue;
        // The view sets the action's state first; only commands it does not handle go to the
        // document. Actions with id 0 are left as they are.
        if (updateCommand(state) || (GetDocument() && GetDocument()->updateCommand(state))) {
            action->setEnabled(state.enabled);
            action->setCheckable(state.checkable);
            action->setChecked(state.checked);
        }
    }
    // The flag keeps the default cursor while the menu is up, and makes mousePressEvent ignore the
    // click that closes it.
    m_menu_shown = true;
    int id = 0;
    // The chosen id is captured by reference and run only after exec returns: first by the view,
    // then by the document if the view does not handle it.
    connect(popup, &QMenu::triggered, this,
            [&id](QAction *action) { id = CommandIdOfAction(action); });
    popup->exec(globalPoint);
    if (id != 0 && !onCommand(id) && GetDocument())
        GetDocument()->onCommand(id);
}

void CChartViewBase::OnDraw(QPainter &painter)
{
    // Laid out as a screen window of the printed size, then scaled to the painter's window.
    // The viewport counts device pixels, while a device with more pixels than points (an
    // enlarged picture) scales everything drawn by that ratio itself: the chart is laid out
    // over the points, so that the whole of it fills the picture with its texts and lines grown.
    const QPaintDevice *device = painter.device();
    // For example, a 200×100 viewport at ratio 2 gives a 100×50 target. At a device dpi of 192
    // against a screen dpi of 96, the chart is laid out on a 50×25 window and scaled into the
    // target, so its texts and lines double.
    const double ratio
        = device && device->devicePixelRatio() > 0 ? device->devicePixelRatio() : 1.0;
    const QRect pixels = painter.viewport();
    const QRect target(int(pixels.x() / ratio), int(pixels.y() / ratio),
                       std::max(1, int(std::lround(pixels.width() / ratio))),
                       std::max(1, int(std::lround(pixels.height() / ratio))));
    const int screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int deviceDpi = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : screenDpi;
    const int w = std::max(1, screenDpi * target.width() / deviceDpi);
    const int h = std::max(1, screenDpi * target.height() / deviceDpi);
    painter.save();
    painter.setViewport(target);
    painter.setWindow(0, 0, w, h);
    m_chart->DrawTo(painter, QRectF(0, 0, w, h));
    painter.restore();
}

// For example, a band 1200 pixels wide on a 600 dpi printer with a 96 dpi screen gives w = 192, so
// the chart is scaled by 6.25.
void CChartViewBase::DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                              QBX_PrintJob &job)
{
    Q_UNUSED(info);
    Q_UNUSED(job);
    // The band laid out as a screen window of its printed size, then scaled into the band.
    const QPaintDevice *device = painter.device();
    const int screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int deviceDpi = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : screenDpi;
    const int w = std::max(1, screenDpi * band.width() / deviceDpi);
    const int h = std::max(1, screenDpi * band.height() / deviceDpi);
    painter.save();
    painter.translate(band.topLeft());
    painter.scale(double(band.width()) / w, double(band.height()) / h);
    m_chart->DrawTo(painter, QRectF(0, 0, w, h));
    painter.restore();
}

void CChartViewBase::OnChartProperties()
{
    // The dialog shows and edits the real colours, also in grayscale.
    const bool grayscale = m_grayscale;
    // Grayscale is turned off for the dialog and restored afterwards whether it was accepted or
    // not. Only an accepted dialog copies the model's colours back into the fields and saves them.
    if (grayscale) {
        m_grayscale = false;
        ApplyChartColours();
    }
    CChartPropertiesDlg dialog(*m_chart, m_has_legend, m_x_title_shown, m_y_title_shown,
                               m_title_shown, this);
    if (CChartPropertiesDlg::Run(dialog) == QDialog::Accepted) {
        const chart::ChartModel &model = m_chart->Model();
        m_exterior_colour = model.exterior;
        m_interior_colour = model.interior;
        m_background_colour = model.background;
        SaveChartColours();
    }
    m_grayscale = grayscale;
    ApplyChartColours();
}

bool CChartViewBase::onCommand(int id)
{
    switch (id) {
    case kZoomAll:
        m_menu_shown = false;
        m_chart->CallAction(chart::kActionReset, QPoint());
        return true;
    case kZoomIn:
        StepZoom(true);
        return true;
    case kZoomOut:
        StepZoom(false);
        return true;
    case kZoomWindow:
        m_menu_shown = false;
        SetMouseMode(mousemode::kZoomWindow);
        return true;
    case kZoomMouse:
        m_menu_shown = false;
        SetMouseMode(mousemode::kZoomMouse);
        return true;
    case kPan:
        m_menu_shown = false;
        SetMouseMode(mousemode::kPan);
        return true;
    case kDone:
        m_menu_shown = false;
        DispatchMouse(kEventCancel, QPoint(), Qt::NoButton);
        return true;
    case kGrayscalePopup:
        m_menu_shown = false;
        // The popup variants also clear the menu flag, then do the same as the menu variants.
        [[fallthrough]];
    case kGrayscaleMenu:
        m_grayscale = !m_grayscale;
        m_chart->SetRepaint(false);
        ApplyChartColours();
        m_chart->SetRepaint(true);
        return true;
    case kChartPropertiesPopup:
        m_menu_shown = false;
        [[fallthrough]];
    case kChartPropertiesMenu:
        OnChartProperties();
        return true;
    case kCloseChart:
        // The close is queued with a zero-delay timer, so it happens after this handler returns.
        // It closes the MDI subwindow if there is one; otherwise it closes the top window, unless
        // that window is the view itself.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                QTimer::singleShot(0, sub, &QWidget::close);
                return true;
            }
        }
        if (QWidget *w = window(); w && w != this)
            QTimer::singleShot(0, w, &QWidget::close);
        return true;
    case kCopy:
        m_chart->CopyToClipboard();
        return true;
    case kExportImageMenu:
    case kExportImagePopup:
        ExportWindowPicture(*this);
        return true;
    case kPlotInExcel:
        OnPlotInExcel();
        return true;
    case kChangePlotData:
        // The plotted data of the slope chart kinds only; this program has none to change.
        return true;
    default:
        return QBX_View::onCommand(id);
    }
}

bool CChartViewBase::updateCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kGrayscaleMenu:
    case kGrayscalePopup:
        command.SetCheck(m_grayscale);
        return true;
    case kZoomAll:
    case kZoomIn:
    case kZoomOut:
    case kDone:
    case kChartPropertiesPopup:
    case kChartPropertiesMenu:
    case kCloseChart:
    case kCopy:
    case kExportImageMenu:
    case kExportImagePopup:
    case kPlotInExcel:
        command.Enable(true);
        return true;
    case kChangePlotData:
        command.SetCheck(false);
        // Enabled for every chart kind outside 9150–9152, so kind 9151 is disabled.
        command.Enable(m_chart_kind < 9150 || m_chart_kind > 9152);
        return true;
    default:
        return QBX_View::updateCommand(command);
    }
}

void CChartViewBase::OnPlotInExcel()
{
    CSpreadsheetExport sheet;
    sheet.SetShowErrors(true);
    // If the spreadsheet cannot be opened, nothing is exported.
    if (!sheet.Open())
        return;
    sheet.SetVisible(true);
    const bool markersOnly = GetSpreadsheetStyle() == kStyleMarkersOnly;
    std::vector<CCellRange> ranges;
    QStringList names;
    std::vector<int> types;
    // The series' names stand below the header and a blank row.
    const int top = WriteSpreadsheetHeader(sheet);
    for (std::size_t k = 0; k < m_series.size(); ++k) {
        const CChartSeries &series = m_series[k];
        // A series whose values do not pair up ends the export with what was written so far.
        if (series.m_x.size() != series.m_y.size())
            return;
        // Series k takes columns 2k+1 and 2k+2: series 0 uses columns 1–2 and series 1 uses
        // columns 3–4. The headings go on row top+2, and point i on row top+i+3.
        const int xColumn = 2 * int(k) + 1;
        const int yColumn = xColumn + 1;
        // Each column is headed as the chart names it: the horizontal axis over the x values,
        // the series over its values.
        sheet.SetCellTextAt(m_x_title_shown, top + 2, xColumn);
        sheet.SetCellTextAt(series.m_name, top + 2, yColumn);
        const int n = int(series.m_x.size());
        for (int i = 0; i < n; ++i) {
            const double x = series.m_x[std::size_t(i)];
            const double y = series.m_y[std::size_t(i)];
            // A point without a value leaves its value cell empty, which the chart skips; a
            // point without a place leaves both cells empty.
            if (chart::IsHole(x))
                continue;
            sheet.SetCellNumberAt(x, top + i + 3, xColumn);
            if (!chart::IsHole(y))
                sheet.SetCellNumberAt(y, top + i + 3, yColumn);
        }
        // Every series with a point is charted, a single point as much as a line of them.
        if (n >= 1) {
            CCellRange range;
            // The range covers rows top+3 to top+n+2, one row for each point, including points
            // left empty.
            range.Init(top + 3, xColumn, top + n + 2, yColumn);
            ranges.push_back(range);
            names << series.m_name;
            // One type for each charted series, so that the types stay with their series.
            types.push_back(series.m_lines ? kXYScatterLines : kXYScatter);
        }
    }
    // In the markers-only style each series keeps its own type. Otherwise the list is emptied and
    // only the common lines type below is passed.
    if (!markersOnly)
        types.clear();
    sheet.PlotSeries(ranges, names, false, m_title_shown, m_x_title_shown, m_y_title_shown,
                     kXYScatter, markersOnly ? kXYScatter : kXYScatterLines,
                     CSpreadsheetExport::kLegendBottom, ranges.size() > 1, true, types);
    sheet.SetUserControl(true);
}

void CChartViewBase::resizeEvent(QResizeEvent *event)
{
    QBX_View::resizeEvent(event);
    const int cx = width(), cy = height();
    if (cx > 0 && cy > 0)
        m_chart->setGeometry(0, 0, cx, cy);
    // Fonts change only when the height crosses the threshold, tracked by m_small_fonts. A height
    // of 195 gives the small fonts and 196 the normal ones.
    if (cy > kSmallFontHeight && m_small_fonts) {
        SetFonts(m_chart->Model(), false);
        m_small_fonts = false;
    } else if (cy <= kSmallFontHeight && !m_small_fonts) {
        SetFonts(m_chart->Model(), true);
        m_small_fonts = true;
    }
}

void CChartViewBase::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A right-button press only opens the context menu and changes nothing else.
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (m_menu_shown) {
            m_menu_shown = false; // the click that closed the context menu
            return;
        }
        DispatchMouse(kEventLeftDown, point, event->buttons());
    } else if (event->button() == Qt::MiddleButton) {
        DispatchMouse(kEventMiddleDown, point, event->buttons());
    }
    UpdateModeCursor();
}

void CChartViewBase::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        DispatchMouse(kEventLeftUp, point, event->buttons());
    else if (event->button() == Qt::MiddleButton)
        DispatchMouse(kEventMiddleUp, point, event->buttons());
    UpdateModeCursor();
}

void CChartViewBase::mouseMoveEvent(QMouseEvent *event)
{
    DispatchMouse(kEventMove, event->position().toPoint(), event->buttons());
}

void CChartViewBase::wheelEvent(QWheelEvent *event)
{
    // The wheel zooms about the point under the mouse, which stays where it is.
    const int delta = event->angleDelta().y();
    // The position is mapped into the chart widget's coordinates, which its layout uses. A zero
    // vertical delta zooms nothing, but the event is still accepted.
    const QPoint pixel = m_chart->mapFrom(this, event->position().toPoint());
    if (delta > 0)
        StepZoomAt(true, pixel);
    else if (delta < 0)
        StepZoomAt(false, pixel);
    event->accept();
}

void CChartViewBase::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels the current mouse mode; every other key goes to the base view.
    if (event->key() == Qt::Key_Escape) {
        CancelMouseMode();
        return;
    }
    QBX_View::keyPressEvent(event);
}

void CChartViewBase::focusInEvent(QFocusEvent *event)
{
    QBX_View::focusInEvent(event);
    // When there is a shell, the keyboard focus moves on to its command box.
    if (CLumiscopeDoc::Shell *shell = CLumiscopeDoc::GetShell())
        shell->FocusCommandBox();
}

// Paints nothing itself: the chart widget draws the chart, and this only corrects its geometry.
void CChartViewBase::paintEvent(QPaintEvent *)
{
    // The chart widget covers the whole view.
    if (m_chart->geometry() != rect())
        m_chart->setGeometry(rect());
}
