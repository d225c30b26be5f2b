#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "feedback/game_cues.h"
#include "game/models.h"

namespace zilofa {

// The values the three scenes of a round are drawn from: the multiplier reveal and the versus clash
// that open it, and the round result that closes it.

inline constexpr double kRoundMultiplierSeconds = 5.2;
inline constexpr double kVersusClashSeconds = 3.65;
// The round result stops here while the host stays on the scoreboard, and ends at its length.
inline constexpr double kRoundResultHold = 4.7;
inline constexpr double kRoundResultSeconds = 5.75;

struct ResultPlayer {
    QString name;
    Avatar avatar;
    bool operator==(const ResultPlayer&) const = default;
};

struct ResultTeam {
    QString name;
    QColor colour;
    QColor textColour;
    std::vector<ResultPlayer> players; // in team order
    int scoreBefore = 0;
    int gained = 0;

    int scoreAfter() const { return scoreBefore + gained; }
    bool operator==(const ResultTeam&) const = default;
};

struct RoundResultData {
    int round = 1;
    ResultTeam team1;
    ResultTeam team2;
    std::optional<TeamId> winner;
    // The last round shown inside the final result: its badge closes the game and the game's winner
    // celebrates.
    bool final = false;
    std::optional<TeamId> gameWinner;

    std::optional<TeamId> celebrating() const { return final ? gameWinner : winner; }
    const ResultTeam& team(TeamId id) const { return id == TeamId::team1 ? team1 : team2; }
    bool operator==(const RoundResultData&) const = default;

    // The round that the state's last award closed.
    static RoundResultData from(const GameState& state);
};

// A team of the state as the results show it: name, colours and players; no scores.
ResultTeam resultTeamOf(const GameState& state, TeamId team);

struct MultiplierLevel {
    QColor colour;
    QString text;
    bool operator==(const MultiplierLevel&) const = default;
};
MultiplierLevel multiplierLevel(int multiplier, bool lastRound);

// The sounds of each scene at its own times.
std::vector<TimedCue> roundMultiplierCues(int multiplier);
std::span<const TimedCue> versusClashCues();
std::vector<TimedCue> roundResultCues(const RoundResultData& data);

// The moment a team's players pop in, one by one: team 2 first (it stands on the left, where the eye
// lands after the badge), team 1 just after.
double resultPopTime(TeamId team, int index, int teamSize);

} // namespace zilofa
