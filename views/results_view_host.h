// What a results view asks of the windows around it: the main frame's status line, quantity
// combo, command box and preferences, and its child frame's stage tabs and title. The shell
// hands every results view an implementation over its main frame and child frame; without one
// (tests, a view outside the program's frames) the view asks the application's status bar only.
#pragma once

#include "results/ubiquitous_joint_settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>
#include <vector>

class CContourSettings;
class CLumiscopeDoc;
class CSupportValueSettings;
class CViewItemSettings;
class QMenu;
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

// What the Add Iso-Line dialog is given and gives back; its yield-line form asks for no value.
struct CIsoLineDialogValues
{
    bool yieldLine = false;
    QString quantityTitle; // the view's current quantity
    double value = 0;
    QString numberFormat; // printf format the value is shown in (the quantity's); empty: all digits
    bool allDataTypes = true; // false: only for the current quantity
    bool allStages = true; // false: only for the visible stage
    std::uint32_t colour = 0x2002AA5;
};

// The option dialogs that work live: each edits the view's own record, and every change is
// applied to it at once through the repaint callback; the command that opened the dialog puts
// its copy back on Cancel.
struct CLegendOptionsContext
{
    CContourSettings *settings = nullptr;
    bool showLegend = true; // in: the view's flag; out (OK): the dialog's choice
    QString quantityTitle;
    // Takes the show-legend choice and repaints.
    std::function<void(bool showLegend)> apply;
};

struct CRulerOptionsContext
{
    // In: the view's ruler; out (OK): the dialog's choice.
    bool showRuler = true;
    bool customSpacing = false;
    double distance = 5.0;
    // The record Apply and "Defaults..." change at once.
    CViewItemSettings *ruler = nullptr;
    QString lengthUnit;
    QString registryKey; // where "Defaults..." stores the ruler settings
    std::function<void()> repaint;
};

struct CShowValuesContext
{
    CSupportValueSettings *settings = nullptr;
    bool specialBolts = false; // some bolt gives displacement results
    bool axisymmetric = false;
    bool linerInterfaces = false;
    QString registryKey; // where OK stores the diagram style
    std::function<void()> repaint;
    // "Select Support Layer..." for all layers.
    std::function<void()> selectSupportLayer;
};

struct CUbiquitousJointsContext
{
    CUbiquitousJointSettings settings;
    QString pressureUnit;
    bool display = false; // out: closed with "Display"
};

struct CScaleContext
{
    bool metric = true;
    double currentScale = 0; // 1 : n now
    double newScale = 0;
    bool scaleModel = false;
};

// What the query and flow-line dialogs are given and give back.
struct CQueryLocationsValues
{
    int generationLocation = 6054; // 6054 at each vertex, 6055 also along each segment, 6056
                                   // evenly spaced along the whole line
    int numEvenlySpaced = 10; // 2 .. 10000
    int numSegments = 1; // 1 .. 10000
    bool drawValues = true;
    bool drawIndices = false;
    bool placementEditable = true; // false: the line has too few points for anything but 6054
};

struct CQueryBoundaryValues
{
    QString caption;
    QString firstSide;
    QString secondSide; // empty: the second offset choice is hidden
    int location = 0; // 0 on the boundary, 1 the first side, 2 the second side
    double distance = 0.1; // 0.001 .. 10000000, remembered by the dialog
    QString lengthUnit;
    QString registryKey; // where the distance is remembered
};

struct CFlowLineOptionsValues
{
    int generationLocation = 6054;
    int numEvenlySpaced = 10;
    int numSegments = 1;
    bool placementEditable = true;
    std::uint32_t colour = 0x8080;
    bool metric = true;
    double customStep = 0.1; // 1e-6 .. 1000000
    bool customStepOn = false;
    double defaultStep = 0; // shown only
    int visibility = 0; // 0 all stages, 1 only for this stage
    QString registryKey; // where "Defaults..." stores the settings
};

// A file dialog's question: the "|"-separated filter, the proposed name and its answer.
struct CFileQuestion
{
    bool open = true;
    bool multiSelect = false;
    QString defaultExtension;
    QString fileName;
    QString filter;
    QStringList chosen;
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
    // The command bar: the prompt label, and the coordinates or the number typed in the command
    // box (the box is emptied only when they were read); without a command bar nothing is typed.
    virtual void SetPromptText(const QString &text) { (void)text; }
    virtual bool ParseCoordinates(double &x, double &y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool ParseNumber(double &value)
    {
        (void)value;
        return false;
    }
    virtual bool IsCommandBoxEmpty() const { return true; }
    // The main window shows a print preview.
    virtual bool IsInPrintPreview() const { return false; }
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

    // Shows the Add Iso-Line dialog (or its Add Yield Line form) over the view; true (values
    // updated) when the user chose Add.
    virtual bool RunAddIsoLineDialog(QWidget *view, CIsoLineDialogValues &values)
    {
        (void)view;
        (void)values;
        return false;
    }
    // The query and flow-line dialogs and the file questions of the query and side-file
    // commands; each is true on OK. Without a dialog to show nothing is chosen.
    virtual bool RunQueryLocationsDialog(QWidget *view, CQueryLocationsValues &values)
    {
        (void)view;
        (void)values;
        return false;
    }
    virtual bool RunQueryBoundaryDialog(QWidget *view, CQueryBoundaryValues &values)
    {
        (void)view;
        (void)values;
        return false;
    }
    virtual bool RunFlowLineOptionsDialog(QWidget *view, CFlowLineOptionsValues &values)
    {
        (void)view;
        (void)values;
        return false;
    }
    virtual bool RunFileDialog(QWidget *view, CFileQuestion &question)
    {
        (void)view;
        (void)question;
        return false;
    }
    // The one-line comment of a points-value file: true with the text for "Add comment".
    virtual bool RunAddCommentDialog(QWidget *view, QString &comment)
    {
        (void)view;
        (void)comment;
        return false;
    }

    // The option dialogs; each is true when it closed with OK. Without a dialog to show nothing
    // changes.
    virtual bool RunLegendOptionsDialog(QWidget *view, CLegendOptionsContext &context)
    {
        (void)view;
        (void)context;
        return false;
    }
    virtual bool RunRulerOptionsDialog(QWidget *view, CRulerOptionsContext &context)
    {
        (void)view;
        (void)context;
        return false;
    }
    virtual bool RunShowValuesDialog(QWidget *view, CShowValuesContext &context)
    {
        (void)view;
        (void)context;
        return false;
    }
    virtual bool RunUbiquitousJointsDialog(QWidget *view, CUbiquitousJointsContext &context)
    {
        (void)view;
        (void)context;
        return false;
    }
    virtual bool RunScaleDialog(QWidget *view, CScaleContext &context)
    {
        (void)view;
        (void)context;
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
    // Whether the panel of the dialog id is open.
    virtual bool IsOptionPanelOpen(int dialogId) const
    {
        (void)dialogId;
        return false;
    }
    // A mouse event of the view in the coordinates mode, for the Show Coordinates panel.
    virtual void PassCoordinatesPick(QWidget *view, int code, int x, int y)
    {
        (void)view;
        (void)code;
        (void)x;
        (void)y;
    }
    // Puts the pictures of the toolbars' buttons beside the menu's items of the same commands.
    virtual void AddToolBarImages(QMenu &menu, const std::vector<int> &toolBars)
    {
        (void)menu;
        (void)toolBars;
    }
};
