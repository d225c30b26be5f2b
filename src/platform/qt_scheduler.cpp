/*
 * Runs callbacks on Qt timers. Each after or every call makes a control that owns one QTimer,
 * started at once, and the returned Timer holds that control. Cancelling or destroying the control
 * stops the timer.
 */
#include "platform/qt_scheduler.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace zilofa {

namespace {

class QtTimerControl final : public Timer::Control {
public:
    QtTimerControl(Millis delay, bool repeat, std::function<void()> fire)
        : m_timer(new QTimer)
        , m_repeat(repeat)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(!repeat);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, fire = std::move(fire)] {
            // Set before the callback runs, so a one-shot timer already reads as inactive inside
            // it. Nothing may touch a member after the callback, which may have destroyed this
            // control.
            if (!m_repeat) m_fired = true;
            const auto keep = fire; // the callback may cancel this timer and so destroy the lambda
            keep();
        });
        m_timer->start(static_cast<int>(std::clamp<Millis>(delay, 0, INT32_MAX)));
    }
    ~QtTimerControl() override { cancel(); }

    void cancel() override
    {
        if (!m_timer) return;
        m_timer->stop();
        // A timer may be cancelled from inside its own timeout; let Qt delete it afterwards.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    bool isActive() const override { return m_timer && !m_fired; }

private:
    QPointer<QTimer> m_timer;
    bool m_repeat;
    bool m_fired = false;
};

} // namespace

Millis QtScheduler::now() const
{
    return wallMillis();
}

Millis QtScheduler::monotonicNow() const
{
    return monotonicMillis();
}

Timer QtScheduler::after(Millis delay, std::function<void()> fire)
{
    return Timer(std::make_shared<QtTimerControl>(delay, false, std::move(fire)));
}

Timer QtScheduler::every(Millis period, std::function<void()> fire)
{
    // A repeating QTimer with interval 0 would fire on every pass of the event loop, so the period
    // is at least 1.
    return Timer(std::make_shared<QtTimerControl>(std::max<Millis>(period, 1), true, std::move(fire)));
}

} // namespace zilofa
