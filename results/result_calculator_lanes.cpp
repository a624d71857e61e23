// The strength factors of many nodes worked out four at a time where the processor allows it
// (CVisibleStressEvaluator::LaneStrengthFactorsOf): each step the same rounded operation on each
// node as the factor of one node takes (result_calculator_strength.cpp).
#include "results/result_calculator.h"
#include "results/strength_factor_numbers.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

using strengthnumbers::IsUnset;
using strengthnumbers::kMaxFactor;
using strengthnumbers::kSmallestNormalFloat;
using strengthnumbers::kSqrt3;

} // namespace

#ifdef __x86_64__

namespace {

// The nodes of a run whose factor is a Mohr-Coulomb factor of set stresses (the peak one or its
// blend with a Mohr-Coulomb residual one), lane by lane: the effective stresses, the yielded
// fraction and their material's terms.
constexpr int kLaneRun = 256;
struct StrengthLanes
{
    alignas(32) double sxx[kLaneRun];
    alignas(32) double syy[kLaneRun];
    alignas(32) double sxy[kLaneRun];
    alignas(32) double szz[kLaneRun];
    alignas(32) double yielded[kLaneRun];
    // The peak [0] and the residual [1] terms.
    alignas(32) double cohesionCos[2][kLaneRun];
    alignas(32) double frictionSin[2][kLaneRun];
    alignas(32) double tensionLimit[2][kLaneRun];
    alignas(32) double factor[kLaneRun];
    int node[kLaneRun];
    int count = 0;
};

} // namespace

// The lanes' functions are built for AVX2 whatever the build's own target (clang takes the
// target through an attribute on each function, gcc through its pragma).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// a < b, false where either is no number, as the comparison of doubles is.
[[gnu::always_inline]] inline __m256d Less(__m256d a, __m256d b)
{
    return _mm256_cmp_pd(a, b, _CMP_LT_OQ);
}

// when ? a : b
[[gnu::always_inline]] inline __m256d Choose(__m256d when, __m256d a, __m256d b)
{
    return _mm256_blendv_pd(b, a, when);
}

// if (upper < lower) std::swap(upper, lower);
[[gnu::always_inline]] inline void Order(__m256d &upper, __m256d &lower)
{
    const __m256d swap = Less(upper, lower);
    const __m256d was = upper;
    upper = Choose(swap, lower, upper);
    lower = Choose(swap, was, lower);
}

// FactorFromLode's Mohr-Coulomb factor from the invariants, for the terms of lane run i.
[[gnu::always_inline]] inline __m256d MohrCoulombFactor(__m256d i1Third, __m256d r, __m256d cosLode,
                                                        __m256d sinLode, __m256d sigmaMin,
                                                        const StrengthLanes &lanes, int terms,
                                                        int i)
{
    const __m256d most = _mm256_set1_pd(kMaxFactor);
    const __m256d frictionSin = _mm256_load_pd(lanes.frictionSin[terms] + i);
    const __m256d numerator = _mm256_add_pd(_mm256_load_pd(lanes.cohesionCos[terms] + i),
                                            _mm256_mul_pd(i1Third, frictionSin));
    const __m256d denominator = _mm256_mul_pd(
        _mm256_add_pd(cosLode,
                      _mm256_div_pd(_mm256_mul_pd(sinLode, frictionSin), _mm256_set1_pd(kSqrt3))),
        r);
    const __m256d quotient = _mm256_div_pd(numerator, denominator);
    __m256d factor = Choose(Less(quotient, most), quotient, most);
    factor = Choose(_mm256_cmp_pd(r, _mm256_set1_pd(1e-12), _CMP_LE_OQ), most, factor);
    return Choose(Less(sigmaMin, _mm256_load_pd(lanes.tensionLimit[terms] + i)),
                  _mm256_set1_pd(-1.0), factor);
}

// |v| < DBL_MAX: set, as IsUnset is not.
[[gnu::always_inline]] inline __m256d IsSet(__m256d v)
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    return Less(_mm256_and_pd(v, magnitude), _mm256_set1_pd(DBL_MAX));
}

// The factors of the lanes' nodes four at a time: InvariantsOf and FactorFromLode step by step,
// each step the same rounded operation on each node as there (no fused multiply-add; a choice
// by a comparison is a blend of both sides, as the branch takes one).
void MohrCoulombPeakFactors(StrengthLanes &lanes)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d quarter = _mm256_set1_pd(0.25);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d three = _mm256_set1_pd(3.0);
    const __m256d six = _mm256_set1_pd(6.0);
    const __m256d sqrt3 = _mm256_set1_pd(kSqrt3);
    const __m256d lodeFloor = _mm256_set1_pd(1e-9);
    const __m256d nearZero = _mm256_set1_pd(0.01);
    const __m256d smallest = _mm256_set1_pd(kSmallestNormalFloat);
    const __m256d unset = _mm256_set1_pd(DBL_MAX);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    // The remaining lanes are filled with zeros, which give a factor without harm.
    for (int i = lanes.count; i % 4 != 0; ++i) {
        lanes.sxx[i] = lanes.syy[i] = lanes.sxy[i] = lanes.szz[i] = lanes.yielded[i] = 0.0;
        for (int terms = 0; terms < 2; ++terms)
            lanes.cohesionCos[terms][i] = lanes.frictionSin[terms][i] = lanes.tensionLimit[terms][i]
                = 0.0;
    }
    for (int i = 0; i < lanes.count; i += 4) {
        const __m256d sxx = _mm256_load_pd(lanes.sxx + i);
        const __m256d syy = _mm256_load_pd(lanes.syy + i);
        const __m256d sxy = _mm256_load_pd(lanes.sxy + i);
        const __m256d szz = _mm256_load_pd(lanes.szz + i);
        // PrincipalValues2D (a halving and a quarter are exact, as the divisions by 2 and 4).
        const __m256d mean = _mm256_mul_pd(_mm256_add_pd(sxx, syy), half);
        const __m256d d = _mm256_sub_pd(sxx, syy);
        const __m256d radius = _mm256_sqrt_pd(
            _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(d, d), quarter), _mm256_mul_pd(sxy, sxy)));
        const __m256d sigma1 = _mm256_add_pd(mean, radius);
        const __m256d sigma3 = _mm256_sub_pd(mean, radius);
        // The invariants.
        const __m256d i1 = _mm256_add_pd(_mm256_add_pd(sigma1, sigma3), szz);
        const __m256d i1Third = _mm256_div_pd(i1, three);
        const __m256d a = _mm256_sub_pd(sigma1, sigma3);
        const __m256d b = _mm256_sub_pd(szz, sigma1);
        const __m256d c = _mm256_sub_pd(sigma3, szz);
        const __m256d j2
            = _mm256_div_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b)),
                                          _mm256_mul_pd(c, c)),
                            six);
        const __m256d r = _mm256_and_pd(_mm256_cmp_pd(j2, zero, _CMP_GT_OQ), _mm256_sqrt_pd(j2));
        // The Lode angle's cosine and sine from the sorted deviators.
        __m256d high = _mm256_sub_pd(sigma1, i1Third);
        __m256d middle = _mm256_sub_pd(sigma3, i1Third);
        __m256d low = _mm256_sub_pd(szz, i1Third);
        Order(high, middle);
        Order(middle, low);
        Order(high, middle);
        const __m256d twoR = _mm256_mul_pd(two, r);
        const __m256d cosine = _mm256_div_pd(_mm256_sub_pd(high, low), twoR);
        const __m256d sine = _mm256_div_pd(_mm256_mul_pd(sqrt3, middle), twoR);
        const __m256d lode = _mm256_cmp_pd(j2, lodeFloor, _CMP_GE_OQ);
        const __m256d cosLode = Choose(lode, Choose(Less(cosine, one), cosine, one), one);
        const __m256d halfDown = _mm256_sub_pd(zero, half);
        const __m256d clamped
            = Choose(Less(sine, halfDown), halfDown, Choose(Less(half, sine), half, sine));
        const __m256d sinLode = Choose(lode, clamped, zero);
        __m256d sigmaMin = Choose(Less(sigma3, szz), sigma3, szz);
        sigmaMin = Choose(Less(_mm256_and_pd(sigmaMin, magnitude), nearZero), zero, sigmaMin);
        // Blended: the peak factor, or with a yielded fraction its blend with the residual one.
        const __m256d peak = MohrCoulombFactor(i1Third, r, cosLode, sinLode, sigmaMin, lanes, 0, i);
        const __m256d yielded = _mm256_load_pd(lanes.yielded + i);
        const __m256d blend = _mm256_andnot_pd(Less(yielded, smallest), IsSet(yielded));
        __m256d factor = peak;
        if (_mm256_movemask_pd(blend) != 0) {
            const __m256d residual
                = MohrCoulombFactor(i1Third, r, cosLode, sinLode, sigmaMin, lanes, 1, i);
            const __m256d y = Choose(Less(one, yielded), one, yielded);
            const __m256d mixed = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, y), peak),
                                                _mm256_mul_pd(y, residual));
            const __m256d bothSet = _mm256_and_pd(IsSet(peak), IsSet(residual));
            factor = Choose(blend, Choose(bothSet, mixed, unset), peak);
        }
        _mm256_store_pd(lanes.factor + i, factor);
    }
}

} // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool CVisibleStressEvaluator::LaneStrengthFactorsOf(int begin, int end, std::int32_t *keys,
                                                    double *values) const
{
    static const bool lanesWork = __builtin_cpu_supports("avx2");
    if (!lanesWork)
        return false;
    // The means of a node's first samples must hold the four stresses and the yielded fraction.
    if (!m_stress->InlineCounts() || m_stress->GetWidth() < 5)
        return false;
    StrengthLanes lanes;
    auto finish = [&] {
        MohrCoulombPeakFactors(lanes);
        for (int i = 0; i < lanes.count; ++i)
            values[lanes.node[i]] = lanes.factor[i];
        lanes.count = 0;
    };
    ForEachNodeWithMeans(begin, end, keys, values, [&](int node, int key, const double *nodeMeans) {
        double stresses[5];
        StrengthStressesOf(node, nodeMeans, stresses);
        const MaterialStrength *strength = FixedStrength(key);
        // In lanes: a set state of a fixed Mohr-Coulomb material whose factor is the peak one
        // alone (no yielded fraction) or its blend with a Mohr-Coulomb residual one.
        const bool peakOnly = IsUnset(stresses[4]) || stresses[4] < kSmallestNormalFloat;
        const bool lane = strength && strength->peakTerms.known
            && (peakOnly || strength->residualTerms.known) && !IsUnset(stresses[0])
            && !IsUnset(stresses[1]) && !IsUnset(stresses[2]) && !IsUnset(stresses[3]);
        if (!lane) {
            values[node] = StrengthFactor(node, key, stresses);
            return;
        }
        const int i = lanes.count++;
        lanes.sxx[i] = stresses[0];
        lanes.syy[i] = stresses[1];
        lanes.sxy[i] = stresses[2];
        lanes.szz[i] = stresses[3];
        lanes.yielded[i] = stresses[4];
        const MaterialStrength::MohrCoulombTerms *terms[2]
            = {&strength->peakTerms, peakOnly ? &strength->peakTerms : &strength->residualTerms};
        for (int t = 0; t < 2; ++t) {
            lanes.cohesionCos[t][i] = terms[t]->cohesionCos;
            lanes.frictionSin[t][i] = terms[t]->frictionSin;
            lanes.tensionLimit[t][i] = terms[t]->tensionLimit;
        }
        lanes.node[i] = node;
        if (lanes.count == kLaneRun)
            finish();
    });
    finish();
    return true;
}

#else

bool CVisibleStressEvaluator::LaneStrengthFactorsOf(int, int, std::int32_t *, double *) const
{
    return false;
}

#endif
