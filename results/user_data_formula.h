// The user data quantity: a formula over named node values (stresses, strains, displacements,
// strength factors, material properties and groundwater values of the visible stage, and with a
// reference stage also of the reference stage, "r" names, and of the change, "d" names), bound
// for one element node and evaluated with an evaluator of its own.
//
// A formula is read once when it changes: the names it uses are worked out then, so that a node
// computes and binds only those. A name that has no value at a node (unset, or not defined for
// the node's analysis or material) makes the formula's value at the node unset (DBL_MAX); a
// numerical fault (division by zero, logarithm or square root out of range) gives 0.
#pragma once

#include "model/permeability.h"
#include "results/expression_evaluator.h"
#include "results/result_calculator.h"
#include "results/results_mesh.h"
#include "results/user_data.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CResultRecord;

// One element node as a formula sees it.
struct CUserDataFormulaNode
{
    // The element's keys, the node and its reference node; a mode other than 0 means that a
    // reference stage is set (its value and change are then bound too).
    CResultRequest request;
    const CResultCalculator *calculator = nullptr;
    const CResultRecord *record = nullptr;
    // The record of the node that represents the node in the reference stage; null when unknown.
    const CResultRecord *referenceRecord = nullptr;
    // Stage indices from 0; -1 when unknown (values that depend on the stage are then unset).
    int stage = -1;
    int referenceStage = -1;
};

class CUserDataFormula
{
public:
    // Both must outlive the formula; the functions are looked up by title at every call, so
    // edits of the list are seen at once.
    CUserDataFormula(const CResultsMesh &mesh, const CUserDataFunctionList &functions);

    // The evaluator a results mesh calls for its user data quantity (SetUserDataEvaluator).
    static CResultsMesh::UserDataEvaluator MakeEvaluator(const CResultsMesh &mesh,
                                                         const CUserDataFunctionList &functions);

    // The permeability of a material's hydraulic properties at a pore pressure (the material's
    // hydraulic model by default); without one the permeability names are unset.
    void SetPermeabilityFunction(PermeabilityFunction function) { m_permeability = function; }

    // The value of the user function with the title (exact match) at the node, in the stages of
    // the result set that evaluates it; unset when no function has the title.
    double Evaluate(const QString &title, const CResultRequest &request,
                    const CResultCalculator &calculator, const CResultRecord &record,
                    const CResultsMesh::UserDataStages &stages);
    // The formula's value at the node: unset when a name it uses has no value there, 0 after a
    // numerical fault.
    double EvaluateFormula(const QString &formula, const CUserDataFormulaNode &node);

    // The names a formula can use, in the order they are bound.
    static const std::vector<const char *> &GetVariableNames();

private:
    // Works out the names the formula uses; sets m_usable.
    void PrepareFormula(const QString &formula);
    // The value of a variable at the node; DBL_MAX when it has none there.
    double VariableValue(int variable, const CUserDataFormulaNode &node) const;

    const CResultsMesh &m_mesh;
    const CUserDataFunctionList &m_functions;
    PermeabilityFunction m_permeability = PermeabilityInDirection;
    CExpressionEvaluator m_evaluator;

    bool m_prepared = false;
    QString m_formula;
    QByteArray m_utf8; // the working copy the nodes evaluate
    bool m_usable = false; // false: every node's value is unset
    std::vector<int> m_used; // variables the formula reads, in binding order
};
