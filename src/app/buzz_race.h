#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/time.h"
#include "game/play_moment.h"
#include "network/round_trips.h"

namespace zilofa {

// The fair face-off buzzer. Presses that reach the host within a short window of the first one are
// gathered and ordered by when they were made, on the host's clock, rather than by when they arrived,
// so that a phone on a slower link is not beaten by one that pressed later.
class BuzzRace {
public:
    // How long after its first press a race stays open.
    static constexpr Millis window = 150;
    // How far before its arrival a press may claim to have been made, at most.
    static constexpr Millis tolerance = 500;
    // What a press may seem early by on top of its trip: the clocks' whole milliseconds and the error
    // of the client's clock offset.
    static constexpr Millis margin = 5;

    // The time a press counts as made: the time it claims on the host's clock, but never after it
    // arrived nor more than `allowance` before; its arrival when it claims nothing.
    static Millis pressTime(std::optional<Millis> claimed, Millis arrival, Millis allowance = tolerance);

    // How far before its arrival a press over a link may claim to have been made, from what the host
    // has timed of that link: an honest press is early by its trip to the host, about one leg of a
    // round trip, so a forged claim gains no more than `margin` over an honest one on a steady link,
    // while the slow moments of a jittery link stay covered. Nothing timed yet allows only the margin;
    // a link the transport does not time, the whole tolerance.
    static Millis allowanceFor(const std::optional<RoundTrips>& link);

    // How much earlier than due a screen may show a race: a client's clock estimate is good to a few
    // milliseconds.
    static constexpr Millis earlyScreen = 20;

    // The race of `moment` appears on the screens at `shownAt` (host clock). A press made before that
    // was no answer to it (the player reacted to something else, or pressed on a screen that was
    // still showing the moment before) and does not count; one made a hair before, on a screen that
    // showed the race early, counts as made when it was due.
    void opens(const PlayMoment& moment, Millis shownAt);

    // Adds a press to the race of `moment`; a press for another moment drops the old race and starts
    // a new one. A player's earliest press counts. Returns true when this press opened a race (the
    // caller settles it `window` later); false also when the press came too early to count.
    bool press(const PlayMoment& moment, const std::string& playerId, std::optional<Millis> claimed,
               Millis arrival, Millis allowance = tolerance);

    // Ends the race: the players who pressed, earliest first (equal times by arrival, then by id). Empty
    // when the game has moved on to another moment meanwhile.
    std::vector<std::string> settle(const PlayMoment& now);

    void cancel();
    bool isPending() const { return !m_presses.empty(); }

private:
    struct Press {
        Millis pressedAt = 0;
        Millis arrivedAt = 0;
    };
    struct Opening {
        PlayMoment moment;
        Millis shownAt = 0;
    };

    std::map<std::string, Press> m_presses;
    std::optional<PlayMoment> m_moment;
    std::optional<Opening> m_opening;
};

} // namespace zilofa
