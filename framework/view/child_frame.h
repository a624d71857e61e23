// The framework's MDI child window, base of the program's child frames: it shows its view
// directly, or inside a one-tab window when the document gives a tab caption, follows the
// document's title, and repaints the main window when it is activated.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <vector>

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

    // The frames showing the document's views, each once, in the order of its views.
    static std::vector<QBX_ChildFrame *> FramesOfDocument(const QBX_Doc *document);
    // Every frame of the document rebuilds its caption.
    static void UpdateFrameTitlesOf(const QBX_Doc *document);
    // The frame's number among the document's windows; 0 while it has only one.
    int GetWindowNumber() const;
    // Rebuilds the caption from the document and the view; the base keeps the document's title.
    virtual void OnUpdateFrameTitle() { }
    // File Close asks every window of the document before any of them closes: a window holding
    // unsaved work of the document asks the user about it. False keeps every window open.
    virtual bool QueryCloseDocument() { return true; }

    // The frame was closed and waits for its deletion: its view is no longer one of the
    // document's windows.
    bool IsClosed() const { return m_closed; }
    // The view stands in a frame that was closed.
    static bool IsInClosedFrame(const QBX_View *view);

protected:
    virtual void OnMDIActivate(bool active);
    void closeEvent(QCloseEvent *event) override;

private:
    // The frame that was active last before this one, among the open frames of its area.
    QMdiSubWindow *PreviouslyActive() const;

    // When the frame last became active (a count of activations; 0: never). Activations made
    // while a frame closes do not count: the area briefly activates a window of its own choosing.
    quint64 m_activated = 0;
    static quint64 s_activations;
    static int s_closing;
    bool m_closed = false;
    QPointer<QBX_View> m_view;
    QTabWidget *m_tabs = nullptr;
};
