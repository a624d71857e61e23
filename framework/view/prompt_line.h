// The prompt line: a bar docked at the bottom of the main window with the current state's
// prompt on the left, an edit field for typed coordinates and one-letter commands, and a small
// button that chooses how typed coordinates are read (absolute, relative or polar). Its logic
// lives in QBX_PromptLineLogic; this widget supplies the controls.
#pragma once

#include "framework/view/prompt_line_logic.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// Ids of the bar, its controls, its mode menu and the mode commands.
namespace QBX_PromptLineId {
constexpr int BarTemplate = 22003;
constexpr int ModeMenu = 22006;
constexpr int ModeImages = 22007;
constexpr int Edit = 23053;
constexpr int Prompt = 23054;
constexpr int ModeButton = 23055;
constexpr int CommandAbsolute = 33026;
constexpr int CommandRelative = 33027;
constexpr int CommandPolar = 33028;
} // namespace QBX_PromptLineId

class QBX_PromptLine : public QWidget, public QBX_PromptLineControls
{
    Q_OBJECT
public:
    explicit QBX_PromptLine(QWidget *parent = nullptr);
    ~QBX_PromptLine() override;

    QBX_PromptLineLogic &GetLogic() { return m_logic; }

    void SetControlIds(int editId, int promptId, int modeMenuId, int modeButtonId)
    {
        m_logic.SetControlIds(editId, promptId, modeMenuId, modeButtonId);
    }
    void SetMode(int mode) { m_logic.SetMode(mode); }
    int GetMode() const { return m_logic.GetMode(); }
    void SetPromptText(const QString &text) { m_logic.SetPromptText(text); }
    QString GetInputText() const { return m_logic.GetInputText(); }
    bool IsInputEmpty() const { return m_logic.IsInputEmpty(); }
    bool HasInputFocus() const { return m_logic.HasInputFocus(); }
    void FocusInput() { m_logic.FocusInput(); }
    void ClearInput() { m_logic.ClearInput(); }
    bool MatchInput(const QString &word) { return m_logic.MatchInput(word); }
    bool IsUndoCommand() { return m_logic.IsUndoCommand(); }
    bool IsCloseCommand() { return m_logic.IsCloseCommand(); }
    bool ParseTypedPoint(QPointF &point, QPointF reference)
    {
        return m_logic.ParseTypedPoint(point, reference);
    }

    // The screen rectangle of the status bar's designated pane (empty when none); the edit
    // field lines up with it.
    void SetPaneRectProvider(std::function<QRect()> provider);
    // Places the controls: the edit field 18 pixels inside the bar's right edge or over the
    // status pane, the prompt and the mode button to its left.
    void RecalcLayout();

    // The command (33026, 33027 or 33028) of a mode chosen from the button's menu.
    static int CommandOfMode(int mode);
    static int ModeOfCommand(int commandId);

    // QBX_PromptLineControls
    bool HasControl(int id) const override;
    QString GetControlText(int id) const override;
    void SetControlText(int id, const QString &text) override;
    bool ControlHasFocus(int id) const override;
    void FocusControl(int id) override;
    void ShowMode(int buttonId, int mode) override;

Q_SIGNALS:
    // Enter was pressed in the edit field.
    void inputEntered();
    // A mode was chosen from the mode button's menu; the main frame sets it.
    void modeCommandChosen(int commandId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *FindControl(int id) const;
    void OpenModeMenu();

    QBX_PromptLineLogic m_logic;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_modeButton = nullptr;
    QMenu *m_modeMenu = nullptr;
    std::function<QRect()> m_paneRect;
};
