#include <gtest/gtest.h>

#include "ui/motion/show_motion.h"
#include "ui_test_support.h"

using namespace zilofa;
using zilofa::test::UiTest;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Feeds frames 1/60 s apart from `from` up to `to` (elapsed seconds of the ticker).
double runFrames(ShowClock& clock, double from, double to)
{
    double e = from;
    while (e + kFrame <= to + 1e-9) {
        e += kFrame;
        clock.advance(e);
    }
    return e;
}

} // namespace

TEST(ShowClock, AbsorbsAHitchButNotAFourthSecondOfStalls)
{
    ShowClock clock(20.0);
    double e = runFrames(clock, 0, 1.0);
    const double before = clock.value();
    EXPECT_NEAR(before, 1.0, 1e-9);

    // A 2 s frame: the scene moves on by one frame only.
    e += 2.0;
    clock.advance(e);
    EXPECT_NEAR(clock.value(), before + kFrame, 1e-9);
    EXPECT_NEAR(clock.stallTotal(), 2.0 - kFrame, 1e-9);

    // A second 2 s hitch: only what is left of the 3 s allowance is absorbed.
    e = runFrames(clock, e, e + 0.5);
    const double beforeSecond = clock.value();
    e += 2.0;
    clock.advance(e);
    EXPECT_NEAR(clock.stallTotal(), 3.0, 1e-9);
    EXPECT_NEAR(clock.value(), beforeSecond + 2.0 - (3.0 - (2.0 - kFrame)), 1e-9);

    // A fourth second of stalls is no longer absorbed: t jumps with the clock.
    const double beforeThird = clock.value();
    e += 1.0;
    clock.advance(e);
    EXPECT_NEAR(clock.value(), beforeThird + 1.0, 1e-9);
    EXPECT_NEAR(clock.stallTotal(), 3.0, 1e-9);
}

TEST(ShowClock, ShortFramesAreNotStalls)
{
    ShowClock clock(20.0);
    clock.advance(0.25); // exactly the threshold: not a stall
    EXPECT_DOUBLE_EQ(clock.value(), 0.25);
    EXPECT_DOUBLE_EQ(clock.stallTotal(), 0.0);
}

TEST_F(UiTest, ShowClockStopsExactlyAtTheDuration)
{
    ShowClock sceneClock;
    int changes = 0;
    auto subscription = sceneClock.listen([&] { ++changes; });
    sceneClock.restart(0.5);
    EXPECT_TRUE(sceneClock.isRunning());
    advance(800);
    EXPECT_DOUBLE_EQ(sceneClock.value(), 0.5);
    EXPECT_FALSE(sceneClock.isRunning());
    const int settled = changes;
    advance(100);
    EXPECT_EQ(changes, settled);

    sceneClock.restart(1.0);
    EXPECT_DOUBLE_EQ(sceneClock.value(), 0.0);
    EXPECT_DOUBLE_EQ(sceneClock.stallTotal(), 0.0);
}

TEST_F(UiTest, ShowSceneCallsDoneOnceAfterTheFrameAndRestartsOnANewIdentity)
{
    ShowScene scene;
    int done = 0;
    double lastPainted = -1;
    const auto builder = [&](QPainter&, const QRectF&, double t) { lastPainted = t; };
    scene.setScene(QStringLiteral("round-1"), 0.2, builder, [&] { ++done; });
    advance(400);
    EXPECT_TRUE(scene.isDone());
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(scene.t(), 0.2);

    // The same identity again leaves the finished scene alone.
    scene.setScene(QStringLiteral("round-1"), 0.2, builder, [&] { ++done; });
    advance(400);
    EXPECT_EQ(done, 1);

    scene.setScene(QStringLiteral("round-2"), 0.2, builder, [&] { ++done; });
    EXPECT_FALSE(scene.isDone());
    EXPECT_DOUBLE_EQ(scene.t(), 0.0);
    advance(400);
    EXPECT_EQ(done, 2);
    (void)lastPainted;
}

namespace {

class CountingClock : public KitClock {
public:
    int ticks = 0;

protected:
    void clockTicked() override { ++ticks; }
};

} // namespace

TEST_F(UiTest, KitClockFreezesWhenStoppedAndResumesFromThere)
{
    CountingClock frameClock;
    EXPECT_EQ(frameClock.t(), 0);
    frameClock.startClock();
    advance(480);
    EXPECT_NEAR(frameClock.t(), 0.48, 0.001);
    frameClock.stopClock();
    advance(1000);
    EXPECT_NEAR(frameClock.t(), 0.48, 0.001);
    const int ticks = frameClock.ticks;
    frameClock.startClock();
    frameClock.startClock(); // a second start while running changes nothing
    advance(160);
    EXPECT_NEAR(frameClock.t(), 0.64, 0.001);
    EXPECT_GT(frameClock.ticks, ticks);
}
