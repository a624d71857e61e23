#include "view.h"

#include "framework/app/doc.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

QBX_View::QBX_View(QBX_Doc *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    if (document)
        document->AddView(this);
}

QBX_View::~QBX_View()
{
    if (m_document)
        m_document->RemoveView(this);
}

void QBX_View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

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

bool QBX_View::OnPreparePrinting(QPrinter &printer)
{
    Q_UNUSED(printer);
    return true;
}

void QBX_View::OnBeginPrinting(QPainter &painter, QPrinter &printer)
{
    Q_UNUSED(painter);
    Q_UNUSED(printer);
}

void QBX_View::OnPrint(QPainter &painter, QPrinter &printer)
{
    Q_UNUSED(printer);
    OnDraw(painter);
}

void QBX_View::OnEndPrinting(QPainter &painter, QPrinter &printer)
{
    Q_UNUSED(painter);
    Q_UNUSED(printer);
}

bool QBX_View::PrintTo(QPrinter &printer)
{
    if (!OnPreparePrinting(printer))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    OnBeginPrinting(painter, printer);
    OnPrint(painter, printer);
    OnEndPrinting(painter, printer);
    return painter.end();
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
    Q_UNUSED(command);
    return false;
}

void QBX_View::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    OnDraw(painter);
}

void QBX_View::OnFilePrint(bool direct)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!direct) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintTo(printer);
}

void QBX_View::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        QPainter painter(target);
        OnBeginPrinting(painter, *target);
        OnPrint(painter, *target);
        OnEndPrinting(painter, *target);
    });
    preview.exec();
}
