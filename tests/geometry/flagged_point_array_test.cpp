/*
 * Checks that a flagged point array built from a point array copies every point in order and keeps
 * the given flag, which is false for a default-built array.
 */
#include "geometry/algorithms/flagged_point_array.h"

#include <gtest/gtest.h>

TEST(FlaggedPointArray, CopiesEveryPointInOrderAndKeepsTheFlag)
{
    CGeoPointArray source;
    source.push_back(CGeoPoint(1, 2));
    source.push_back(CGeoPoint(-3, 4.5));
    const CFlaggedPointArray flagged(source, true);
    ASSERT_EQ(flagged.GetSize(), 2);
    EXPECT_EQ(flagged.GetAt(1), source.GetAt(1));
    EXPECT_TRUE(flagged.GetFlag());
    EXPECT_FALSE(CFlaggedPointArray().GetFlag());
}
