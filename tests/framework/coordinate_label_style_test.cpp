/*
 * Checks that CViewTransform saves and loads its coordinate-label style under a settings key.
 * Loading from a key with nothing stored returns false and leaves the style unchanged. A saved
 * style round-trips into a fresh transform, and a key holding only some values gives defaults for
 * the rest. Each test relies on the fixture's settings store starting out without this key.
 */
#include "framework/view/view_transform.h"

#include "temp_environment.h"

#include "framework/settings/registry_key.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Coordinates");

class CoordinateLabelStyleTest : public TempEnvironment
{
};

} // namespace

TEST_F(CoordinateLabelStyleTest, MissingKeyLeavesTheStyleAsItWas)
{
    CViewTransform t;
    // Style fields are decimals, foreground, background and transparent, in that order.
    t.SetCoordinateLabelStyle({5, 0x112233, 0x445566, true});
    EXPECT_FALSE(t.LoadCoordinateLabelStyle(kKey));
    EXPECT_EQ(t.GetCoordinateLabelStyle().decimals, 5);
    EXPECT_EQ(t.GetCoordinateLabelStyle().foreground, 0x112233u);
}

TEST_F(CoordinateLabelStyleTest, SavedStyleLoadsIntoAnotherView)
{
    CViewTransform a;
    a.SetCoordinateLabelStyle({1, 0x0000FF, 0x00FF00, true});
    a.SetShowVertexCoordinates(true);
    // Saving writes the show switches and the font as well; a font never set comes back as Arial
    // at size 9.
    ASSERT_TRUE(a.SaveCoordinateLabelStyle(kKey));

    CViewTransform b;
    ASSERT_TRUE(b.LoadCoordinateLabelStyle(kKey));
    const QBX_CoordinateLabelStyle style = b.GetCoordinateLabelStyle();
    EXPECT_EQ(style.decimals, 1);
    EXPECT_EQ(style.foreground, 0x0000FFu);
    EXPECT_EQ(style.background, 0x00FF00u);
    EXPECT_TRUE(style.transparent);
    EXPECT_TRUE(b.GetShowVertexCoordinates());
    EXPECT_FALSE(b.GetShowCoordinateLabels());
    int size = 0;
    EXPECT_EQ(b.GetCoordinateLabelFont(size), QStringLiteral("Arial"));
    EXPECT_EQ(size, 9);
}

TEST_F(CoordinateLabelStyleTest, ValuesReadByTheirNamesWithDefaultsForMissingOnes)
{
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kKey, true));
        key.WriteString(QStringLiteral("fontface"), QStringLiteral("Courier New"));
        key.WriteInt(QStringLiteral("fontsize"), 12);
        key.WriteBool(QStringLiteral("show"), 1);
    }
    CViewTransform t;
    // Unlike a missing key, a present key overwrites this style with defaults for every value it
    // lacks: 3 decimals, black on white, not transparent.
    t.SetCoordinateLabelStyle({6, 0x123456, 0x654321, true});
    ASSERT_TRUE(t.LoadCoordinateLabelStyle(kKey));
    int size = 0;
    EXPECT_EQ(t.GetCoordinateLabelFont(size), QStringLiteral("Courier New"));
    EXPECT_EQ(size, 12);
    EXPECT_TRUE(t.GetShowCoordinateLabels());
    EXPECT_EQ(t.GetCoordinateLabelStyle().decimals, 3);
    EXPECT_EQ(t.GetCoordinateLabelStyle().foreground, 0u);
    EXPECT_EQ(t.GetCoordinateLabelStyle().background, 0xFFFFFFu);
    EXPECT_FALSE(t.GetCoordinateLabelStyle().transparent);
}
