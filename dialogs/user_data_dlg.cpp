/*
 * Edits a working copy of a list of user data functions. SetFunctions (or SetDocument) copies the
 * caller's list into m_functions, fills the list widget and selects the first entry. New, Edit and
 * Delete change the copy and the widget together, so row i always shows m_functions[i]; names and
 * equations come from one of two equation editors, chosen by m_compactEditor. Every way of closing
 * passes through done, which copies the working list back only on OK. SetFunctions must come
 * before the dialog is shown, since m_target stays null until then and nothing is written back.
 */
#include "dialogs/user_data_dlg.h"

#include "dialogs/user_data_equation_dlg.h"
#include "document/lumiscope_doc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QPushButton *MakeButton(const QString &text, int id)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::number(id));
    // With auto default off, Enter goes to the dialog's default button, Display, rather than to
    // whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CUserDataDlg::CUserDataDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("User Data"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_listGroup = new QGroupBox(QStringLiteral("Existing User Data"));
    m_listGroup->setObjectName(QString::number(kListGroup));
    auto *listLayout = new QVBoxLayout(m_listGroup);
    m_list = new QListWidget;
    m_list->setObjectName(QString::number(kList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    listLayout->addWidget(m_list);
    top->addWidget(m_listGroup, 1);

    auto *editButtons = new QVBoxLayout;
    QPushButton *newButton = MakeButton(QStringLiteral("&New..."), kNewButton);
    m_editButton = MakeButton(QStringLiteral("&Edit..."), kEditButton);
    m_deleteButton = MakeButton(QStringLiteral("De&lete"), kDeleteButton);
    editButtons->addWidget(newButton);
    editButtons->addWidget(m_editButton);
    editButtons->addWidget(m_deleteButton);
    editButtons->addStretch(1);
    top->addLayout(editButtons);
    layout->addLayout(top, 1);

    m_equationGroup = new QGroupBox(QStringLiteral("Equation"));
    m_equationGroup->setObjectName(QString::number(kEquationGroup));
    auto *equationLayout = new QVBoxLayout(m_equationGroup);
    m_equation = new QPlainTextEdit;
    m_equation->setObjectName(QString::number(kEquation));
    m_equation->setReadOnly(true);
    // Capped at four lines of the current font so that the list, added with stretch 1, takes the
    // spare height.
    m_equation->setMaximumHeight(m_equation->fontMetrics().lineSpacing() * 4);
    equationLayout->addWidget(m_equation);
    layout->addWidget(m_equationGroup);

    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    m_displayButton = MakeButton(QStringLiteral("&Display"), kDisplayButton);
    m_displayButton->setDefault(true);
    QPushButton *doneButton = MakeButton(QStringLiteral("Done"), kDoneButton);
    QPushButton *cancelButton = MakeButton(QStringLiteral("&Cancel"), kCancelButton);
    closeButtons->addWidget(m_displayButton);
    closeButtons->addWidget(doneButton);
    closeButtons->addWidget(cancelButton);
    layout->addLayout(closeButtons);

    // Only rows picked by the user arrive here; code that moves the row blocks this signal and
    // sets the selection through Select itself.
    connect(m_list, &QListWidget::currentRowChanged, this, &CUserDataDlg::OnSelectionChanged);
    connect(newButton, &QPushButton::clicked, this, &CUserDataDlg::OnNew);
    connect(m_editButton, &QPushButton::clicked, this, &CUserDataDlg::OnEdit);
    connect(m_deleteButton, &QPushButton::clicked, this, &CUserDataDlg::OnDelete);
    connect(m_displayButton, &QPushButton::clicked, this, &CUserDataDlg::OnDisplay);
    connect(doneButton, &QPushButton::clicked, this, &CUserDataDlg::OnDone);
    connect(cancelButton, &QPushButton::clicked, this, &CUserDataDlg::reject);

    UpdateEnabled();
}

void CUserDataDlg::SetDocument(CLumiscopeDoc &document)
{
    SetFunctions(document.GetUserFunctions(), document.IsTarnoStyle());
}

void CUserDataDlg::SetFunctions(CUserDataFunctionList &functions, bool compactEditor)
{
    // m_target keeps the caller's list for done to overwrite, and m_functions is the copy every
    // edit works on, so Cancel leaves the caller's list as it was.
    m_target = &functions;
    m_functions = functions;
    m_compactEditor = compactEditor;
    // Resets the result of any earlier run, so one dialog object can be filled again.
    m_selectedIndex = -1;
    m_display = false;
    m_chosenTitle.clear();
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const CUserDataFunction &function : m_functions)
            m_list->addItem(function.title);
    }
    if (!m_functions.empty())
        Select(0);
    UpdateEnabled();
}

// Ignores out-of-range indexes; otherwise it keeps the widget's current row, m_selectedIndex and
// the equation box in step without going through the signal.
void CUserDataDlg::Select(int index)
{
    if (index < 0 || index >= int(m_functions.size()))
        return;
    {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(index);
    }
    m_selectedIndex = index;
    m_equation->setPlainText(m_functions[std::size_t(index)].equation);
}

// New stays enabled so that an empty list can be filled; everything else needs at least one
// function and must be updated after each insert or delete.
void CUserDataDlg::UpdateEnabled()
{
    const bool any = !m_functions.empty();
    m_listGroup->setEnabled(any);
    m_list->setEnabled(any);
    m_equationGroup->setEnabled(any);
    m_displayButton->setEnabled(any);
    m_editButton->setEnabled(any);
    m_deleteButton->setEnabled(any);
    if (!any)
        m_equation->clear();
}

void CUserDataDlg::OnSelectionChanged(int row)
{
    if (row < 0 || row >= int(m_functions.size()))
        return;
    m_selectedIndex = row;
    m_equation->setPlainText(m_functions[std::size_t(row)].equation);
}

// Collects the titles for the compact editor's duplicate check. Edit passes its own index so that
// keeping a function's name is not refused; New passes -1, which matches no index, so no title is
// left out.
QStringList CUserDataDlg::NamesInUse(int except) const
{
    QStringList names;
    for (std::size_t i = 0; i < m_functions.size(); ++i)
        if (int(i) != except)
            names << m_functions[i].title;
    return names;
}

int CUserDataDlg::LongestEquationFor(const CUserDataFunction &function)
{
    // Functions of the functions file are written back to the file, which has no such limit.
    return function.source == CUserDataFunction::kFile ? CUserDataEquationDlg::kEquationFieldLength
                                                       : kLongestSavedEquation;
}

bool CUserDataDlg::RunEquationDialog(QString &name, QString &equation,
                                     const QStringList &namesInUse, int longestEquation)
{
    std::unique_ptr<CUserDataEquationDlgBase> dialog;
    if (m_compactEditor) {
        auto compact = std::make_unique<CUserDataEquationEditDlg>(this);
        compact->SetNamesInUse(namesInUse);
        dialog = std::move(compact);
    } else {
        dialog = std::make_unique<CUserDataEquationDlg>(this);
    }
    dialog->SetName(name);
    dialog->SetEquation(equation);
    dialog->SetLongestEquation(longestEquation);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    name = dialog->GetName();
    equation = dialog->GetEquation();
    return true;
}

void CUserDataDlg::OnNew()
{
    QString name;
    QString equation;
    // A new function is kept in the settings.
    if (!RunEquationDialog(name, equation, NamesInUse(-1), kLongestSavedEquation))
        return;
    // A new function is marked kNew, so later edits also hold it to the 254-character settings
    // limit.
    m_functions.push_back({CUserDataFunction::kNew, name, equation});
    {
        const QSignalBlocker blocker(m_list);
        m_list->addItem(name);
    }
    // UpdateEnabled comes first so that the controls of a formerly empty list come back on; Select
    // then shows the new last row and its equation.
    UpdateEnabled();
    Select(int(m_functions.size()) - 1);
}

void CUserDataDlg::OnEdit()
{
    const int index = m_selectedIndex;
    if (index < 0 || index >= int(m_functions.size()))
        return;
    Select(index);
    CUserDataFunction &function = m_functions[std::size_t(index)];
    QString name = function.title;
    QString equation = function.equation;
    // On Cancel the dialog returns false and the function stays unchanged.
    if (!RunEquationDialog(name, equation, NamesInUse(index), LongestEquationFor(function)))
        return;
    function.title = name;
    function.equation = equation;
    if (QListWidgetItem *item = m_list->item(index))
        item->setText(name);
    Select(index);
}

void CUserDataDlg::OnDelete()
{
    const int index = m_selectedIndex;
    if (index < 0 || index >= int(m_functions.size()))
        return;
    // The vector and the widget lose the same row, which keeps row i matched to m_functions[i].
    m_functions.erase(m_functions.begin() + index);
    {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(index);
    }
    m_selectedIndex = -1;
    // Selects the row that moved into the deleted place, or the new last row. Example: with three
    // functions, deleting index 2 leaves size 2 and min(2, 1) selects row 1; deleting index 0
    // selects row 0, the former second function.
    if (!m_functions.empty())
        Select(std::min(index, int(m_functions.size()) - 1));
    UpdateEnabled();
}

void CUserDataDlg::OnDisplay()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= int(m_functions.size()))
        return;
    m_chosenTitle = m_functions[std::size_t(m_selectedIndex)].title;
    m_display = true;
    // accept reaches done with Accepted, which writes the working list back before the caller
    // reads GetDisplay and GetChosenTitle.
    accept();
}

void CUserDataDlg::OnDone()
{
    // Clears a Display request left from an earlier run, so closing with Done shows nothing.
    m_display = false;
    accept();
}

// Escape and the window's close button also end here, through reject. Any result but Accepted, or
// a dialog never given a list, leaves the caller's list untouched and clears the display request.
void CUserDataDlg::done(int result)
{
    if (result == QDialog::Accepted && m_target)
        *m_target = m_functions;
    else
        m_display = false;
    QDialog::done(result);
}

void CUserDataDlg::AddCustomTips()
{
    SetControlTip(kList, QStringLiteral("The quantities defined by a formula"));
    SetControlTip(kEquation, QStringLiteral("The formula of the selected quantity"));
    SetControlTip(kNewButton, QStringLiteral("Define a new quantity by a formula"));
    SetControlTip(kEditButton, QStringLiteral("Change the selected quantity"));
    SetControlTip(kDeleteButton, QStringLiteral("Remove the selected quantity"));
}
