/*
 * Splits the image's rows into stripes of about equal fill cost: a difference array turns the
 * spans into per-row costs, a running total sums them, and each boundary is the first row where
 * that total reaches its share.
 */
#include "views/results_view_scene_rows.h"

namespace scenefill {

std::vector<int> BalancedStripes(const std::vector<std::array<int, 2>> &spans, int height,
                                 int width, int stripes)
{
    constexpr std::int64_t kPieceCost = 4;
    // A row's pixel-laying cost grows with width and is at least 1, so a width of 100 gives 3.
    const std::int64_t rowCost = std::max(width / 32, 1);
    std::vector<std::int64_t> starts(static_cast<std::size_t>(height) + 1, 0);
    std::vector<std::int64_t> cover(static_cast<std::size_t>(height) + 1, 0);
    for (const std::array<int, 2> &span : spans) {
        const int first = std::max(span[0], 0);
        const int last = std::min(span[1], height - 1);
        if (first > last)
            continue;
        starts[static_cast<std::size_t>(first)] += kPieceCost;
        cover[static_cast<std::size_t>(first)] += 1;
        // Clamping last to height - 1 keeps last + 1 within the height + 1 slots.
        cover[static_cast<std::size_t>(last) + 1] -= 1;
    }
    std::vector<std::int64_t> cumulative(static_cast<std::size_t>(height) + 1, 0);
    std::int64_t covering = 0;
    for (int row = 0; row < height; ++row) {
        covering += cover[static_cast<std::size_t>(row)];
        cumulative[static_cast<std::size_t>(row) + 1] = cumulative[static_cast<std::size_t>(row)]
            + rowCost + covering + starts[static_cast<std::size_t>(row)];
    }
    const std::int64_t total = cumulative.back();
    std::vector<int> bounds(static_cast<std::size_t>(stripes) + 1, height);
    bounds[0] = 0;
    for (int s = 1; s < stripes; ++s) {
        // With a total of 100 and 4 stripes, s = 1 seeks the first prefix reaching 25, and the max
        // keeps the bounds from decreasing.
        const std::int64_t share = total * s / stripes;
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), share);
        bounds[static_cast<std::size_t>(s)] = std::max(bounds[static_cast<std::size_t>(s) - 1],
                                                       static_cast<int>(at - cumulative.begin()));
    }
    return bounds;
}

} // namespace scenefill
