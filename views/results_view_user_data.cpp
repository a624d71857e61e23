// The results view's side of user data: trying a formula with test values before it is shown,
// and naming what is wrong with it when it cannot be.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "results/data_ids.h"
#include "results/expression_evaluator.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

#include <QMessageBox>

#include <array>

namespace {

// The variables every formula can use, each tried with 10 + 0.01 x its place in its group.
constexpr std::array kPlainNames = {
    "gmw",  "nlmodu", "nlbulk", "nlpois", "nlexpn", "nlexpm", "nlatmp", "nlfail", "nlumod", "pa",
    "ra",   "ccg",    "cck",    "ccc",    "ccs",    "ccl",    "x",      "y",      "dx",     "dy",
    "s1",   "s3",     "sz",     "szz",    "sxx",    "syy",    "sxy",    "sf",     "uw",     "ym1",
    "ym2",  "ymz",    "pr12",   "pr1z",   "pr2z",   "g12",    "oang",   "pi",     "ym",     "pr",
    "g",    "pq",     "rq",     "pk",     "rk",     "pm",     "rm",     "ps",     "rs",     "pf",
    "rf",   "pc",     "rc",     "dila",   "tens",   "comp",   "exx",    "eyy",    "exy",    "ezz",
    "emax", "evol",   "mean",   "dev"};
// Effective stresses and pore pressures, when the model has them.
constexpr std::array kPorePressureNames
    = {"es1", "es3", "esxx", "esyy", "eszz", "pp", "emean", "edev"};
// Finite-element groundwater values.
constexpr std::array kGroundwaterNames
    = {"disx", "disy", "dist", "ix", "iy", "it", "th", "ph", "permx", "permy"};
// Reference-stage values ("r") and differences from the reference stage ("d"), tried with 1.0.
constexpr std::array kReferenceNames
    = {"rdisx",  "rdisy",  "rdist", "rix",   "riy",   "rit",    "ddisx",  "ddisy", "ddist", "dix",
       "diy",    "dit",    "rth",   "rph",   "rp",    "rpermx", "rpermy", "dth",   "dph",   "dp",
       "dpermx", "dpermy", "ddx",   "ddy",   "dsxx",  "dsyy",   "dsxy",   "dsz",   "dszz",  "ds1",
       "ds3",    "dsf",    "rdx",   "rdy",   "rsxx",  "rsyy",   "rsxy",   "rsz",   "rszz",  "rs1",
       "rs3",    "rsf",    "dpp",   "rpp",   "dexx",  "deyy",   "dexy",   "dezz",  "rexx",  "reyy",
       "rexy",   "rezz",   "devol", "demax", "revol", "remax",  "rmean",  "rdev",  "dmean", "ddev"};
constexpr std::array kReferencePorePressureNames
    = {"des1", "des3", "desxx", "desyy", "deszz", "dpp", "demean", "dedev",
       "res1", "res3", "resxx", "resyy", "reszz", "rpp", "remean", "redev"};
constexpr std::array kReferenceGroundwaterNames
    = {"ddisx", "ddisy", "ddist", "dix", "diy", "dit", "dth", "dph", "dpermx", "dpermy",
       "rdisx", "rdisy", "rdist", "rix", "riy", "rit", "rth", "rph", "rpermx", "rpermy"};

template<std::size_t N> void BindPlain(const std::array<const char *, N> &names)
{
    for (std::size_t i = 0; i < N; ++i)
        SetExpressionVariable(names[i], 10.0 + 0.01 * double(i));
}

template<std::size_t N> void BindReference(const std::array<const char *, N> &names)
{
    for (const char *name : names)
        SetExpressionVariable(name, 1.0);
}

} // namespace

void CLumiscopeView::BindTestVariables(bool withReference)
{
    const bool feGroundwater = m_pDoc && m_pDoc->IsFiniteElementGroundwater();
    const CResultsMesh *mesh = m_pDoc ? m_pDoc->GetResultsMesh() : nullptr;
    const bool porePressures = feGroundwater || (mesh && mesh->HasStageValueLists());
    BindPlain(kPlainNames);
    if (porePressures)
        BindPlain(kPorePressureNames);
    if (feGroundwater)
        BindPlain(kGroundwaterNames);
    if (!withReference)
        return;
    BindReference(kReferenceNames);
    if (porePressures)
        BindReference(kReferencePorePressureNames);
    if (feGroundwater)
        BindReference(kReferenceGroundwaterNames);
}

void CLumiscopeView::CheckUserDataEquation(int userDataId, int fallbackId, int index)
{
    if (!m_pDoc) {
        SetContourQuantity(fallbackId);
        return;
    }
    m_pDoc->ReadUserFunctionsFile();
    if (index == -1) {
        // The user picks the function in the User Data dialog.
        const bool showingUserData = dataid::IsUserDataType(m_nDataType);
        const int shownIndex = m_nUserDataIndex;
        QString shownTitle;
        if (showingUserData && shownIndex >= 0
            && shownIndex < int(m_pDoc->GetUserFunctions().size()))
            shownTitle = m_pDoc->GetUserFunctions()[std::size_t(shownIndex)].title;
        bool display = false;
        int selected = -1;
        if (!m_pHost || !m_pHost->RunUserDataDialog(this, *m_pDoc, display, selected))
            return;
        FocusCommandBox();
        m_pDoc->SaveUserFunctions();
        BuildDataList();
        if (!display) {
            // "Done": the function shown may have been deleted or renamed.
            const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
            if (showingUserData
                && (shownIndex < 0 || shownIndex >= int(functions.size())
                    || functions[std::size_t(shownIndex)].title != shownTitle))
                SetContourQuantity(fallbackId);
            return;
        }
        index = selected;
    }
    const CUserDataFunctionList &functions = m_pDoc->GetUserFunctions();
    // An index the list no longer has is treated as no choice.
    if (index < 0 || index >= int(functions.size())) {
        SetContourQuantity(fallbackId);
        return;
    }
    m_nUserDataIndex = index;

    // The formula is tried once with every plain variable bound to a test value.
    const QString equation = functions[std::size_t(index)].equation;
    ResetExpressionVariables();
    BindTestVariables(false);
    double value = 0;
    if (EvaluateExpression(value, equation) != 0)
        QBX_MessageBox(QStringLiteral("unable to parse"));

    QString message;
    switch (GetExpressionErrorCode()) {
    case -1:
        SetContourQuantity(userDataId);
        return;
    case 0:
        message = QStringLiteral("Expression Syntax Error");
        break;
    case 1:
        message = QStringLiteral("Unbalanced Parentheses");
        break;
    case 2:
        message = QStringLiteral("No Expression Present");
        break;
    case 3:
        message = QStringLiteral("Intrinsic Function Error");
        break;
    case 4:
        message = QStringLiteral("Greater Than 200 Variables");
        break;
    case 5:
        message = QStringLiteral("function %1 is not valid").arg(GetExpressionErrorText());
        break;
    case 6: {
        // A name that is not a plain variable may be a reference-stage one.
        const QString name = GetExpressionErrorText();
        ResetExpressionVariables();
        BindTestVariables(true);
        EvaluateExpression(value, equation);
        if (GetExpressionErrorCode() != -1) {
            message = QStringLiteral("The variable or function \"%1\" is not valid").arg(name);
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
        message = QStringLiteral("Unknown error while parsing equation");
        break;
    }
    QBX_MessageBox(message);
    ResetExpressionVariables();
    if (m_nDataType == userDataId)
        SetContourQuantity(fallbackId);
    FocusCommandBox();
}

void CLumiscopeView::OnDefineUserData()
{
    if (!m_pDoc)
        return;
    m_pDoc->ReadUserFunctionsFile();
    bool display = false;
    int selected = -1;
    if (m_pHost && m_pHost->RunUserDataDialog(this, *m_pDoc, display, selected)) {
        m_pDoc->SaveUserFunctions();
        BuildDataList();
        FillDataTypeCombo();
        if (display)
            CheckUserDataEquation(GetUserDataId(), GetDefaultDataId(), selected);
    }
    m_pDoc->ReadUserFunctionsFile();
    FocusCommandBox();
}

void CLumiscopeView::OnUserData()
{
    CheckUserDataEquation(GetUserDataId(), GetDefaultDataId(), -1);
}
