/*
 * Checks a user data formula before it is kept by binding every variable name to a test value and
 * evaluating it once. The binding helpers are also exposed for callers that run their own
 * evaluator. The error code is then turned into the message shown to the user. The name groups
 * below are bound in a fixed order: plain names, then the conditional groups the scope allows,
 * then the reference groups.
 */
#include "results/user_data_trial.h"

#include "results/expression_evaluator.h"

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
// Several names here also appear in kReferenceNames (for example "dpp" and "rpp"). Binding them
// again sets them to the same 1.0, so the overlap has no effect on the outcome.
constexpr std::array kReferencePorePressureNames
    = {"des1", "des3", "desxx", "desyy", "deszz", "dpp", "demean", "dedev",
       "res1", "res3", "resxx", "resyy", "reszz", "rpp", "remean", "redev"};
// Every name here also appears in kReferenceNames. Binding them again changes no value.
constexpr std::array kReferenceGroundwaterNames
    = {"ddisx", "ddisy", "ddist", "dix", "diy", "dit", "dth", "dph", "dpermx", "dpermy",
       "rdisx", "rdisy", "rdist", "rix", "riy", "rit", "rth", "rph", "rpermx", "rpermy"};

// The test value depends on the name's index within its own array. For example, "gmw" gets 10.00,
// "ra" gets 10.10 and "dev" gets 10.63. No plain value is zero, so dividing by a single plain name
// cannot fault.
template<std::size_t N>
void BindPlain(CExpressionEvaluator &evaluator, const std::array<const char *, N> &names)
{
    for (std::size_t i = 0; i < N; ++i)
        evaluator.SetVariable(names[i], 10.0 + 0.01 * double(i));
}

// Every reference and difference name gets the same 1.0, so a formula that divides by one of them
// alone does not fault either.
template<std::size_t N>
void BindReference(CExpressionEvaluator &evaluator, const std::array<const char *, N> &names)
{
    for (const char *name : names)
        evaluator.SetVariable(name, 1.0);
}

} // namespace

void BindUserDataTrialVariables(CExpressionEvaluator &evaluator, const UserDataTrialScope &scope,
                                bool withReference)
{
    // Plain names are always bound. The scope flags only add groups on top of them.
    BindPlain(evaluator, kPlainNames);
    if (scope.porePressures)
        BindPlain(evaluator, kPorePressureNames);
    if (scope.groundwater)
        BindPlain(evaluator, kGroundwaterNames);
    // Without the reference flag, any "r" or "d" name stays unbound and is reported as an unbound
    // variable.
    if (!withReference)
        return;
    BindReference(evaluator, kReferenceNames);
    if (scope.porePressures)
        BindReference(evaluator, kReferencePorePressureNames);
    if (scope.groundwater)
        BindReference(evaluator, kReferenceGroundwaterNames);
}

// An empty string means success, so callers can test the returned message with isEmpty().
QString UserDataParseErrorMessage(int errorCode, const QString &errorText)
{
    switch (errorCode) {
    case kExpressionNoError:
        return {};
    case kExpressionSyntaxError:
        return QStringLiteral("Expression Syntax Error");
    case kExpressionUnbalancedParentheses:
        return QStringLiteral("Unbalanced Parentheses");
    case kExpressionEmpty:
        return QStringLiteral("No Expression Present");
    case kExpressionFunctionError:
        return QStringLiteral("Intrinsic Function Error");
    case kExpressionTooManyVariables:
        return QStringLiteral("Greater Than 200 Variables");
    case kExpressionUnknownFunction:
        // errorText carries the name the evaluator could not resolve. It is inserted as the
        // message's %1.
        return QStringLiteral("function %1 is not valid").arg(errorText);
    case kExpressionUnboundVariable:
        return QStringLiteral("The variable or function \"%1\" is not valid").arg(errorText);
    default:
        return QStringLiteral("Unknown error while parsing equation");
    }
}

// The evaluator is local and is discarded on return. Its computed value is ignored, so only the
// parse error code decides the message.
QString TryUserDataEquation(const QString &equation)
{
    // The list of functions is shared by every model, so a name that some model gives is kept.
    CExpressionEvaluator evaluator;
    // A default scope has both flags true, and the reference flag is passed as true. Together
    // these bind every name group.
    BindUserDataTrialVariables(evaluator, UserDataTrialScope(), true);
    double value = 0;
    evaluator.Evaluate(value, equation);
    return UserDataParseErrorMessage(evaluator.GetErrorCode(), evaluator.GetErrorText());
}
