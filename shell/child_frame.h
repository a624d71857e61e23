// The MDI child window of the results, 3-D mesh and chart views: the client of a results or 3-D
// window is one view above a strip of stage tabs; choosing a tab moves the view to that stage. It
// builds its title from the document and the view, and asks whether to save changed drawing
// tools when it closes.
#pragma once

#include "framework/app/doc.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"

#include <QPointer>
#include <QStringList>
#include <QTabBar>

class CResultsViewLink;

// The label of stage tab `stage`: "Stage 3" (short labels, the last stage below 10) or "3", or
// "3. Excavate" when the model names the stage otherwise; " (r)" is appended to every label when
// the tabs start above stage 1.
QString GetStageTabLabel(int stage, bool shortLabels, int firstStage, const QString &stageName);

// The strip of stage tabs; every tab shows the same view.
class CStageTabWnd : public QTabBar
{
    Q_OBJECT
public:
    enum : int { kMenuId = 6020 };
    static constexpr const char *kMenuPopup = "StageTabs";

    explicit CStageTabWnd(QWidget *parent = nullptr);

    void SetView(QBX_View *view) { m_view = view; }
    QBX_View *GetView() const { return m_view; }
    void SetSuppress(bool on) { m_suppress = on; }
    void SetTabsEnabled(bool on) { m_enabled = on; }

    QStringList GetLabels() const;
    // Replaces the tabs by the labels, keeping them when they already read the same; true when
    // the tabs were rebuilt.
    bool SetLabels(const QStringList &labels);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void OnTabChanged(int index);

    QPointer<QBX_View> m_view;
    bool m_suppress = false;
    bool m_enabled = true;
};

class CChildFrame : public QBX_ChildFrame
{
    Q_OBJECT
public:
    static constexpr const char *kStageError
        = "Error in CChildFrame set_num_stages\nPlease Contact technical support!";
    static constexpr const char *kSaveToolsQuestion
        = "Save Drawing Tools and Lines?\n(circles, text boxes, iso-lines, etc...)";

    explicit CChildFrame(QWidget *parent = nullptr);
    ~CChildFrame() override;

    // The child frame that holds the view (the view tells it its stages); null for none.
    static CChildFrame *GetFrameOfView(const QBX_View *view);

    bool OnCreateClient(QBX_Doc *document, const ViewFactory &makeView) override;

    // Rebuilds the tabs for stages first..last and activates the tab of the current stage;
    // false (after a message) for arguments out of range, changing nothing.
    bool set_num_stages(int first, int last, int current, QBX_View *view);
    // Asks whether to save the active results view's changed drawing tools; true when the user
    // cancelled (or, with Cancel offered, when saving failed so that the tools are not lost).
    bool QuerySaveDrawingTools(bool cancelOffered);
    // File Close on the model: the question about its drawing tools, with Cancel.
    bool QueryCloseDocument() override { return !QuerySaveDrawingTools(true); }
    // Title: the document's title, then (when the view has a text) ":N" for the N-th of
    // several windows of the document and ":" with the view's text; "*" for changed tools or a
    // modified document.
    void OnUpdateFrameTitle() override;

    CStageTabWnd *GetStageTabs() const { return m_tabs; }
    int GetFirstStage() const { return m_firstStage; }
    int GetLastStage() const { return m_lastStage; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CResultsViewLink *ResultsView() const;
    // Keeps the frame's title in step with the document and the view.
    void FollowTitles(QBX_Doc *document, QBX_View *view);

    CStageTabWnd *m_tabs = nullptr;
    int m_firstStage = 1;
    int m_lastStage = 1;
    int m_createdTab = 0;
};
