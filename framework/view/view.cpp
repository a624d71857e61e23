/*
 * Implements the view base. The view registers with its document for as long as it lives, repaints
 * when the document changes and draws through OnDraw. It sends the print, direct-print and preview
 * commands to the application's print job, and builds a local one-band job when there is no
 * application. Each print or preview pass gets the view's begin and end printing hooks, so a view
 * can prepare around it.
 */
#include "view.h"

#include "framework/app/app.h"
#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "framework/print/print_job.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>

QBX_View::QBX_View(QBX_Doc *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    // Registering lets the document reach this view for updates; the destructor undoes it.
    if (document)
        document->AddView(this);
}

QBX_View::~QBX_View()
{
    // m_document is a QPointer, so a document already destroyed reads as null and is not touched.
    if (m_document)
        m_document->RemoveView(this);
}

void QBX_View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

// Default: schedule a repaint through QWidget::update, whatever the sender or hint.
void QBX_View::OnUpdate(QBX_View *sender, long hint)
{
    Q_UNUSED(sender);
    Q_UNUSED(hint);
    update();
}

void QBX_View::OnUpdate(QBX_View *sender, long hint, QBX_SectionEntity *hintObject)
{
    Q_UNUSED(hintObject);
    OnUpdate(sender, hint);
}

void QBX_View::OnDraw(QPainter &painter)
{
    Q_UNUSED(painter);
}

void QBX_View::OnBeginPrinting() { }

void QBX_View::OnEndPrinting() { }

// Static, so it works without a view; no application means no job, and that also disables the
// print commands in updateCommand.
QBX_PrintJob *QBX_View::GetPrintJob()
{
    QBX_App *app = QBX_App::GetApp();
    return app ? app->GetPrintJob() : nullptr;
}

bool QBX_View::PrintTo(QPrinter &printer, bool keepOrientation)
{
    QBX_PageElement *element = GetPrintElement();
    if (!element)
        return false;
    auto begin = [this] { OnBeginPrinting(); };
    auto end = [this] { OnEndPrinting(); };
    if (QBX_PrintJob *job = GetPrintJob()) {
        // Read before SelectLayoutFor applies this element's layout, so the orientation that was
        // on the printer can be put back afterwards.
        const QPageLayout::Orientation chosen = printer.pageLayout().orientation();
        job->SelectLayoutFor(element);
        if (!keepOrientation)
            return job->PrintPages(printer, element, false, begin, end);
        printer.setPageOrientation(chosen);
        const bool printed = job->PrintPages(printer, element, false, begin, end);
        // The next print dialog, preview and page setup start again from the layout's own.
        job->SelectLayoutFor(element);
        return printed;
    }
    // No application: one band, the whole printable page.
    QBX_PrintJob job;
    // The local job is destroyed on return; its single page layout has one band, the leaf for this
    // element's id.
    QBX_PageLayout page(QBX_LayoutItem::kDown, QStringLiteral("Default"));
    QBX_LayoutItem band;
    band.SetLeaf(element->m_nId, QBX_LayoutItem::kShare, -1.0);
    page.AddChild(band);
    // Clears any layouts the new job starts with, so the page built above is the only one and
    // index 0 selects it.
    job.RemoveAllLayouts();
    job.AddLayout(page);
    job.SelectLayout(0, false);
    return job.PrintPages(printer, element, false, begin, end);
}

int QBX_View::ShowViewDialog(int kind)
{
    Q_UNUSED(kind);
    return -1;
}

bool QBX_View::onCommand(int id)
{
    switch (id) {
    case kPrint:
        OnFilePrint(false);
        return true;
    case kPrintDirect:
        OnFilePrint(true);
        return true;
    case kPrintPreview:
        OnFilePrintPreview();
        return true;
    default:
        return false;
    }
}

bool QBX_View::updateCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kPrint:
    case kPrintDirect:
    case kPrintPreview:
        // The three print commands are enabled only while an application print job exists.
        command.Enable(GetPrintJob() != nullptr);
        return true;
    default:
        return false;
    }
}

void QBX_View::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    OnDraw(painter);
}

void QBX_View::OnFilePrint(bool direct)
{
    QBX_PrintJob *job = GetPrintJob();
    QBX_PageElement *element = GetPrintElement();
    if (!job || !element)
        return;
    job->FilePrint(element);
    // Direct printing skips the dialog; a dismissed dialog prints nothing.
    if (!direct && !job->RunPrintDialog())
        return;
    // The print dialog started with the layout's orientation; what the user chose there holds.
    if (!PrintTo(job->GetPrinter(), true) && !job->GetLastError().isEmpty())
        QBX_MessageBox(job->GetLastError());
}

void QBX_View::OnFilePrintPreview()
{
    QBX_PrintJob *job = GetPrintJob();
    QBX_PageElement *element = GetPrintElement();
    if (!job || !element)
        return;
    job->OpenPreview(
        this, element, [this] { OnBeginPrinting(); }, [this] { OnEndPrinting(); });
}
