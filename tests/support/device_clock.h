#pragma once

#include <cmath>
#include <functional>

#include "core/manual_scheduler.h"

namespace zilofa::fixtures {

// One device's view of a shared virtual time: its wall clock reads some way off the true time, both
// its clocks run a little fast or slow (a crystal's drift, in parts per million), and its wall clock
// can be set during the run like a user or a time server would. Its timers wait its own milliseconds,
// so a fast device's timers fire a little early in true time.
//
// Several devices over one ManualScheduler play one room: advancing the truth moves every device.
class DeviceClock final : public Scheduler {
public:
    // `wallAhead` may hold a fraction: a real device's milliseconds do not turn over with the truth's.
    explicit DeviceClock(ManualScheduler& truth, double wallAhead = 0, double driftPpm = 0)
        : m_truth(truth)
        , m_origin(truth.monotonicNow())
        , m_wallStart(static_cast<double>(truth.now()) + wallAhead)
        , m_rate(1.0 + driftPpm * 1e-6)
    {}

    Millis now() const override { return read(m_wallStart) + m_wallSet; }
    Millis monotonicNow() const override { return read(m_monotonicStart); }
    Timer after(Millis delay, std::function<void()> fire) override
    {
        return m_truth.after(trueSpan(delay), std::move(fire));
    }
    Timer every(Millis period, std::function<void()> fire) override
    {
        return m_truth.every(std::max<Millis>(trueSpan(period), 1), std::move(fire));
    }

    // The device's clock is set `ms` ahead (back when negative); its monotonic clock does not move.
    void stepWallClock(Millis ms) { m_wallSet += ms; }
    // How far the wall clock has been set in all.
    Millis wallSet() const { return m_wallSet; }

private:
    // A clock that read `start` when we started, counting with our own crystal.
    Millis read(double start) const
    {
        const double elapsed = static_cast<double>(m_truth.monotonicNow() - m_origin) * m_rate;
        return static_cast<Millis>(std::floor(start + elapsed));
    }
    Millis trueSpan(Millis localSpan) const
    {
        return static_cast<Millis>(std::llround(static_cast<double>(localSpan) / m_rate));
    }

    // A device that has been up for a while: its monotonic clock reads nothing like its wall clock.
    static constexpr double m_monotonicStart = 3 * 86'400'000 + 0.5;

    ManualScheduler& m_truth;
    Millis m_origin;
    double m_wallStart;
    double m_rate;
    Millis m_wallSet = 0;
};

} // namespace zilofa::fixtures
