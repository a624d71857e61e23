#include "mesh/mesh_generator_polygon.h"

#include "geometry/algorithms/planar_geometry.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Points on a coarse lattice hit vertices, horizontal edges and rays through vertices often.
TEST(GeneratorPolygon, AgreesWithTheCrossingNumberTestEverywhere)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> lattice(-6, 6);
    for (int shape = 0; shape < 40; ++shape) {
        std::vector<CGeoPoint> corners;
        const int n = 3 + shape % 9;
        for (int i = 0; i < n; ++i) {
            // y before x, in statements of their own: within one argument list the order of
            // the draws would be the compiler's.
            const int y = lattice(random);
            const int x = lattice(random);
            corners.emplace_back(x, y);
        }
        const CMeshGeneratorPolygon polygon(corners);
        for (int k = 0; k < 400; ++k) {
            const double x = lattice(random) * 0.5;
            const double y = lattice(random) * 0.5;
            ASSERT_EQ(polygon.Contains(x, y), PointInPolygon(x, y, corners, EdgeModeIgnore))
                << "shape " << shape << " point " << x << ", " << y;
        }
    }
}

TEST(GeneratorPolygon, EmptyAndFlatPolygonsContainNothing)
{
    EXPECT_FALSE(CMeshGeneratorPolygon({}).Contains(0, 0));
    const std::vector<CGeoPoint> flat {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(CMeshGeneratorPolygon(flat).Contains(0.5, 0),
              PointInPolygon(0.5, 0, flat, EdgeModeIgnore));
}

} // namespace
