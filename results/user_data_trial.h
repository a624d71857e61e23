// The trial of a user data formula: every variable a formula may name is bound to a test value and
// the formula is evaluated once, so that a formula that cannot be evaluated is named before it is
// kept or shown.
#pragma once

#include <QString>

class CExpressionEvaluator;

// Which of the conditional variable groups a model gives its formulas.
struct UserDataTrialScope
{
    bool porePressures = true; // effective stresses and pore pressures
    bool groundwater = true; // finite-element groundwater values
};

// Binds the plain variables of the scope (10 + 0.01 x the place in the group) and, on request, the
// reference-stage and difference variables (1.0).
void BindUserDataTrialVariables(CExpressionEvaluator &evaluator, const UserDataTrialScope &scope,
                                bool withReference);

// What the user is told for a parse error of the evaluator; an unbound name (which the caller may
// try again with the reference variables) reads "The variable or function ... is not valid".
QString UserDataParseErrorMessage(int errorCode, const QString &errorText);

// The message refusing an equation that no model could evaluate, with every variable of every
// scope bound; empty when the equation parses. A numerical fault of the test values (a division
// by zero) is no reason to refuse it. The shared evaluator is not touched.
QString TryUserDataEquation(const QString &equation);
