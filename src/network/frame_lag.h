#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "core/time.h"

namespace zilofa {

// Measures how long a change takes to reach the screen after it is applied, so that scheduled
// changes can be applied that much early and still appear on time.
class FrameLag {
public:
    // Calls its argument once, when the frame being rendered now has been presented. Without one
    // (a client that draws nothing) no samples are taken and the lead stays 0.
    using NextFrame = std::function<void(std::function<void()> presented)>;

    static constexpr std::size_t maxSamples = 15;
    static constexpr Millis cap = 120;
    // A sample this large means the screen was not drawing at all (a minimised window), not lag.
    static constexpr Millis maxSample = 1000;

    // `clock` only measures how long a frame took, so it is a monotonic one (the scheduler's
    // monotonicNow() where there is a scheduler): a sample never spans a step of the device's clock.
    explicit FrameLag(std::function<Millis()> clock = monotonicMillis, NextFrame nextFrame = {});

    // Call right after a scheduled change was applied. Completes at the next presented frame; several
    // may be outstanding at once, each adding its own sample.
    void shown();
    // The upper median of the recent samples, clamped to 0..cap; 0 without samples.
    Millis lead() const;
    std::deque<Millis> samples() const { return m_samples->values; }

private:
    struct Samples {
        std::deque<Millis> values;
    };

    std::function<Millis()> m_clock;
    NextFrame m_nextFrame;
    // Shared with pending frame callbacks, which may outlive this object.
    std::shared_ptr<Samples> m_samples = std::make_shared<Samples>();
};

} // namespace zilofa
