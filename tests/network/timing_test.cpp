/*
 * Checks how shows are timed between a host and its devices, using clocks and screens that move
 * when a test says so, so no test waits in real time. The first groups feed round trips, frame
 * delays and needs into small meters and compare the estimate that comes out. The planner group
 * turns reported needs into a delay, and the queue group runs entries at their due times. Most
 * cases sit in tables; where one object lives through a whole table, its rows build on each other
 * and their order matters.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "network/clock_sync.h"
#include "network/frame_lag.h"
#include "network/show_queue.h"
#include "network/show_timing.h"

using namespace zilofa;

namespace {

// ---- ClockSync ----

struct Exchange {
    Millis roundTrip;
    Millis skew; // how far the host's clock is ahead in this exchange
};

// A ping sent at t, answered by the host at its clock h, received after the round trip.
void exchange(ClockSync& sync, Millis t, Exchange e)
{
    // The host's answer is placed at the middle of the round trip, so the expected offset equals
    // the skew. With t 10000, round trip 80 and skew 500 the host reads 10540, our midpoint is
    // 10040, and the difference is 500.
    sync.onPong(t, t + e.roundTrip, t + e.roundTrip / 2 + e.skew);
}

TEST(ClockSync, KeepsTheOffsetOfTheFastestExchangeAndLetsAnEquallyFastOneReplaceIt)
{
    ClockSync sync;
    EXPECT_FALSE(sync.offset().has_value());

    // One ClockSync goes through all rows, so each expectation depends on the rows above it. The
    // last row keeps 700 because 120 ms is slower than the best 40.
    const struct {
        const char* name;
        Exchange exchange;
        Millis expectedOffset;
    } steps[] = {
        {"first exchange, 80 ms", {80, 500}, 500},
        {"faster, 40 ms", {40, 600}, 600},
        {"equally fast, 40 ms", {40, 700}, 700},
        {"slower, 120 ms, changes nothing", {120, 800}, 700},
    };
    Millis t = 10'000;
    for (const auto& step : steps) {
        exchange(sync, t, step.exchange);
        EXPECT_EQ(sync.offset(), step.expectedOffset) << step.name;
        t += 1000;
    }
    EXPECT_EQ(sync.bestRoundTrip(), 40);
}

TEST(ClockSync, IgnoresImpossibleAndUselessRoundTrips)
{
    const struct {
        const char* name;
        Millis t, now;
        bool accepted;
    } cases[] = {
        {"negative round trip", 1000, 999, false},
        {"2001 ms", 1000, 3001, false},
        {"exactly 2000 ms", 1000, 3000, true},
        {"zero", 1000, 1000, true},
    };
    for (const auto& c : cases) {
        // A new object per case, so an accepted exchange can't make a later rejected one look
        // accepted.
        ClockSync sync;
        sync.onPong(c.t, c.now, 5000);
        EXPECT_EQ(sync.offset().has_value(), c.accepted) << c.name;
    }
}

TEST(ClockSync, HalvesOddRoundTripsDownwardAndForgetsEverythingOnReset)
{
    ClockSync sync;
    sync.onPong(1000, 1041, 2000); // round trip 41: the host answered at our 1020
    EXPECT_EQ(sync.offset(), 980);
    sync.onPong(1000, 1000 - 1, 0); // negative, ignored
    EXPECT_EQ(sync.offset(), 980);

    sync.reset();
    EXPECT_FALSE(sync.offset().has_value());
    EXPECT_FALSE(sync.bestRoundTrip().has_value());
    // Half of 300 is 150, exactly what the host reads, hence offset 0. A best round trip of 41
    // surviving the reset would have refused this exchange and left no offset.
    sync.onPong(0, 300, 150); // slower than before the reset, and taken
    EXPECT_EQ(sync.offset(), 0);
}

// ---- FrameLag ----

// A screen whose frames are presented when the test says so.
struct FakeScreen {
    Millis now = 0;
    std::vector<std::function<void()>> pending;

    FrameLag lag()
    {
        // Both callbacks hold a pointer to this screen, so it must stay in place and outlive the
        // calls the meter makes through them.
        return FrameLag([this] { return now; },
                        [this](std::function<void()> presented) { pending.push_back(std::move(presented)); });
    }
    void present()
    {
        // The list is moved out before anything runs, so a callback that queues another frame adds
        // it to the next present() instead of changing the vector being walked.
        auto frames = std::move(pending);
        pending.clear();
        for (auto& f : frames) f();
    }
};

// Produces one measurement: the time that passes between shown() and the frame's presentation is
// the sample, here ms.
void sample(FakeScreen& screen, FrameLag& lag, Millis ms)
{
    lag.shown();
    screen.now += ms;
    screen.present();
}

// With an even count the higher of the two middle values wins: 5, 10, 30, 200 gives 30, not 10 or
// 20. The clamp applies to the lead and not to the stored sample, so 500 still counts as one
// sample while the lead reads 120.
TEST(FrameLag, LeadIsTheUpperMedianClampedTo120)
{
    const struct {
        const char* name;
        std::vector<Millis> samples;
        Millis lead;
    } cases[] = {
        {"no samples", {}, 0},
        {"upper median of four", {5, 30, 10, 200}, 30},
        {"median of three", {16, 40, 17}, 17},
        {"a single large sample is kept but capped", {500}, 120},
        {"zero", {0}, 0},
    };
    for (const auto& c : cases) {
        FakeScreen screen;
        FrameLag lag = screen.lag();
        for (Millis ms : c.samples) sample(screen, lag, ms);
        EXPECT_EQ(lag.lead(), c.lead) << c.name;
        EXPECT_EQ(lag.samples().size(), c.samples.size()) << c.name;
    }
}

TEST(FrameLag, DropsSamplesOutsideASecondAndKeepsTheLatestFifteen)
{
    FakeScreen screen;
    FrameLag lag = screen.lag();
    sample(screen, lag, 1001);
    lag.shown();
    screen.now -= 5; // the wall clock stepped back
    screen.present();
    EXPECT_TRUE(lag.samples().empty());

    // Sixteen samples go in, 1000 and then 1 to 15, so the oldest has to be gone for the front to
    // read 1.
    sample(screen, lag, 1000);
    for (Millis ms = 1; ms <= 15; ++ms) sample(screen, lag, ms);
    const auto kept = lag.samples();
    ASSERT_EQ(kept.size(), 15u);
    EXPECT_EQ(kept.front(), 1);
    EXPECT_EQ(kept.back(), 15);
}

TEST(FrameLag, OutstandingShowsEachAddTheirOwnSample)
{
    FakeScreen screen;
    FrameLag lag = screen.lag();
    // Two shows wait for the same frame. The first starts at 0 and the second at 10; the frame
    // arrives at 16, which gives 16 and 6 in the order they were shown.
    lag.shown();
    screen.now += 10;
    lag.shown();
    screen.now += 6;
    screen.present();
    EXPECT_EQ(lag.samples(), (std::deque<Millis>{16, 6}));
}

TEST(FrameLag, WithoutAScreenOrAfterItIsGoneNothingHappens)
{
    // A default-constructed meter has no clock and no screen to ask, so shown() must do nothing
    // and the lead stays 0.
    FrameLag headless;
    headless.shown();
    EXPECT_EQ(headless.lead(), 0);

    FakeScreen screen;
    {
        FrameLag lag = screen.lag();
        // Leaves a callback in the screen's list while the meter is destroyed at the end of the
        // block. Running it later must not reach into the dead meter.
        lag.shown();
    }
    screen.now += 16;
    screen.present(); // the frame outlived the meter
    SUCCEED();
}

// ---- ShowNeed ----

TEST(ShowNeed, ValueIgnoresOneOutlier)
{
    // The value is the second largest sample, so one slow show can't raise it: 10, 90, 40 gives
    // 40. A lone sample has no runner-up and is used itself.
    const struct {
        const char* name;
        std::vector<Millis> samples;
        std::optional<Millis> value;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"single", {70}, 70},
        {"second largest", {10, 90, 40}, 40},
        {"ties", {50, 50, 10}, 50},
        {"negative counts as zero", {-30}, 0},
    };
    for (const auto& c : cases) {
        ShowNeed need;
        for (Millis ms : c.samples) need.add(ms);
        EXPECT_EQ(need.value(), c.value) << c.name;
    }
}

TEST(ShowNeed, KeepsTheLatestTwentySamples)
{
    ShowNeed need;
    need.add(900);
    need.add(800);
    // That makes 21 samples, one more than is kept. With 900 gone, 800 is the largest and the
    // second largest is 10; had 900 stayed, the value would be 800.
    for (int i = 0; i < 19; ++i) need.add(10);
    EXPECT_EQ(need.value(), 10); // 900 fell out, 800 is the one outlier ignored
}

TEST(ShowNeed, ReportsOnlyChangesOfTwentyOrMore)
{
    ShowNeed need;
    EXPECT_EQ(need.report(), std::nullopt);
    for (Millis ms : {10, 90, 40}) need.add(ms);
    EXPECT_EQ(need.report(), 40);
    EXPECT_EQ(need.report(), std::nullopt) << "unchanged";

    // Rows add to the same ShowNeed, and each change is measured from the last reported value, not
    // the last computed one. After 55 goes unreported, 60 is still compared with 40. The nineteen
    // 41s leave a single 60 among the latest twenty, so the value is 41; twenty 40s then push that
    // 60 out too.
    const struct {
        const char* name;
        std::vector<Millis> add; // appended to the samples so far
        std::optional<Millis> report;
    } steps[] = {
        {"55 is within 20 of 40", {55, 55}, std::nullopt},
        {"60 is 20 above 40", {60, 60}, 60},
        {"41 is 19 below 60",
         {41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41},
         std::nullopt},
        {"40 is 20 below 60",
         {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
         40},
    };
    for (const auto& step : steps) {
        for (Millis ms : step.add) need.add(ms);
        EXPECT_EQ(need.report(), step.report) << step.name;
    }

    need.clear();
    EXPECT_EQ(need.value(), std::nullopt);
    // 45 is just 5 away from the 40 reported last, so it gets through only because clear() also
    // dropped that baseline.
    need.add(45);
    EXPECT_EQ(need.report(), 45) << "a connect forgets what was reported";
}

// ---- ShowDelayPlanner ----

TEST(ShowDelayPlanner, RisesAtOnceAndFallsTwentyAtATimeDownToTheBase)
{
    ShowDelayPlanner planner(400, 1000);
    EXPECT_EQ(planner.next(), 400);
    planner.report("a", 100);
    planner.report("b", 500);
    // The largest need counts, plus a margin of 60: 500 + 60 = 560. A rise is taken in one step.
    EXPECT_EQ(planner.next(), 560);
    planner.forget("b");

    // next() changes state: each call moves the lead at most 20 down. With "b" gone the need is
    // 100, and 100 + 60 lies under the base, so the descent from 560 ends at 400 and stays there.
    std::vector<Millis> descent;
    for (int i = 0; i < 10; ++i) descent.push_back(planner.next());
    EXPECT_EQ(descent, (std::vector<Millis>{540, 520, 500, 480, 460, 440, 420, 400, 400, 400}));
}

TEST(ShowDelayPlanner, StaysBetweenTheBaseAndTheMaximum)
{
    // The margin of 60 is added before the cap, so 939 gives 999. The base wins over a smaller
    // maximum, and a base of 0 yields 0 whatever the need. For the largest Millis, adding the
    // margin without a prior limit would overflow.
    const struct {
        const char* name;
        Millis base, maximum, need;
        Millis next;
    } cases[] = {
        {"need far above the cap", 400, 1000, 2000, 1000},
        {"need just under the cap", 400, 1000, 939, 999},
        {"small need keeps the base", 400, 1000, 10, 400},
        {"negative need keeps the base", 400, 1000, -500, 400},
        {"maximum below the base", 400, 300, 900, 400},
        {"no scheduling without a base", 0, 1000, 900, 0},
        {"absurd need does not overflow", 400, 1000, std::numeric_limits<Millis>::max(), 1000},
    };
    for (const auto& c : cases) {
        ShowDelayPlanner planner(c.base, c.maximum);
        planner.report("x", c.need);
        EXPECT_EQ(planner.next(), c.next) << c.name;
    }
}

TEST(ShowDelayPlanner, ClearForgetsNeedsAndTheLastLead)
{
    ShowDelayPlanner planner(400, 1000);
    planner.report("a", 900);
    EXPECT_EQ(planner.next(), 960);
    planner.report("a", 100); // a later report replaces the earlier one
    // Had the 900 still counted, the result would stay 960. With 100 the target is the base, and
    // one step down from 960 is 940.
    EXPECT_EQ(planner.next(), 940);
    planner.clear();
    // A remembered lead of 940 would give 920 here, so reaching 400 at once shows that it was
    // dropped too.
    EXPECT_EQ(planner.next(), 400);
}

// ---- ShowQueue ----

class ShowQueueTest : public ::testing::Test {
protected:
    // Declared before the queue because the queue is built from it and its callbacks read lead and
    // log. Members are destroyed in reverse, so the queue goes first.
    ManualScheduler clock{10'000};
    Millis lead = 0;
    std::vector<std::string> log;
    ShowQueue queue{clock, [this] { return lead; }, [this] { log.push_back("shown"); }};

    std::function<void()> note(std::string what)
    {
        return [this, what] { log.push_back(what + "@" + std::to_string(clock.now())); };
    }
};

TEST_F(ShowQueueTest, RunsEachEntryAtItsDueTimeInTheOrderAdded)
{
    const struct {
        const char* name;
        std::optional<Millis> at;
    } entries[] = {
        {"now", std::nullopt}, {"later", 10'500}, {"earlier", 10'100}, {"past", 9'000}, {"last", 10'700},
    };
    // An entry is never due before the one added ahead of it, so "earlier" and "past" wait for
    // "later" at 10500. "last" asks for 10700, which is beyond that floor, and keeps its own time.
    for (const auto& e : entries) queue.add(e.at, note(e.name));
    EXPECT_EQ(log, (std::vector<std::string>{"now@10000", "shown"})) << "due now runs at once";

    clock.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"now@10000", "shown", "later@10500", "shown", "earlier@10500",
                                             "shown", "past@10500", "shown", "last@10700", "shown"}));
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(ShowQueueTest, RunsLeadMillisecondsEarlyAsTheLeadIsAtPumpTime)
{
    lead = 30;
    queue.add(10'500, note("a"));
    // With a lead of 30 the entry runs at 10500 - 30 = 10470. This stops one millisecond short, at
    // 10469.
    clock.advance(469);
    EXPECT_TRUE(log.empty());
    clock.advance(1);
    EXPECT_EQ(log.front(), "a@10470");

    lead = 200; // a lead larger than the wait runs the entry at once
    // 10600 - 200 = 10400 has already passed at 10470, so add() runs it directly. It lands at
    // index 2 because "shown" follows each action in the log.
    queue.add(10'600, note("b"));
    EXPECT_EQ(log.at(2), "b@10470");
}

TEST_F(ShowQueueTest, AnEntryIsNeverDueBeforeOneAddedEarlierEvenWhenThatOneRanEarly)
{
    lead = 100;
    queue.add(10'500, note("a"));
    clock.advance(400);
    ASSERT_EQ(log.front(), "a@10400");

    lead = 0; // the screen got faster
    clock.advance(10);
    // The floor is a's due time of 10500, not the 10400 at which it ran, so b's 10450 is raised to
    // 10500. At 10450 the log still holds just a and its "shown".
    queue.add(10'450, note("b"));
    clock.advance(40);
    EXPECT_EQ(log.size(), 2u) << "b is not due before a's due time";
    clock.advance(50);
    EXPECT_EQ(log.at(2), "b@10500");
}

TEST_F(ShowQueueTest, ClearDropsPendingEntriesAndTheOrderingFloor)
{
    queue.add(12'000, note("dropped"));
    queue.clear();
    queue.add(10'100, note("fresh"));
    // If the floor of 12000 had survived clear(), "fresh" would run at 12000, which this advance
    // also passes, and the logged time would show it.
    clock.advance(5000);
    EXPECT_EQ(log, (std::vector<std::string>{"fresh@10100", "shown"}));
}

TEST(ShowQueue, SettingTheDevicesClockNeitherHoldsBackNorHurriesWhatIsQueued)
{
    for (const Millis step : {Millis{-2000}, Millis{2000}}) {
        SCOPED_TRACE(step);
        ManualScheduler device{10'000};
        ShowQueue queue{device};
        const Millis started = device.monotonicNow();
        std::vector<std::pair<std::string, Millis>> ran; // with the ms since the start
        const auto note = [&](std::string what) {
            return [&, what] { ran.emplace_back(what, device.monotonicNow() - started); };
        };

        queue.add(10'500, note("before")); // due in 500 ms
        device.advance(100);
        device.stepWallClock(step);
        // Due times given after the step are on the clock as it reads now.
        queue.add(device.now() + 600, note("after"));
        // Asks for 200 ms after the start but is raised to the 700 of "after", which is 100 + 600.
        // The results are the same for a step of -2000 or 2000, since they are measured on the
        // monotonic clock.
        queue.add(device.now() + 100, note("floored")); // never before the one added before it
        // Brings the elapsed time to 499, one short of the first due time.
        device.advance(399);
        EXPECT_TRUE(ran.empty());
        device.advance(3000);
        EXPECT_EQ(ran, (std::vector<std::pair<std::string, Millis>>{
                           {"before", 500}, {"after", 700}, {"floored", 700}}));

        queue.add(std::nullopt, note("now"));
        EXPECT_EQ(ran.back(), (std::pair<std::string, Millis>{"now", device.monotonicNow() - started}));
    }
}

TEST_F(ShowQueueTest, ActionsMayAddClearOrDestroyTheQueue)
{
    queue.add(10'100, [this] {
        log.push_back("first");
        // An entry added from inside an action joins the end of the queue instead of running
        // nested, so "second", already waiting, goes first.
        queue.add(std::nullopt, note("added-inside")); // due now, but after its adder
    });
    queue.add(10'100, note("second"));
    clock.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "shown", "second@10100", "shown", "added-inside@10100",
                                             "shown"}));

    log.clear();
    // The entry behind it is dropped, yet "shown" is still logged once for the action that did the
    // clearing.
    queue.add(10'200, [this] { queue.clear(); });
    queue.add(10'200, note("cleared"));
    clock.advance(500);
    EXPECT_EQ(log, (std::vector<std::string>{"shown"}));

    auto owned = std::make_unique<ShowQueue>(clock);
    int ran = 0;
    owned->add(std::nullopt, [&] { ++ran; });
    // This action destroys the queue that is running it, so the queue must not touch its own
    // members once the action returns. The third entry dies with it, which leaves the count at 2.
    owned->add(clock.now() + 10, [&] {
        ++ran;
        owned.reset();
    });
    owned->add(clock.now() + 10, [&] { ++ran; });
    clock.advance(10);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(owned, nullptr);
}

} // namespace
