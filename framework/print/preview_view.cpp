/*
 * Builds the print-preview window over the print job's printer, and the job's part that opens,
 * refreshes and commands it. OpenPreview registers the element and creates a QBX_PreviewView. Its
 * QPrintPreviewWidget asks for pages through a paint callback, which runs the job's PrintPages on
 * the preview's printer each time the widget lays its pages out again; RefreshPreview triggers
 * this. The window deletes itself when closed, and the job holds it through a QPointer, so a
 * deleted preview reads as none. Print and Page Setup, in the tool bar and in the context menu, go
 * to the job's command sink.
 */
#include "framework/print/preview_view.h"

#include "framework/app/app.h"
#include "framework/app/work_area.h"
#include "framework/print/print_job.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room around the page in the preview: its margins and a scroll bar.
constexpr int kPreviewPadding = 48;

} // namespace

QBX_PreviewView::QBX_PreviewView(QBX_PrintJob &job, std::function<void(QPrinter *)> paint,
                                 bool paginates, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_job(job)
{
    setObjectName(QStringLiteral("QBX_PreviewView"));
    // Closing deletes the window, and the job's QPointer then turns null; IsPreviewShown and
    // GetPreview depend on that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);
    m_preview = new QPrintPreviewWidget(&job.GetPrinter(), this);
    // The preview widget takes no context menu of its own, so a right-click reaches this window's
    // contextMenuEvent.
    m_preview->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [paint](QPrinter *printer) { paint(printer); });

    // Print hands the command to the job's sink first, then closes, and so deletes, the preview.
    AddButton(kPreviewPrint, QStringLiteral("&Print..."), QStringLiteral("document-print"), [this] {
        m_job.SendCommand(kFilePrint);
        close();
    });
    AddButton(kPageSetup, QStringLiteral("Page Set&up..."), QStringLiteral("document-page-setup"),
              [this] { m_job.SendCommand(kPageSetup); });
    AddButton(kZoomIn, QStringLiteral("Zoom &In"), QStringLiteral("zoom-in"),
              [this] { m_preview->zoomIn(); });
    AddButton(kZoomOut, QStringLiteral("Zoom &Out"), QStringLiteral("zoom-out"),
              [this] { m_preview->zoomOut(); });
    if (paginates) {
        AddButton(kPreviewPrevPage, QStringLiteral("Pre&v Page"), QStringLiteral("go-previous"),
                  [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
        AddButton(kNextPage, QStringLiteral("&Next Page"), QStringLiteral("go-next"),
                  [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    }
    AddButton(kPreviewClose, QStringLiteral("&Close"), QStringLiteral("window-close"),
              [this] { close(); });
    // The whole page shows, whatever the window's size.
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    resize(900, 700);
}

void QBX_PreviewView::PlaceOver(const QWidget *mainWindow)
{
    const QRect area = MainWindowWorkArea(mainWindow);
    // With no work area, the window keeps the size the constructor gave it.
    if (area.isEmpty())
        return;
    // As tall as the work area, and as wide as a page of that height needs (beside the margins
    // and scroll bars of the preview), within the area.
    const QMargins frame = WindowFrameMargins(this, mainWindow);
    const int height = std::max(1, area.height() - frame.top() - frame.bottom());
    const QRectF page = m_job.GetPrinter().pageLayout().fullRect();
    // The ratio of width to height does not depend on the page layout's units. A page of no height
    // counts as square.
    const double aspect = page.height() > 0 ? page.width() / page.height() : 1.0;
    // Example: a work area 1000 high with frame margins of 30 and 8 gives a height of 962. A
    // 40-high tool bar leaves 874 for the page. A portrait A4 page (width over height about
    // 0.7071) then needs ceil(617.98) = 618 plus 48, a width of 666 when the area is that wide.
    const int pageHeight = std::max(1, height - m_toolBar->sizeHint().height() - kPreviewPadding);
    const int width = std::min(std::max(1, area.width() - frame.left() - frame.right()),
                               int(std::ceil(pageHeight * aspect)) + kPreviewPadding);
    resize(width, height);
    const int outerWidth = width + frame.left() + frame.right();
    // Centres the whole frame, not just the client area, across the work area, with its top at the
    // area's top.
    move(area.left() + (area.width() - outerWidth) / 2, area.top());
    KeepInsideWorkArea(this, mainWindow);
}

void QBX_PreviewView::AddButton(int id, const QString &text, const QString &iconName,
                                const std::function<void()> &action)
{
    QAction *item = m_toolBar->addAction(QIcon::fromTheme(iconName), text);
    // The tool tip drops the mnemonic ampersand and the ellipsis, so "Page Set&up..." becomes
    // "Page Setup".
    item->setToolTip(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    connect(item, &QAction::triggered, this, action);
    // The button's object name is its id written as a number, so a button can be found by id. No
    // name is set when the tool bar gives no widget for the action.
    if (QWidget *button = m_toolBar->widgetForAction(item))
        button->setObjectName(QString::number(id));
}

int QBX_PreviewView::GetPageCount() const
{
    return m_preview->pageCount();
}

void QBX_PreviewView::contextMenuEvent(QContextMenuEvent *event)
{
    ShowContextMenu(event->globalPos());
}

void QBX_PreviewView::ShowContextMenu(const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, and popup returns at once, so each right-click builds a
    // fresh menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QIcon::fromTheme(QStringLiteral("document-page-setup")),
                    QStringLiteral("Page Set&up..."), this,
                    [this] { m_job.SendCommand(kPageSetup); });
    menu->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Print..."),
                    this, [this] {
                        m_job.SendCommand(kFilePrint);
                        close();
                    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Close"), this, [this] { close(); });
    menu->popup(globalPosition);
}

// ---- the print job's part that opens the window

bool QBX_PrintJob::OpenPreview(QWidget *view, QBX_PageElement *element, std::function<void()> begin,
                               std::function<void()> end)
{
    // The element is registered first because it decides whether the page buttons appear. The
    // printer then takes the current layout's orientation before the preview measures the page.
    SetElements(element);
    const bool paginates = AnyElementPaginates();
    SelectLayoutFor(element);
    // An open preview is closed before a new one replaces it in m_preview.
    if (m_preview)
        m_preview->close();
    // The view is watched through a QPointer: once it is destroyed, a late paint request draws
    // nothing instead of printing its element.
    QPointer<QWidget> owner(view);
    auto paint = [this, owner, element, begin, end](QPrinter *printer) {
        if (owner)
            PrintPages(*printer, element, true, begin, end);
    };
    QWidget *parent = view ? view->window() : nullptr;
    m_preview = new QBX_PreviewView(*this, paint, paginates, parent);
    // Destroying the view also closes its preview.
    if (view)
        QObject::connect(view, &QObject::destroyed, m_preview.data(), &QWidget::close);
    // With no view, the main window decides where the preview goes.
    m_preview->PlaceOver(parent ? parent : QBX_App::GetMainWindow());
    m_preview->show();
    return true;
}

bool QBX_PrintJob::IsPreviewShown() const
{
    return m_preview && m_preview->isVisible();
}

void QBX_PrintJob::RefreshPreview() const
{
    // updatePreview makes the widget request its pages again, which runs the paint callback and so
    // PrintPages anew.
    if (IsPreviewShown())
        m_preview->GetPreviewWidget()->updatePreview();
}

void QBX_PrintJob::SendCommand(int id) const
{
    // Without a sink the command is dropped.
    if (m_commandSink)
        m_commandSink(id);
}

QBX_PreviewView *QBX_PrintJob::GetPreview() const
{
    return m_preview.data();
}
