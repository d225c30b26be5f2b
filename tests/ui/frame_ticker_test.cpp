/*
 * Moves the device's wall clock two seconds back or forward in the middle of a running Ticker and
 * checks that elapsed time still grows by one frame period per frame.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ui/motion/frame_ticker.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

class TickerTest : public test::UiTest {};

TEST_F(TickerTest, SettingTheDeviceClockNeitherFreezesNorSkipsAnAnimation)
{
    for (const Millis step : {Millis{-2000}, Millis{2000}}) {
        SCOPED_TRACE(step);
        std::vector<double> ticks;
        Ticker ticker([&](double elapsed) { ticks.push_back(elapsed); });
        ticker.start();
        clock.advance(10 * kFramePeriodMs);
        clock.stepWallClock(step);
        clock.advance(10 * kFramePeriodMs);
        ASSERT_EQ(ticks.size(), 20u);
        // The first tick already reports one period, so index 10 holds eleven.
        EXPECT_DOUBLE_EQ(ticks.at(10), 11 * kFramePeriodMs / 1000.0) << "the first frame after the step";
        EXPECT_DOUBLE_EQ(ticker.elapsed(), 20 * kFramePeriodMs / 1000.0);
    }
}

} // namespace
