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
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(Millis start = 1'700'000'000'000);
    ~ManualScheduler() override;

    Millis now() const override { return m_now; }
    Timer after(Millis delay, std::function<void()> fire) override;
    Timer every(Millis period, std::function<void()> fire) override;

    void advance(Millis ms);
    void advanceTo(Millis time);
    // Fires what is due now without moving the clock (timers started with a delay of 0).
    void flush() { advance(0); }
    // Timers still waiting to fire.
    std::size_t pendingCount() const;

private:
    struct Entry;
    Timer schedule(Millis delay, Millis period, std::function<void()> fire);

    Millis m_now;
    std::uint64_t m_sequence = 0;
    std::map<std::pair<Millis, std::uint64_t>, std::shared_ptr<Entry>> m_queue;
};

} // namespace zilofa
