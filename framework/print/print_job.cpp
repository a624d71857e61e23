/*
 * Runs the print job's page passes over the current page layout, and keeps its printer, layouts
 * and element list. PrintPages drives one run: PreparePrinting registers the element, then for
 * each page PrepareDC lets paginating elements count their pages and OutputPage draws the page.
 * Both passes measure the painter's device into m_Metrics and set m_bMeasuring, so
 * GetPrinterMetrics reports that page's geometry meanwhile. EndPrinting closes the elements and
 * empties the list. ComputePageRect turns the layout's margins into the band the layout fills, and
 * PdfTarget lets a PDF take the chosen name only once it is written in full.
 */
#include "framework/print/print_job.h"
#include "framework/print/preview_view.h"
#include "platform/file_access.h"
#include "platform/save_file.h"

#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <utility>

namespace {

// Round half up: add 0.5 and truncate (a length beyond what a page can count stops there).
int RoundDots(double value)
{
    // Example: 300.4 dots becomes 300.9 and truncates to 300, while 300.5 becomes 301.
    return QBX_LayoutItem::ToDeviceUnits(value + 0.5, true, 1);
}

void MeasureDevice(const QPaintDevice *device, QBX_PrinterMetrics &metrics)
{
    // A printer supplies its printable offset and paper size. Any other device is measured as if
    // all of it were printable, with no offset.
    if (const auto *printer = dynamic_cast<const QPrinter *>(device)) {
        QBX_PrintJob::MeasureDC(*printer, metrics);
        return;
    }
    metrics = QBX_PrinterMetrics();
    // A null device keeps the default metrics: no offset and one unit for each size and
    // resolution.
    if (!device)
        return;
    metrics.m_nDpiX = std::max(1, device->logicalDpiX());
    metrics.m_nDpiY = std::max(1, device->logicalDpiY());
    metrics.m_nPaperWidth = metrics.m_nPrintableWidth = std::max(1, device->width());
    metrics.m_nPaperHeight = metrics.m_nPrintableHeight = std::max(1, device->height());
}

// A complete PDF ends with its trailer's end-of-file mark: a file cut short by a failed write
// does not.
bool EndsLikePdf(const QString &path)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path))
        return false;
    const qint64 size = file.size();
    // Only the last 32 bytes are read, and white space after the mark is allowed. A file under 6
    // bytes cannot hold the mark.
    if (size < 6 || !file.seek(std::max<qint64>(0, size - 32)))
        return false;
    return file.readAll().trimmed().endsWith("%%EOF");
}

// While a PDF is printed the printer writes into a new file beside the chosen one, which takes
// the chosen name only once it is complete: a failed print leaves the old file as it was, a file
// replaced keeps its permissions, and a link in its place is replaced rather than written through.
// A folder, a pipe or a device in its place, or a file its user may not write, is refused before
// anything is printed.
class PdfTarget
{
public:
    explicit PdfTarget(QPrinter &printer)
        : m_printer(printer)
    {
        // Only PDF output with a file name is redirected. Anything else leaves m_target empty, so
        // IsReady is true and Finish does nothing.
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        m_target = printer.outputFileName();
        m_written = platform::CreateSiblingFile(m_target, &m_error);
        // When no sibling file can be made, the printer keeps the chosen name and IsReady turns
        // false, so PrintPages prints nothing.
        if (!m_written.isEmpty())
            printer.setOutputFileName(m_written);
    }
    ~PdfTarget()
    {
        // A run that did not call Finish puts the chosen name back on the printer and removes the
        // partly written sibling.
        if (!m_written.isEmpty()) {
            m_printer.setOutputFileName(m_target);
            QFile::remove(m_written);
        }
    }
    PdfTarget(const PdfTarget &) = delete;
    PdfTarget &operator=(const PdfTarget &) = delete;

    // False when the new file could not be made (the reason is in Error()).
    bool IsReady() const { return m_target.isEmpty() || !m_written.isEmpty(); }
    // Puts a complete file in place; false (with the reason) otherwise.
    bool Finish()
    {
        if (m_target.isEmpty())
            return true;
        m_printer.setOutputFileName(m_target);
        // Emptying m_written first keeps the destructor from touching the file, whether the file
        // is then put in place or rejected.
        const QString written = std::exchange(m_written, QString());
        if (!EndsLikePdf(written)) {
            QFile::remove(written);
            m_error = QStringLiteral("The file could not be written in full (is the disk full?).");
            return false;
        }
        return platform::ReplaceWithSibling(written, m_target, &m_error);
    }
    QString Error() const
    {
        return QStringLiteral("Unable to write %1: %2")
            .arg(platform::DisplayFileName(m_target), m_error);
    }

private:
    QPrinter &m_printer;
    QString m_target;
    QString m_written;
    QString m_error;
};

} // namespace

bool QBX_LocaleMeasuresInInches()
{
    // Any measurement system other than metric counts as inches.
    return QLocale::system().measurementSystem() != QLocale::MetricSystem;
}

QBX_PrintJob::QBX_PrintJob()
    : m_bLocaleInches(QBX_LocaleMeasuresInInches())
{
}

QBX_PrintJob::~QBX_PrintJob() = default;

QPrinter &QBX_PrintJob::GetPrinter() const
{
    // Made on first use. The pointer is mutable so that const callers can create it.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QBX_PrintJob::SetRegistryBase(const QString &rootKey)
{
    m_strKey = rootKey + QStringLiteral("Print Settings");
}

void QBX_PrintJob::ResetLayouts()
{
    // Afterwards the layouts are only those AddDefaultLayout adds, and the first of them is
    // current.
    m_aLayouts.clear();
    m_nCurrentLayout = 0;
    AddDefaultLayout();
}

void QBX_PrintJob::AddDefaultLayout()
{
    AddLayout(QBX_PageLayout(QBX_LayoutItem::kAcross, QStringLiteral("Default")));
}

void QBX_PrintJob::RemoveAllLayouts()
{
    m_aLayouts.clear();
    // With no current layout, counting and drawing lay nothing out.
    m_nCurrentLayout = -1;
}

bool QBX_PrintJob::GetLayout(int index, QBX_PageLayout &layout) const
{
    // Out of range, the layout passed in stays unchanged and the call returns false.
    if (index < 0 || index >= GetLayoutCount())
        return false;
    layout = m_aLayouts[std::size_t(index)];
    return true;
}

bool QBX_PrintJob::SetLayout(int index, const QBX_PageLayout &layout)
{
    if (index < 0 || index >= GetLayoutCount())
        return false;
    m_aLayouts[std::size_t(index)] = layout;
    return true;
}

void QBX_PrintJob::SelectLayout(int index, bool applyOrientation)
{
    // The index is stored even when out of range, and only a valid one turns the printer. A
    // portrait layout asks for landscape false.
    m_nCurrentLayout = index;
    if (applyOrientation && index >= 0 && index < GetLayoutCount())
        SetPrinterOrientation(!m_aLayouts[std::size_t(index)].IsPortrait());
}

void QBX_PrintJob::SelectLayoutFor(QBX_PageElement *)
{
    // The element is not consulted; the current layout's orientation is applied again.
    SelectLayout(m_nCurrentLayout, true);
}

void QBX_PrintJob::SetElements(QBX_PageElement *element)
{
    m_aElements.clear();
    if (element)
        m_aElements.push_back(element);
}

QBX_PageElement *QBX_PrintJob::FindElement(int id) const
{
    // The first element with the id decides. When that element is disabled the answer is null,
    // even if a later element shares the id.
    for (QBX_PageElement *element : m_aElements)
        if (element->m_nId == id)
            return element->m_bEnabled ? element : nullptr;
    return nullptr;
}

bool QBX_PrintJob::AnyElementPaginates() const
{
    for (const QBX_PageElement *element : m_aElements)
        if (element->m_bPaginates)
            return true;
    return false;
}

bool QBX_PrintJob::PreparePrinting(QBX_PageElement *element, QBX_PrintInfo &info)
{
    SetElements(element);
    // A paginating element starts with kUnsetLastPage, which OutputPage treats as never counted.
    // Every other element prints exactly one page.
    info.maxPage = AnyElementPaginates() ? kUnsetLastPage : 1;
    return true;
}

void QBX_PrintJob::BeginPrinting(QPainter &painter, QBX_PrintInfo &info, QBX_PageElement *)
{
    // Outside preview, paginating elements get a counting pass before the first page.
    if (!info.preview && AnyElementPaginates())
        PrepareDC(painter, info);
}

void QBX_PrintJob::PrepareDC(QPainter &painter, QBX_PrintInfo &info)
{
    MeasureDevice(painter.device(), m_Metrics);
    // While m_bMeasuring is set, an element calling GetPrinterMetrics gets this device's metrics
    // rather than the application printer's.
    m_bMeasuring = true;
    if (m_nCurrentLayout >= 0 && m_nCurrentLayout < GetLayoutCount()) {
        const QBX_PageLayout &layout = m_aLayouts[std::size_t(m_nCurrentLayout)];
        const QRect page
            = ComputePageRect(layout.m_dMarginLeft, layout.m_dMarginTop, layout.m_dMarginRight,
                              layout.m_dMarginBottom, layout.GetUnits(), m_Metrics);
        // Cleared before each count, so this pass decides IsPageCountSet afresh.
        m_bPageCountSet = false;
        layout.Layout(painter, QBX_LayoutItem::kCount, page, info, *this);
    }
    m_bMeasuring = false;
}

void QBX_PrintJob::OutputPage(QPainter &painter, QBX_PrintInfo &info)
{
    // A printed run whose counting never set a last page stops here instead of drawing. A preview
    // still draws.
    if (info.maxPage == kUnsetLastPage && !info.preview) {
        info.continuePrinting = false;
        return;
    }
    MeasureDevice(painter.device(), m_Metrics);
    m_bMeasuring = true;
    // The hooks see the same metrics as the layout, one before it draws and one after.
    BeforePage(painter, info, m_Metrics);
    if (m_nCurrentLayout >= 0 && m_nCurrentLayout < GetLayoutCount()) {
        const QBX_PageLayout &layout = m_aLayouts[std::size_t(m_nCurrentLayout)];
        const QRect page
            = ComputePageRect(layout.m_dMarginLeft, layout.m_dMarginTop, layout.m_dMarginRight,
                              layout.m_dMarginBottom, layout.GetUnits(), m_Metrics);
        layout.Layout(painter, QBX_LayoutItem::kDraw, page, info, *this);
    }
    AfterPage(painter, info, m_Metrics);
    m_bMeasuring = false;
}

void QBX_PrintJob::EndPrinting(QBX_PageElement *)
{
    // Only paginating elements are told the run has ended. The list is then emptied, so
    // FindElement finds nothing until the next run.
    for (QBX_PageElement *element : m_aElements)
        if (element->m_bPaginates)
            element->EndPrinting();
    m_aElements.clear();
}

// ---- metrics

void QBX_PrintJob::MeasureDC(const QPrinter &printer, QBX_PrinterMetrics &metrics)
{
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    // The offsets are where the printable area begins on the paper. Each resolution and size is at
    // least 1, never zero.
    metrics.m_nOffsetX = page.left() - paper.left();
    metrics.m_nOffsetY = page.top() - paper.top();
    metrics.m_nDpiX = std::max(1, printer.logicalDpiX());
    metrics.m_nDpiY = std::max(1, printer.logicalDpiY());
    metrics.m_nPaperWidth = std::max(1, paper.width());
    metrics.m_nPaperHeight = std::max(1, paper.height());
    metrics.m_nPrintableWidth = std::max(1, page.width());
    metrics.m_nPrintableHeight = std::max(1, page.height());
}

void QBX_PrintJob::GetPrinterMetrics(QBX_PrinterMetrics &metrics) const
{
    if (m_bMeasuring) {
        metrics = m_Metrics;
        return;
    }
    metrics = QBX_PrinterMetrics();
    // Outside a run, the orientation is read but not passed on.
    bool portrait = false;
    GetDefaultPrinterMetrics(metrics, portrait);
}

bool QBX_PrintJob::GetDefaultPrinterMetrics(QBX_PrinterMetrics &metrics, bool &portrait) const
{
    const QPrinter &printer = GetPrinter();
    portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    MeasureDC(printer, metrics);
    return true;
}

bool QBX_PrintJob::SetPrinterOrientation(bool landscape)
{
    const QPageLayout::Orientation wanted
        = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPrinter &printer = GetPrinter();
    if (printer.pageLayout().orientation() == wanted)
        return false;
    return printer.setPageOrientation(wanted);
}

QRect QBX_PrintJob::ComputePageRect(double left, double top, double right, double bottom,
                                    bool inches, const QBX_PrinterMetrics &m)
{
    // Example at 600 dpi in inches, with half-inch margins on paper 5100 by 6600 and a printable
    // area of 4900 by 6400 at offset 100,100. Each margin is 300 dots, above the 100-dot strips,
    // so the rectangle runs from 200 to 4699 across: 4500 dots, 7.5 inches, in printable-area
    // coordinates.
    const double factor = inches ? 1.0 : QBX_LayoutItem::kInchesPerMillimetre;
    int l = RoundDots(left * factor * m.m_nDpiX);
    int r = RoundDots(right * factor * m.m_nDpiX);
    int t = RoundDots(top * factor * m.m_nDpiY);
    int b = RoundDots(bottom * factor * m.m_nDpiY);
    const int stripLeft = m.m_nOffsetX;
    const int stripTop = m.m_nOffsetY;
    const int stripRight = m.m_nPaperWidth - m.m_nPrintableWidth - m.m_nOffsetX;
    const int stripBottom = m.m_nPaperHeight - m.m_nPrintableHeight - m.m_nOffsetY;
    // A margin is never smaller than the strip the printer cannot reach on that side.
    l = std::max(l, stripLeft);
    t = std::max(t, stripTop);
    r = std::max(r, stripRight);
    b = std::max(b, stripBottom);
    // When opposite margins overrun the paper, the far one falls back to its strip first, and the
    // near one too if they still overrun. For example, left and right margins of 3000 dots on
    // paper 5100 wide keep left at 3000 and drop right to its 100-dot strip.
    if (t + b > m.m_nPaperHeight)
        b = stripBottom;
    if (l + r > m.m_nPaperWidth)
        r = stripRight;
    const int useLeft = l + r > m.m_nPaperWidth ? stripLeft : l;
    const int useTop = t + b > m.m_nPaperHeight ? stripTop : t;
    QRect rect;
    // Coordinates are relative to the printable area's origin. Right and bottom are inclusive,
    // hence the minus one.
    rect.setLeft(useLeft - m.m_nOffsetX);
    rect.setTop(useTop - m.m_nOffsetY);
    rect.setRight(m.m_nPaperWidth - m.m_nOffsetX - r - 1);
    rect.setBottom(m.m_nPaperHeight - m.m_nOffsetY - b - 1);
    return rect;
}

// ---- the print run

bool QBX_PrintJob::PrintPages(QPrinter &printer, QBX_PageElement *element, bool preview,
                              const std::function<void()> &begin, const std::function<void()> &end)
{
    QBX_PrintInfo info;
    info.preview = preview;
    // A cancelled preparation still empties the element list.
    if (!PreparePrinting(element, info)) {
        m_aElements.clear();
        return false;
    }
    // The layout's own margins place the page: the paper keeps only what the printer cannot
    // reach.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    m_lastError.clear();
    // The PDF target must redirect the printer before painter.begin opens the output file.
    PdfTarget pdf(printer);
    QPainter painter;
    if (!pdf.IsReady() || !painter.begin(&printer)) {
        if (!pdf.IsReady())
            m_lastError = pdf.Error();
        // A failed start still ends the elements, so the list is emptied.
        EndPrinting(element);
        return false;
    }
    if (begin)
        begin();
    BeginPrinting(painter, info, element);
    int printed = 0;
    // kUnsetLastPage is also the most pages one run can print.
    for (int page = 1; page <= kUnsetLastPage; ++page) {
        info.currentPage = page;
        // A counting pass runs before each page, so maxPage is current when it is checked below.
        PrepareDC(painter, info);
        if (page > info.maxPage || !info.continuePrinting)
            break;
        // Every page after the first needs a new sheet, and a refused sheet ends the run.
        if (page > 1 && !printer.newPage())
            break;
        OutputPage(painter, info);
        if (!info.continuePrinting)
            break;
        // A page counts only once it is drawn and OutputPage has not stopped the run.
        ++printed;
    }
    EndPrinting(element);
    if (end)
        end();
    // A failed end or a run with no page returns false, and PdfTarget's destructor then removes
    // the unfinished PDF.
    const bool ended = painter.end();
    if (!ended || printed == 0)
        return false;
    // Only now does a complete PDF take the chosen name; otherwise m_lastError gives the reason.
    if (!pdf.Finish()) {
        m_lastError = pdf.Error();
        return false;
    }
    return true;
}
