#pragma once

#include <optional>

#include "core/time.h"

namespace zilofa {

// Estimates how far the host's wall clock is ahead of ours from ping/pong exchanges. The estimate
// always comes from the fastest exchange seen since the last reset, because a short round trip
// leaves the least room for the two legs to differ.
class ClockSync {
public:
    // Round trips above this are too slow to say anything useful about the offset.
    static constexpr Millis maxRoundTrip = 2000;

    void reset();
    // `t`: our clock when the ping left; `now`: our clock when the pong came; `h`: the host's clock
    // when it answered.
    void onPong(Millis t, Millis now, Millis h);

    // Host clock minus our clock; host time of a local moment x is x + offset.
    std::optional<Millis> offset() const { return m_offset; }
    std::optional<Millis> bestRoundTrip() const { return m_bestRoundTrip; }

private:
    std::optional<Millis> m_offset;
    std::optional<Millis> m_bestRoundTrip;
};

} // namespace zilofa
