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

// A material's Mohr-Coulomb terms, lane by lane.
struct TermLanes
{
    __m256d cohesionCos, frictionSin, tensionLimit;
};

// FactorFromLode's Mohr-Coulomb factor from the invariants, for the terms.
[[gnu::always_inline]] inline __m256d MohrCoulombFactor(__m256d i1Third, __m256d r, __m256d cosLode,
                                                        __m256d sinLode, __m256d sigmaMin,
                                                        const TermLanes &terms)
{
    const __m256d most = _mm256_set1_pd(kMaxFactor);
    const __m256d frictionSin = terms.frictionSin;
    const __m256d numerator = _mm256_add_pd(terms.cohesionCos, _mm256_mul_pd(i1Third, frictionSin));
    const __m256d denominator = _mm256_mul_pd(
        _mm256_add_pd(cosLode,
                      _mm256_div_pd(_mm256_mul_pd(sinLode, frictionSin), _mm256_set1_pd(kSqrt3))),
        r);
    const __m256d quotient = _mm256_div_pd(numerator, denominator);
    __m256d factor = Choose(Less(quotient, most), quotient, most);
    factor = Choose(_mm256_cmp_pd(r, _mm256_set1_pd(1e-12), _CMP_LE_OQ), most, factor);
    return Choose(Less(sigmaMin, terms.tensionLimit), _mm256_set1_pd(-1.0), factor);
}

// |v| < DBL_MAX: set, as IsUnset is not.
[[gnu::always_inline]] inline __m256d IsSet(__m256d v)
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    return Less(_mm256_and_pd(v, magnitude), _mm256_set1_pd(DBL_MAX));
}

// The factors of four nodes at once from their effective stresses and yielded fractions, with
// the peak and the residual terms of each: InvariantsOf and FactorFromLode step by step, each
// step the same rounded operation on each node as there (no fused multiply-add; a choice by a
// comparison is a blend of both sides, as the branch takes one).
[[gnu::always_inline]] inline __m256d MohrCoulombFactors(__m256d sxx, __m256d syy, __m256d sxy,
                                                         __m256d szz, __m256d yielded,
                                                         const TermLanes &peakTerms,
                                                         const TermLanes &residualTerms)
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
    const __m256d j2 = _mm256_div_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b)), _mm256_mul_pd(c, c)),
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
    const __m256d peak = MohrCoulombFactor(i1Third, r, cosLode, sinLode, sigmaMin, peakTerms);
    const __m256d blend = _mm256_andnot_pd(Less(yielded, smallest), IsSet(yielded));
    __m256d factor = peak;
    if (_mm256_movemask_pd(blend) != 0) {
        const __m256d residual
            = MohrCoulombFactor(i1Third, r, cosLode, sinLode, sigmaMin, residualTerms);
        const __m256d y = Choose(Less(one, yielded), one, yielded);
        const __m256d mixed
            = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, y), peak), _mm256_mul_pd(y, residual));
        const __m256d bothSet = _mm256_and_pd(IsSet(peak), IsSet(residual));
        factor = Choose(blend, Choose(bothSet, mixed, unset), peak);
    }
    return factor;
}

// The factors of the lanes' nodes four at a time.
void MohrCoulombPeakFactors(StrengthLanes &lanes)
{
    // The remaining lanes are filled with zeros, which give a factor without harm.
    for (int i = lanes.count; i % 4 != 0; ++i) {
        lanes.sxx[i] = lanes.syy[i] = lanes.sxy[i] = lanes.szz[i] = lanes.yielded[i] = 0.0;
        for (int terms = 0; terms < 2; ++terms)
            lanes.cohesionCos[terms][i] = lanes.frictionSin[terms][i] = lanes.tensionLimit[terms][i]
                = 0.0;
    }
    auto termsAt = [&](int terms, int i) {
        return TermLanes {_mm256_load_pd(lanes.cohesionCos[terms] + i),
                          _mm256_load_pd(lanes.frictionSin[terms] + i),
                          _mm256_load_pd(lanes.tensionLimit[terms] + i)};
    };
    for (int i = 0; i < lanes.count; i += 4) {
        _mm256_store_pd(
            lanes.factor + i,
            MohrCoulombFactors(_mm256_load_pd(lanes.sxx + i), _mm256_load_pd(lanes.syy + i),
                               _mm256_load_pd(lanes.sxy + i), _mm256_load_pd(lanes.szz + i),
                               _mm256_load_pd(lanes.yielded + i), termsAt(0, i), termsAt(1, i)));
    }
}

// The factors of four neighbouring nodes straight from their means (a row of width doubles each,
// the first at means) and their pore pressures (pore: four of them; null: none set), all of one
// fixed Mohr-Coulomb material with these peak and residual terms, when every one of them would
// be worked out in lanes: the very doubles the lanes give them, written to out. False, with
// nothing written, when one of them would not.
bool FourNodeFactors(const double *means, std::size_t width, const double *pore,
                     const double peak[3], const double residual[3], bool residualKnown,
                     double *out)
{
    const __m256d unset = _mm256_set1_pd(DBL_MAX);
    // The four rows' sxx, syy, sxy, szz turned into a lane each.
    const __m256d r0 = _mm256_loadu_pd(means), r1 = _mm256_loadu_pd(means + width);
    const __m256d r2 = _mm256_loadu_pd(means + 2 * width), r3 = _mm256_loadu_pd(means + 3 * width);
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    const __m256d sxx = _mm256_permute2f128_pd(t0, t2, 0x20);
    const __m256d sxy = _mm256_permute2f128_pd(t0, t2, 0x31);
    const __m256d syy = _mm256_permute2f128_pd(t1, t3, 0x20);
    const __m256d szz = _mm256_permute2f128_pd(t1, t3, 0x31);
    const __m256d yielded
        = _mm256_set_pd(means[3 * width + 4], means[2 * width + 4], means[width + 4], means[4]);
    // StrengthStressesOf: the normal stresses less the pore pressure, unset when either is.
    const __m256d pressure = pore ? _mm256_loadu_pd(pore) : _mm256_setzero_pd();
    const __m256d poreSet = IsSet(pressure);
    auto effective = [&](__m256d stress) {
        return Choose(_mm256_and_pd(IsSet(stress), poreSet), _mm256_sub_pd(stress, pressure),
                      unset);
    };
    const __m256d exx = effective(sxx), eyy = effective(syy), ezz = effective(szz);
    // The lanes' own test: set stresses, and the peak factor alone or a residual one to blend.
    const __m256d peakOnly
        = _mm256_or_pd(_mm256_xor_pd(IsSet(yielded), _mm256_cmp_pd(unset, unset, _CMP_EQ_OQ)),
                       Less(yielded, _mm256_set1_pd(kSmallestNormalFloat)));
    const __m256d blendable = residualKnown ? _mm256_cmp_pd(unset, unset, _CMP_EQ_OQ) : peakOnly;
    const __m256d lane = _mm256_and_pd(
        _mm256_and_pd(_mm256_and_pd(IsSet(exx), IsSet(eyy)), _mm256_and_pd(IsSet(sxy), IsSet(ezz))),
        blendable);
    if (_mm256_movemask_pd(lane) != 0xF)
        return false;
    const TermLanes peakTerms {_mm256_set1_pd(peak[0]), _mm256_set1_pd(peak[1]),
                               _mm256_set1_pd(peak[2])};
    // A node of the peak factor alone takes the peak terms as its residual ones.
    const TermLanes residualTerms {
        Choose(peakOnly, peakTerms.cohesionCos, _mm256_set1_pd(residual[0])),
        Choose(peakOnly, peakTerms.frictionSin, _mm256_set1_pd(residual[1])),
        Choose(peakOnly, peakTerms.tensionLimit, _mm256_set1_pd(residual[2]))};
    _mm256_storeu_pd(out,
                     MohrCoulombFactors(exx, eyy, sxy, ezz, yielded, peakTerms, residualTerms));
    return true;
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
    auto oneNode = [&](int node, int key, const double *nodeMeans) {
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
    };
    // Four neighbouring nodes of one fixed Mohr-Coulomb material at once, straight from their
    // means; four that cannot go node by node.
    const std::int16_t *slotKeys = m_stress->InlineKeys();
    const std::int32_t *counts = m_stress->InlineCounts();
    const double *means = m_stress->InlineValues();
    const auto width = static_cast<std::size_t>(m_stress->GetWidth());
    std::size_t poreCount = 0;
    const double *pores = m_calculator->GetPorePressures(poreCount);
    // Beyond the calculator's nodes a pore pressure is unset; beyond those set, 0.
    const int groupEnd
        = std::min({end, m_stress->GetNodeCount(), m_calculator->GetNodeCount(),
                    pores ? static_cast<int>(std::min<std::size_t>(poreCount, INT_MAX)) : INT_MAX});
    int lastKey = 0;
    const MaterialStrength *strength = nullptr;
    int at = begin;
    for (; at + 3 < groupEnd; at += 4) {
        const int key = slotKeys[at];
        bool together = key >= 1 && counts[at] != 0 && counts[at + 1] != 0 && counts[at + 2] != 0
            && counts[at + 3] != 0 && slotKeys[at + 1] == key && slotKeys[at + 2] == key
            && slotKeys[at + 3] == key;
        if (together && key != lastKey) {
            lastKey = key;
            strength = FixedStrength(key);
        }
        together = together && strength && strength->peakTerms.known;
        if (together) {
            const MaterialStrength::MohrCoulombTerms &p = strength->peakTerms;
            const MaterialStrength::MohrCoulombTerms &r = strength->residualTerms;
            const double peak[3] = {p.cohesionCos, p.frictionSin, p.tensionLimit};
            const double residual[3] = {r.cohesionCos, r.frictionSin, r.tensionLimit};
            together = FourNodeFactors(means + static_cast<std::size_t>(at) * width, width,
                                       pores ? pores + at : nullptr, peak, residual, r.known,
                                       values + at);
        }
        if (together) {
            for (int i = 0; i < 4; ++i)
                keys[at + i] = key;
            continue;
        }
        ForEachNodeWithMeans(at, at + 4, keys, values, oneNode);
    }
    ForEachNodeWithMeans(at, end, keys, values, oneNode);
    finish();
    return true;
}

#else

bool CVisibleStressEvaluator::LaneStrengthFactorsOf(int, int, std::int32_t *, double *) const
{
    return false;
}

#endif
