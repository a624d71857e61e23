// The "Show Coordinates" panel: switches the coordinates written at the vertices of the model's
// boundaries and support on and off, kind by kind from its check list or object by object by
// clicks and drag rectangles in the results window, and sets how the coordinates are written
// (decimals, text and background colour, transparency) in every results window of the model.
//
// CEntityListPanelBase holds the list logic and the controls; CEntityListPanel gives the kinds of
// this program, the results windows it serves and the settings key of the coordinate format.
#pragma once

#include "widgets/rollup_dialog.h"

#include <QListWidget>
#include <QPointer>

#include <vector>

class CColourPicker;
class CEntityManager;
class CLumiscopeView;
class CViewTransform;
class CUpDownButtons;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A check list whose items toggle on a click on their box and on the space key, and that tells
// which item a user toggled (and to what).
class CToggleCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CToggleCheckListBox(QWidget *parent = nullptr);
    void AddCheckItem(const QString &text);
    Qt::CheckState GetCheck(int index) const;
    void SetCheck(int index, Qt::CheckState state);

Q_SIGNALS:
    void itemToggled(int index, Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Toggle(int index);
};

class CEntityListPanelBase : public CModeless_Rollup_Dialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10058,
        kList = 16210,
        kTransparent = 16544,
        kTextColour = 16542,
        kBackgroundColour = 16028,
        kDecimals = 16668,
        kDecimalsSpin = 16669,
        kSelectedVertices = 16547,
        kShowAll = 16670,
        kClearAll = 16671,
        kMore = 16672,
        kFormatGroup = 16673,
        kDecimalsLabel = 16674,
        kTextColourLabel = 16675,
        kBackgroundColourLabel = 16676,
        kClose = 16025,
    };
    static constexpr int kMaxDecimals = 10;

    CEntityListPanelBase(QWidget *parent, const QString &rollupName);
    ~CEntityListPanelBase() override;

    bool OnInitDialog() override;
    // Reads the entities and the active window's coordinate format back into the controls.
    virtual void RefreshChecks();
    // Writes the checked and unchecked kinds to their entities (mixed kinds are left alone).
    virtual void ApplyChecks();
    // A mouse event of the results window in the coordinates mode: a click or a drag rectangle
    // toggles the coordinates of the objects of the listed kinds under it.
    void HandlePick(CLumiscopeView &view, int code, int x, int y);
    void SetExpanded(bool expand);
    bool IsExpanded() const { return m_expanded; }

    const std::vector<int> &GetKinds() const { return m_kinds; }
    CToggleCheckListBox *GetList() const { return m_list; }

protected:
    virtual void BuildKindList(QStringList &names, std::vector<int> &kinds) = 0;
    virtual CLumiscopeView *GetActiveView() = 0;
    virtual std::vector<CLumiscopeView *> GetResultViews() = 0;
    virtual QString GetSettingsKey() = 0;

    void OnDestroy() override;

private:
    void RemoveAbsentKinds(QStringList &names);
    void OnFormatChanged();
    void OnSelectedVertices();
    void SetAll(Qt::CheckState state);
    void UpdateViews();

    CToggleCheckListBox *m_list = nullptr;
    QCheckBox *m_transparent = nullptr;
    CColourPicker *m_textColour = nullptr;
    CColourPicker *m_backgroundColour = nullptr;
    QLineEdit *m_decimals = nullptr;
    CUpDownButtons *m_decimalsSpin = nullptr;
    QCheckBox *m_selectedVertices = nullptr;
    QPushButton *m_more = nullptr;
    QPushButton *m_close = nullptr;
    std::vector<QWidget *> m_formatControls;
    QStringList m_names;
    std::vector<int> m_kinds;
    bool m_expanded = true;
    int m_busy = 1;
};

class CEntityListPanel : public CEntityListPanelBase
{
    Q_OBJECT
public:
    static constexpr const char *kRollupName = "Show Coordinates";

    explicit CEntityListPanel(QWidget *parent);

    // The results window whose model the panel serves.
    void SetView(CLumiscopeView *view);
    CLumiscopeView *GetView() const;

protected:
    void BuildKindList(QStringList &names, std::vector<int> &kinds) override;
    CLumiscopeView *GetActiveView() override;
    std::vector<CLumiscopeView *> GetResultViews() override;
    QString GetSettingsKey() override;
    void PostNcDestroy() override;

private:
    QPointer<CLumiscopeView> m_view;
};
