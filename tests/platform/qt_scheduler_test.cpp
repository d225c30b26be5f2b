/*
 * Runs the Qt scheduler on a real event loop with one-shot, cancelled and repeating timers, then
 * compares its wall and monotonic clocks with the system's. Callbacks run while spinUntil pumps
 * events, so the timer checks follow such a wait.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

#include <gtest/gtest.h>

#include "platform/qt_scheduler.h"

using namespace zilofa;

namespace {

// Gives up silently after limitMs, so callers must check the outcome themselves.
void spinUntil(const std::function<bool()>& done, int limitMs = 2000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(QtScheduler, RunsTimersOnTheEventLoop)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QtScheduler scheduler;

    std::vector<int> order;
    Timer slow = scheduler.after(40, [&] { order.push_back(2); });
    Timer fast = scheduler.after(5, [&] { order.push_back(1); });
    Timer cancelled = scheduler.after(1, [&] { order.push_back(99); });
    cancelled.cancel();
    spinUntil([&] { return order.size() >= 2; });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(fast.isActive());

    int ticks = 0;
    // Declared before it is assigned, so that the callback can capture it by reference and cancel
    // it.
    Timer every;
    every = scheduler.every(2, [&] {
        if (++ticks == 3) every.cancel(); // cancelling from inside its own callback is safe
    });
    spinUntil([&] { return ticks >= 3; });
    // The condition never holds, so this pumps events for the full 30 ms, time for about 15 more
    // ticks had the cancel failed.
    spinUntil([] { return false; }, 30);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(static_cast<double>(scheduler.now()), static_cast<double>(wallMillis()), 5.0);
}

TEST(QtScheduler, ItsMonotonicReadingIsTheSteadyClock)
{
    QtScheduler scheduler;
    const auto steady = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const Millis first = scheduler.monotonicNow();
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(steady()), 5.0);
    EXPECT_GE(scheduler.monotonicNow(), first);
}
