/*
 * Checks the scheduler that the other tests use as their clock. Time stands still until a test
 * advances it, and due callbacks then run inside that call, in order of due time. A Timer handle
 * owns its callback, so the tests keep the handles in variables for as long as the timers should
 * live. It keeps a wall clock, which can be stepped, and a monotonic clock, which only advancing
 * moves.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"

using namespace zilofa;

TEST(ManualScheduler, FiresDueTimersInTimeOrderAtTheirOwnTime)
{
    ManualScheduler clock(1000);
    std::vector<std::pair<std::string, Millis>> fired;
    const auto record = [&](std::string name) {
        // The name is copied into the callback because the parameter is gone by the time the timer
        // fires.
        return [&, name] { fired.emplace_back(name, clock.now()); };
    };

    Timer late = clock.after(300, record("late"));
    Timer early = clock.after(100, record("early"));
    Timer tie = clock.after(100, record("tie")); // same due time: started later, fires later
    Timer never = clock.after(900, record("never"));

    // Stops at 1299, one millisecond short of "late". The callbacks still read 1100, since the
    // clock stands at a timer's own due time while it fires, not at the end of the advance.
    clock.advance(299);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, Millis>>{{"early", 1100}, {"tie", 1100}}));
    EXPECT_EQ(clock.now(), 1299);
    clock.advance(1);
    EXPECT_EQ(fired.back(), (std::pair<std::string, Millis>{"late", 1300}));
    EXPECT_FALSE(late.isActive()) << "a one-shot timer is spent once it fired";
    EXPECT_TRUE(never.isActive());
    EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST(ManualScheduler, TimersStartedByTimersFireWithinTheSameAdvance)
{
    ManualScheduler clock(0);
    std::vector<Millis> times;
    // Declared outside the callback: a handle local to it would be dropped on return and cancel
    // the new timer.
    Timer second;
    Timer first = clock.after(50, [&] {
        times.push_back(clock.now());
        second = clock.after(30, [&] { times.push_back(clock.now()); });
    });
    // The second timer is due at 50 + 30 = 80, still within the 100, so the advance must look for
    // due timers again after each callback.
    clock.advance(100);
    EXPECT_EQ(times, (std::vector<Millis>{50, 80}));
}

TEST(ManualScheduler, PeriodicTimersRepeatUntilCancelled)
{
    ManualScheduler clock(0);
    std::vector<Millis> ticks;
    Timer every = clock.every(200, [&] { ticks.push_back(clock.now()); });
    clock.advance(1000);
    // The tick at 1000 is included, so a timer due exactly at the end of an advance fires.
    EXPECT_EQ(ticks, (std::vector<Millis>{200, 400, 600, 800, 1000}));
    every.cancel();
    clock.advance(1000);
    EXPECT_EQ(ticks.size(), 5u);

    // A periodic timer may cancel itself from its own callback.
    int count = 0;
    Timer self;
    // Assigned after its declaration so that the callback can refer to the handle. It fires at 10,
    // 20 and 30, and the seven ticks that would follow by 100 do not come.
    self = clock.every(10, [&] {
        if (++count == 3) self.cancel();
    });
    clock.advance(100);
    EXPECT_EQ(count, 3);
}

TEST(ManualScheduler, DroppingOrReplacingAHandleCancels)
{
    ManualScheduler clock(0);
    int fired = 0;
    {
        // The callbacks add 1, 10 and 100, so the sum shows which of them ran.
        Timer scoped = clock.after(10, [&] { ++fired; });
    }
    Timer replaced = clock.after(10, [&] { fired += 10; });
    // Assigning over a handle cancels the timer it held, so the 10 is never added. Moving the
    // handle, by contrast, passes the timer on alive, and the 100 comes.
    replaced = clock.after(20, [&] { fired += 100; });
    Timer moved = std::move(replaced);
    clock.advance(50);
    EXPECT_EQ(fired, 100);

    Timer zero = clock.after(0, [&] { ++fired; });
    clock.flush();
    EXPECT_EQ(fired, 101) << "a zero delay fires on the next turn without moving the clock";
    EXPECT_EQ(clock.now(), 50);
}

TEST(ManualScheduler, SettingTheWallClockMovesNowButNeitherTheMonotonicClockNorTheTimers)
{
    // Both directions matter: after the forward step the wall clock reads 3100, past the 1500 at
    // which the timer was first due, and after the backward one it reads -900.
    for (const Millis step : {Millis{-2000}, Millis{2000}}) {
        SCOPED_TRACE(step);
        ManualScheduler clock(1000);
        EXPECT_NE(clock.monotonicNow(), clock.now()) << "the two clocks start apart, so mixing them shows";
        const Millis monotonicStart = clock.monotonicNow();
        std::vector<Millis> fired; // wall readings
        Timer once = clock.after(500, [&] { fired.push_back(clock.now()); });

        clock.advance(100);
        clock.stepWallClock(step);
        EXPECT_EQ(clock.now(), 1100 + step);
        EXPECT_EQ(clock.monotonicNow(), monotonicStart + 100);
        EXPECT_TRUE(fired.empty()) << "a step fires nothing, whichever way it goes";

        clock.advance(399);
        EXPECT_TRUE(fired.empty());
        // 100 + 399 + 1 is the full 500 of elapsed time, whatever the wall clock says meanwhile.
        clock.advance(1);
        EXPECT_EQ(fired, (std::vector<Millis>{1500 + step})) << "due 500 ms after it was started";

        // The wall clock stands at 1500 + step here, so this moves 500 forward and brings the
        // monotonic clock to 1000 since the start.
        clock.advanceTo(2000 + step);
        EXPECT_EQ(clock.now(), 2000 + step) << "advanceTo reads the wall clock as it is now";
        EXPECT_EQ(clock.monotonicNow(), monotonicStart + 1000);
    }
}
