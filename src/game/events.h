/*
 * Plain value types for the things that can happen to a game, gathered into one variant,
 * GameEvent, which nextState and GameEngine::apply take. The structs hold data only; what they do
 * to the state is decided by the code that reads the variant. Each has member-wise equality, which
 * also lets two GameEvent values be compared. A default-built GameEvent is a Buzz with an empty
 * player id, since that is the first alternative.
 */
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/models.h"

namespace zilofa {

// What can happen to a game. Verdicts, time-ups and last-chance starts carry the answer turn they
// were issued under, so that one meant for an earlier turn is refused.

struct Buzz {
    std::string playerId;
    bool operator==(const Buzz&) const = default;
};

struct ChooseControl {
    bool play = true; // false passes the board to the other team
    bool operator==(const ChooseControl&) const = default;
};

// Filled in declaration order, and both fields are int, so swapping them would still compile:
// JudgeCorrect{2, 7} means answer index 2 judged under turn 7.
struct JudgeCorrect {
    int answerIndex = 0;
    int answerTurn = 0;
    bool operator==(const JudgeCorrect&) const = default;
};

// Both fields may be empty, and an empty turn is distinct from turn 0, which a default
// JudgeCorrect carries.
struct JudgeWrong {
    std::optional<int> answerTurn;
    std::optional<Question> replacement;
    bool operator==(const JudgeWrong&) const = default;
};

struct BeginLastChance {
    std::optional<int> target;
    std::optional<int> answerTurn;
    bool operator==(const BeginLastChance&) const = default;
};

struct NextRound {
    bool operator==(const NextRound&) const = default;
};

struct Tick {
    bool operator==(const Tick&) const = default;
};

struct AnswerTimeUp {
    int answerTurn = 0;
    bool operator==(const AnswerTimeUp&) const = default;
};

struct ReplaceQuestion {
    Question question;
    bool operator==(const ReplaceQuestion&) const = default;
};

struct PlayerJoined {
    std::string playerId;
    std::string name;
    TeamId teamId = TeamId::team1;
    Avatar avatar;
    bool operator==(const PlayerJoined&) const = default;
};

struct PlayerLeft {
    std::string playerId;
    bool operator==(const PlayerLeft&) const = default;
};

struct PlayerMoved {
    std::string playerId;
    TeamId teamId = TeamId::team1;
    bool operator==(const PlayerMoved&) const = default;
};

struct ReseatPlayers {
    std::vector<std::string> order;
    bool operator==(const ReseatPlayers&) const = default;
};

struct StartGame {
    bool operator==(const StartGame&) const = default;
};

struct EndGame {
    bool operator==(const EndGame&) const = default;
};

using GameEvent = std::variant<Buzz, ChooseControl, JudgeCorrect, JudgeWrong, BeginLastChance, NextRound,
                               Tick, AnswerTimeUp, ReplaceQuestion, PlayerJoined, PlayerLeft, PlayerMoved,
                               ReseatPlayers, StartGame, EndGame>;

} // namespace zilofa
