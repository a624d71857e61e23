// The application's one print job: the page layouts, the elements of the view being printed,
// the printer and its metrics, and the page passes (counting, then drawing each page) through
// which every printable window prints and previews.
#pragma once

#include "framework/print/page_layout.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QBX_PreviewView;
class QPainter;
class QPrinter;
class QWidget;

// The printer's geometry in device units.
struct QBX_PrinterMetrics
{
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nDpiX = 1;
    int m_nDpiY = 1;
    int m_nPaperWidth = 1;
    int m_nPaperHeight = 1;
    int m_nPrintableWidth = 1;
    int m_nPrintableHeight = 1;
};

class QBX_PrintJob
{
public:
    // The print dialog's last page before anything set it.
    static constexpr int kUnsetLastPage = 0xFFFF;
    // Shows the print dialog on the printer: true to print. Tests put their own answer here.
    using PrintDialogRunner = std::function<bool(QPrinter &printer)>;

    QBX_PrintJob();
    virtual ~QBX_PrintJob();
    QBX_PrintJob(const QBX_PrintJob &) = delete;
    QBX_PrintJob &operator=(const QBX_PrintJob &) = delete;

    // rootKey ends with a backslash.
    void SetRegistryBase(const QString &rootKey);
    const QString &GetRegistryKey() const { return m_strKey; }

    virtual void ResetLayouts();
    virtual void SaveLayouts() { }
    // Registers the element; false cancels.
    virtual bool PreparePrinting(QBX_PageElement *element, QBX_PrintInfo &info);
    virtual void BeginPrinting(QPainter &painter, QBX_PrintInfo &info, QBX_PageElement *element);
    virtual void EndPrinting(QBX_PageElement *element);
    virtual void FilePrint(QBX_PageElement *element) { SelectLayoutFor(element); }
    virtual void OutputPage(QPainter &painter, QBX_PrintInfo &info);
    virtual void PrepareDC(QPainter &painter, QBX_PrintInfo &info);
    virtual void SetElements(QBX_PageElement *element);
    virtual void SelectLayoutFor(QBX_PageElement *element);
    virtual void AddDefaultLayout();
    virtual void BeforePage(QPainter &, QBX_PrintInfo &, const QBX_PrinterMetrics &) { }
    virtual void AfterPage(QPainter &, QBX_PrintInfo &, const QBX_PrinterMetrics &) { }

    void AddLayout(const QBX_PageLayout &layout) { m_aLayouts.push_back(layout); }
    int GetLayoutCount() const { return int(m_aLayouts.size()); }
    void RemoveAllLayouts();
    bool GetLayout(int index, QBX_PageLayout &layout) const;
    bool SetLayout(int index, const QBX_PageLayout &layout);
    int GetCurrentLayoutIndex() const { return m_nCurrentLayout; }
    // Makes the index current and, when asked and valid, turns the printer to its orientation.
    void SelectLayout(int index, bool applyOrientation);

    QBX_PageElement *FindElement(int id) const;
    bool AnyElementPaginates() const;
    void SetPageCountSet(bool on) { m_bPageCountSet = on; }
    bool IsPageCountSet() const { return m_bPageCountSet; }

    // The metrics of the page being printed while one is; otherwise the application printer's.
    void GetPrinterMetrics(QBX_PrinterMetrics &metrics) const;
    bool GetDefaultPrinterMetrics(QBX_PrinterMetrics &metrics, bool &portrait) const;
    // False when the printer already has that orientation.
    bool SetPrinterOrientation(bool landscape);
    static void MeasureDC(const QPrinter &printer, QBX_PrinterMetrics &metrics);
    // The rectangle the layout fills, in device units relative to the printable area.
    static QRect ComputePageRect(double left, double top, double right, double bottom, bool inches,
                                 const QBX_PrinterMetrics &metrics);

    // The application's printer: what File Print, print preview and Page Setup work on. Made
    // when first asked for: finding the system's printers takes a while, and most sessions
    // never print.
    QPrinter &GetPrinter() const;
    void SetPrintDialogRunner(PrintDialogRunner runner) { m_dialogRunner = std::move(runner); }
    // The print dialog on the application's printer; true when the user chose to print.
    bool RunPrintDialog();
    // Prints the element's pages on the printer: prepare, count, every page, end. The hooks run
    // around the pages (a view saves and restores its window there). False when nothing printed.
    bool PrintPages(QPrinter &printer, QBX_PageElement *element, bool preview,
                    const std::function<void()> &begin = {}, const std::function<void()> &end = {});
    // Why the last PrintPages could not write the file it printed to (empty when it could or
    // when it printed to a printer).
    const QString &GetLastError() const { return m_lastError; }
    // Opens print preview of the element over the view's window (begin and end run around
    // every preview pass, as around a print); false when it cannot start.
    virtual bool OpenPreview(QWidget *view, QBX_PageElement *element,
                             std::function<void()> begin = {}, std::function<void()> end = {});
    QBX_PreviewView *GetPreview() const;
    bool IsPreviewShown() const;
    // Lays the preview's pages out again after a change of layout or paper.
    void RefreshPreview() const;
    // Where the preview's Print and Page Setup buttons send their commands.
    void SetCommandSink(std::function<void(int)> sink) { m_commandSink = std::move(sink); }
    void SendCommand(int id) const;

protected:
    QString m_strKey;
    bool m_bPageCountSet = false;
    int m_nCurrentLayout = -1;
    bool m_bMeasuring = false;
    QBX_PrinterMetrics m_Metrics;
    std::vector<QBX_PageElement *> m_aElements;
    std::vector<QBX_PageLayout> m_aLayouts;
    bool m_bLocaleInches = true;

private:
    mutable std::unique_ptr<QPrinter> m_printer;
    PrintDialogRunner m_dialogRunner;
    QPointer<QBX_PreviewView> m_preview;
    std::function<void(int)> m_commandSink;
    QString m_lastError;
};

// Whether the user's locale measures in inches.
bool QBX_LocaleMeasuresInInches();
