/*
 * Provides the scheduler that drives frames, the ticker that turns its periodic calls into elapsed
 * seconds, and the one shared value of the motion preferences.
 */
#include "ui/motion/frame_ticker.h"

#include "platform/qt_scheduler.h"

namespace zilofa {

namespace {

Scheduler* g_override = nullptr;

} // namespace

Scheduler& uiScheduler()
{
    // With an override set, the program's scheduler is not even created.
    if (g_override) return *g_override;
    static QtScheduler program;
    return program;
}

void setUiScheduler(Scheduler* scheduler)
{
    g_override = scheduler;
}

Ticker::Ticker(std::function<void(double)> onTick)
    : m_onTick(std::move(onTick))
{}

void Ticker::start()
{
    Scheduler& scheduler = uiScheduler();
    m_startedAt = scheduler.monotonicNow();
    m_elapsed = 0;
    // The callback keeps the scheduler it started on, even if the override changes later. Elapsed
    // time comes from the clock, not from counting ticks, so a late tick loses no time.
    m_timer = scheduler.every(kFramePeriodMs, [this, &scheduler] {
        m_elapsed = static_cast<double>(scheduler.monotonicNow() - m_startedAt) / 1000.0;
        m_onTick(m_elapsed);
    });
}

void Ticker::stop()
{
    m_timer.cancel();
}

namespace {

Listenable<MotionPreferences>& currentMotionPreferences()
{
    static Listenable<MotionPreferences> preferences;
    return preferences;
}

} // namespace

const Listenable<MotionPreferences>& motionPreferences()
{
    return currentMotionPreferences();
}

void setMotionPreferences(MotionPreferences preferences)
{
    currentMotionPreferences().setValue(preferences);
}

} // namespace zilofa
