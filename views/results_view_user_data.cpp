// The results view's side of user data: trying a formula with test values before it is shown,
// and naming what is wrong with it when it cannot be.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "results/data_ids.h"
#include "results/expression_evaluator.h"
#include "results/results_mesh.h"
#include "results/user_data_trial.h"
#include "views/results_view_host.h"

#include <QMessageBox>

// Picks which optional variable groups get test values. Pore pressures are bound for a
// finite-element groundwater document, or when the results mesh has stage value lists. On any
// other model, a formula that names them fails as unbound. withReference is passed on, so the
// second trial in CheckUserDataEquation can also bind names that are not plain variables.
void CLumiscopeView::BindTestVariables(bool withReference)
{
    UserDataTrialScope scope;
    scope.groundwater = m_pDoc && m_pDoc->IsFiniteElementGroundwater();
    const CResultsMesh *mesh = m_pDoc ? m_pDoc->GetResultsMesh() : nullptr;
    scope.porePressures = scope.groundwater || (mesh && mesh->HasStageValueLists());
    BindUserDataTrialVariables(GetExpressionEvaluator(), scope, withReference);
}

// Shows user function `index` as quantity userDataId only after a trial evaluation succeeds;
// otherwise it shows a message and may switch to fallbackId. An index of -1 runs the User Data
// dialog first. An unbound name that binds on the reference-stage trial is accepted only for a
// model with more than one stage and a reference stage above 0. Otherwise the user is told, or
// asked to set the reference stage.
void CLumiscopeView::CheckUserDataEquation(int userDataId, int fallbackId, int index)
{
    if (!m_pDoc) {
        SetContourQuantity(fallbackId);
        return;
    }
    // Reloads the functions so that the dialog and the range check below both work on the list the
    // file now holds.
    m_pDoc->ReadUserFunctionsFile();
    if (index == -1) {
        // The user picks the function in the User Data dialog.
        const std::optional<QString> shownTitle = ShownUserFunctionTitle();
        bool display = false;
        int selected = -1;
        // A cancelled dialog, or a view without a host, leaves the shown quantity as it was.
        if (!m_pHost || !m_pHost->RunUserDataDialog(this, *m_pDoc, display, selected))
            return;
        FocusCommandBox();
        // The dialog's index becomes an index into the saved and re-read list, or -1 when the
        // picked function is not found there.
        selected = SaveUserFunctionsAndFind(selected, shownTitle, display, fallbackId);
        BuildDataList();
        if (!display)
            return;
        index = selected;
    }
    const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
    // An index the list no longer has is treated as no choice.
    if (index < 0 || index >= int(functions.size())) {
        SetContourQuantity(fallbackId);
        return;
    }
    // Stored before the trial, so it stays set even when the trial fails and the view falls back.
    m_nUserDataIndex = index;

    // The formula is tried once with every plain variable bound to a test value.
    const QString equation = functions[std::size_t(index)].equation;
    // Clears bindings from any earlier evaluation, so only this trial's test values are bound.
    ResetExpressionVariables();
    BindTestVariables(false);
    double value = 0;
    // Whatever this returns, the error code read below decides what follows.
    if (EvaluateExpression(value, equation) != 0)
        QBX_MessageBox(QStringLiteral("unable to parse"));

    QString message;
    switch (GetExpressionErrorCode()) {
    case kExpressionNoError:
        SetContourQuantity(userDataId);
        return;
    case kExpressionUnboundVariable: {
        // A name that is not a plain variable may be a reference-stage one.
        const QString name = GetExpressionErrorText();
        ResetExpressionVariables();
        BindTestVariables(true);
        EvaluateExpression(value, equation);
        // When the name stays unbound even with reference-stage variables bound, it is reported
        // under the first trial's name.
        if (GetExpressionErrorCode() != kExpressionNoError) {
            message = UserDataParseErrorMessage(kExpressionUnboundVariable, name);
        } else if (m_pDoc->get_max_num_stages(true) == 1) {
            message = QStringLiteral("The variable \"%1\"\nis not valid for single stage models!")
                          .arg(name);
        } else if (m_nRefStage > 0) {
            SetContourQuantity(userDataId);
            return;
        } else {
            const QString question
                = QStringLiteral("The variable \"%1\" requires that you set the reference stage "
                                 "to 1 or greater\nWould you like to change the reference stage?")
                      .arg(name);
            // Answering No changes nothing. After Yes and the stage settings, a view still showing
            // userDataId is switched to fallbackId. Both paths return without the message box
            // below.
            if (QBX_MessageBox(question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                OnStageSettings();
                if (m_nDataType == userDataId)
                    SetContourQuantity(fallbackId);
            }
            return;
        }
        break;
    }
    default:
        message = UserDataParseErrorMessage(GetExpressionErrorCode(), GetExpressionErrorText());
        break;
    }
    QBX_MessageBox(message);
    ResetExpressionVariables();
    // Only a view that is showing user data falls back; any other quantity is kept.
    if (m_nDataType == userDataId)
        SetContourQuantity(fallbackId);
    FocusCommandBox();
}

namespace {

// Returns the first index whose title matches, and whose equation also matches when `equation` is
// given; returns -1 when none does. With duplicate titles, the earliest entry wins.
int FindUserFunction(const CUserDataFunctionList &functions, const QString &title,
                     const QString *equation)
{
    for (std::size_t i = 0; i < functions.size(); ++i)
        if (functions[i].title == title && (!equation || functions[i].equation == *equation))
            return int(i);
    return -1;
}

} // namespace

// Returns the title of the function the view shows now. Returns nullopt when there is no document,
// the quantity is not user data, or the stored index is outside the list.
std::optional<QString> CLumiscopeView::ShownUserFunctionTitle() const
{
    if (!m_pDoc || !dataid::IsUserDataType(m_nDataType))
        return std::nullopt;
    const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
    if (m_nUserDataIndex < 0 || m_nUserDataIndex >= int(functions.size()))
        return std::nullopt;
    return functions[std::size_t(m_nUserDataIndex)].title;
}

int CLumiscopeView::SaveUserFunctionsAndFind(int chosen, const std::optional<QString> &shownTitle,
                                             bool display, int fallbackId)
{
    const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
    // A copy taken before saving and re-reading, so the choice is still known after the list is
    // reloaded.
    std::optional<CUserDataFunction> picked;
    if (display && chosen >= 0 && chosen < int(functions.size()))
        picked = functions[std::size_t(chosen)];
    m_pDoc->SaveUserFunctions();
    m_pDoc->ReadUserFunctionsFile();
    if (dataid::IsUserDataType(m_nDataType)) {
        // Matched by title only, so a shown function whose equation was edited keeps its place.
        const int shown = shownTitle ? FindUserFunction(functions, *shownTitle, nullptr) : -1;
        if (shown >= 0)
            m_nUserDataIndex = shown;
        else if (!display)
            SetContourQuantity(fallbackId);
    }
    // Title and equation must both match. A different function with the picked title is therefore
    // not taken for it.
    return picked ? FindUserFunction(functions, picked->title, &picked->equation) : -1;
}

// The menu path: same steps as CheckUserDataEquation with -1, but it also refills the data type
// combo, and the default quantity is the fallback.
void CLumiscopeView::OnDefineUserData()
{
    if (!m_pDoc)
        return;
    m_pDoc->ReadUserFunctionsFile();
    const std::optional<QString> shownTitle = ShownUserFunctionTitle();
    bool display = false;
    int selected = -1;
    if (m_pHost && m_pHost->RunUserDataDialog(this, *m_pDoc, display, selected)) {
        selected = SaveUserFunctionsAndFind(selected, shownTitle, display, GetDefaultDataId());
        BuildDataList();
        FillDataTypeCombo();
        if (display)
            CheckUserDataEquation(GetUserDataId(), GetDefaultDataId(), selected);
    }
    // Re-read on every path, cancel included.
    m_pDoc->ReadUserFunctionsFile();
    FocusCommandBox();
}

void CLumiscopeView::OnUserData()
{
    // An index of -1 makes CheckUserDataEquation open the dialog.
    CheckUserDataEquation(GetUserDataId(), GetDefaultDataId(), -1);
}
