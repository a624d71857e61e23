// The framework's MDI child window, base of the program's child frames: it shows its view
// directly, or inside a one-tab window when the document gives a tab caption, follows the
// document's title, and repaints the main window when it is activated.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class QBX_Doc;
class QBX_View;
class QTabWidget;

class QBX_ChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    static constexpr int kFirstPaneId = 0xE900;
    using ViewFactory = std::function<QBX_View *(QWidget *parent)>;

    explicit QBX_ChildFrame(QWidget *parent = nullptr);
    ~QBX_ChildFrame() override;

    // Makes the view of the document with the factory; false when no view could be made.
    virtual bool OnCreateClient(QBX_Doc *document, const ViewFactory &makeView);

    QBX_View *GetView() const { return m_view; }
    // The one-tab window; null when the view is shown directly.
    QTabWidget *GetTabWindow() const { return m_tabs; }

protected:
    virtual void OnMDIActivate(bool active);

private:
    QPointer<QBX_View> m_view;
    QTabWidget *m_tabs = nullptr;
};
