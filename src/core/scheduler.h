#pragma once

#include <functional>
#include <memory>

#include "core/time.h"

namespace zilofa {

// A move-only handle to a pending timer. Destroying it, reassigning it or calling cancel() stops the
// timer, so an object that owns its timers can never be called back after it is gone.
class Timer {
public:
    // What a scheduler gives a handle to control its timer with.
    class Control {
    public:
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    Timer() = default;
    explicit Timer(std::shared_ptr<Control> control)
        : m_control(std::move(control))
    {}
    Timer(Timer&& other) noexcept = default;
    Timer& operator=(Timer&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_control = std::move(other.m_control);
        }
        return *this;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { cancel(); }

    void cancel()
    {
        if (m_control) m_control->cancel();
        m_control.reset();
    }
    // True while a one-shot timer has not fired yet, and for a periodic timer until it is cancelled.
    bool isActive() const { return m_control && m_control->isActive(); }

private:
    std::shared_ptr<Control> m_control;
};

// The one event loop, as seen by code that waits. Everything timed goes through it, so tests can run
// every timed behaviour on virtual time.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Wall-clock milliseconds (virtual in tests): for times that go on the wire or are compared with
    // another device's clock. The device's clock may be set at any moment, so this may jump either way.
    virtual Millis now() const = 0;
    // Milliseconds on a clock that never jumps, with an origin that means nothing: for measuring how
    // long something took and how long to wait. Timers run on this clock, not on now().
    virtual Millis monotonicNow() const = 0;
    // Fires once after `delay` ms (0 or less: on the next turn of the loop).
    [[nodiscard]] virtual Timer after(Millis delay, std::function<void()> fire) = 0;
    // Fires every `period` ms until cancelled.
    [[nodiscard]] virtual Timer every(Millis period, std::function<void()> fire) = 0;
};

} // namespace zilofa
