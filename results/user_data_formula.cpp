/*
 * Evaluates a user data function's equation at one node of a results mesh. Variables() maps each
 * name a formula may use to a result quantity (Kind) and a stage form. PrepareFormula finds which
 * of those names the formula reads and caches that. EvaluateFormula then binds each used name to
 * the value VariableValue returns and runs the expression evaluator. Evaluate picks the equation
 * by function title, and MakeEvaluator wraps one shared instance in the mesh's callback. The
 * cached formula state is kept between calls and rebuilt only when the formula text changes.
 * DBL_MAX marks a value that cannot be given, and it spreads to the result.
 */
#include "results/user_data_formula.h"

#include "model/groundwater_settings.h"
#include "model/material.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_record.h"
#include "results/result_set.h"
#include "results/unset_value.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

using resultvalue::IsUnset;

// When either side is unset, the result is DBL_MAX rather than a subtraction involving it. For
// example, Difference(5, DBL_MAX) gives DBL_MAX, not a huge negative number.
double Difference(double a, double b)
{
    return IsUnset(a) || IsUnset(b) ? DBL_MAX : a - b;
}

// Unset propagates the same way. This is used for the unit weight of water times a pressure head.
double Product(double a, double b)
{
    return IsUnset(a) || IsUnset(b) ? DBL_MAX : a * b;
}

// What a name stands for; its form says which stage.
enum Kind : int {
    // VariableValue relies on this order. It tests ranges with >= UnitWeightOfWater, >= DischargeX
    // and >= YoungsModulus, and < Pi separates elastic from strength values. A new kind must go
    // inside its group.
    PositionX,
    PositionY,
    DisplacementX,
    DisplacementY,
    StressXX,
    StressYY,
    StressXY,
    StressZZ,
    EffectiveXX,
    EffectiveYY,
    EffectiveZZ,
    Sigma1,
    Sigma3,
    EffectiveSigma1,
    EffectiveSigma3,
    MeanStress,
    DeviatoricStress,
    EffectiveMean,
    EffectiveDeviatoric,
    StrengthFactor,
    StrainXX,
    StrainYY,
    StrainXY,
    StrainZZ,
    VolumetricStrain,
    MaxShearStrain,
    UnitWeight,
    YoungsModulus,
    PoissonsRatio,
    ShearModulus,
    Hyperbolic, // eight values from here
    Anisotropic = Hyperbolic + 8, // ym1, ym2, ymz, pr12, pr1z, pr2z, g12, oang
    // Pi is the first kind after the elastic block. Kinds from YoungsModulus up to Pi go to
    // ElasticValue, and those from Pi to CamClayLambda go to StrengthValue.
    Pi = Anisotropic + 8,
    PeakCohesion,
    ResidualCohesion,
    PeakFriction,
    ResidualFriction,
    TensileStrength,
    Dilation,
    PeakM,
    ResidualM,
    PeakS,
    ResidualS,
    PeakA,
    ResidualA,
    CompressiveStrength,
    PeakQ,
    ResidualQ,
    PeakK,
    ResidualK,
    CamClayGamma,
    CamClayKappa,
    CriticalStateSlope,
    SpecificVolume,
    CamClayLambda,
    // From here to the end, the water quantities give DBL_MAX unless the groundwater method is
    // finite element analysis.
    DischargeX,
    DischargeY,
    Discharge,
    GradientX,
    GradientY,
    Gradient,
    UnitWeightOfWater,
    TotalHead,
    PressureHead,
    PorePressure,
    PermeabilityX,
    PermeabilityY,
};

// The visible stage, the reference stage ("r") or the change ("d").
enum Form : int { Value, Reference, Change };

// One bindable name. A variable's index in the table is what PrepareFormula stores in m_used.
struct Variable
{
    const char *name;
    int kind;
    int form;
};

// The variables in binding order.
const std::vector<Variable> &Variables()
{
    // The table is built once, on first use. Its order decides the order in which used names are
    // found and listed by GetVariableNames.
    static const std::vector<Variable> table = [] {
        std::vector<Variable> v;
        // The base name with its "r" and "d" forms.
        auto three = [&v](const char *name, const char *reference, const char *change, int kind) {
            v.push_back({name, kind, Value});
            v.push_back({reference, kind, Reference});
            v.push_back({change, kind, Change});
        };
        // Adds a quantity with only the visible-stage form, with no reference or change name.
        auto one = [&v](const char *name, int kind) { v.push_back({name, kind, Value}); };
        three("sf", "rsf", "dsf", StrengthFactor);
        three("s1", "rs1", "ds1", Sigma1);
        three("s3", "rs3", "ds3", Sigma3);
        three("es1", "res1", "des1", EffectiveSigma1);
        three("es3", "res3", "des3", EffectiveSigma3);
        three("mean", "rmean", "dmean", MeanStress);
        three("dev", "rdev", "ddev", DeviatoricStress);
        three("emean", "remean", "demean", EffectiveMean);
        three("edev", "redev", "dedev", EffectiveDeviatoric);
        one("x", PositionX);
        one("y", PositionY);
        three("dx", "rdx", "ddx", DisplacementX);
        three("dy", "rdy", "ddy", DisplacementY);
        three("sxx", "rsxx", "dsxx", StressXX);
        three("syy", "rsyy", "dsyy", StressYY);
        three("sxy", "rsxy", "dsxy", StressXY);
        three("exx", "rexx", "dexx", StrainXX);
        three("eyy", "reyy", "deyy", StrainYY);
        three("exy", "rexy", "dexy", StrainXY);
        three("ezz", "rezz", "dezz", StrainZZ);
        three("evol", "revol", "devol", VolumetricStrain);
        three("emax", "remax", "demax", MaxShearStrain);
        three("sz", "rsz", "dsz", StressZZ);
        // "sz" and "szz" are two spellings bound to the same quantity.
        three("szz", "rszz", "dszz", StressZZ);
        three("esxx", "resxx", "desxx", EffectiveXX);
        three("esyy", "resyy", "desyy", EffectiveYY);
        three("eszz", "reszz", "deszz", EffectiveZZ);
        one("uw", UnitWeight);
        one("ym", YoungsModulus);
        one("pr", PoissonsRatio);
        one("g", ShearModulus);
        // This order must match the values array in ElasticValue, since Hyperbolic + i picks both
        // the value and its stage factor.
        const char *hyperbolic[]
            = {"nlmodu", "nlbulk", "nlpois", "nlexpn", "nlexpm", "nlatmp", "nlfail", "nlumod"};
        for (int i = 0; i < 8; ++i)
            one(hyperbolic[i], Hyperbolic + i);
        // This order matches switch cases 0 to 7 in ElasticValue.
        const char *anisotropic[] = {"ym1", "ym2", "ymz", "pr12", "pr1z", "pr2z", "g12", "oang"};
        for (int i = 0; i < 8; ++i)
            one(anisotropic[i], Anisotropic + i);
        one("pi", Pi);
        one("pc", PeakCohesion);
        one("rc", ResidualCohesion);
        one("pf", PeakFriction);
        one("rf", ResidualFriction);
        one("tens", TensileStrength);
        one("dila", Dilation);
        one("pm", PeakM);
        one("rm", ResidualM);
        one("ps", PeakS);
        one("rs", ResidualS);
        one("pa", PeakA);
        one("ra", ResidualA);
        one("comp", CompressiveStrength);
        one("pq", PeakQ);
        one("rq", ResidualQ);
        one("pk", PeakK);
        one("rk", ResidualK);
        one("ccg", CamClayGamma);
        one("cck", CamClayKappa);
        one("ccc", CriticalStateSlope);
        one("ccs", SpecificVolume);
        one("ccl", CamClayLambda);
        three("disx", "rdisx", "ddisx", DischargeX);
        three("disy", "rdisy", "ddisy", DischargeY);
        three("dist", "rdist", "ddist", Discharge);
        three("ix", "rix", "dix", GradientX);
        three("iy", "riy", "diy", GradientY);
        three("it", "rit", "dit", Gradient);
        one("gmw", UnitWeightOfWater);
        three("th", "rth", "dth", TotalHead);
        three("ph", "rph", "dph", PressureHead);
        three("pp", "rpp", "dpp", PorePressure);
        // Older names of the reference and change forms of the pore pressure.
        v.push_back({"rp", PorePressure, Reference});
        v.push_back({"dp", PorePressure, Change});
        three("permx", "rpermx", "dpermx", PermeabilityX);
        three("permy", "rpermy", "dpermy", PermeabilityY);
        return v;
    }();
    return table;
}

// The material under the key in the model; null when the model has none there.
const CMaterial *MaterialOf(const CModelRecord *model, int key)
{
    // Keys are 1-based. With three materials, key 3 gives materials[2], while key 4, key 0 and a
    // null model give null.
    if (!model || key < 1)
        return nullptr;
    const auto &materials = model->GetModelProperties().materials;
    return key <= int(materials.size()) ? &materials[std::size_t(key - 1)] : nullptr;
}

// Elastic values of the material in the stage's factor set; DBL_MAX where the elastic type has
// no such value.
double ElasticValue(const CMaterial &m, const CMaterialStageFactors &set, QPointF point, int kind)
{
    const CMaterialElasticValues &e = m.elastic;
    // Multiplies a stored value by the stage factor set's factor for that property.
    auto scaled = [&](double value, int factor) { return value * set.Factor(factor); };
    // These three values exist only for isotropic materials.
    if (kind == YoungsModulus || kind == PoissonsRatio || kind == ShearModulus) {
        if (m.elasticType != CMaterial::Isotropic)
            return DBL_MAX;
        // The modulus comes from the material's point-dependent getter, not from a scaled stored
        // value.
        const double ym = m.GetModulusAtPoint(point, set);
        const double pr = scaled(e.poissonsRatio, FactorPoissonsRatio);
        if (kind == YoungsModulus)
            return ym;
        if (kind == PoissonsRatio)
            return pr;
        // G = E / (2(1 + ν)), for example E = 1000 and ν = 0.25 give 1000 / 2.5 = 400. DBL_MAX is
        // returned when 1 + ν is within a tiny threshold of zero.
        return std::fabs(pr + 1.0) > 1.1754944e-38 ? ym / ((pr + 1.0) * 2.0) : DBL_MAX;
    }
    if (kind >= Hyperbolic && kind < Hyperbolic + 8) {
        if (m.elasticType != CMaterial::DuncanChang)
            return DBL_MAX;
        const CDuncanChangValues &d = m.duncanChang;
        const double values[8] = {d.modulusNumber,   d.bulkModulusNumber,     d.poissonsRatio,
                                  d.modulusExponent, d.bulkModulusExponent,   d.atmosphericPressure,
                                  d.failureRatio,    d.unloadingModulusNumber};
        // The offset selects both value and factor. For example, Hyperbolic + 2 gives
        // d.poissonsRatio times factor FactorDuncanChangFirst + 2.
        const int i = kind - Hyperbolic;
        return scaled(values[i], FactorDuncanChangFirst + i);
    }
    // Any elastic type other than isotropic or Duncan-Chang is treated as having anisotropic
    // values.
    if (kind >= Anisotropic && kind < Anisotropic + 8) {
        if (m.elasticType == CMaterial::Isotropic || m.elasticType == CMaterial::DuncanChang)
            return DBL_MAX;
        switch (kind - Anisotropic) {
        case 0:
            return scaled(e.e1, FactorE1);
        case 1:
            return scaled(e.e2, FactorE2);
        case 2:
            return scaled(e.ez, FactorEZ);
        case 3:
            return scaled(e.nu12, FactorNu12);
        case 4:
            return scaled(e.nu2, FactorNu2);
        case 5:
            return scaled(e.nu2z, FactorNu2z);
        case 6:
            return scaled(e.g12, FactorG12);
        default:
            return scaled(e.angleToE1, FactorAngleToE1);
        }
    }
    return DBL_MAX;
}

// Strength values of the material's criterion in the stage's factor set; DBL_MAX where the
// criterion has no such value.
double StrengthValue(const CMaterial &m, const CMaterialStageFactors &set, QPointF point, int kind)
{
    auto scaled = [&](double value, int factor) { return value * set.Factor(factor); };
    // A value exists only under the material's own criterion. For example, "pm" on a Mohr-Coulomb
    // material gives DBL_MAX.
    switch (m.failureCriterion) {
    case CMaterial::MohrCoulomb: {
        const CMohrCoulombValues &mc = m.mohrCoulomb;
        switch (kind) {
        case PeakCohesion:
            // Cohesion and friction use point-dependent getters, so they may vary with node
            // position.
            return m.GetPeakCohesionAtPoint(point, set);
        case ResidualCohesion:
            return m.GetResidualCohesionAtPoint(point, set);
        case PeakFriction:
            return m.GetPeakFrictionAngleAtPoint(point, set);
        case ResidualFriction:
            return m.GetResidualFrictionAngleAtPoint(point, set);
        case TensileStrength:
            return scaled(mc.tensileStrength, FactorTensileStrength);
        case Dilation:
            return scaled(mc.dilationAngle, FactorDilationAngle);
        default:
            return DBL_MAX;
        }
    }
    case CMaterial::HoekBrown: {
        const CHoekBrownValues &hb = m.hoekBrown;
        // Factor offsets from first are: compressive strength 0, mb 1, s 2, residual mb 3,
        // residual s 4 and dilation 5.
        constexpr int first = FactorHoekBrownFirst;
        switch (kind) {
        case PeakM:
            return scaled(hb.mb, first + 1);
        case ResidualM:
            return scaled(hb.residualMb, first + 3);
        case PeakS:
            return scaled(hb.s, first + 2);
        case ResidualS:
            return scaled(hb.residualS, first + 4);
        case CompressiveStrength:
            return scaled(hb.compressiveStrength, first);
        case Dilation:
            return scaled(hb.dilation, first + 5);
        default:
            return DBL_MAX;
        }
    }
    case CMaterial::DruckerPrager: {
        const CDruckerPragerValues &dp = m.druckerPrager;
        constexpr int first = FactorDruckerPragerFirst;
        switch (kind) {
        case PeakQ:
            return scaled(dp.q, first);
        case ResidualQ:
            return scaled(dp.residualQ, first + 1);
        case PeakK:
            return scaled(dp.k, first + 2);
        case ResidualK:
            return scaled(dp.residualK, first + 3);
        case Dilation:
            return scaled(dp.dilation, first + 4);
        case TensileStrength:
            return scaled(dp.tensileStrength, first + 5);
        default:
            return DBL_MAX;
        }
    }
    case CMaterial::GeneralizedHoekBrown: {
        const CGeneralizedHoekBrownValues &g = m.generalizedHoekBrown;
        // This uses the Hoek-Brown offsets, plus a at 6 and residual a at 7.
        constexpr int first = FactorGeneralizedHoekBrownFirst;
        switch (kind) {
        case PeakM:
            return scaled(g.mb, first + 1);
        case ResidualM:
            return scaled(g.residualMb, first + 3);
        case PeakS:
            return scaled(g.s, first + 2);
        case ResidualS:
            return scaled(g.residualS, first + 4);
        case PeakA:
            return scaled(g.a, first + 6);
        case ResidualA:
            return scaled(g.residualA, first + 7);
        case CompressiveStrength:
            return scaled(g.compressiveStrength, first);
        case Dilation:
            return scaled(g.dilation, first + 5);
        default:
            return DBL_MAX;
        }
    }
    // Both Cam Clay criteria share these values, but lambda is given only for CamClay and is
    // DBL_MAX for ModifiedCamClay.
    case CMaterial::CamClay:
    case CMaterial::ModifiedCamClay:
        switch (kind) {
        case CamClayGamma:
            return scaled(m.GetCamClayGamma(), FactorCamClayGamma);
        case CamClayKappa:
            return scaled(m.GetKappa(), FactorKappa);
        case CriticalStateSlope:
            return scaled(m.GetCriticalStateSlope(), FactorCriticalStateSlope);
        case SpecificVolume:
            return scaled(m.GetCamClayValue4(), FactorCamClayValue4);
        case CamClayLambda:
            return m.failureCriterion == CMaterial::CamClay ? scaled(m.GetLambda(), FactorLambda)
                                                            : DBL_MAX;
        default:
            return DBL_MAX;
        }
    default:
        return DBL_MAX;
    }
}

} // namespace

// Evaluation later finds equations by title in the function list and reads the model, water
// settings and axisymmetry through the mesh.
CUserDataFormula::CUserDataFormula(const CResultsMesh &mesh, const CUserDataFunctionList &functions)
    : m_mesh(mesh)
    , m_functions(functions)
{
}

CResultsMesh::UserDataEvaluator
CUserDataFormula::MakeEvaluator(const CResultsMesh &mesh, const CUserDataFunctionList &functions)
{
    // One shared instance backs every copy of the returned callback. The copies therefore share
    // the prepared-formula cache, and the instance lives as long as any copy.
    auto formula = std::make_shared<CUserDataFormula>(mesh, functions);
    return [formula](const QString &title, const CResultRequest &request,
                     const CResultCalculator &calculator, const CResultRecord &record,
                     const CResultsMesh::UserDataStages &stages) {
        return formula->Evaluate(title, request, calculator, record, stages);
    };
}

// Lists every bindable name in table order, aliases included, built once.
const std::vector<const char *> &CUserDataFormula::GetVariableNames()
{
    static const std::vector<const char *> names = [] {
        std::vector<const char *> list;
        for (const Variable &variable : Variables())
            list.push_back(variable.name);
        return list;
    }();
    return names;
}

double CUserDataFormula::Evaluate(const QString &title, const CResultRequest &request,
                                  const CResultCalculator &calculator, const CResultRecord &record,
                                  const CResultsMesh::UserDataStages &stages)
{
    const CUserDataFunction *function = nullptr;
    // The first function with an exactly equal title is used, and later ones with the same title
    // are never reached.
    for (const CUserDataFunction &candidate : m_functions) {
        if (candidate.title == title) {
            function = &candidate;
            break;
        }
    }
    // An unknown title gives DBL_MAX.
    if (!function)
        return DBL_MAX;

    // Gathers the request together with the visible and reference stages and the reference record
    // that VariableValue reads.
    CUserDataFormulaNode node;
    node.request = request;
    node.calculator = &calculator;
    node.record = &record;
    node.stage = stages.stage;
    node.referenceStage = stages.referenceStage;
    node.referenceRecord = stages.referenceRecord;
    return EvaluateFormula(function->equation, node);
}

void CUserDataFormula::PrepareFormula(const QString &formula)
{
    // Marked prepared before the length check, so an over-long formula is not prepared again on
    // every node. It simply stays unusable.
    m_prepared = true;
    m_formula = formula;
    m_utf8 = formula.toUtf8();
    m_used.clear();
    m_usable = false;
    const std::string_view text(m_utf8.constData(), std::size_t(m_utf8.size()));
    // Past the evaluator's length limit, m_usable stays false and every evaluation gives DBL_MAX.
    if (text.size() > std::size_t(CExpressionEvaluator::kLongestWorkingFormula))
        return;
    // Evaluated over an empty table, the formula adds every name it reads; a known name that
    // is then found among them is one the formula uses.
    m_evaluator.ResetVariables();
    double value = 0.0;
    // Only the names are wanted here, so the value and error are ignored.
    m_evaluator.Evaluate(value, text);
    const int named = m_evaluator.GetVariableCount();
    // At or above the evaluator's variable limit, the formula is left unusable.
    if (named >= CExpressionEvaluator::kMaxVariables)
        return;
    const std::vector<Variable> &variables = Variables();
    // A SetVariable return below named is taken to mean the name was already one the formula read.
    // The loop stops once all named slots are matched.
    for (int i = 0; i < int(variables.size()) && int(m_used.size()) < named; ++i) {
        if (m_evaluator.SetVariable(variables[std::size_t(i)].name, 0.0) < named)
            m_used.push_back(i);
    }
    // Clears the placeholder entries so that later evaluations start from an empty table. For
    // example, "sxx - syy + foo" names three variables but matches two, so it is unusable.
    m_evaluator.ResetVariables();
    // A name that no node ever binds leaves the formula without a value anywhere.
    m_usable = int(m_used.size()) == named;
}

double CUserDataFormula::EvaluateFormula(const QString &formula, const CUserDataFormulaNode &node)
{
    // The cache is keyed by formula text, so alternating between two functions prepares each again
    // on every switch.
    if (!m_prepared || formula != m_formula)
        PrepareFormula(formula);
    // Without a calculator or a record, no variable can be read.
    if (!m_usable || !node.calculator || !node.record)
        return DBL_MAX;
    // Each node starts from an empty table, and only the used names are bound.
    m_evaluator.ResetVariables();
    const std::vector<Variable> &variables = Variables();
    // One unset variable makes the whole result DBL_MAX. For example, "s1 - pp" at a node with no
    // pore pressure gives DBL_MAX.
    for (const int variable : m_used) {
        const double value = VariableValue(variable, node);
        if (IsUnset(value))
            return DBL_MAX;
        m_evaluator.SetVariable(variables[std::size_t(variable)].name, value);
    }
    double result = 0.0;
    const int mathError = m_evaluator.Evaluate(
        result, std::string_view(m_utf8.constData(), std::size_t(m_utf8.size())));
    // A math error reported by the evaluator gives 0.0 rather than DBL_MAX.
    if (mathError != kExpressionMathOk)
        return 0.0;
    // An overflow (inf) or an undefined result stays out of ranges and contours.
    return std::isfinite(result) ? result : DBL_MAX;
}

double CUserDataFormula::VariableValue(int variable, const CUserDataFormulaNode &node) const
{
    const Variable &v = Variables()[std::size_t(variable)];
    // Any request mode other than visible allows reference and change forms.
    const bool reference = node.request.mode != kModeVisible;
    // An "r" or "d" name in visible mode has no value.
    if (v.form != Value && !reference)
        return DBL_MAX;
    const CResultCalculator &calculator = *node.calculator;
    const CResultRecord &record = *node.record;
    const CModelRecord *model = m_mesh.GetModelRecordForResults();
    // With no model, the method is taken as 0.
    const int method = model ? model->GetGroundwaterSettings().GetMethod() : 0;
    const bool finiteElementWater = method == CGroundwaterSettings::FiniteElementAnalysis;
    // Stress results are unavailable only when a model's groundwater is computed by finite
    // elements without a water-and-stress analysis.
    const bool stressAnalysis
        = !model || model->GetGroundwaterSettings().IsWaterAndStress() || !finiteElementWater;
    const bool axisymmetric = m_mesh.IsAxisymmetric();

    // The name's form chooses the request mode used for every value below.
    const int mode = v.form == Value ? kModeVisible
        : v.form == Reference        ? kModeReference
                                     : kModeDifference;
    // The three requests differ only in adjustment. Total is for total stresses, effective is for
    // effective stresses and strength factor, and none is for strains and water flow.
    const CResultRequest total = node.request.WithMode(mode).WithAdjustment(kAdjustTotal);
    const CResultRequest effective = node.request.WithMode(mode).WithAdjustment(kAdjustEffective);
    const CResultRequest other = node.request.WithMode(mode).WithAdjustment(kAdjustNone);
    const QPointF position = calculator.GetPosition(node.request.node);

    // Heads of the node (visible stage) and of the reference node's record (reference stage).
    auto head = [&](int dataId) {
        // The visible stage reads slot 0 of this record, and the reference stage reads slot 1 of
        // the reference record. A change of 12.0 - 10.5 gives 1.5.
        const double visible = record.GetHeadValue(dataId, 0);
        const double referenceValue
            = node.referenceRecord ? node.referenceRecord->GetHeadValue(dataId, 1) : DBL_MAX;
        return v.form == Value    ? visible
            : v.form == Reference ? referenceValue
                                  : Difference(visible, referenceValue);
    };
    auto porePressure = [&](bool referenceStage) {
        // Finite element water derives pressure as unit weight of water times pressure head, for
        // example 9.81 × 2 = 19.62. Otherwise the stored pore pressure is read.
        if (finiteElementWater) {
            const double gmw = m_mesh.GetUnitWeightOfWater();
            if (referenceStage)
                return node.referenceRecord
                    ? Product(gmw, node.referenceRecord->GetHeadValue(dataid::kPressureHead, 1))
                    : DBL_MAX;
            return Product(gmw, record.GetHeadValue(dataid::kPressureHead, 0));
        }
        if (referenceStage)
            return node.referenceRecord
                ? node.referenceRecord->GetHeadValue(dataid::kPorePressure, 1)
                : DBL_MAX;
        return record.GetHeadValue(dataid::kPorePressure, 0);
    };

    // These kinds need no analysis check. Position and pi are constant per node, pore pressure
    // works under any method, and unit weight comes from the material.
    switch (v.kind) {
    case PositionX:
        return position.x();
    case PositionY:
        return position.y();
    case Pi:
        return 3.141592653589793;
    case PorePressure: {
        const double visible = porePressure(false);
        const double referenceValue = porePressure(true);
        return v.form == Value    ? visible
            : v.form == Reference ? referenceValue
                                  : Difference(visible, referenceValue);
    }
    case UnitWeight: {
        const CMaterial *material = MaterialOf(model, node.request.key);
        // The unit weight is not multiplied by a stage factor, unlike the other material values.
        return material ? material->elastic.unitWeight : DBL_MAX;
    }
    default:
        break;
    }

    // Kinds from UnitWeightOfWater to the end exist only with finite element groundwater.
    if (v.kind >= UnitWeightOfWater) {
        if (!finiteElementWater)
            return DBL_MAX;
        switch (v.kind) {
        case UnitWeightOfWater:
            return m_mesh.GetUnitWeightOfWater();
        case TotalHead:
            return head(dataid::kTotalHead);
        case PressureHead:
            return head(dataid::kPressureHead);
        case PermeabilityX:
        case PermeabilityY:
            // Passes the visible pore pressure, the reference pore pressure (only in a reference
            // mode) and the member m_permeability.
            return calculator.GetPermeability(other, model, porePressure(false),
                                              reference ? porePressure(true) : DBL_MAX,
                                              v.kind == PermeabilityX, m_permeability);
        default:
            return DBL_MAX;
        }
    }
    // Kinds from DischargeX to Gradient; the default branch serves Gradient.
    if (v.kind >= DischargeX) {
        if (!finiteElementWater)
            return DBL_MAX;
        switch (v.kind) {
        case DischargeX:
            return calculator.GetDischargeX(other);
        case DischargeY:
            return calculator.GetDischargeY(other);
        case Discharge:
            return calculator.GetDischarge(other);
        case GradientX:
            return calculator.GetGradientX(other);
        case GradientY:
            return calculator.GetGradientY(other);
        default:
            return calculator.GetGradient(other);
        }
    }
    // Kinds from YoungsModulus to CamClayLambda are material values. These have only the visible
    // form and use the visible stage's factors.
    if (v.kind >= YoungsModulus) {
        // Material values of the visible stage's factor set.
        const CMaterial *material = MaterialOf(model, node.request.key);
        if (!material || node.stage < 0)
            return DBL_MAX;
        const CMaterialStageFactors &set = material->GetStageProperties(node.stage);
        // Pi itself was answered earlier, so only elastic kinds fall below it.
        return v.kind < Pi ? ElasticValue(*material, set, position, v.kind)
                           : StrengthValue(*material, set, position, v.kind);
    }

    // Stress analysis results.
    if (!stressAnalysis)
        return DBL_MAX;
    // Every remaining kind is a stress analysis result.
    switch (v.kind) {
    case DisplacementX:
    case DisplacementY: {
        const bool x = v.kind == DisplacementX;
        const double displayed
            = x ? record.GetHorizontalDisplacement() : record.GetVerticalDisplacement();
        // In a reference mode, the displayed displacement is used as the change, and the absolute
        // value as the visible stage. For example, absolute 0.05 and displayed 0.02 give reference
        // 0.03 and change 0.02.
        if (!reference)
            return displayed;
        double h = DBL_MAX, w = DBL_MAX;
        record.GetAbsoluteDisplacement(h, w);
        const double visible = x ? h : w;
        return v.form == Value    ? visible
            : v.form == Reference ? Difference(visible, displayed)
                                  : displayed;
    }
    case StressXX:
        return calculator.GetSxx(total);
    case StressYY:
        return calculator.GetSyy(total);
    case StressXY:
        return calculator.GetSxy(total);
    case StressZZ:
        return calculator.GetSzz(total);
    case EffectiveXX:
        return calculator.GetSxx(effective);
    case EffectiveYY:
        return calculator.GetSyy(effective);
    case EffectiveZZ:
        return calculator.GetSzz(effective);
    case Sigma1:
        return calculator.GetSigma1(total);
    case Sigma3:
        return calculator.GetSigma3(total);
    case EffectiveSigma1:
        return calculator.GetSigma1(effective);
    case EffectiveSigma3:
        return calculator.GetSigma3(effective);
    case MeanStress:
        return calculator.GetMeanStress(total);
    case DeviatoricStress:
        return calculator.GetDeviatoricStress(total);
    case EffectiveMean:
        return calculator.GetMeanStress(effective);
    case EffectiveDeviatoric:
        return calculator.GetDeviatoricStress(effective);
    case StrengthFactor:
        // The reference and change forms also need a reference stage, and each form calls its own
        // getter.
        if (!model || node.stage < 0)
            return DBL_MAX;
        if (v.form == Value)
            return calculator.GetCurrentStrengthFactor(effective, *model, node.stage);
        if (node.referenceStage < 0)
            return DBL_MAX;
        if (v.form == Reference)
            return calculator.GetReferenceStrengthFactor(effective, *model, node.referenceStage);
        return calculator.GetStrengthFactor(effective, *model, node.stage, node.referenceStage);
    case StrainXX:
        return calculator.GetExx(other);
    case StrainYY:
        return calculator.GetEyy(other);
    case StrainXY:
        return calculator.GetExy(other);
    case StrainZZ:
        return calculator.GetEzz(other);
    case VolumetricStrain:
        // The change form uses GetVolumetricStrain with the difference-mode request.
        return v.form == Reference ? calculator.GetReferenceVolumetricStrain(other)
                                   : calculator.GetVolumetricStrain(other);
    case MaxShearStrain:
        // The reference form uses the unlimited variant, while the visible and change forms use
        // the limited one.
        return v.form == Reference ? calculator.GetMaxShearStrainUnlimited(other, axisymmetric)
                                   : calculator.GetMaxShearStrain(other, axisymmetric);
    default:
        return DBL_MAX;
    }
}
