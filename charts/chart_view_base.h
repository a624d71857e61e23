// What the two chart windows share: the chart widget filling the view, the kept series, the
// captured set colours and the area colours (remembered in the settings), the fonts chosen by
// the window's height, the mouse modes of zooming and panning, the context menu, and the
// commands both answer (zoom, pan, grayscale, copy, close, print).
#pragma once

#include "charts/chart_series.h"
#include "framework/view/view.h"
#include "platform/chart/chart_widget.h"

#include <QString>

#include <vector>

class CLumiscopeDoc;
class CSpreadsheetExport;
class QMenu;

class CChartViewBase : public QBX_View
{
    Q_OBJECT
public:
    // Mouse events handed to the mouse modes.
    enum : int {
        kEventCancel = 301,
        kEventLeftDown = 401,
        kEventLeftUp = 402,
        kEventMove = 405,
        kEventMiddleDown = 407,
        kEventMiddleUp = 408,
    };

    CChartViewBase(QBX_Doc *document, QWidget *parent);

    chart::ChartWidget *GetChart() const { return m_chart; }
    CLumiscopeDoc *GetLumiscopeDoc() const;
    int GetChartKind() const { return m_chart_kind; }
    bool IsGrayscale() const { return m_grayscale; }
    bool HasSmallFonts() const { return m_small_fonts; }
    bool IsMenuShown() const { return m_menu_shown; }
    bool HasLegend() const { return m_has_legend; }
    const std::vector<CChartSeries> &GetSeries() const { return m_series; }
    QString GetTitleShown() const { return m_title_shown; }
    QString GetXTitleShown() const { return m_x_title_shown; }
    QString GetYTitleShown() const { return m_y_title_shown; }
    const std::vector<chart::Colour> &GetLineColours() const { return m_line_colours; }

    // Hands a mouse event to the handler of the document's mouse mode.
    virtual void DispatchMouse(int event, const QPoint &point, Qt::MouseButtons buttons);
    // Escape, wherever it was pressed while the chart is the active window: ends the zoom or pan
    // mode (a zoom window's first corner goes with it).
    void CancelMouseMode();
    // One step of zoom in or out about a fixed point of the window.
    void StepZoom(bool in);
    // One zoom step about the chart pixel, which keeps its data point.
    void StepZoomAt(bool in, const QPoint &pixel);
    void ShowContextMenu(const QPoint &globalPoint);

    // The Chart Properties dialog; its colours are remembered on OK.
    void OnChartProperties();
    void LoadChartColours();
    void SaveChartColours();
    // Plot in Excel: each series' X and Y values in two columns of a new workbook, charted.
    void OnPlotInExcel();
    // Lines written above the series by Plot in Excel; the number of rows used (none here).
    virtual int WriteSpreadsheetHeader(CSpreadsheetExport &) { return 0; }
    // 6202 for a liner chart drawn without lines, 6201 otherwise.
    virtual int GetSpreadsheetStyle() const { return 6201; }
    virtual void ApplyChartColours() = 0;

    // Prints the chart into the painter's window as a screen window of the printed size would
    // show it.
    void OnDraw(QPainter &painter) override;
    // The chart printed into its band of the "Chart View" page layout.
    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

protected:
    // Shows the string in the main window's prompt line.
    void SetPrompt(int stringId);
    // The default mode's handling of an event; false when it does nothing.
    virtual bool OnDefaultModeMouse(int event, const QPoint &point, Qt::MouseButtons buttons);
    // The menu resource, the name of its popup for the mouse mode (empty: none) and the popup
    // of the idle mode.
    virtual int ContextMenuResource() const = 0;
    QString ContextPopupName(int mouseMode) const;
    virtual QString IdlePopupName() const = 0;
    // The area colours of the mode: the remembered ones, or white in grayscale.
    void ApplyAreaColours();
    // Records the set colours of the first group as built.
    void CaptureSeriesColours(int count);
    // Sets the chart's header and axis titles and reads them back into the shown titles.
    void SetChartTitles(const QString &header, const QString &xTitle, const QString &yTitle);
    void SetWindowTitleText(const QString &title);

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    void UpdateModeCursor();
    void SetMouseMode(int mode);
    int MouseMode() const;

    chart::ChartWidget *m_chart = nullptr;
    std::vector<CChartSeries> m_series;
    std::vector<chart::Colour> m_line_colours;
    std::vector<chart::Colour> m_symbol_colours;
    chart::Colour m_background_colour = 0xFFFFFF;
    chart::Colour m_exterior_colour = 0xF0CAA6;
    chart::Colour m_interior_colour = 0xFFFFFF;
    bool m_grayscale = false;
    bool m_small_fonts = false;
    bool m_has_legend = true;
    bool m_menu_shown = false;
    bool m_zoom_box_started = false;
    int m_chart_kind = 6081;
    QString m_title, m_x_title, m_y_title;
    QString m_title_shown, m_x_title_shown, m_y_title_shown;
};
