// The framework's view base: a widget showing one document, drawn through OnDraw both on screen
// and on a printer. Printing (57607, 57608) and print preview (57609) are routed here.
#pragma once

#include "framework/app/command_ui.h"
#include "framework/view/printable_item.h"

#include <QPointer>
#include <QWidget>

class QBX_Doc;
class QBX_SectionEntity;
class QPrinter;

class QBX_View : public QWidget, public QBX_PrintableItem
{
    Q_OBJECT
public:
    enum : int { kPrint = 57607, kPrintDirect = 57608, kPrintPreview = 57609 };

    explicit QBX_View(QBX_Doc *document, QWidget *parent = nullptr);
    ~QBX_View() override;

    QBX_Doc *GetDocument() const { return m_document; }

    // The first update after the view was made and added to its frame.
    virtual void OnInitialUpdate();
    // The document changed; the default repaints.
    virtual void OnUpdate(QBX_View *sender, long hint);
    // The same with the object that changed (null for none); the default leaves the object
    // aside and calls the form above.
    virtual void OnUpdate(QBX_View *sender, long hint, QBX_SectionEntity *hintObject);
    virtual void OnDraw(QPainter &painter);

    // Printing: prepare (false cancels), begin, draw each page, end.
    virtual bool OnPreparePrinting(QPrinter &printer);
    virtual void OnBeginPrinting(QPainter &painter, QPrinter &printer);
    virtual void OnPrint(QPainter &painter, QPrinter &printer);
    virtual void OnEndPrinting(QPainter &painter, QPrinter &printer);
    // Prints the view on the printer (for example a PDF file); false when nothing was printed.
    bool PrintTo(QPrinter &printer);

    virtual int ShowViewDialog(int kind);

    virtual bool onCommand(int id);
    virtual bool updateCommand(QBX_CommandUI &command);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnFilePrint(bool direct);
    void OnFilePrintPreview();

    QPointer<QBX_Doc> m_document;
};
