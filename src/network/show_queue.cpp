#include "network/show_queue.h"

#include <algorithm>

namespace zilofa {

ShowQueue::ShowQueue(Scheduler& scheduler, std::function<Millis()> lead, std::function<void()> afterShow)
    : m_scheduler(scheduler)
    , m_lead(std::move(lead))
    , m_afterShow(std::move(afterShow))
{}

void ShowQueue::add(std::optional<Millis> at, std::function<void()> action)
{
    const Millis monotonicNow = m_scheduler.monotonicNow();
    const Millis pinned = at ? *at - m_scheduler.now() + monotonicNow : monotonicNow;
    const Millis due = std::max(pinned, m_latest);
    m_latest = due;
    m_entries.push_back({due, std::move(action)});
    pump();
}

void ShowQueue::clear()
{
    m_timer.cancel();
    m_entries.clear();
    m_latest = noneYet;
}

void ShowQueue::pump()
{
    // An action that adds or clears entries lands here again; the loop already running takes care
    // of whatever it left.
    if (m_pumping) return;
    m_timer.cancel();
    m_pumping = true;
    const std::weak_ptr<int> alive = m_alive;
    // Reset on every way out, also when an action throws; not when an action destroyed the queue.
    struct PumpGuard {
        std::weak_ptr<int> alive;
        bool& pumping;
        ~PumpGuard()
        {
            if (!alive.expired()) pumping = false;
        }
    } guard{alive, m_pumping};
    while (!m_entries.empty()) {
        const Millis now = m_scheduler.monotonicNow();
        const Millis lead = m_lead ? m_lead() : 0;
        const Millis wait = m_entries.front().due - lead - now;
        if (wait > 0) {
            m_timer = m_scheduler.after(wait, [this] { pump(); });
            break;
        }
        const auto action = std::move(m_entries.front().action);
        m_entries.pop_front();
        if (action) action();
        if (alive.expired()) return;
        if (m_afterShow) m_afterShow();
        if (alive.expired()) return;
    }
}

} // namespace zilofa
