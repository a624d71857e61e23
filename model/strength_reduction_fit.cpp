/*
 * Fits reduced parameters (mb, s, a) to a shear strength divided by the strength reduction factor.
 * The fit compares the target with a candidate envelope at ten Gauss-Legendre normal stresses over
 * [lower, upper] and minimises the integral of their squared difference with a downhill simplex
 * over the first one to three parameters. It returns the clamped best vertex with its misfit.
 */
#include "model/strength_reduction_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace strength {

namespace {

// These are the positive nodes and weights of ten-point Gauss-Legendre quadrature on [-1, 1]; each
// node is used at plus and minus its value.
constexpr std::array<double, 5> kGaussAbscissae
    = {0.1488743389, 0.4333953941, 0.6794095682, 0.8650633666, 0.9739065285};
constexpr std::array<double, 5> kGaussWeights
    = {0.2955242247, 0.2692667193, 0.2190863625, 0.1494513491, 0.0666713443};

constexpr int kMaxMisfitEvaluations = 5000;
// The simplex has converged when its highest and lowest misfits agree to this relative
// precision, or differ by less than kAbsoluteTolerance times the misfit of an envelope without
// strength (which stands for the scale of the problem). Equal misfits, 0 included, always count
// as converged.
constexpr double kRelativeTolerance = 1e-12;
constexpr double kAbsoluteTolerance = 1e-18;

constexpr double kMaxTrialMb = 50.0;
constexpr double kMinExponent = 0.5;
constexpr double kMaxExponent = 1.0;

using Misfit = std::function<double(const FitPoint &)>;

bool Converged(double high, double low, double absoluteTolerance)
{
    // High 1.0 and low 1.0 - 1e-13 give 2e-13 <= 2e-12 plus the absolute term, so they count as
    // converged.
    if (high == low)
        return true;
    return 2.0 * std::abs(high - low)
        <= kRelativeTolerance * (std::abs(high) + std::abs(low)) + absoluteTolerance;
}

// The downhill simplex method of Nelder and Mead over the first n coordinates of n + 1 vertices.
class DownhillSimplex
{
public:
    DownhillSimplex(int n, std::array<FitPoint, 4> &vertices, std::array<double, 4> &misfits,
                    const Misfit &misfit)
        : m_n(n)
        , m_p(vertices)
        , m_y(misfits)
        , m_misfit(misfit)
    {
        UpdateSums();
    }

    // Leaves the lowest vertex in the first place either way; false when the evaluations ran out.
    bool Minimise(double absoluteTolerance)
    {
        int evaluations = 0;
        for (;;) {
            int low = 0;
            // Seeds high and nextHigh from the first two vertices so that nextHigh differs from
            // high before the scan; ties for lowest go to the later vertex.
            int high = m_y[0] > m_y[1] ? 0 : 1;
            int nextHigh = m_y[0] > m_y[1] ? 1 : 0;
            for (int i = 0; i <= m_n; ++i) {
                if (m_y[i] <= m_y[low])
                    low = i;
                if (m_y[i] > m_y[high]) {
                    nextHigh = high;
                    high = i;
                } else if (m_y[i] > m_y[nextHigh] && i != high) {
                    nextHigh = i;
                }
            }
            const bool converged = Converged(m_y[high], m_y[low], absoluteTolerance);
            if (converged || evaluations >= kMaxMisfitEvaluations) {
                // FitReducedEnvelope reads slot 0 as the result, so the best vertex and its misfit
                // are moved there.
                std::swap(m_y[0], m_y[low]);
                std::swap(m_p[0], m_p[low]);
                return converged;
            }

            // A reflection plus its expansion or contraction counts as two; a reflection kept
            // alone gives one back below, and a shrink adds n more.
            evaluations += 2;
            // This reflects the highest vertex through the opposite face; a result below the
            // lowest misfit earns a doubling step in the same direction.
            double trial = Try(high, -1.0);
            if (trial <= m_y[low]) {
                Try(high, 2.0);
            } else if (trial >= m_y[nextHigh]) {
                const double saved = m_y[high];
                trial = Try(high, 0.5);
                if (trial >= saved) {
                    ShrinkTowards(low);
                    evaluations += m_n;
                }
            } else {
                --evaluations;
            }
        }
    }

private:
    void UpdateSums()
    {
        // m_sum holds the coordinate sums of all n + 1 vertices, the highest included, which Try
        // relies on.
        m_sum.fill(0.0);
        for (int i = 0; i <= m_n; ++i)
            for (int j = 0; j < m_n; ++j)
                m_sum[j] += m_p[i][j];
    }

    // Moves the highest vertex through the opposite face by the factor; keeps the trial point
    // when it is better than the highest vertex.
    double Try(int high, double factor)
    {
        // With n = 1, vertices 0 and 2 (highest) and factor -1: factor1 = 2 and factor2 = 3, so
        // the trial is 2 * 2 - 2 * 3 = -2, the mirror of 2 through 0.
        const double factor1 = (1.0 - factor) / m_n;
        const double factor2 = factor1 - factor;
        FitPoint point = m_p[high];
        for (int j = 0; j < m_n; ++j)
            point[j] = m_sum[j] * factor1 - m_p[high][j] * factor2;
        point = ClampTrialPoint(point);
        const double value = m_misfit(point);
        if (value < m_y[high]) {
            m_y[high] = value;
            for (int j = 0; j < m_n; ++j)
                m_sum[j] += point[j] - m_p[high][j];
            m_p[high] = point;
        }
        return value;
    }

    void ShrinkTowards(int low)
    {
        for (int i = 0; i <= m_n; ++i) {
            if (i == low)
                continue;
            for (int j = 0; j < m_n; ++j)
                m_p[i][j] = 0.5 * (m_p[i][j] + m_p[low][j]);
            m_y[i] = m_misfit(m_p[i]);
        }
        UpdateSums();
    }

    const int m_n;
    std::array<FitPoint, 4> &m_p;
    std::array<double, 4> &m_y;
    const Misfit &m_misfit;
    FitPoint m_sum {};
};

} // namespace

GaussValues GaussNormalStresses(double lower, double upper)
{
    // Maps the nodes from [-1, 1]: the first five entries fall below the middle and the next five
    // mirror them above.
    const double middle = (lower + upper) / 2.0;
    const double half = (upper - lower) / 2.0;
    GaussValues points {};
    for (size_t i = 0; i < kGaussAbscissae.size(); ++i) {
        points[i] = middle - half * kGaussAbscissae[i];
        points[i + kGaussAbscissae.size()] = middle + half * kGaussAbscissae[i];
    }
    return points;
}

double GaussIntegral(double lower, double upper, const GaussValues &values)
{
    // Entries i and i + 5 share weight i; with lower above upper, half is negative and so is the
    // sum.
    const double half = (upper - lower) / 2.0;
    double sum = 0.0;
    for (size_t i = 0; i < kGaussWeights.size(); ++i)
        sum += half * kGaussWeights[i] * (values[i] + values[i + kGaussWeights.size()]);
    return sum;
}

std::array<FitPoint, 4> StartingSimplex(const FitPoint &input, double srf)
{
    const double mb = input[0];
    const double s = input[1];
    const double a = input[2];
    const double q = srf * a;
    // value, or the replacement when value reaches (or exceeds) the limit
    const auto atLeast = [](double value, double limit, double replacement) {
        return value >= limit ? replacement : value;
    };
    const auto above = [](double value, double limit, double replacement) {
        return value > limit ? replacement : value;
    };
    const auto below = [](double value, double limit, double replacement) {
        return value < limit ? replacement : value;
    };

    // For srf 2 and mb 10 the vertices start at mb 5, 2.5, 6.67 and 5.26; the lambdas swap in
    // fixed values where a scaled parameter would leave its range.
    if (srf >= 1.0) {
        return {{
            {mb / srf, s / srf, a},
            {mb / (2.0 * srf), s / (1.5 * srf), atLeast(1.5 * q, 1.0, 0.85)},
            {atLeast(mb / (0.75 * srf), 50.0, 35.0), above(s / (0.75 * srf), 1.0, 0.5),
             below(above(0.75 * q, 1.0, 0.85), 0.5, 0.55)},
            {atLeast(mb / (0.95 * srf), 50.0, 45.0), above(s / (0.95 * srf), 1.0, 0.75),
             below(above(0.95 * q, 1.0, 0.9), 0.5, 0.65)},
        }};
    }
    return {{
        {atLeast(mb / srf, 50.0, 30.0), atLeast(s / srf, 1.0, 0.55), a},
        {atLeast(mb / (2.0 * srf), 50.0, 40.0), above(s / (1.5 * srf), 1.0, 0.6),
         below(above(1.5 * q, 1.0, 0.85), 0.5, 0.55)},
        {atLeast(mb / (0.5 * srf), 50.0, 45.0), above(s / (0.75 * srf), 1.0, 0.8),
         below(0.75 * q, 0.5, 0.6)},
        {atLeast(mb / (0.95 * srf), 50.0, 20.0), above(s / (0.95 * srf), 1.0, 0.51),
         below(0.95 * q, 0.5, 0.51)},
    }};
}

FitPoint ClampTrialPoint(const FitPoint &point)
{
    return {std::clamp(point[0], 0.0, kMaxTrialMb), std::clamp(point[1], 0.0, 1.0),
            std::clamp(point[2], kMinExponent, kMaxExponent)};
}

FitPoint ClampFitResult(const FitPoint &point)
{
    // Unlike trial points, the result limits mb only at 0 from below, with no upper bound.
    return {std::max(point[0], 0.0), std::clamp(point[1], 0.0, 1.0),
            std::clamp(point[2], kMinExponent, kMaxExponent)};
}

ReducedFit FitReducedEnvelope(int parameterCount, const FitPoint &input, double srf, double lower,
                              double upper, const GaussValues &ownShear,
                              const CandidateShearStrengths &candidate)
{
    // Only the first n coordinates move; the rest keep each vertex's starting values, clamped in
    // trial points.
    const int n = std::clamp(parameterCount, 1, 3);
    const GaussValues sigmaN = GaussNormalStresses(lower, upper);
    GaussValues target {};
    GaussValues targetSquared {};
    for (int i = 0; i < kGaussPointCount; ++i) {
        target[i] = std::isfinite(ownShear[i]) ? ownShear[i] / srf : 0.0;
        targetSquared[i] = target[i] * target[i];
    }
    const double scale = GaussIntegral(lower, upper, targetSquared);
    // The absolute tolerance scales with the integral of the squared target, the misfit of a zero
    // envelope; a non-finite scale drops it.
    const double absoluteTolerance
        = std::isfinite(scale) ? kAbsoluteTolerance * std::abs(scale) : 0.0;

    const Misfit misfit = [&](const FitPoint &point) {
        GaussValues tau {};
        candidate(point, sigmaN, tau);
        GaussValues squared {};
        for (int i = 0; i < kGaussPointCount; ++i) {
            // Non-finite candidate values count as 0, and a non-finite misfit counts as DBL_MAX,
            // so the simplex rejects that point.
            const double difference = target[i] - (std::isfinite(tau[i]) ? tau[i] : 0.0);
            squared[i] = difference * difference;
        }
        // A sum of squares, whichever way round the range is.
        const double value = std::abs(GaussIntegral(lower, upper, squared));
        return std::isfinite(value) ? value : DBL_MAX;
    };

    std::array<FitPoint, 4> vertices = StartingSimplex(input, srf);
    std::array<double, 4> misfits {};
    // Only the first n + 1 vertices are evaluated; the simplex never reads the rest.
    for (int i = 0; i <= n; ++i)
        misfits[i] = misfit(vertices[i]);

    ReducedFit result;
    DownhillSimplex simplex(n, vertices, misfits, misfit);
    result.converged = simplex.Minimise(absoluteTolerance);
    result.parameters = ClampFitResult(vertices[0]);
    // The misfit is recomputed because ClampFitResult may move the best vertex.
    result.misfit = misfit(result.parameters);
    return result;
}

} // namespace strength
