// The print-preview window: the pages of the print job as they will print, with a tool bar
// (Print, Page Setup, zoom, previous and next page, Close) and a context menu.
#pragma once

#include <QWidget>

#include <functional>

class QBX_PrintJob;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

class QBX_PreviewView : public QWidget
{
    Q_OBJECT
public:
    // Tool bar buttons; each button's objectName is its id.
    enum : int {
        kPreviewClose = 58112,
        kNextPage = 58114,
        kPreviewPrevPage = 58115,
        kPreviewPrint = 58116,
        kZoomIn = 58117,
        kZoomOut = 58118,
        kPageSetup = 57605,
        kFilePrint = 57607
    };
    // paint draws every page on the preview's printer; the page buttons exist when the element
    // paginates.
    QBX_PreviewView(QBX_PrintJob &job, std::function<void(QPrinter *)> paint, bool paginates,
                    QWidget *parent);

    // Sizes the window to show a whole page as large as the main window's work area allows, and
    // puts it wholly inside that area.
    void PlaceOver(const QWidget *mainWindow);
    QPrintPreviewWidget *GetPreviewWidget() const { return m_preview; }
    QToolBar *GetToolBar() const { return m_toolBar; }
    int GetPageCount() const;
    // The context menu at the screen point.
    void ShowContextMenu(const QPoint &globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void AddButton(int id, const QString &text, const QString &iconName,
                   const std::function<void()> &action);

    QBX_PrintJob &m_job;
    QPrintPreviewWidget *m_preview = nullptr;
    QToolBar *m_toolBar = nullptr;
};
