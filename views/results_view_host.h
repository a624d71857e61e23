// What a results view asks of the windows around it: the main frame's status line, quantity
// combo, command box and preferences, and its child frame's stage tabs and title. The shell
// hands every results view an implementation over its main frame and child frame; without one
// (tests, a view outside the program's frames) the view asks the application's status bar only.
#pragma once

#include <QString>
#include <QStringList>

class CLumiscopeDoc;
class QWidget;

// What the Stage Settings dialog is given and gives back.
struct CStageSettingsValues
{
    int stageCount = 1; // with the strength-reduction stages
    int visibleStage = 1; // 1 .. stageCount
    int referenceStage = 0; // 0 .. stageCount - 1; 0 = none
    int appliesTo = 4990; // 4990 all data types, 4991 displacements only
    QStringList stageNames; // index 0 = stage 1
    bool appliesToEnabled = false;
    bool equalStagesAllowed = false; // strength-reduction analysis
    double animationSeconds = 0.5; // 0 .. 200
};

class CResultsViewHost
{
public:
    virtual ~CResultsViewHost() = default;

    // Writes the text into the first pane of the status bar.
    virtual void SetStatusText(const QString &text) = 0;
    virtual void SetCursorCoordinates(double x, double y) = 0;
    // Refills the toolbar's quantity combo from the active results view.
    virtual void FillDataTypeCombo() = 0;
    virtual void FocusCommandBox() = 0;
    // The preference that asks for a preview picture beside each model.
    virtual bool CreatePreviewPictures() const = 0;

    // Rebuilds the view's stage tabs for stages first..last with current selected; false when
    // the view has no tabs or the frame refused the arguments.
    virtual bool SetStageTabs(QWidget *view, int first, int last, int current) = 0;
    virtual bool HasStageTabs(QWidget *view) const = 0;
    virtual void UpdateFrameTitle(QWidget *view) = 0;

    // Shows the Stage Settings dialog over the view; true (values updated) on OK.
    virtual bool RunStageSettingsDialog(QWidget *view, CStageSettingsValues &values) = 0;
    // Shows the User Data dialog over the view on the document's list of user functions (the
    // list changes only on OK); true on OK, with whether "&Display" closed it and the function
    // selected then. Without a dialog to show, nothing is chosen.
    virtual bool RunUserDataDialog(QWidget *view, CLumiscopeDoc &document, bool &display,
                                   int &selected)
    {
        (void)view;
        (void)document;
        display = false;
        selected = -1;
        return false;
    }

    // Queues the command for the main frame's routing (active view, its document, the
    // application). False when the host leaves it to the view, which then routes it itself.
    virtual bool PostCommand(QWidget *view, int id)
    {
        (void)view;
        (void)id;
        return false;
    }

    // The option panels of the main frame, named by their dialog ids: shows the panel (made on
    // first use, rolled down and focused afterwards) and attaches it to the view's settings;
    // false when there is no panel to show.
    virtual bool ShowOptionPanel(QWidget *view, int dialogId)
    {
        (void)view;
        (void)dialogId;
        return false;
    }
    // Re-attaches every open panel to the view and reloads it from the view's settings.
    virtual void UpdateOptionPanels(QWidget *view) { (void)view; }
    // The view's visible world window changed: an open Quick Zoom panel follows it.
    virtual void ViewZoomChanged(QWidget *view) { (void)view; }
};
