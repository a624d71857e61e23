// The logic of the prompt line, the command line of the main window: the prompt of the current
// interaction state, the typed text (coordinates or a one-letter command) and the mode in which
// typed coordinates are read. The bar widget (QBX_PromptLine) implements the controls; the
// interaction states use this class, so they need no widget.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>

// Coordinate modes of the prompt line.
namespace QBX_CoordinateMode {
constexpr int Absolute = 0;
constexpr int Relative = 1;
constexpr int Polar = 2;
} // namespace QBX_CoordinateMode

// Reads typed coordinates: "x,y" (any non-number characters separate the two numbers, so
// "x=3 y=4" reads too), "@dx,dy" relative to the reference point and "distance<angle" polar
// (angle in degrees counterclockwise from the x axis; "@" and "<" together are polar). Number
// characters are '-', '.' and the digits. The numbers are read independently of the locale, and
// the text must be read wholly: a third value, a letter after the second number, or a run such as
// "3-2" that is no number gives false. Relative and polar input without a reference point
// (either coordinate DBL_MAX) is taken as absolute. A point beyond the largest double is
// false. On false the point is left alone.
bool ParseCoordinateInput(const QString &text, QPointF &point, int mode, QPointF reference);

// The bar's controls, found by id.
class QBX_PromptLineControls
{
public:
    virtual ~QBX_PromptLineControls() = default;
    virtual bool HasControl(int id) const = 0;
    virtual QString GetControlText(int id) const = 0;
    virtual void SetControlText(int id, const QString &text) = 0;
    virtual bool ControlHasFocus(int id) const = 0;
    virtual void FocusControl(int id) = 0;
    // Shows the coordinate mode (0, 1 or 2) on the mode button: its icon and tip.
    virtual void ShowMode(int buttonId, int mode) = 0;
};

// Rectangles of the bar and its controls, all in one coordinate system (screen coordinates).
struct QBX_PromptLineGeometry
{
    QRect bar;
    QRect edit;
    QRect prompt;
    QRect button; // null when the bar has no mode button
    QRect pane; // the status bar's designated pane; null when none is designated
};

class QBX_PromptLineLogic
{
public:
    static constexpr int kEditInset = 18; // edit field's right edge inside the bar's
    static constexpr int kPromptGap = 30; // prompt's right edge left of the edit field
    static constexpr int kButtonGap = 4; // mode button's right edge left of the edit field

    explicit QBX_PromptLineLogic(QBX_PromptLineControls *controls = nullptr);

    void SetControls(QBX_PromptLineControls *controls) { m_controls = controls; }
    // The mode button is used only when the mode menu id is not -1.
    void SetControlIds(int editId, int promptId, int modeMenuId, int modeButtonId);
    int GetEditId() const { return m_editId; }
    int GetPromptId() const { return m_promptId; }
    int GetModeMenuId() const { return m_modeMenuId; }
    int GetModeButtonId() const { return m_modeButtonId; }
    bool HasModeButton() const;

    // Values other than 0, 1 and 2 are stored and otherwise ignored.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }

    void SetPromptText(const QString &text);
    QString GetPromptText() const;
    // The edit field's text (empty when the control is missing).
    QString GetInputText() const;
    bool IsInputEmpty() const { return GetInputText().isEmpty(); }
    bool HasInputFocus() const;
    void FocusInput();
    void ClearInput();

    // The edit text, without surrounding white space, equals the word as it is or in lower
    // case; on a match the edit field is cleared.
    bool MatchInput(const QString &word);
    bool IsUndoCommand() { return MatchInput(QStringLiteral("u")); }
    bool IsCloseCommand() { return MatchInput(QStringLiteral("c")); }
    // Reads the edit text as coordinates in the bar's mode; on success the edit field is
    // cleared, otherwise the text stays and is remembered as rejected.
    bool ParseTypedPoint(QPointF &point, QPointF reference);
    // After an Enter: when typed text was rejected and is still in the edit field (no command
    // took it), the prompt says so. Forgets the rejected text.
    void ReportRejectedInput();
    static QString RejectedInputMessage(const QString &text);

    // Places the edit field, the prompt and the mode button in the bar; the first call
    // remembers the edit field's width as its minimum.
    QBX_PromptLineGeometry Layout(const QBX_PromptLineGeometry &current);

private:
    bool HasControl(int id) const;

    QBX_PromptLineControls *m_controls = nullptr;
    int m_mode = QBX_CoordinateMode::Absolute;
    int m_editId = -1;
    int m_promptId = -1;
    int m_modeMenuId = -1;
    int m_modeButtonId = -1;
    int m_editWidth = -1;
    QString m_rejectedInput;
};
