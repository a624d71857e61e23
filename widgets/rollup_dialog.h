// The base of the modeless option panels: small tool windows over the main frame that draw their
// own caption with three buttons (close, roll up / roll down and, for panels with context help,
// help), shrink to the caption when rolled up, and come back where the user left them: each panel
// keeps its place relative to the main frame in the settings under its roll-up name.
//
// A panel derives from CModeless_Rollup_Dialog, gives its template id, whether it has context
// help and its roll-up name, and builds its controls on GetClientArea(). The owner sets the
// settings root (SetRollupRegistryRoot), creates the panel and shows it; showing an existing
// panel again is SetRolled(false) and the focus. "Done" and Escape end the panel (OnOK and
// OnCancel destroy the window; a panel that applies on "Done" overrides OnOK); the close button
// ends it without applying. The window saves its position as it goes and is deleted afterwards;
// windowDestroyed tells the owner to forget it.
#pragma once

#include "widgets/tips_dialog.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// The settings key (below the current user) under which panels keep their state: the root is
// followed by the panel's roll-up name. Shared by every panel of the process.
void SetRollupRegistryRoot(const QString &root);
QString GetRollupRegistryRoot();

class CRollupCaption
{
public:
    enum Button : int { kNoButton = 0, kCloseButton = 1, kRollButton = 2, kHelpButton = 3 };
    enum ButtonState : int { kNormal = 0, kHot = 1, kPushed = 2 };

    static inline const QString kDefaultRoot
        = QStringLiteral("Software\\Quillmoore\\SharedSettings\\Rollup\\");
    static constexpr const char *kRelativeX = "relative_x";
    static constexpr const char *kRelativeY = "relative_y";
    static constexpr const char *kSavedBarState = "saved barstate";
    static constexpr const char *kRolledUp = "rolled up";
    static constexpr const char *kRollUpTip = "Roll Up";
    static constexpr const char *kRollDownTip = "Roll Down";

    explicit CRollupCaption(QWidget *window);
    virtual ~CRollupCaption();
    CRollupCaption(const CRollupCaption &) = delete;
    CRollupCaption &operator=(const CRollupCaption &) = delete;

    void Init(bool helpButton);
    bool IsInitialised() const { return m_initialised; }
    bool HasHelpButton() const { return m_helpButton; }
    void SetCaptionName(const QString &name) { m_name = name; }
    QString GetCaptionName() const { return m_name; }

    // Colours, sizes and fonts from the platform's style; called again when they change.
    void RefreshMetrics();
    int GetButtonWidth() const { return m_buttonWidth; }
    int GetButtonHeight() const { return m_buttonHeight; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    int GetCaptionHeight() const { return m_captionHeight; }
    QColor GetFaceColour() const { return m_face; }
    QColor GetGlyphColour() const { return m_glyph; }

    // The button rectangles in screen coordinates, from the window's place now.
    void ComputeButtonRects();
    QRect GetButtonRect(Button button) const;
    // The button under the screen point (the help button only when shown).
    Button ButtonAt(const QPoint &global);
    int GetButtonState(Button button) const;
    bool IsHot(Button button) const;
    bool IsPressed() const { return m_pressed; }
    bool IsActive() const { return m_active; }

    virtual bool LoadState(const QString &name = QString());
    virtual bool SaveState(const QString &name = QString(), bool withRolledState = false);
    virtual void RollUp();
    virtual void RollDown();
    // Rolls up or down when the state differs.
    void SetRolled(bool rolled);
    bool IsRolledUp() const { return m_rolledUp; }
    int GetSavedClientHeight() const { return m_savedClientHeight; }

    virtual int AddHelpButtonTip(const QString &text);
    virtual int AddCloseButtonTip(const QString &text);
    virtual int AddRollButtonTip(const QString &text);

    // Draws the frame and the caption with its buttons; the painter works in window coordinates.
    void PaintCaption(QPainter &painter, const QString &title) const;

    // Mouse over the caption (hover) and away from it.
    void OnCaptionMouseMove(const QPoint &global);
    void ClearHot();
    // Left button down on the caption: true when it went down on a button.
    bool OnCaptionButtonDown(const QPoint &global);
    // Left button up anywhere while pressed: the button's action.
    void OnButtonUp(const QPoint &global);
    // Double click on the caption: a button acts as a button-down, elsewhere the panel rolls.
    void OnCaptionDoubleClick(const QPoint &global);
    void OnActivate(bool active);

protected:
    // The window's client area: hidden while rolled up.
    virtual QWidget *GetClientWidget() const { return nullptr; }
    virtual void OnCloseButton();
    virtual void OnHelpButton() { }
    // The tip of a caption button, in the window's own coordinates; 0 when not registered.
    virtual int RegisterButtonTip(const QRect &rect, const QString &text)
    {
        (void)rect;
        (void)text;
        return 0;
    }
    QRect ButtonRectInWindow(Button button);
    void Repaint();

    QWidget *m_window;
    QString m_closeTipText;
    QString m_helpTipText;

private:
    // The window's rectangle in screen coordinates as left, top, right, bottom (exclusive).
    struct Edges
    {
        int left, top, right, bottom;
    };
    Edges WindowEdges() const;
    Edges ParentEdges() const;
    // The part of the screen at the point that windows may use; the main frame's screen (or the
    // primary one) when the point is on none. Empty without a screen.
    QRect ScreenAreaFor(const QPoint &centre) const;

    bool m_initialised = false;
    bool m_helpButton = false;
    QString m_name;
    bool m_rollHot = false;
    bool m_closeHot = false;
    bool m_helpHot = false;
    bool m_rolledUp = false;
    bool m_active = false;
    bool m_gripLines = true;
    bool m_boldWhenActive = true;
    QFont m_boldFont;
    QFont m_normalFont;
    int m_savedClientWidth = 0;
    int m_savedClientHeight = 0;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_frameWidth = 3;
    int m_frameHeight = 3;
    int m_captionHeight = 18;
    QColor m_text;
    QColor m_glyph;
    QColor m_face;
    QColor m_highlight;
    QColor m_shadow;
    QColor m_darkShadow;
    QRect m_rollRect;
    QRect m_closeRect;
    QRect m_helpRect;
    bool m_pressed = false;
};

class CModeless_Rollup_Dialog : public CTipsDialog, public CRollupCaption
{
    Q_OBJECT
public:
    // contextHelp gives the caption its help button (the panels' context-help style).
    CModeless_Rollup_Dialog(int templateId, QWidget *parent, bool contextHelp);
    ~CModeless_Rollup_Dialog() override;

    // The widget the panel's controls go on (below the caption, inside the frame).
    QWidget *GetClientArea() const { return m_client; }

    bool OnInitDialog() override;
    // Saves the position, hides the window and deletes it once control returns to the event
    // loop; the owner forgets the panel at once (windowDestroyed).
    void DestroyWindow();
    bool IsWindowDestroyed() const { return m_destroyed; }

    virtual void OnOK() { DestroyWindow(); }
    virtual void OnCancel() { DestroyWindow(); }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

Q_SIGNALS:
    void windowDestroyed();

protected:
    void AddCustomTips() override;
    // Called while the window is being destroyed, before it goes: saves its position.
    virtual void OnDestroy();
    // The last step of the destruction: the panel is deleted.
    virtual void PostNcDestroy();

    QWidget *GetClientWidget() const override { return m_client; }
    void OnHelpButton() override;
    int RegisterButtonTip(const QRect &rect, const QString &text) override;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool InCaption(const QPoint &pos) const;
    void UpdateMargins();

    QWidget *m_client;
    bool m_destroyed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
