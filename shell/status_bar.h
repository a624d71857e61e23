// The main frame's status bar: the message pane, five clickable tool-state panes (data tips,
// snap, grid, ortho, object snap) and the cursor coordinates. A pane text in capitals shows a
// state that is on; any other text is drawn in capitals in grey.
#pragma once

#include <QLabel>
#include <QStatusBar>

#include <vector>

class CLumiscopeDoc;
class QBX_View;

// The view of the main window's active MDI child; null without a main window or a child.
QBX_View *GetActiveMDIView();

// One pane of the status bar, known by its command id.
class CStatusPane : public QLabel
{
    Q_OBJECT
public:
    CStatusPane(int id, const QString &sizingText, QWidget *parent);
    int GetId() const { return m_id; }
    void SetOwnerDrawn(bool on);
    bool IsOwnerDrawn() const { return m_ownerDrawn; }
    // The colour the text is drawn in: the menu-text colour for a text in capitals, else grey.
    QColor TextColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_id;
    bool m_ownerDrawn = false;
};

class CMainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    enum : int { kMessagePane = 0, kCoordinatesPane = 44269 };
    // Kinds of the document's grid and snap dialog.
    enum : int { kGridDialog = 0, kSnapDialog = 1 };
    static constexpr const char *kTipsValue = "control_tooltips";
    static constexpr const char *kBarTip = "TIP: Click on the status bar items";
    static constexpr const char *kPaneTip = "Click on Status Bar to Toggle Items";

    explicit CMainStatusBar(QWidget *parent = nullptr);

    void SetTipsKey(const QString &key) { m_strTipsKey = key; }
    void SetDataTipsPane(int id) { m_nDataTipsId = id; }
    void SetGridPane(int id) { m_nGridId = id; }
    void SetSnapPane(int id) { m_nSnapId = id; }
    void SetOrthoPane(int id) { m_nOrthoId = id; }
    void SetOsnapPane(int id) { m_nOsnapId = id; }

    // Creates the panes of the ids (0 is the message pane) sized by their texts; reads the
    // tool-tip preference.
    bool SetIndicators(const std::vector<int> &ids, const QStringList &sizingTexts);
    // Makes the five tool-state panes owner-drawn and gives them their tips.
    void SetUpPanes();
    void RefreshCoordinates();

    CStatusPane *GetPane(int id) const;
    void SetPaneText(int id, const QString &text);
    QString GetPaneText(int id) const;
    void SetMessageText(const QString &text);

    bool ReadTipsSetting() const;
    void WriteTipsSetting(bool on);
    bool AreTipsShown() const { return m_bTips; }
    // Switches the tips of the bar and its panes and stores the choice.
    void SetTipsShown(bool on);

    // The document of the active view when it is a results document.
    static CLumiscopeDoc *GetActiveDocument();

    // A click on the pane: toggles or steps its state in the active document.
    void OnPaneClicked(int id);
    // A right click on the grid pane opens the document's grid dialog; on the snap, ortho or
    // object-snap pane its snap dialog.
    void OnPaneRightClicked(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString HoverTip(int id) const;

    QString m_strTipsKey;
    bool m_bTips = false;
    int m_nDataTipsId = -1;
    int m_nGridId = 0;
    int m_nSnapId = 0;
    int m_nOrthoId = -1;
    int m_nOsnapId = -1;
    std::vector<CStatusPane *> m_panes;
};
