// Node-by-node evaluation of the visible stage's stress quantities (CVisibleStressEvaluator).
#include "results/result_calculator.h"

#include "model/material.h"
#include "model/model_record.h"
#include "results/data_ids.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A value counts as unset when its magnitude is not below DBL_MAX. That covers DBL_MAX itself,
// both infinities and NaN, since any comparison with NaN is false and the negation then holds.
bool IsUnset(double value)
{
    return !(std::fabs(value) < DBL_MAX);
}

// a - b, unset when either is.
double Difference(double a, double b)
{
    // The unset marker survives the subtraction. Without this check, a finite pore pressure
    // subtracted from DBL_MAX could give a number below DBL_MAX, which would pass later IsUnset
    // tests as a real stress.
    return IsUnset(a) || IsUnset(b) ? DBL_MAX : a - b;
}

} // namespace

// Maps the data id to a quantity kind and an effective flag, then caches the calculator, its
// stress averager, the model and the stage for later Value and EvaluateNodes calls. Returns false
// for ids it does not evaluate, and for the strength factor when there is no model.
bool CVisibleStressEvaluator::Prepare(int dataId, const CResultCalculator &calculator,
                                      const CModelRecord *model, int stage)
{
    using namespace dataid;
    // Reset before the switch because only the effective cases set it, and the same evaluator may
    // be prepared again for a total-stress id.
    m_effective = false;
    switch (dataId) {
    case kSigma1:
        m_kind = Kind::Sigma1;
        break;
    case kSigma3:
        m_kind = Kind::Sigma3;
        break;
    case kSigmaZ:
        m_kind = Kind::SigmaZ;
        break;
    case kMeanStress:
        m_kind = Kind::Mean;
        break;
    case kDeviatoricStress:
        m_kind = Kind::Deviatoric;
        break;
    case kEffectiveSigma1:
        m_kind = Kind::Sigma1;
        m_effective = true;
        break;
    case kEffectiveSigma3:
        m_kind = Kind::Sigma3;
        m_effective = true;
        break;
    case kEffectiveSigmaZ:
        m_kind = Kind::SigmaZ;
        m_effective = true;
        break;
    case kEffectiveMeanStress:
        m_kind = Kind::Mean;
        m_effective = true;
        break;
    case kEffectiveDeviatoricStress:
        m_kind = Kind::Deviatoric;
        m_effective = true;
        break;
    // The strength factor always works on effective stresses and reads the model's materials, so
    // it is refused without a model.
    case kStrengthFactor:
        if (!model)
            return false;
        m_kind = Kind::StrengthFactor;
        m_effective = true;
        break;
    default:
        return false;
    }
    m_calculator = &calculator;
    // Value and every node pass read the node means through this pointer, so Prepare has to
    // succeed before either is called.
    m_stress = &calculator.GetStressAverager(false);
    m_model = model;
    m_stage = stage;
    // Cleared on every preparation, so a kind other than the strength factor keeps no per-material
    // entries from an earlier preparation.
    m_strengths.clear();
    if (m_kind == Kind::StrengthFactor) {
        // A material's parameters are those of its stage factors, unless they vary with the
        // elevation (Mohr-Coulomb cohesion or friction tied to a datum).
        const auto &materials = model->GetModelProperties().materials;
        // There is one entry per material, in material order. Below, key i + 1 is the material
        // number GetMaterialStrength expects, since it rejects numbers below 1.
        m_strengths.resize(materials.size());
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const CMaterial &material = materials[i];
            MaterialStrength &strength = m_strengths[i];
            strength.perPoint = material.failureCriterion == CMaterial::MohrCoulomb
                && (material.IsCohesionDatumDependent() || material.IsFrictionDatumDependent());
            // For such a material the parameters depend on the node's position, so
            // PointStrengthFactor looks them up node by node and this entry keeps only the flag.
            if (strength.perPoint)
                continue;
            const int key = static_cast<int>(i) + 1;
            // A default point is passed because the materials handled here are the ones not
            // flagged as per point above. Peak and residual parameters are both fetched once per
            // material instead of once per node.
            strength.peakCode = CResultCalculator::GetMaterialStrength(*model, key, false, stage,
                                                                       QPointF(), strength.peak);
            strength.residualCode = CResultCalculator::GetMaterialStrength(
                *model, key, true, stage, QPointF(), strength.residual);
            // The Mohr-Coulomb terms are precomputed from the fetched parameters. For any other
            // strength code the terms stay not known.
            strength.peakTerms = MohrCoulombTermsOf(strength.peakCode, strength.peak);
            strength.residualTerms = MohrCoulombTermsOf(strength.residualCode, strength.residual);
        }
    }
    return true;
}

// Evaluates the prepared quantity at one node under one key. The run-time kind and effective flag
// are turned into the matching Compute instantiation, and DBL_MAX marks an unset result.
double CVisibleStressEvaluator::Value(int node, int key) const
{
    // Without means under the key every quantity is unset.
    const double *means = m_stress->Find(node, key);
    if (!means)
        return DBL_MAX;
    switch (m_kind) {
    case Kind::Sigma1:
        return m_effective ? Compute<Kind::Sigma1, true>(node, key, means)
                           : Compute<Kind::Sigma1, false>(node, key, means);
    case Kind::Sigma3:
        return m_effective ? Compute<Kind::Sigma3, true>(node, key, means)
                           : Compute<Kind::Sigma3, false>(node, key, means);
    case Kind::SigmaZ:
        return m_effective ? Compute<Kind::SigmaZ, true>(node, key, means)
                           : Compute<Kind::SigmaZ, false>(node, key, means);
    case Kind::Mean:
        return m_effective ? Compute<Kind::Mean, true>(node, key, means)
                           : Compute<Kind::Mean, false>(node, key, means);
    case Kind::Deviatoric:
        return m_effective ? Compute<Kind::Deviatoric, true>(node, key, means)
                           : Compute<Kind::Deviatoric, false>(node, key, means);
    case Kind::StrengthFactor:
        return Compute<Kind::StrengthFactor, true>(node, key, means);
    }
    // Reached only if m_kind holds a value outside the listed enumerators.
    return DBL_MAX;
}

// Each instantiation computes one quantity from the node's means. Because the branches are
// compile-time, the pore-pressure lookup appears only in effective instantiations and each one
// carries only its own formula.
template<CVisibleStressEvaluator::Kind K, bool Effective>
double CVisibleStressEvaluator::Compute(int node, int key, const double *means) const
{
    // The node's means under the key: sxx, syy, sxy, szz and the yielded fraction, the normal
    // stresses less the node's pore pressure for effective quantities.
    double sxx = means[0], syy = means[1], szz = means[3];
    const double sxy = means[2];
    if constexpr (Effective) {
        // The pore pressure belongs to the node, not the key. An unset pressure makes all three
        // normal stresses unset through Difference, while the shear sxy is left as stored.
        const double pore = m_calculator->GetPorePressure(node);
        sxx = Difference(sxx, pore);
        syy = Difference(syy, pore);
        szz = Difference(szz, pore);
    }
    if constexpr (K == Kind::Sigma1 || K == Kind::Sigma3) {
        // Keys from kFirstKeyWithoutStresses on carry no stresses, as in GetSigma1 and GetSigma3.
        // Only the in-plane stresses matter here, so szz is not checked.
        if (key >= kFirstKeyWithoutStresses || IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
            return DBL_MAX;
        const double mean = (sxx + syy) / 2.0;
        // Worked example: sxx 10, syy 4, sxy 4 give a mean of 7 and a radius of sqrt(9 + 16) = 5.
        // Sigma 1 is then 12 and sigma 3 is 2.
        const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
        return K == Kind::Sigma1 ? mean + radius : mean - radius;
    } else if constexpr (K == Kind::SigmaZ) {
        // Szz is returned without a set check, so an unset szz comes back as stored, or as DBL_MAX
        // after Difference for effective stresses.
        return key >= kFirstKeyWithoutStresses ? DBL_MAX : szz;
    } else if constexpr (K == Kind::Mean || K == Kind::Deviatoric) {
        // Unlike the principal values these two quantities have no key check, but they need all
        // four stresses set.
        if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy) || IsUnset(szz))
            return DBL_MAX;
        // The principal values and the invariants of that state, as the calculator takes them.
        const double mean = (sxx + syy) / 2.0;
        const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
        // The only shear is in plane, so szz is itself the third principal value.
        const double sx = mean + radius, sy = mean - radius, sz = szz;
        if constexpr (K == Kind::Mean)
            return (sx + sy + sz) / 3.0;
        const double j2
            = ((sx - sy) * (sx - sy) + (sz - sx) * (sz - sx) + (sy - sz) * (sy - sz)) / 6.0;
        // 1.7320508075688772 is the square root of 3, so the result is sqrt(3 J2), and a J2 not
        // above zero gives 0. For example, principal values 12, 2, 2 give J2 = (100 + 100 + 0) / 6
        // and a deviatoric stress of 10, with a mean of 16 / 3.
        return j2 > 0.0 ? 1.7320508075688772 * std::sqrt(j2) : 0.0;
    } else {
        // The yielded fraction in means[4] goes through unchanged as the fifth value that
        // StrengthFactor blends peak and residual with.
        const double stresses[5] = {sxx, syy, sxy, szz, means[4]};
        return StrengthFactor(node, key, stresses);
    }
}

// Fills values, and keys, for nodes begin up to end - 1 for one quantity. Only total sigma 1 and
// sigma 3 get the paired vector loop; every other node is left to ForEachNodeWithMeans.
template<CVisibleStressEvaluator::Kind K, bool Effective>
void CVisibleStressEvaluator::EvaluateNodesOf(int begin, int end, std::int32_t *keys,
                                              double *values) const
{
#ifdef __SSE2__
    if constexpr ((K == Kind::Sigma1 || K == Kind::Sigma3) && !Effective) {
        // Two neighbouring nodes at once, each value the very double Compute gives (the same
        // operations in the same order, without contraction) where the node has stresses, and
        // without a branch: a node without samples (whose slot's means mean nothing), of no
        // material or of a key without stresses takes DBL_MAX as ForEachNodeWithMeans and
        // Compute give it.
        const std::int16_t *slotKeys = m_stress->InlineKeys();
        const std::int32_t *counts = m_stress->InlineCounts();
        const double *means = m_stress->InlineValues();
        const auto width = static_cast<std::size_t>(m_stress->GetWidth());
        // The vector loop covers only nodes held in the inline slots and needs at least three
        // means per slot (sxx, syy, sxy). Without counts, or with narrower slots, slotEnd equals
        // begin and the loop does not run.
        const int slotEnd = counts && width >= 3 ? std::min(end, m_stress->GetNodeCount()) : begin;
        // Clearing the sign bit and comparing with DBL_MAX reproduces IsUnset lane by lane, since
        // NaN and infinities compare false.
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const __m128d largest = _mm_set1_pd(DBL_MAX);
        const __m128d two = _mm_set1_pd(2.0), four = _mm_set1_pd(4.0);
        // All ones for a node whose key has stresses, its key (INT_MIN without samples) to keys.
        auto stressed = [&](int node) -> std::int64_t {
            const int key = slotKeys[node];
            const bool sampled = counts[node] != 0;
            keys[node] = sampled ? key : INT_MIN;
            // -1 sets all 64 bits, the lane mask for a sampled node whose key lies in 1 to
            // kFirstKeyWithoutStresses - 1.
            return sampled && key >= 1 && key < kFirstKeyWithoutStresses ? -1 : 0;
        };
        int node = begin;
        // Pairs stop when fewer than two nodes remain before slotEnd. An odd last node, and nodes
        // beyond the inline slots, reach the scalar pass through begin = node.
        for (; node + 1 < slotEnd; node += 2) {
            const std::int64_t first = stressed(node), second = stressed(node + 1);
            const double *at = means + static_cast<std::size_t>(node) * width;
            // Each load takes the first two means (sxx, syy) of one node. Unpacking puts both
            // nodes' sxx in one register and their syy in another, low lane for node and high lane
            // for node + 1.
            const __m128d a = _mm_loadu_pd(at), b = _mm_loadu_pd(at + width);
            const __m128d sxx = _mm_unpacklo_pd(a, b), syy = _mm_unpackhi_pd(a, b);
            // Sxy sits at offset 2 in each slot and is loaded into the low lane for node and the
            // high lane for node + 1.
            const __m128d sxy = _mm_loadh_pd(_mm_load_sd(at + 2), at + width + 2);
            auto set = [&](__m128d v) { return _mm_cmplt_pd(_mm_and_pd(v, magnitude), largest); };
            // _mm_set_epi64x takes the high lane first, so first lines up with node in the low
            // lane, matching the unpacked stresses.
            const __m128d known
                = _mm_and_pd(_mm_and_pd(_mm_castsi128_pd(_mm_set_epi64x(second, first)), set(sxx)),
                             _mm_and_pd(set(syy), set(sxy)));
            const __m128d mean = _mm_div_pd(_mm_add_pd(sxx, syy), two);
            const __m128d difference = _mm_sub_pd(sxx, syy);
            const __m128d radius = _mm_sqrt_pd(_mm_add_pd(
                _mm_div_pd(_mm_mul_pd(difference, difference), four), _mm_mul_pd(sxy, sxy)));
            const __m128d value
                = K == Kind::Sigma1 ? _mm_add_pd(mean, radius) : _mm_sub_pd(mean, radius);
            // Lanes that are not known take DBL_MAX, so a NaN or infinity from an unset or
            // unsampled slot never reaches values.
            _mm_storeu_pd(values + node,
                          _mm_or_pd(_mm_and_pd(known, value), _mm_andnot_pd(known, largest)));
        }
        begin = node;
    }
#endif
    // Handles whatever the vector loop left, or the whole range for the other kinds and for
    // effective stresses, with Compute's scalar formulas.
    ForEachNodeWithMeans(begin, end, keys, values, [&](int node, int key, const double *nodeMeans) {
        values[node] = Compute<K, Effective>(node, key, nodeMeans);
    });
}

// Chooses the template pass once per range, not once per node, from the kind and flag Prepare
// stored.
void CVisibleStressEvaluator::EvaluateNodes(int begin, int end, std::int32_t *keys,
                                            double *values) const
{
    switch (m_kind) {
    case Kind::Sigma1:
        return m_effective ? EvaluateNodesOf<Kind::Sigma1, true>(begin, end, keys, values)
                           : EvaluateNodesOf<Kind::Sigma1, false>(begin, end, keys, values);
    case Kind::Sigma3:
        return m_effective ? EvaluateNodesOf<Kind::Sigma3, true>(begin, end, keys, values)
                           : EvaluateNodesOf<Kind::Sigma3, false>(begin, end, keys, values);
    case Kind::SigmaZ:
        return m_effective ? EvaluateNodesOf<Kind::SigmaZ, true>(begin, end, keys, values)
                           : EvaluateNodesOf<Kind::SigmaZ, false>(begin, end, keys, values);
    case Kind::Mean:
        return m_effective ? EvaluateNodesOf<Kind::Mean, true>(begin, end, keys, values)
                           : EvaluateNodesOf<Kind::Mean, false>(begin, end, keys, values);
    case Kind::Deviatoric:
        return m_effective ? EvaluateNodesOf<Kind::Deviatoric, true>(begin, end, keys, values)
                           : EvaluateNodesOf<Kind::Deviatoric, false>(begin, end, keys, values);
    case Kind::StrengthFactor:
        // The lane pass is tried first; when it reports false, the scalar StrengthFactorsOf fills
        // the same range.
        if (!LaneStrengthFactorsOf(begin, end, keys, values))
            StrengthFactorsOf(begin, end, keys, values);
        return;
    }
}
