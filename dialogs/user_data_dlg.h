// The User Data dialog of a results view: the list of user data functions with New, Edit and
// Delete. "&Display" closes with OK and asks the view to show the selected function, "Done" closes
// with OK and shows nothing, "&Cancel" drops the edits. The dialog edits a copy of the list and
// writes it back only when it closes with OK.
#pragma once

#include "results/user_data.h"

#include "widgets/tips_dialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class CLumiscopeDoc;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CUserDataDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10013,
        kListGroup = 16186,
        kList = 16104,
        kEquationGroup = 16185,
        kEquation = 16105,
        kDisplayButton = 1,
        kDoneButton = 16089,
        kCancelButton = 2,
        kNewButton = 16121,
        kEditButton = 16184,
        kDeleteButton = 16120,
    };
    // The settings keep equations of at most this many characters: longer equations of functions
    // that are not in the functions file are refused in the editor rather than lost on saving.
    static constexpr int kLongestSavedEquation = 254;

    explicit CUserDataDlg(QWidget *parent = nullptr);

    // The document's list and its choice of editor; call before the dialog is shown.
    void SetDocument(CLumiscopeDoc &document);
    // The list the dialog edits (written back on OK) and whether the compact editor, which
    // refuses names in use, asks for names and equations.
    void SetFunctions(CUserDataFunctionList &functions, bool compactEditor = false);

    // The index of the selected function (-1 when none); after "&Display" the one to show.
    int GetSelectedIndex() const { return m_selectedIndex; }
    // True when the dialog was closed with "&Display".
    bool GetDisplay() const { return m_display; }
    // The title of the function chosen with "&Display".
    QString GetChosenTitle() const { return m_chosenTitle; }
    // The list as edited so far.
    const CUserDataFunctionList &GetWorkingFunctions() const { return m_functions; }

    void done(int result) override;

protected:
    // Asks for a name and equation (filled in for editing); true on OK with the answers in the
    // arguments. longestEquation is the longest equation the function's store keeps.
    virtual bool RunEquationDialog(QString &name, QString &equation, const QStringList &namesInUse,
                                   int longestEquation);

protected:
    void AddCustomTips() override;

private:
    void OnSelectionChanged(int row);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnDisplay();
    void OnDone();
    void Select(int index);
    void UpdateEnabled();
    QStringList NamesInUse(int except) const;
    static int LongestEquationFor(const CUserDataFunction &function);

    CUserDataFunctionList *m_target = nullptr;
    CUserDataFunctionList m_functions;
    bool m_compactEditor = false;
    int m_selectedIndex = -1;
    bool m_display = false;
    QString m_chosenTitle;

    QGroupBox *m_listGroup = nullptr;
    QListWidget *m_list = nullptr;
    QGroupBox *m_equationGroup = nullptr;
    QPlainTextEdit *m_equation = nullptr;
    QPushButton *m_displayButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
