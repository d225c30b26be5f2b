#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/scheduler.h"

namespace zilofa {

// Applies scheduled changes at their due time on the local clock, `lead` ms early so that they reach
// the screen on time, and never out of order: an entry is never due before one added before it.
class ShowQueue {
public:
    ShowQueue(Scheduler& scheduler, std::function<Millis()> lead = {}, std::function<void()> afterShow = {});
    ShowQueue(const ShowQueue&) = delete;
    ShowQueue& operator=(const ShowQueue&) = delete;

    // `at` is a local due time, or nullopt for now.
    void add(std::optional<Millis> at, std::function<void()> action);
    void clear();

    std::size_t size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry {
        Millis due;
        std::function<void()> action;
    };

    void pump();

    Scheduler& m_scheduler;
    std::function<Millis()> m_lead;
    std::function<void()> m_afterShow;
    std::deque<Entry> m_entries;
    Millis m_latest = 0;
    Timer m_timer;
    bool m_pumping = false;
    // Lets a running action destroy the queue: the pump notices and stops touching it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zilofa
