#pragma once

#include <cstddef>
#include <deque>

#include "core/time.h"

namespace zilofa {

// What the host has timed of one client's link with its own pings: the fastest and the slowest of the
// recent round trips, and how many there were (none yet: 0).
struct RoundTrips {
    Millis fastest = 0;
    Millis slowest = 0;
    std::size_t count = 0;

    bool operator==(const RoundTrips&) const = default;
};

// The recent round trips of one link, for a transport that times its own pings.
class RoundTripLog {
public:
    // Two minutes at a ping a second: long enough to have seen the slow moments of a jittery link.
    static constexpr std::size_t capacity = 120;
    // A link is timed quickly until this many round trips are known: a press soon after a phone joins
    // is judged by what was seen of its link, and a handful of trips says little of how slow it gets.
    static constexpr std::size_t learning = 30;
    // How often a link that is still being learnt is pinged.
    static constexpr Millis quickPingPeriod = 100;

    bool isLearning() const { return m_samples.size() < learning; }

    void add(Millis roundTrip);
    RoundTrips recent() const;

private:
    std::deque<Millis> m_samples; // oldest first
};

} // namespace zilofa
