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

    void add(Millis roundTrip);
    RoundTrips recent() const;

private:
    std::deque<Millis> m_samples; // oldest first
};

} // namespace zilofa
