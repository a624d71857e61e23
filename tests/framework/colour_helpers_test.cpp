/*
 * Pins down the colour helpers with worked numbers, so any change in packing, weighting or
 * rounding shows at once. Colours pack as 0x00BBGGRR with red in the low byte. GreyOfColour and
 * BlendColours truncate their integer results, and RgbToHsl and HslToRgb convert through hue as a
 * fraction of a full turn, from 0 up to but not including 1. The last test covers the bit-mask
 * helpers and QBX_BitFlags.
 */
#include "framework/draw/bit_flags.h"
#include "framework/draw/colour_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr QBX_Colour kBlack = MakeColour(0, 0, 0);
constexpr QBX_Colour kWhite = MakeColour(255, 255, 255);
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);
constexpr QBX_Colour kCyan = MakeColour(0, 255, 255);

// Builds a neutral colour with all three channels equal to g.
QBX_Colour Grey(int g)
{
    return MakeColour(g, g, g);
}

TEST(ColourValues, ChannelsSitInBgrOrder)
{
    // 0x12 lands in the low byte, so the packing is blue, green, red from high to low.
    EXPECT_EQ(MakeColour(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(RedOf(0x00563412u), 0x12);
    EXPECT_EQ(GreenOf(0x00563412u), 0x34);
    EXPECT_EQ(BlueOf(0x00563412u), 0x56);
    EXPECT_EQ(ColourToQColor(0x00563412u), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QColorToColour(QColor(0x12, 0x34, 0x56)), 0x00563412u);
}

struct GreyCase
{
    QBX_Colour colour;
    int grey;
};

TEST(GreyOfColour, WeightsBlueGreenRedAndTruncates)
{
    // Weights 0.30, 0.59 and 0.11, with the total truncated and written to all three channels.
    const GreyCase cases[] = {
        {kRed, 76}, // 0.30 * 255 = 76.5
        {MakeColour(0, 255, 0), 150}, // 0.59 * 255 = 150.45
        {MakeColour(0, 0, 255), 28}, // 0.11 * 255 = 28.05
        {kWhite, 255},
        {kBlack, 0},
        {MakeColour(100, 100, 100), 100},
        {MakeColour(10, 20, 30), 18}, // 3.3 + 11.8 + 3.0 = 18.1
    };
    for (const auto &c : cases)
        EXPECT_EQ(GreyOfColour(c.colour), Grey(c.grey)) << std::hex << c.colour;
}

struct BlendCase
{
    QBX_Colour a, b;
    int percent;
    QBX_Colour expected;
};

TEST(BlendColours, MovesEachChannelByPercentTruncatingTowardZero)
{
    // Each channel becomes a + (b - a) * percent / 100 with integer division; for 25%, 10 goes to
    // 12, 200 goes to 175 and 0 goes to 63.
    const BlendCase cases[] = {
        {kBlack, kWhite, 50, Grey(127)},
        {kBlack, kWhite, 0, kBlack},
        {kBlack, kWhite, 100, kWhite},
        {kWhite, kBlack, 50, Grey(128)}, // 255 + (-255 * 50) / 100 = 255 - 127
        {MakeColour(10, 200, 0), MakeColour(20, 100, 255), 25, MakeColour(12, 175, 63)},
        {kRed, kCyan, 33, MakeColour(171, 84, 84)}, // 255 - 84, 0 + 84
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlendColours(c.a, c.b, c.percent), c.expected) << c.percent;
}

struct HslCase
{
    QBX_Colour colour;
    double hue, saturation, lightness;
};

TEST(RgbToHsl, GivesHexconeHueSaturationLightness)
{
    // Lightness is (max + min) / 2 over 255; a grey gets zero saturation, and white and black
    // count as greys.
    const HslCase cases[] = {
        {kRed, 0.0, 1.0, 0.5},
        {MakeColour(0, 255, 0), 1.0 / 3.0, 1.0, 0.5},
        {MakeColour(0, 0, 255), 2.0 / 3.0, 1.0, 0.5},
        {MakeColour(255, 255, 0), 1.0 / 6.0, 1.0, 0.5},
        {kCyan, 0.5, 1.0, 0.5},
        {MakeColour(255, 0, 255), 5.0 / 6.0, 1.0, 0.5},
        {kWhite, 0.0, 0.0, 1.0},
        {Grey(128), 0.0, 0.0, 128.0 / 255.0},
        {kBlack, 0.0, 0.0, 0.0},
        // Lighter than half: saturation d / (2 - max - min).
        {MakeColour(255, 128, 128), 0.0, (127.0 / 255.0) / (2.0 - 383.0 / 255.0), 383.0 / 510.0},
    };
    for (const auto &c : cases) {
        double h = 0.0, s = 0.0, l = 0.0;
        RgbToHsl(c.colour, h, s, l);
        EXPECT_NEAR(h, c.hue, 1e-12) << std::hex << c.colour;
        EXPECT_NEAR(s, c.saturation, 1e-12) << std::hex << c.colour;
        EXPECT_NEAR(l, c.lightness, 1e-12) << std::hex << c.colour;
    }
}

TEST(RgbToHsl, GreyLeavesHueAndSaturationAsTheCallerSetThem)
{
    // For a grey, hue and saturation are left as passed in, so callers must set them before
    // calling.
    double h = 0.25, s = 0.75, l = 0.0;
    RgbToHsl(Grey(128), h, s, l);
    EXPECT_EQ(h, 0.25);
    EXPECT_EQ(s, 0.75);
    EXPECT_NEAR(l, 128.0 / 255.0, 1e-15);
}

TEST(RgbToHsl, HueJustBelowRedWrapsIntoTheLastSixth)
{
    double h = 0.0, s = 0.0, l = 0.0;
    RgbToHsl(MakeColour(255, 0, 1), h, s, l); // red max, green min: 5 + b'
    EXPECT_NEAR(h, (5.0 + 254.0 / 255.0) / 6.0, 1e-12);
}

struct RgbCase
{
    double hue, saturation, lightness;
    QBX_Colour expected;
};

TEST(HslToRgb, BuildsColourFromSextants)
{
    // Hue times 6 picks the sextant, and sextants outside 0 to 5 give black.
    const RgbCase cases[] = {
        {0.0, 1.0, 0.5, kRed},
        {0.5, 1.0, 0.5, kCyan},
        {1.0, 1.0, 0.5, kRed}, // a hue of exactly 1 counts as 0
        {1.0 / 3.0, 1.0, 0.5, MakeColour(0, 255, 0)},
        {2.0 / 3.0, 1.0, 0.5, MakeColour(0, 0, 255)},
        {0.0, 0.0, 1.0, kWhite},
        {0.3, 0.0, 0.5, Grey(127)},
        {0.0, 1.0, 0.0, kBlack}, // v <= 0
        {1.5, 1.0, 0.5, kBlack}, // sextant 9
        {-0.5, 1.0, 0.5, kBlack}, // sextant -3
        {0.25, 1.0, 0.25, MakeColour(63, 127, 0)},
        {0.75, 0.5, 0.75, MakeColour(191, 159, 223)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HslToRgb(c.hue, c.saturation, c.lightness), c.expected)
            << c.hue << ' ' << c.saturation << ' ' << c.lightness;
}

TEST(HslToRgb, OutOfRangeInputsClampChannelsInsteadOfWrapping)
{
    // A saturation of 3 clamps each channel to 0..255, so the result is pure red rather than a
    // wrapped value.
    EXPECT_EQ(HslToRgb(0.0, 3.0, 0.5), MakeColour(255, 0, 0));
    // NaN and huge hues fall outside every sextant, so both give black.
    EXPECT_EQ(HslToRgb(std::numeric_limits<double>::quiet_NaN(), 1.0, 0.5), kBlack);
    EXPECT_EQ(HslToRgb(1e300, 1.0, 0.5), kBlack);
}

TEST(HslRoundTrip, PrimaryAndSecondaryColoursComeBackExactly)
{
    for (QBX_Colour c : {kBlack, kWhite, kRed, kCyan, MakeColour(0, 255, 0), MakeColour(0, 0, 255),
                         MakeColour(255, 255, 0), MakeColour(255, 0, 255)}) {
        double h = 0.0, s = 0.0, l = 0.0;
        RgbToHsl(c, h, s, l);
        EXPECT_EQ(HslToRgb(h, s, l), c) << std::hex << c;
    }
}

TEST(HslRoundTrip, EveryColourOfALatticeComesBackWithinTruncation)
{
    // Steps of 17, 15 and 13 give 16, 18 and 20 values, 5760 colours in all; ASSERT stops at the
    // first failure instead of flooding the log.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 13) {
                const QBX_Colour c = MakeColour(r, g, b);
                double h = 0.0, s = 0.0, l = 0.0;
                RgbToHsl(c, h, s, l);
                const QBX_Colour back = HslToRgb(h, s, l);
                // Truncation in HslToRgb can lose one unit per channel, hence a tolerance of 1.
                ASSERT_LE(std::abs(RedOf(back) - r), 1) << r << ' ' << g << ' ' << b;
                ASSERT_LE(std::abs(GreenOf(back) - g), 1) << r << ' ' << g << ' ' << b;
                ASSERT_LE(std::abs(BlueOf(back) - b), 1) << r << ' ' << g << ' ' << b;
            }
        }
    }
}

TEST(LightenColour, RaisesLightnessToTheFloorOnly)
{
    // The second argument is a minimum lightness: black rises to it, white is untouched, and a
    // colour already lighter than 0.2 comes back within truncation.
    EXPECT_EQ(LightenColour(kBlack, 0.5), Grey(127));
    EXPECT_EQ(LightenColour(kRed, 0.75), MakeColour(255, 127, 127));
    EXPECT_EQ(LightenColour(kWhite, 0.5), kWhite);
    const QBX_Colour light = MakeColour(200, 220, 240);
    const QBX_Colour same = LightenColour(light, 0.2);
    EXPECT_LE(std::abs(RedOf(same) - 200), 1);
    EXPECT_LE(std::abs(GreenOf(same) - 220), 1);
    EXPECT_LE(std::abs(BlueOf(same) - 240), 1);
}

TEST(BitTests, AllBitsOfTheMaskMustBeSet)
{
    // A zero mask counts as all bits set.
    EXPECT_TRUE(HasAllBits(0x13, 0x03));
    EXPECT_FALSE(HasAllBits(0x11, 0x03));
    EXPECT_TRUE(HasAllBits(0x11, 0));
    EXPECT_FALSE(LacksSomeBits(0x13, 0x03));
    EXPECT_TRUE(LacksSomeBits(0x11, 0x03));

    QBX_BitFlags flags;
    EXPECT_TRUE(flags.Set(0x0C).Test(0x08));
    // Test needs every bit of its mask: 0x09 fails because bit 0x01 is clear, although 0x08 is
    // set.
    EXPECT_FALSE(flags.Test(0x09));
    EXPECT_EQ(flags.Get(), 0x0Cu);
}

} // namespace
