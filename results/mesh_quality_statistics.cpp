// The element quality statistics of a drawable mesh: poor elements counted by criterion and the
// distributions of the corner angles and side ratios, worst first, for the analysis report.
#include "results/drawable_mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Statistics are filled with the counts of the judged and poor elements and, sampled from lists
// sorted worst first, the smallest angles, largest angles and side ratios; statistics.samples is
// read as input and is not reset here.
void CDrawableMesh::GetQualityStatistics(CMeshQualityStatistics &statistics) const
{
    statistics.elementCount = 0;
    statistics.poorCount = 0;
    statistics.poorRatioCount = 0;
    statistics.poorSmallAngleCount = 0;
    statistics.poorLargeAngleCount = 0;
    std::vector<double> smallestAngleCosines, largestAngleCosines, ratios;
    const int elements = GetNumTableElements();
    // A negative table count reserves nothing instead of wrapping to a huge size_t.
    smallestAngleCosines.reserve(std::size_t(std::max(elements, 0)));
    largestAngleCosines.reserve(std::size_t(std::max(elements, 0)));
    ratios.reserve(std::size_t(std::max(elements, 0)));
    for (int e = 0; e < elements; ++e) {
        int material = 0;
        std::array<std::int32_t, 8> nodes {};
        const int count = GetElementNodeList(e, 0, material, nodes);
        // Elements of fewer than three nodes are skipped and are not counted as judged.
        if (count < 3)
            continue;
        // Four or eight nodes make a quadrilateral, and any other count of three or more makes a
        // triangle; only the first three or four listed nodes are taken as corners.
        const int corners = count == 4 || count == 8 ? 4 : 3;
        std::array<std::array<double, 2>, 4> p {};
        bool valid = true;
        // The && stops at the first node whose coordinates cannot be read, and the element is then
        // skipped.
        for (int k = 0; k < corners; ++k)
            valid = valid
                && JXMesh::GetNodeXY(nodes[std::size_t(k)], p[std::size_t(k)][0],
                                     p[std::size_t(k)][1], 0);
        if (!valid)
            continue;
        double ratio = 0, largestCosine = 0, smallestCosine = 0;
        const int bits = corners == 3
            ? TriangleQuality(p[0], p[1], p[2], &ratio, &largestCosine, &smallestCosine)
            : QuadQuality(p[0], p[1], p[2], p[3], &ratio, &largestCosine, &smallestCosine);
        // The smallest angle has the largest cosine.
        smallestAngleCosines.push_back(largestCosine);
        largestAngleCosines.push_back(smallestCosine);
        ratios.push_back(ratio);
        ++statistics.elementCount;
        // Bit 1 marks a poor side ratio, bit 2 a poor small angle and bit 4 a poor large angle; an
        // element with several bits still counts once in poorCount.
        if (bits != 0)
            ++statistics.poorCount;
        if (bits & 1)
            ++statistics.poorRatioCount;
        if (bits & 2)
            ++statistics.poorSmallAngleCount;
        if (bits & 4)
            ++statistics.poorLargeAngleCount;
    }
    // Worst first: for the smallest angles the largest cosines lead, for the largest angles the
    // smallest cosines lead, and ratios run from the largest down.
    std::sort(smallestAngleCosines.begin(), smallestAngleCosines.end(), std::greater<>());
    std::sort(largestAngleCosines.begin(), largestAngleCosines.end());
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    const int samples = statistics.samples > 0 ? statistics.samples : GetQualityClassCount();
    const int judged = statistics.elementCount;
    // When no samples are asked for or no element was judged, the distribution vectors are left as
    // they were.
    if (samples < 1 || judged < 1)
        return;
    constexpr double kDegreesPerRadian = 57.29577951308232;
    auto angle = [](double cosine) {
        // The clamp keeps acos inside its domain when rounding leaves a cosine just beyond ±1.
        return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
    };
    statistics.minimumAngles.resize(std::size_t(samples));
    statistics.maximumAngles.resize(std::size_t(samples));
    statistics.ratios.resize(std::size_t(samples));
    for (int i = 0; i < samples; ++i) {
        // Sample i takes the sorted entry at fraction i / samples of the list. With 4 samples of
        // 10 elements, i = 0..3 read entries 0, 2, 5 and 7, so the first sample is always the
        // worst element.
        const auto m = std::size_t(std::clamp(int(double(i) / samples * judged), 0, judged - 1));
        statistics.minimumAngles[std::size_t(i)] = angle(smallestAngleCosines[m]);
        statistics.maximumAngles[std::size_t(i)] = angle(largestAngleCosines[m]);
        statistics.ratios[std::size_t(i)] = ratios[m];
    }
}
