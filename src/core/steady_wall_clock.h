#pragma once

#include "core/scheduler.h"

namespace zilofa {

// The wall clock as it read when this was made, moved on by the monotonic clock from then: it reads
// like the wall clock, but setting the device's clock (by the user or a time server) does not move it.
// The host writes its times on the wire in it, so that every client's clock offset stays true when
// the host's clock is set in the middle of a game. Timers are the underlying scheduler's.
class SteadyWallClock final : public Scheduler {
public:
    explicit SteadyWallClock(Scheduler& scheduler)
        : m_scheduler(scheduler)
        , m_epoch(scheduler.now() - scheduler.monotonicNow())
    {}

    Millis now() const override { return m_scheduler.monotonicNow() + m_epoch; }
    Millis monotonicNow() const override { return m_scheduler.monotonicNow(); }
    Timer after(Millis delay, std::function<void()> fire) override
    {
        return m_scheduler.after(delay, std::move(fire));
    }
    Timer every(Millis period, std::function<void()> fire) override
    {
        return m_scheduler.every(period, std::move(fire));
    }

private:
    Scheduler& m_scheduler;
    Millis m_epoch; // the wall clock minus the monotonic clock when made
};

} // namespace zilofa
