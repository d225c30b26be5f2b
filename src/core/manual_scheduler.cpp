/*
 * Runs timers on virtual time from one queue, ordered by due time and then by start order. A
 * timer's handle and the queue share one entry, so cancelling only clears a flag and the advance
 * loop drops the entry when it comes due. That loop moves the clock to each due time before
 * calling back.
 */
#include "core/manual_scheduler.h"

#include <algorithm>

namespace zilofa {

struct ManualScheduler::Entry final : Timer::Control {
    std::function<void()> fire;
    Millis period = 0; // 0 for one-shot timers
    bool active = true;

    void cancel() override { active = false; }
    bool isActive() const override { return active; }
};

ManualScheduler::ManualScheduler(Millis start)
    : m_wallAhead(start - monotonicStart)
{}

ManualScheduler::~ManualScheduler()
{
    for (auto& [key, entry] : m_queue) entry->active = false;
}

Timer ManualScheduler::schedule(Millis delay, Millis period, std::function<void()> fire)
{
    auto entry = std::make_shared<Entry>();
    entry->fire = std::move(fire);
    entry->period = period;
    m_queue.emplace(std::pair(m_monotonic + std::max<Millis>(delay, 0), m_sequence++), entry);
    return Timer(entry);
}

Timer ManualScheduler::after(Millis delay, std::function<void()> fire)
{
    return schedule(delay, 0, std::move(fire));
}

Timer ManualScheduler::every(Millis period, std::function<void()> fire)
{
    // A period of 0 would be due again at once, and the advance loop would never end.
    period = std::max<Millis>(period, 1);
    return schedule(period, period, std::move(fire));
}

void ManualScheduler::advance(Millis ms)
{
    advanceMonotonicTo(m_monotonic + std::max<Millis>(ms, 0));
}

void ManualScheduler::advanceTo(Millis time)
{
    advanceMonotonicTo(time - m_wallAhead);
}

void ManualScheduler::advanceMonotonicTo(Millis target)
{
    while (!m_queue.empty()) {
        auto first = m_queue.begin();
        if (first->first.first > target) break;
        const Millis due = first->first.first;
        std::shared_ptr<Entry> entry = first->second;
        m_queue.erase(first);
        if (!entry->active) continue;
        m_monotonic = std::max(m_monotonic, due);
        // Queued again before the callback runs, so the callback can cancel it. Counting from due
        // avoids drift: period 100 advanced by 250 fires at 100 and 200.
        if (entry->period > 0)
            m_queue.emplace(std::pair(due + entry->period, m_sequence++), entry);
        else
            entry->active = false;
        auto fire = entry->fire; // the callback may cancel or replace its own timer
        fire();
    }
    // A callback may have advanced further itself, and advanceTo may name a past time; the clock
    // must not go back.
    m_monotonic = std::max(m_monotonic, target);
}

std::size_t ManualScheduler::pendingCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_queue.begin(), m_queue.end(), [](const auto& item) { return item.second->active; }));
}

} // namespace zilofa
