// The framework's view base: a widget showing one document, drawn through OnDraw both on screen
// and on a printer. Printing (57607, 57608) and print preview (57609) are routed here.
#pragma once

#include "framework/app/command_ui.h"
#include "framework/app/doc.h"
#include "framework/print/page_layout.h"

#include <QPointer>
#include <QWidget>

class QBX_Doc;
class QBX_SectionEntity;
class QBX_PrintJob;
class QPrinter;

class QBX_View : public QWidget, public QBX_PageElement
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

    // Printing goes through the application's print job, which lays the page out and lets this
    // view's page element draw its band. The element (the view itself unless a view prints
    // something else) is asked for once per print or preview.
    virtual QBX_PageElement *GetPrintElement() { return this; }
    // Around the pages of a print or a preview pass (a drawing view keeps its window there).
    virtual void OnBeginPrinting();
    virtual void OnEndPrinting();
    // Prints the view on the printer (for example a PDF file) with the print job's layout for
    // this kind of view; without an application, the view fills the page. False when nothing
    // was printed. With keepOrientation the paper direction set on the printer (by the print
    // dialog) is used instead of the layout's, for this print only.
    bool PrintTo(QPrinter &printer, bool keepOrientation = false);
    // The application's print job; null without an application.
    static QBX_PrintJob *GetPrintJob();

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
