// The Add Text dialog: the text of a text box, typed or appended from a tree of automatically
// generated text (the model's analysis information as static text, or the text box's field names
// as dynamic fields between "<<" and ">>"). The callers apply the text to the tool on OK.
#pragma once

#include "reports/report_text.h"
#include "widgets/tips_dialog.h"

#include <QTreeWidget>

class CIconButton;
class CLumiscopeDoc;
class CLumiscopeView;
class CMeasure;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The tree of generated text: every item has a tick box, and ticking an item ticks everything
// below it.
class CAutoTextTree : public QTreeWidget, public CReportTree
{
    Q_OBJECT
public:
    explicit CAutoTextTree(QWidget *parent = nullptr);
    int InsertItem(const QString &text, int parent, bool checked) override;
    void EnsureVisible(int item) override;
    // Sets the item's tick and the same on all its descendants.
    void SetCheck(QTreeWidgetItem *item, bool checked);
    void Reset();

private:
    void OnItemChanged(QTreeWidgetItem *item, int column);

    std::vector<QTreeWidgetItem *> m_items;
    bool m_settingChecks = false;
};

class CAddTextDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10021,
        kTextEdit = 16190,
        kJunkButton = 16258,
        kInsertButton = 16259,
        kTree = 16260,
        kTextType = 16531,
        kTextTypeLabel = 16617,
    };
    enum TextType : int { kStaticText = 0, kDynamicText = 1 };

    explicit CAddTextDlg(QWidget *parent = nullptr);

    void SetText(const QString &text) { m_text = text; }
    QString GetText() const { return m_text; }
    void SetDocument(CLumiscopeDoc *document) { m_document = document; }
    void SetView(CLumiscopeView *view) { m_view = view; }
    void SetEditedTool(CMeasure *tool) { m_tool = tool; }
    CMeasure *GetEditedTool() const { return m_tool; }

    bool OnInitDialog() override;
    void RebuildTree();
    void OnInsertAutoText();
    void OnTextChanged();
    void OnTextTypeChanged();

    void accept() override;

private:
    bool IsDynamic() const;
    void AppendInsertion(QTreeWidgetItem *item, bool root, bool dynamic, QString &insertion) const;

    QString m_text;
    CLumiscopeDoc *m_document = nullptr;
    CLumiscopeView *m_view = nullptr;
    CMeasure *m_tool = nullptr;

    QPlainTextEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_junk;
    CIconButton *m_insert;
    CAutoTextTree *m_tree;
    QComboBox *m_type;
    QLabel *m_typeLabel;
};
