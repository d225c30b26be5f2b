#pragma once

#include <functional>

#include "core/notifier.h"
#include "core/scheduler.h"

namespace zilofa {

// The scheduler every screen's frames and kit timers run on: the Qt event loop in the program; tests
// put a ManualScheduler in its place so that every transition and toast runs on virtual time.
Scheduler& uiScheduler();
// nullptr restores the program's own scheduler. The scheduler must outlive every ticker started on it.
void setUiScheduler(Scheduler* scheduler);

// The frame period of tickers: about sixty frames a second.
inline constexpr Millis kFramePeriodMs = 16;

// Calls back once per frame with the seconds elapsed since it was started. Destroying it stops it.
class Ticker {
public:
    explicit Ticker(std::function<void(double elapsed)> onTick);
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Restarts from elapsed 0.
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    // Seconds since start() (0 when never started); frozen at its last tick once stopped.
    double elapsed() const { return m_elapsed; }

private:
    std::function<void(double)> m_onTick;
    Timer m_timer;
    Millis m_startedAt = 0; // monotonic: a step of the device's clock neither freezes nor skips a frame
    double m_elapsed = 0;
};

// What the platform and the user say about motion. Screens with endless decoration (the drifting
// background) stop while either flag is set.
struct MotionPreferences {
    bool reducedMotion = false;
    bool animationsMuted = false;
    bool operator==(const MotionPreferences&) const = default;
};

// Screens read and listen; the platform's flag and the user's setting change it through the setter.
const Listenable<MotionPreferences>& motionPreferences();
void setMotionPreferences(MotionPreferences preferences);

} // namespace zilofa
