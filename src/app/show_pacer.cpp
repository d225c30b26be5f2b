/*
 * Decides when a changed game state appears on the host's own board and holds back the old picture
 * until then. A caller takes a Moment from momentFor and hands it to show, which queues a change
 * of m_shown: with a due time the new state is put there, without one the hold is released. The
 * delay planner and the queue are each built on first use.
 */
#include "app/show_pacer.h"

namespace zilofa {

ShowPacer::ShowPacer(Scheduler& scheduler, Millis showDelay, FrameLag* frames,
                     std::function<void()> shownChanged)
    : m_scheduler(scheduler)
    , m_showDelay(showDelay)
    , m_frames(frames)
    , m_shownChanged(std::move(shownChanged))
{}

ShowPacer::~ShowPacer() = default;

ShowDelayPlanner& ShowPacer::delays()
{
    if (!m_delays) m_delays = std::make_unique<ShowDelayPlanner>(m_showDelay, maxShowDelay);
    return *m_delays;
}

ShowQueue& ShowPacer::queue()
{
    // The lambdas keep the raw FrameLag pointer, so it must outlive the queue.
    if (!m_queue) {
        if (FrameLag* frames = m_frames)
            m_queue = std::make_unique<ShowQueue>(
                m_scheduler, [frames] { return frames->lead(); }, [frames] { frames->shown(); });
        else
            m_queue = std::make_unique<ShowQueue>(m_scheduler);
    }
    return *m_queue;
}

ShowPacer::Moment ShowPacer::momentFor(const GameState& after)
{
    if (!after.matchStarted || m_showDelay <= 0) return {};
    m_currentDelay = delays().next();
    const Millis now = m_scheduler.now();
    return {now + m_currentDelay, now};
}

void ShowPacer::show(const GameState& before, const GameState& after, const Moment& moment)
{
    // `before` is stored only when nothing is held: a second change arriving early must not
    // replace the older picture still on the board.
    if (moment.at) {
        // The board holds the old picture until the change is due everywhere.
        if (!m_shown) m_shown = before;
        queue().add(*moment.at, [this, after] {
            m_shown = after;
            m_shownChanged();
        });
    } else {
        // Back to the live state, but only once the changes scheduled before this one have been shown.
        queue().add(std::nullopt, [this] {
            // With nothing held the picture does not change, so nobody is notified.
            if (!m_shown) return;
            m_shown.reset();
            m_shownChanged();
        });
    }
}

void ShowPacer::reportNeed(const std::string& clientId, Millis ms)
{
    delays().report(clientId, ms);
}

void ShowPacer::forget(const std::string& clientId)
{
    if (m_delays) m_delays->forget(clientId);
}

void ShowPacer::forgetNeeds()
{
    if (m_delays) m_delays->clear();
}

void ShowPacer::clear()
{
    if (m_queue) m_queue->clear();
    m_shown.reset();
}

} // namespace zilofa
