#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "core/scheduler.h"

namespace zilofa {

// Virtual time for tests. Nothing fires until advance() is called; then due timers fire in time
// order (ties in the order they were started), each seeing now() at its own due time, including
// timers that firing timers start within the advanced span.
//
// Timers run on the monotonic clock, as real ones do. The wall clock moves with it, except that a test
// may set it like a user or a time server would (stepWallClock), which moves now() and nothing else.
// The two clocks start at different readings, so code that mixes them up goes wrong at once.
class ManualScheduler final : public Scheduler {
public:
    static constexpr Millis monotonicStart = 86'400'000; // a device that has been up for a day

    explicit ManualScheduler(Millis start = 1'700'000'000'000);
    ~ManualScheduler() override;

    Millis now() const override { return m_monotonic + m_wallAhead; }
    Millis monotonicNow() const override { return m_monotonic; }
    Timer after(Millis delay, std::function<void()> fire) override;
    Timer every(Millis period, std::function<void()> fire) override;

    void advance(Millis ms);
    // Advances until now() reads `time`.
    void advanceTo(Millis time);
    // Fires what is due now without moving the clock (timers started with a delay of 0).
    void flush() { advance(0); }
    // Sets the wall clock `ms` ahead (back when negative): now() jumps, monotonicNow() and the timers
    // do not, and nothing fires.
    void stepWallClock(Millis ms) { m_wallAhead += ms; }
    // Timers still waiting to fire.
    std::size_t pendingCount() const;

private:
    struct Entry;
    Timer schedule(Millis delay, Millis period, std::function<void()> fire);
    void advanceMonotonicTo(Millis target);

    Millis m_monotonic = monotonicStart;
    Millis m_wallAhead; // now() minus monotonicNow()
    std::uint64_t m_sequence = 0;
    // Keyed by the monotonic due time.
    std::map<std::pair<Millis, std::uint64_t>, std::shared_ptr<Entry>> m_queue;
};

} // namespace zilofa
