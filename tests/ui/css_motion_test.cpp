/*
 * Checks the timing and keyframe helpers from the bottom up: time becomes a progress or a loop
 * fraction, that position picks a value or a transform from a keyframe table, and named tracks
 * return ready-made transforms. Colour matrices are checked apart from time. An empty optional
 * means "not started", which differs from a progress of 0. Results that binary fractions hold
 * exactly are mostly compared for equality, others within a small tolerance.
 */
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "ui/show/css_motion.h"

using namespace zilofa;

TEST(CssMotion, ProgressBeforeDuringAndAfter)
{
    struct Case {
        const char* name;
        double t;
        CssFill fill;
        std::optional<double> expected;
    };
    // A timeline starting at 1 s lasting 2 s.
    const Case cases[] = {
        {"before start is none", 0.5, CssFill::none, std::nullopt},
        {"before start backwards is 0", 0.5, CssFill::backwards, 0.0},
        {"at start", 1.0, CssFill::none, 0.0},
        {"half way", 2.0, CssFill::none, 0.5},
        {"exactly at the end", 3.0, CssFill::none, 1.0},
        {"later still", 9.0, CssFill::backwards, 1.0},
    };
    // Progress is (t - start) / duration, so 2.0 gives (2 - 1) / 2 = 0.5. The fill decides what
    // comes before the start; at the end the value is 1 even with none, so callers do not lose the
    // last frame.
    for (const Case& c : cases) EXPECT_EQ(cssProgress(c.t, 1.0, 2.0, c.fill), c.expected) << c.name;
    // Dividing here would be 0 / 0, so a zero duration needs its own answer.
    EXPECT_EQ(cssProgress(1.0, 1.0, 0.0), 1.0) << "zero duration jumps to the end";
}

TEST(CssMotion, LoopIsTheFractionOfThePeriod)
{
    EXPECT_EQ(cssLoop(0.9, 1.0, 2.0), std::nullopt);
    EXPECT_DOUBLE_EQ(*cssLoop(1.0, 1.0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(*cssLoop(2.5, 1.0, 2.0), 0.75);
    // Whole periods drop out: (7.5 - 1) / 2 = 3.25 leaves 0.25.
    EXPECT_DOUBLE_EQ(*cssLoop(7.5, 1.0, 2.0), 0.25);
}

TEST(CssMotion, FramesInterpolateAndHoldOutsideTheirRange)
{
    // Positions rise but cover only 0.2 to 0.8, which leaves room on both sides to test holding.
    // At 0.4, half way through the first gap, the value is 10 + 0.5 * 20 = 20.
    static constexpr std::array<Keyframe<double>, 3> table{{{0.2, 10}, {0.6, 30}, {0.8, -10}}};
    struct Case {
        const char* name;
        double x;
        double expected;
    };
    const Case cases[] = {
        {"far below the first position", -5.0, 10}, {"just below the first position", 0.1, 10},
        {"at the first position", 0.2, 10},         {"inside the first gap", 0.4, 20},
        {"at a middle keyframe", 0.6, 30},          {"inside the second gap", 0.7, 10},
        {"at the last position", 0.8, -10},         {"above the last position", 1.5, -10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cssFrames(table, curves::linear, c.x), c.expected, 1e-9) << c.name;

    // The curve shapes each gap separately.
    EXPECT_NEAR(cssFrames(table, curves::easeIn, 0.4), 10 + 20 * curves::easeIn(0.5), 1e-9);
    // Degenerate tables.
    EXPECT_EQ(cssFrames(std::span<const Keyframe<double>>(), curves::linear, 0.5), 0);
    static constexpr std::array<Keyframe<double>, 1> single{{{0.5, 4}}};
    EXPECT_EQ(cssFrames(single, curves::linear, 0.9), 4);
    // Two keyframes at one position make a hard step. The gap has no width to divide by, and
    // exactly at 0.5 the later value wins.
    static constexpr std::array<Keyframe<double>, 2> jump{{{0.5, 0}, {0.5, 1}}};
    EXPECT_EQ(cssFrames(jump, curves::linear, 0.4), 0);
    EXPECT_EQ(cssFrames(jump, curves::linear, 0.5), 1);
}

TEST(CssMotion, TransformFramesInterpolateEveryComponent)
{
    static constexpr std::array<double, 2> at{0, 1};
    // Positions and transforms are paired by index. The empty first entry is the identity, with
    // scale and opacity 1 and not 0, so half way scaleX is (1 + 3) / 2 = 2 and scaleY is (1 + 0) /
    // 2 = 0.5.
    static constexpr std::array<CssTf, 2> tfs{
        {{}, {.x = 10, .y = -20, .rotation = 90, .scaleX = 3, .scaleY = 0, .opacity = 0}}};
    const CssTf half = CssTf::frames(at, tfs, curves::linear, 0.5);
    EXPECT_EQ(half, (CssTf{.x = 5, .y = -10, .rotation = 45, .scaleX = 2, .scaleY = 0.5, .opacity = 0.5}));
    // A changed copy comes back and the other components stay as they were.
    EXPECT_EQ(half.withOpacity(0.9).opacity, 0.9);
    EXPECT_EQ(half.withOpacity(0.9).x, 5);
    EXPECT_TRUE(CssTf::frames(at, tfs, curves::linear, -1).isIdentity());
}

TEST(CssMotion, SharedTracksStartAndSettleWhereTheyShould)
{
    EXPECT_EQ(tvSlam(0), (CssTf{.rotation = -28, .scaleX = 4, .scaleY = 4, .opacity = 0}));
    EXPECT_NEAR(tvSlam(0.55).scaleX, 0.86, 1e-9);
    EXPECT_NEAR(tvSlam(0.55).rotation, 5, 1e-9);
    // Fields left out keep their identity values, so this also demands full size and opacity. The
    // slam rests tilted at -6, unlike the two pops below, which end at the identity.
    EXPECT_EQ(tvSlam(1), (CssTf{.rotation = -6}));
    EXPECT_NEAR(tvFlash(0.25), 0.85, 1e-9);
    EXPECT_NEAR(tvFlash(1), 0, 1e-9);
    EXPECT_EQ(tvShake(0.2), (CssOffset{-12, 7}));
    EXPECT_EQ(tvShake(1), (CssOffset{0, 0}));
    EXPECT_NEAR(tvDropOut(0.25).scaleX, 1.1, 1e-9);
    EXPECT_NEAR(tvDropOut(0.25).scaleY, 0.86, 1e-9);
    EXPECT_EQ(tvDropOut(1), (CssTf{.y = -1.4, .opacity = 0}));
    EXPECT_EQ(cssPop(0), (CssTf{.scaleX = 0.3, .scaleY = 0.3, .opacity = 0}));
    EXPECT_NEAR(cssPop(0.65).scaleX, 1.12, 1e-9);
    EXPECT_TRUE(cssPop(1).isIdentity());
    EXPECT_NEAR(avatarPop(0.4).scaleX, 1.08, 1e-9);
    EXPECT_NEAR(avatarPop(0.4).rotation, -3, 1e-9);
    EXPECT_TRUE(avatarPop(1).isIdentity());
}

TEST(CssMotion, ColorMatrixClampsAndScalesToUnit)
{
    ColorMatrix identity{};
    // Four rows of five: entry row * 5 + column, with the offset in column 4. The ones sit where
    // each channel feeds itself. The input is packed alpha first (0x80), but the result comes as
    // red, green, blue, alpha.
    identity[0] = identity[6] = identity[12] = identity[18] = 1;
    const auto same = applyColorMatrix(identity, 0x80FF4000);
    EXPECT_NEAR(same[0], 1.0, 1e-12);
    EXPECT_NEAR(same[1], 64 / 255.0, 1e-12);
    EXPECT_NEAR(same[2], 0.0, 1e-12);
    EXPECT_NEAR(same[3], 128 / 255.0, 1e-12);

    // Grey from the green channel, doubled, with offsets pushing red below 0 and blue above 255.
    ColorMatrix mix{};
    mix[0 * 5 + 4] = -300;
    mix[1 * 5 + 1] = 2;
    mix[2 * 5 + 4] = 400;
    mix[3 * 5 + 3] = 1;
    const auto mixed = applyColorMatrix(mix, 0xFF104020);
    EXPECT_EQ(mixed[0], 0.0);
    // Green is 0x40 = 64, doubled to 128 and then divided by 255; it stays in range, so it shows
    // the scaling without the clamp that its two neighbours hit.
    EXPECT_NEAR(mixed[1], 128 / 255.0, 1e-12);
    EXPECT_EQ(mixed[2], 1.0);
    EXPECT_EQ(mixed[3], 1.0);
}
