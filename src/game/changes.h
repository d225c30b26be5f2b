#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/models.h"

namespace zilofa {

// What changed from one game state to the next, in the words a viewer would use. Sounds, scenes, the
// television board and the host all react to these instead of comparing states each on their own.

// The lobby became a match.
struct MatchStarted {
    bool operator==(const MatchStarted&) const = default;
};

// A round's question became the current one (the first one when the match starts).
struct RoundStarted {
    int index = 0;
    int multiplier = 1;
    bool operator==(const RoundStarted&) const = default;
};

// The same round now plays another question (the host changed it, or a failed face-off replaced it).
struct QuestionReplaced {
    int index = 0;
    bool operator==(const QuestionReplaced&) const = default;
};

struct PhaseMoved {
    RoundPhase from = RoundPhase::faceOff;
    RoundPhase to = RoundPhase::faceOff;
    bool operator==(const PhaseMoved&) const = default;
};

// A player's press was taken: he answers now.
struct BuzzedIn {
    std::string playerId;
    std::optional<TeamId> team;
    bool operator==(const BuzzedIn&) const = default;
};

// An answer was judged wrong (or its time ran out); in play this also adds a strike.
struct AnswerWrong {
    int wrongTicks = 0;
    bool operator==(const AnswerWrong&) const = default;
};

// Both face-off players missed and the face-off opens again.
struct FaceOffRestarted {
    int restarts = 0;
    bool operator==(const FaceOffRestarted&) const = default;
};

struct FaceOffWon {
    TeamId team = TeamId::team1;
    bool operator==(const FaceOffWon&) const = default;
};

// The face-off winner played the board (played) or passed it to the other team.
struct ControlChosen {
    TeamId team = TeamId::team1; // the team that plays the board
    bool played = true;
    bool operator==(const ControlChosen&) const = default;
};

// An answer of the current question was turned over. `team` is the team that was answering, if any.
struct AnswerRevealed {
    int index = 0;
    int points = 0;
    std::optional<TeamId> team;
    bool operator==(const AnswerRevealed&) const = default;
};

struct StrikeAdded {
    int strikes = 0;
    bool operator==(const StrikeAdded&) const = default;
};

struct StrikesCleared {
    bool operator==(const StrikesCleared&) const = default;
};

struct LastChanceStarted {
    LastChance lastChance;
    bool operator==(const LastChanceStarted&) const = default;
};

struct LastChanceEnded {
    bool operator==(const LastChanceEnded&) const = default;
};

// The round's pot went to a team. `swept`: the team in control found every answer; `afterSteal`: it
// was decided by the steal (then `award.stolen` tells whether the steal won).
struct AwardGiven {
    Award award;
    bool swept = false;
    bool afterSteal = false;
    bool operator==(const AwardGiven&) const = default;
};

// The stealing team's one answer was judged.
struct StealSettled {
    TeamId team = TeamId::team1; // the stealing team
    bool won = false;
    bool operator==(const StealSettled&) const = default;
};

struct ScoreChanged {
    TeamId team = TeamId::team1;
    int from = 0;
    int to = 0;
    bool operator==(const ScoreChanged&) const = default;
};

struct PotChanged {
    int from = 0;
    int to = 0;
    bool operator==(const PotChanged&) const = default;
};

// The player who answers next changed.
struct TurnMoved {
    std::optional<std::string> from;
    std::optional<std::string> to;
    bool operator==(const TurnMoved&) const = default;
};

// A new answer turn began: the answer clock starts over and verdicts of the old turn are stale.
struct AnswerTurnMoved {
    int turn = 0;
    bool operator==(const AnswerTurnMoved&) const = default;
};

// The answer or choice countdown moved (a tick, or a new count).
struct CountdownChanged {
    int answerSecondsLeft = 0;
    int choiceSecondsLeft = 0;
    bool operator==(const CountdownChanged&) const = default;
};

struct ClockPauseChanged {
    bool paused = false;
    bool operator==(const ClockPauseChanged&) const = default;
};

struct PlayerAdded {
    std::string playerId;
    TeamId team = TeamId::team1;
    bool operator==(const PlayerAdded&) const = default;
};

struct PlayerRemoved {
    std::string playerId;
    bool operator==(const PlayerRemoved&) const = default;
};

struct PlayerConnectionChanged {
    std::string playerId;
    bool connected = true;
    bool operator==(const PlayerConnectionChanged&) const = default;
};

struct PlayerTeamChanged {
    std::string playerId;
    TeamId from = TeamId::team1;
    TeamId to = TeamId::team1;
    bool operator==(const PlayerTeamChanged&) const = default;
};

// A player's name or avatar changed.
struct PlayerUpdated {
    std::string playerId;
    bool operator==(const PlayerUpdated&) const = default;
};

// The order of a team's players (their seats) changed.
struct SeatsChanged {
    TeamId team = TeamId::team1;
    bool operator==(const SeatsChanged&) const = default;
};

struct TeamConnectionChanged {
    TeamId team = TeamId::team1;
    bool connected = false;
    bool operator==(const TeamConnectionChanged&) const = default;
};

struct GameEnded {
    bool operator==(const GameEnded&) const = default;
};

// Something changed that no viewer would name: the rules' own bookkeeping (whose turn comes next in
// each team, who already missed, the face-off leader …). Reported so that an empty list always means
// the two states are equal.
struct DetailsChanged {
    bool operator==(const DetailsChanged&) const = default;
};

using GameChange =
    std::variant<MatchStarted, RoundStarted, QuestionReplaced, PhaseMoved, BuzzedIn, FaceOffRestarted,
                 FaceOffWon, ControlChosen, AnswerRevealed, AnswerWrong, StrikeAdded, StrikesCleared,
                 LastChanceStarted, LastChanceEnded, AwardGiven, StealSettled, ScoreChanged, PotChanged,
                 TurnMoved, AnswerTurnMoved, CountdownChanged, ClockPauseChanged, PlayerAdded, PlayerRemoved,
                 PlayerConnectionChanged, PlayerTeamChanged, PlayerUpdated, SeatsChanged,
                 TeamConnectionChanged, GameEnded, DetailsChanged>;

using GameChanges = std::vector<GameChange>;

// Every change from `before` to `after`, in the order above: the roster first, then the round's story,
// the scores, the turn and the clocks. Empty exactly when the states are equal. Works on masked states
// as well as on the host's full ones.
GameChanges changesBetween(const GameState& before, const GameState& after);

template <typename T>
bool hasChange(const GameChanges& changes)
{
    for (const GameChange& c : changes)
        if (std::holds_alternative<T>(c)) return true;
    return false;
}

template <typename T>
const T* findChange(const GameChanges& changes)
{
    for (const GameChange& c : changes)
        if (const T* found = std::get_if<T>(&c)) return found;
    return nullptr;
}

// True when something changed and it is only the answer or choice countdown.
bool onlyCountdownChanged(const GameChanges& changes);

} // namespace zilofa
