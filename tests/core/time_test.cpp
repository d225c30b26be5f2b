/*
 * Checks that floorDiv rounds down for negative values and that wallMillis reads the system clock
 * in milliseconds since its epoch.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "core/time.h"

using namespace zilofa;

TEST(Time, FloorDivisionRoundsTowardNegativeInfinity)
{
    EXPECT_EQ(floorDiv(1999, 1000), 1);
    EXPECT_EQ(floorDiv(-1, 1000), -1);
    EXPECT_EQ(floorDiv(-1000, 1000), -1);
    // Plain integer division would truncate -1001 / 1000 to -1; the exact multiple above must stay
    // at -1.
    EXPECT_EQ(floorDiv(-1001, 1000), -2);
    EXPECT_EQ(floorDiv(0, 1000), 0);
}

TEST(Time, WallMillisFollowsTheSystemClock)
{
    using namespace std::chrono;
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const Millis now = wallMillis();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
