/*
 * Turns the wait between an applied change and its presented frame into a sample, and a bounded
 * queue of those into one lead.
 */
#include "network/frame_lag.h"

#include <algorithm>
#include <vector>

namespace zilofa {

FrameLag::FrameLag(std::function<Millis()> clock, NextFrame nextFrame)
    : m_clock(std::move(clock))
    , m_nextFrame(std::move(nextFrame))
{}

// The callback captures the clock by copy and the samples weakly, never `this`, so firing after
// destruction records nothing.
void FrameLag::shown()
{
    if (!m_nextFrame) return;
    const Millis start = m_clock();
    std::weak_ptr<Samples> samples = m_samples;
    m_nextFrame([samples, start, clock = m_clock] {
        const auto target = samples.lock();
        if (!target) return;
        const Millis sample = clock() - start;
        if (sample < 0 || sample > maxSample) return;
        target->values.push_back(sample);
        if (target->values.size() > maxSamples) target->values.pop_front();
    });
}

Millis FrameLag::lead() const
{
    // Sorts a copy, since eviction relies on arrival order; 10, 40, 20, 30 gives index 2, so 30.
    const auto& values = m_samples->values;
    if (values.empty()) return 0;
    std::vector<Millis> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return std::clamp<Millis>(sorted[sorted.size() / 2], 0, cap);
}

} // namespace zilofa
