#pragma once

#include "core/scheduler.h"

namespace zilofa {

// The program's scheduler: timers on the Qt event loop of the calling thread, the wall clock as now and
// the steady clock as the monotonic reading.
class QtScheduler final : public Scheduler {
public:
    Millis now() const override;
    Millis monotonicNow() const override;
    Timer after(Millis delay, std::function<void()> fire) override;
    Timer every(Millis period, std::function<void()> fire) override;
};

} // namespace zilofa
