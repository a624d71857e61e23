// The program's MDI main window: toolbars with drop-down buttons, the quantity combo, the status
// bar with the tool-state panes and the cursor coordinates, and the command bar. It asks whether
// to save drawing tools when it closes, remembers its placement, and reopens models whose files
// changed on disk when it gets the focus.
#pragma once

#include "framework/view/prompt_line_logic.h"
#include "shell/command_box.h"
#include "shell/command_box_input.h"
#include "shell/framework_main_frame.h"
#include "shell/prompt_label.h"

#include <QPointer>

#include <cfloat>
#include <vector>

class CChildFrame;
class QBX_ChildFrame;
class CDataTypeComboBox;
class CLumiscopeDoc;
class CMainStatusBar;
class COptionPanels;
class QMdiSubWindow;
class QTimer;

class CMainFrame : public QBX_MainFrame, private QBX_PromptLineControls
{
    Q_OBJECT
public:
    // Panes of the status bar (after the message pane 0).
    enum : int {
        kDataTipsPane = 44270,
        kSnapPane = 44267,
        kGridPane = 44268,
        kOrthoPane = 44271,
        kOsnapPane = 44281,
        kCoordinatesPane = 44269,
    };
    // Commands of the frame itself.
    enum : int {
        kPreferences = 44316,
    };
    enum : int {
        kCommandBar = 10016,
        kCommandBox = 16124,
        kPromptLabel = 16122,
        kQuantityToolBar = 6008,
        kDropDownMenus = 6029,
        kDropDownImages = 6009,
        kFrameworkImages = 22007,
        kEmptyPrompt = 12006,
    };
    // Mouse modes the frame's keys act on.
    enum : int {
        kModeDeleteKey = 5009,
        kModeNone = 5010,
        kModeShiftA = 5055,
        kModeShiftB = 5057,
    };
    static constexpr const char *kWindowProperty = "Lumiscope 6.0";
    static constexpr const char *kWindowStateSection = "Window State";

    explicit CMainFrame(QWidget *parent = nullptr);
    ~CMainFrame() override;

    bool OnCreate() override;

    void SetCursorCoordinates(double x, double y);
    void SetStatusText(const QString &text) override;
    // Opens a chart window on the model: the slope chart for chart type 9153, else the general
    // chart. The chart type is passed until the document answers it itself.
    QBX_ChildFrame *OpenNewWindowOnDocument(QBX_Doc *document, int chartType);
    CLumiscopeDoc *GetActiveLumiscopeDoc() const;
    bool NoResultsDocuments() const;
    // The models open in results windows, oldest first.
    std::vector<CLumiscopeDoc *> GetResultsDocuments() const;

    // Called on MDI activation with the child frames being activated and deactivated.
    void OnChildActivate(bool activate, QMdiSubWindow *activated, QMdiSubWindow *deactivated);

    // The quantity combo mirrors the active view; a choice goes back to the view.
    void FillDataTypeCombo();
    void OnSelChangeDataTypeCombo();

    // The display changed (resolution, screens, pixel density): every results document's entity
    // manager makes its back buffer again before the next drawing.
    void OnDisplayChange();

    // Writes every status pane's text from the active document.
    void UpdateStatusPanes();
    // The text of a status pane for the document (null: no results document active).
    static QString StatusPaneText(int paneId, CLumiscopeDoc *document, double x, double y);

    // The placement under the "Window State" section of the program's settings.
    static QString WindowStateKey();
    void SaveWindowState();
    bool RestoreWindowState();

    // Asks for every results view with changed drawing tools; true when the user cancelled (or
    // saving failed), which keeps the program open.
    bool QuerySaveDrawingTools();
    // Closes the windows of every model whose files changed on disk and opens it again; a
    // model whose file is gone is named and its windows closed. While a command or a long piece
    // of work runs, or a modal dialog is up, the reload waits until it has ended.
    void ReloadChangedDocuments();

    // The two preference flags of the shared preferences key.
    bool UseCachedBuffer() const { return m_useCachedBuffer; }
    bool CreatePreviewJpegs() const { return m_createPreviewJpegs; }
    bool IsXpMenuStyle() const { return m_xpMenuStyle; }
    void LoadPreferences();
    void SavePreferences();
    // Preferences... (Technical Support... is the application's help command).
    void OnPreferences();

    // The option panels over the frame, at most one of each kind.
    COptionPanels &GetOptionPanels() const { return *m_panels; }
    void DestroyOptionPanels();

    CDataTypeComboBox *GetQuantityCombo() const { return m_quantityCombo; }
    CMainStatusBar *GetMainStatusBar() const { return m_statusBar; }
    // --- the command bar: the prompt label and the command box
    CCommandBox *GetCommandBox() const { return m_commandBox; }
    CPromptLabel *GetPromptLabel() const { return m_promptLabel; }
    // The command bar as the interaction states' prompt line.
    QBX_PromptLineLogic &GetPromptLine() { return m_promptLine; }
    QString GetPromptText() const { return m_promptText; }
    // The help folder below the program's data folder and this program's dialog pages.
    QString GetHelpFolder() const override;
    QString GetHelpStartPage() const override { return QStringLiteral("Vexelo.htm"); }
    QString GetHelpTopic(int dialogId) override;
    // True for the dialogs that have a page of their own.
    static bool HasHelpTopic(int dialogId);
    void SetPromptText(const QString &text);
    void SetPromptTextById(int id);
    // Gives the command box the focus while command input is on.
    void FocusCommandBox() override;
    void SetCommandInput(bool on) { m_bCommandInput = on; }
    bool IsCommandBoxEmpty() const;
    // Typed coordinates or a typed number; the box is emptied only when they were read.
    bool ParseCoordinates(double &x, double &y);
    bool ParseNumber(double &value);
    // Enter, Escape and a change in the command box.
    void OnCommandBoxEnter();
    void OnCommandBoxEscape();
    void OnCommandBoxChange();
    // The key letters and the text commands; true when the text was taken (the box is emptied).
    bool ExecuteCommandBox();
    bool ExecuteTextCommand(QBX_View *view, const QString &text);

    // Compare Folders (maintenance menu): the options, the two folders, then the comparison.
    static constexpr int kCompareFolders = 44338;
    void OnCompareFolders();

    // New Window and Compare Folders, besides the framework frame's commands.
    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

protected:
    bool CreateToolBars() override;
    bool SetToolBarDropDowns() override;
    std::unique_ptr<QMenu> GetToolBarDropDownMenu(int commandId) override;
    bool OnClose() override;
    void changeEvent(QEvent *event) override;
    bool PreTranslateKey(QKeyEvent *key) override;

private:
    // Asks what to save and closes the windows; false when the program stays.
    bool CloseWindows();
    bool CreateStatusBar();
    void CreateCommandBar();
    bool AddToolBarCombo();
    void WatchDisplayChanges();
    void OnIdle();
    // Another results window on the active window's model.
    void OnWindowNew();

    COptionPanels *m_panels;
    bool m_useCachedBuffer = false;
    bool m_createPreviewJpegs = false;
    // Kept for the menus' XP style, which this platform's menus do not have.
    bool m_xpMenuStyle = false;
    CMainStatusBar *m_statusBar = nullptr;
    CDataTypeComboBox *m_quantityCombo = nullptr;
    // QBX_PromptLineControls: the command box and the prompt label by their ids.
    bool HasControl(int id) const override;
    QString GetControlText(int id) const override;
    void SetControlText(int id, const QString &text) override;
    bool ControlHasFocus(int id) const override;
    void FocusControl(int id) override;
    void ShowMode(int buttonId, int mode) override;
    // Says in the prompt label why typed text stayed in the box; the prompt comes back when the
    // text is edited.
    void ShowRefusal(const QString &text);

    CCommandBox *m_commandBox = nullptr;
    CPromptLabel *m_promptLabel = nullptr;
    QString m_promptText;
    QBX_PromptLineLogic m_promptLine;
    bool m_bCommandInput = true;
    // What the last Enter asked of the typed text, and the prompt a refusal replaced.
    commandbox::Refusal m_refusal = commandbox::Refusal::NotUsed;
    bool m_refusalShown = false;
    QString m_promptBeforeRefusal;
    QTimer *m_idleUpdate = nullptr;
    QPointer<QMdiSubWindow> m_activeChild;
    double m_x = DBL_MAX;
    double m_y = DBL_MAX;
    bool m_reloading = false;
    // The reload left for the program's next idle moment, and the modal window it waits for.
    static constexpr int kReloadWhenIdle = 1;
    void ReloadWhenIdle();
    QPointer<QWidget> m_reloadAfter;
};
