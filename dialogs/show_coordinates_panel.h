// The "Show Coordinates" panel: switches the vertex coordinates of the model's boundaries and
// support on and off, kind by kind (the check list) or object by object (clicks and drag
// rectangles in the results view while the panel is open), and sets how every results view of
// the document writes them (decimals, colours, transparency).
#pragma once

#include "shell/rollup_dialog.h"

#include <QStringList>

#include <functional>
#include <vector>

class CColourPicker;
class CEntityManager;
class CHoverButton;
class CIconButton;
class CLumiscopeView;
class CViewTransform;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class CUpDownButtons;

// The list logic and the controls; the derived panel names the kinds, the views and the key.
class CEntityListPanelBase : public CModeless_Rollup_Dialog
{
    Q_OBJECT
public:
    enum : int {
        kCheckList = 16210,
        kTransparent = 16544,
        kTextColour = 16542,
        kBackgroundColour = 16028,
        kDecimals = 16668,
        kDecimalsSpin = 16669,
        kSelectedVertices = 16547,
        kShowAll = 16670,
        kClearAll = 16671,
        kMore = 16672,
        kClose = 16025,
        kFormatGroup = 16673,
        kDecimalsLabel = 16674,
        kTextColourLabel = 16675,
        kBackgroundColourLabel = 16676,
        kExpandWidth = 16507,
    };

    CEntityListPanelBase(int templateId, QWidget *parent);

    bool OnInitDialog() override;
    virtual void RefreshChecks();
    virtual void BuildKindList() = 0;
    // The active results view, its transform and its document's entity manager; null when the
    // active window is no results view.
    virtual CLumiscopeView *GetActiveView(CViewTransform **transform, CEntityManager **entities)
        = 0;
    // Every results view of the active view's document.
    virtual std::vector<CLumiscopeView *> GetResultViews() = 0;
    virtual QString GetSettingsKey() const = 0;
    virtual void ApplyChecks();

    // A mouse event of the results view in the panel's mouse mode (401 down, 405 move, 402 up
    // and 412 set-cursor, with client coordinates); true when it was taken.
    bool HandlePick(CLumiscopeView &view, int code, int x, int y, int &result);

    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_expanded; }
    const QStringList &GetKindNames() const { return m_kindNames; }

protected:
    void RemoveAbsentKinds();
    void OnDestroy() override;

    QStringList m_kindNames;
    std::vector<int> m_kinds;
    // Kinds kept even without a selectable entity.
    std::vector<int> m_keepKinds;

private:
    void OnCheckListChanged(QListWidgetItem *item);
    void SetAllChecks(bool checked);
    void OnFormatChanged();
    void OnSelectedVertices();
    void OnTransparent();
    void OnMore();
    void UpdateAllViews();

    QListWidget *m_list;
    QCheckBox *m_transparent;
    CColourPicker *m_textColour;
    CColourPicker *m_backgroundColour;
    QLineEdit *m_decimals;
    CUpDownButtons *m_decimalsSpin;
    QCheckBox *m_selectedVertices;
    CIconButton *m_showAll;
    CIconButton *m_clearAll;
    CHoverButton *m_more;
    QPushButton *m_close;
    QWidget *m_expandWidth;
    std::vector<QWidget *> m_formatControls;
    bool m_expanded = true;
    int m_busy = 1;
};

class CEntityListPanel : public CEntityListPanelBase
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 10058;
    static constexpr int kMouseMode = 5086;

    using ViewFinder = std::function<CLumiscopeView *()>;
    // The finder gives the main window's active results view.
    CEntityListPanel(QWidget *parent, ViewFinder activeView);

    void BuildKindList() override;
    CLumiscopeView *GetActiveView(CViewTransform **transform, CEntityManager **entities) override;
    std::vector<CLumiscopeView *> GetResultViews() override;
    QString GetSettingsKey() const override;

protected:
    void PostNcDestroy() override;

private:
    ViewFinder m_activeView;
};
