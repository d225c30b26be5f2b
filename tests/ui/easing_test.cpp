/*
 * Evaluates the named curves and one custom cubic as plain functions from x to y, with no widget
 * or clock. A table checks ends, midpoints and clamping, and two sampling loops check the shape
 * between those points: one that a curve may rise above 1 and still end on it, the other that y
 * does not fall as x grows.
 */
#include <gtest/gtest.h>

#include "ui/motion/easing.h"

using namespace zilofa;

TEST(Easing, NamedCurvesHitTheirEndsAndKnownMidpoints)
{
    struct Case {
        const char* name;
        Curve curve;
        double x;
        double expected;
    };
    // Midpoints computed from the Bézier definition (style sheets give the same values).
    const Case cases[] = {
        {"linear half", curves::linear, 0.5, 0.5},
        {"ease in-out is symmetric", curves::easeInOut, 0.5, 0.5},
        {"ease at half", curves::ease, 0.5, 0.8024033877399112},
        {"ease in at half", curves::easeIn, 0.5, 0.3153568171576908},
        {"ease out at half", curves::easeOut, 0.5, 0.6846431828423092},
        {"start", curves::ease, 0.0, 0.0},
        {"end", curves::easeOut, 1.0, 1.0},
        {"below range clamps", curves::easeIn, -2.0, 0.0},
        {"above range clamps", curves::easeIn, 3.0, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.x), c.expected, 1e-5) << c.name;
}

TEST(Easing, OvershootingCurveGoesPastOneAndComesBack)
{
    const Curve pop = cubic(0.2, 1.3, 0.4, 1.0);
    // Starting from 0 is enough because the peak must pass 1; the step of 0.01 includes both ends.
    double highest = 0;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, pop(i / 100.0));
    EXPECT_GT(highest, 1.0);
    EXPECT_DOUBLE_EQ(pop(1.0), 1.0);
}

TEST(Easing, CurvesAreMonotonicInX)
{
    for (const Curve& curve : {curves::ease, curves::easeIn, curves::easeOut, curves::easeInOut}) {
        // The start of -1 lies below the first y, and the 1e-9 slack allows for rounding where a
        // curve is nearly flat.
        double previous = -1;
        for (int i = 0; i <= 200; ++i) {
            const double y = curve(i / 200.0);
            EXPECT_GE(y, previous - 1e-9);
            previous = y;
        }
    }
}
