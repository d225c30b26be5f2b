#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "core/scheduler.h"

namespace zilofa {

// Applies scheduled changes at their due time on the local clock, `lead` ms early so that they reach
// the screen on time, and never out of order: an entry is never due before one added before it.
//
// Due times come in on the wall clock, the clock the host's times are written in. Each is pinned to the
// monotonic clock when it is added (so many milliseconds from now), and the queue waits and keeps its
// order on that clock: setting the device's clock later neither holds a change back nor lets it run early.
class ShowQueue {
public:
    ShowQueue(Scheduler& scheduler, std::function<Millis()> lead = {}, std::function<void()> afterShow = {});
    ShowQueue(const ShowQueue&) = delete;
    ShowQueue& operator=(const ShowQueue&) = delete;

    // `at` is a local due time on the wall clock as it reads now, or nullopt for now.
    void add(std::optional<Millis> at, std::function<void()> action);
    void clear();

    std::size_t size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry {
        Millis due; // monotonic
        std::function<void()> action;
    };

    static constexpr Millis noneYet = std::numeric_limits<Millis>::min();

    void pump();

    Scheduler& m_scheduler;
    std::function<Millis()> m_lead;
    std::function<void()> m_afterShow;
    std::deque<Entry> m_entries;
    // The latest monotonic due time so far: no entry is due before it.
    Millis m_latest = noneYet;
    Timer m_timer;
    bool m_pumping = false;
    // Lets a running action destroy the queue: the pump notices and stops touching it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zilofa
