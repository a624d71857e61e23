/*
 * Evaluates a material's stiffness and Mohr-Coulomb strengths at a point, with a stage factor set
 * applied. It also stores per-stage factor sets, piezo lines and load splits. Datum dependence
 * makes a base value change linearly with depth below a datum, limited by an optional cutoff. Each
 * part of that depth rule is scaled by its own factor, at an offset from a per-property first
 * index in the set. The residual rules share the peak datum elevation but use their own change and
 * cutoff.
 */
#include "model/material.h"

namespace {

struct DepthRule
{
    double datum;
    double change;
    double cutoff;
    bool cutoffUsed;
};

// Below the datum the value grows by the change per unit depth; a used cutoff then holds the
// result, from above for a non-negative change and from below for a negative one.
double valueAtElevation(double base, double y, const DepthRule &rule)
{
    double result = base;
    if (y < rule.datum)
        result = base + (rule.datum - y) * rule.change;
    if (rule.cutoffUsed) {
        // Example: base 10, datum 100, change 0.5, y 80 gives 10 + 20 × 0.5 = 20. With a used
        // cutoff of 15 and a non-negative change, 20 ≥ 15, so the result is 15. With change -0.5
        // the result is 0, and a cutoff of 5 lifts it to 5.
        const bool beyond = rule.change >= 0.0 ? result >= rule.cutoff : result <= rule.cutoff;
        if (beyond)
            result = rule.cutoff;
    }
    return result;
}

DepthRule peakRule(const CDatumDependence &dependence, const CMaterialStageFactors &set, int first)
{
    // The offsets are added to first, so each datum-dependent property reads its factors from its
    // own block of the set.
    return {dependence.datum * set.Factor(first + DatumFactorElevation),
            dependence.change * set.Factor(first + DatumFactorChange),
            dependence.cutoff * set.Factor(first + DatumFactorCutoff), dependence.cutoffUsed != 0};
}

DepthRule residualRule(const CDatumDependence &dependence, const CMaterialStageFactors &set,
                       int first)
{
    // The datum elevation and its factor are the same as in the peak rule; only the change and the
    // cutoff differ.
    return {dependence.datum * set.Factor(first + DatumFactorElevation),
            dependence.residualChange * set.Factor(first + DatumFactorResidualChange),
            dependence.residualCutoff * set.Factor(first + DatumFactorResidualCutoff),
            dependence.residualCutoffUsed != 0};
}

} // namespace

bool CMaterial::IsMohrCoulombOrHyperbolic() const
{
    // True for any Duncan-Chang elastic type, whatever the criterion, and for any Mohr-Coulomb
    // criterion, whatever the elastic type.
    return elasticType == DuncanChang || failureCriterion == MohrCoulomb;
}

bool CMaterial::IsPlasticMohrCoulombIsotropic() const
{
    return elasticType == Isotropic && failureCriterion == MohrCoulomb
        && materialType == PlasticMaterial;
}

bool CMaterial::IsPlasticIsotropicOrHyperbolic() const
{
    return materialType == PlasticMaterial
        && (elasticType == Isotropic || elasticType == DuncanChang);
}

bool CMaterial::IsModulusDatumDependent() const
{
    // Modulus dependence needs only isotropic elasticity. Cohesion and friction dependence below
    // also require a plastic Mohr-Coulomb isotropic material.
    return datumDependenceOn && modulusDatum.enabled != 0 && elasticType == Isotropic;
}

bool CMaterial::IsCohesionDatumDependent() const
{
    return datumDependenceOn && cohesionDatum.enabled != 0 && IsPlasticMohrCoulombIsotropic();
}

bool CMaterial::IsFrictionDatumDependent() const
{
    return datumDependenceOn && frictionDatum.enabled != 0 && IsPlasticMohrCoulombIsotropic();
}

double CMaterial::GetModulusAtPoint(QPointF point, const CMaterialStageFactors &set) const
{
    // The stage factor scales the base before the depth rule. The rule's change and cutoff carry
    // their own factors, so this factor does not move the cutoff.
    const double base = elastic.youngsModulus * set.Factor(FactorYoungsModulus);
    if (!IsModulusDatumDependent())
        return base;
    return valueAtElevation(base, point.y(), peakRule(modulusDatum, set, FactorModulusDatumFirst));
}

double CMaterial::GetPeakCohesionAtPoint(QPointF point, const CMaterialStageFactors &set) const
{
    const double base = mohrCoulomb.peakCohesion * set.Factor(FactorPeakCohesion);
    if (!IsCohesionDatumDependent())
        return base;
    return valueAtElevation(base, point.y(),
                            peakRule(cohesionDatum, set, FactorCohesionDatumFirst));
}

double CMaterial::GetResidualCohesionAtPoint(QPointF point, const CMaterialStageFactors &set) const
{
    const double base = mohrCoulomb.residualCohesion * set.Factor(FactorResidualCohesion);
    if (!IsCohesionDatumDependent())
        return base;
    return valueAtElevation(base, point.y(),
                            residualRule(cohesionDatum, set, FactorCohesionDatumFirst));
}

double CMaterial::GetPeakFrictionAngleAtPoint(QPointF point, const CMaterialStageFactors &set) const
{
    const double base = mohrCoulomb.peakFrictionAngle * set.Factor(FactorPeakFrictionAngle);
    if (!IsFrictionDatumDependent())
        return base;
    return valueAtElevation(base, point.y(),
                            peakRule(frictionDatum, set, FactorFrictionDatumFirst));
}

double CMaterial::GetResidualFrictionAngleAtPoint(QPointF point,
                                                  const CMaterialStageFactors &set) const
{
    const double base = mohrCoulomb.residualFrictionAngle * set.Factor(FactorResidualFrictionAngle);
    if (!IsFrictionDatumDependent())
        return base;
    return valueAtElevation(base, point.y(),
                            residualRule(frictionDatum, set, FactorFrictionDatumFirst));
}

const CMaterialStageFactors &CMaterial::GetStageProperties(int stage, bool previous,
                                                           bool noFurtherBack) const
{
    // Without stage factor sets, every stage gets the shared default set.
    if (!m_stageFactorsPresent)
        return CMaterialStageFactors::Default();
    return m_stageFactors.InForce(stage, previous, noFurtherBack);
}

const CHydraulicStageFactors &CMaterial::GetStageHydraulicFactors(int stage, bool previous,
                                                                  bool noFurtherBack) const
{
    if (!m_hydraulicFactorsPresent)
        return CHydraulicStageFactors::Default();
    return m_hydraulicFactors.InForce(stage, previous, noFurtherBack);
}

bool CMaterial::SetStageFactorSet(int stage, const CMaterialStageFactors &set)
{
    return m_stageFactors.Set(stage, set);
}

bool CMaterial::SetHydraulicStageFactorSet(int stage, const CHydraulicStageFactors &set)
{
    return m_hydraulicFactors.Set(stage, set);
}

int CMaterial::GetStagePiezoLine(int stage) const
{
    if (stage < 0 || stage >= int(m_stagePiezoLines.size()))
        return 0;
    return m_stagePiezoLines[stage];
}

void CMaterial::SetStagePiezoLine(int stage, int line)
{
    if (stage < 0 || stage >= kMaxModelStages)
        return;
    if (stage >= int(m_stagePiezoLines.size()))
        m_stagePiezoLines.resize(stage + 1, 0);
    m_stagePiezoLines[stage] = line;
}

CMaterialLoadSplit CMaterial::GetStageLoadSplit(int stage) const
{
    if (stage >= 0 && stage < int(m_stageLoadSplit.size()))
        return m_stageLoadSplit[stage];
    // An unstored stage 0 reads as a split of 1.0 and 1; any other unstored stage gets a
    // default-constructed split.
    if (stage == 0)
        return {1.0, 1};
    return {};
}

void CMaterial::SetStageLoadSplit(int stage, CMaterialLoadSplit split)
{
    if (stage < 0 || stage >= kMaxModelStages)
        return;
    // Gaps are filled through GetStageLoadSplit, so stages below the one set keep the values they
    // read before. Example: setting stage 3 first stores {1.0, 1} for stage 0 and the default
    // split for stages 1 and 2.
    while (int(m_stageLoadSplit.size()) <= stage)
        m_stageLoadSplit.push_back(GetStageLoadSplit(int(m_stageLoadSplit.size())));
    m_stageLoadSplit[stage] = split;
}
