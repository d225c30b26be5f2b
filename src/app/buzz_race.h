#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/time.h"
#include "game/play_moment.h"

namespace zilofa {

// The fair face-off buzzer. Presses that reach the host within a short window of the first one are
// gathered and ordered by when they were made, on the host's clock, rather than by when they arrived,
// so that a phone on a slower link is not beaten by one that pressed later.
class BuzzRace {
public:
    // How long after its first press a race stays open.
    static constexpr Millis window = 150;
    // How far before its arrival a press may claim to have been made.
    static constexpr Millis tolerance = 500;

    // The time a press counts as made: the time it claims on the host's clock, but never after it
    // arrived nor more than `tolerance` before; its arrival when it claims nothing.
    static Millis pressTime(std::optional<Millis> claimed, Millis arrival);

    // Adds a press to the race of `moment`; a press for another moment drops the old race and starts
    // a new one. A player's earliest press counts. Returns true when this press opened a race (the
    // caller settles it `window` later).
    bool press(const PlayMoment& moment, const std::string& playerId, std::optional<Millis> claimed,
               Millis arrival);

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

    std::map<std::string, Press> m_presses;
    std::optional<PlayMoment> m_moment;
};

} // namespace zilofa
