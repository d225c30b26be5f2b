#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/time.h"

namespace zilofa {

// Estimates how far the host's wall clock is ahead of ours from ping/pong exchanges.
//
// Each exchange bounds the offset: the host read its clock somewhere between our sending the ping and
// our receiving the pong, so at that moment the offset lay within half the round trip of the exchange's
// midpoint. Two clocks drift apart (a phone's crystal is off by tens of parts per million), so the
// offset is a line in time, not a constant: the estimate is the line that passes through the bounds of
// the recent exchanges with the most room to spare, read at the latest exchange. The fastest exchanges
// bound it most, but a slow exchange whose legs were lopsided the other way narrows it too, and an
// exchange stops counting after `window`, so the estimate follows a drifting clock with no exceptionally
// fast exchange needed. When no such line exists, a clock was set in between: the older exchanges are
// dropped until the rest agree, and the estimate starts again from the exchanges after the change.
class ClockSync {
public:
    // Round trips above this are too slow to say anything useful about the offset.
    static constexpr Millis maxRoundTrip = 2000;
    // How long an exchange counts.
    static constexpr Millis window = 300'000;
    static constexpr std::size_t maxExchanges = 80;
    // How fast our clock and the host's may drift apart, in parts per million: crystals are off by a
    // few tens, and a clock being slewed by a time server runs a few hundred off for a while.
    static constexpr double maxDriftPpm = 200;

    void reset();
    // `t`: our clock when the ping left; `now`: our clock when the pong came; `h`: the host's clock
    // when it answered. Returns true when this exchange showed that a clock was set since the earlier
    // ones, which were then forgotten: the estimate rests on the few exchanges since, until more come.
    bool onPong(Millis t, Millis now, Millis h);

    // Host clock minus our clock; host time of a local moment x is x + offset.
    std::optional<Millis> offset() const { return m_offset; }
    // The fastest round trip among the exchanges that count.
    std::optional<Millis> bestRoundTrip() const;

private:
    struct Exchange {
        Millis received = 0; // our clock
        Millis low = 0;      // the offset lay within [low, high] when the pong came
        Millis high = 0;
        Millis roundTrip = 0;
    };
    struct Fit {
        double room = 0;   // how far the line clears the tightest bounds, both sides together
        double offset = 0; // the line read at the latest exchange
    };

    // Rates whose line leaves this little less than the most room (in ms) are as good as the best.
    static constexpr double nearlyAsMuchRoom = 0.5;

    // The line through the bounds of every exchange held with the most room; room below 0 when there
    // is none.
    Fit fit() const;

    std::deque<Exchange> m_exchanges; // oldest first
    std::optional<Millis> m_offset;
};

} // namespace zilofa
