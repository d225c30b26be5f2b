#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/engine.h"
#include "game/events.h"
#include "game/models.h"

namespace zilofa::fixtures {

// A question whose answers are "<id>-a0", "<id>-a1" … with the given points, best first.
Question question(const std::string& id, std::initializer_list<int> points);

// A fresh lobby state: both teams named, the given questions and rules, no players.
GameState lobby(std::vector<Question> questions, GameRules rules = {});

// Joins players in order: {id, team}. Names are the ids.
GameState withPlayers(GameState state, std::initializer_list<std::pair<std::string, TeamId>> players);

// Two teams of three (a1, a2, a3 in team1; b1, b2, b3 in team2), joined alternately, match started,
// playing the given questions with the given rules.
GameState startedGame(std::vector<Question> questions, GameRules rules = {});

// Clients see their own ids for a game's questions, never the bank's: `clientView` with the question
// ids of `host` in their place, so that the two can be compared whole.
GameState withQuestionIdsOf(GameState clientView, const GameState& host);

// Applies events in order and returns the final state.
GameState play(GameState state, std::initializer_list<GameEvent> events);

// The six-round game used by the scripted whole game and the benchmark.
std::vector<Question> sixQuestions();
GameRules sixRoundRules();

} // namespace zilofa::fixtures

namespace zilofa::fixtures {

// Drives an engine the way a host would: verdicts and time-ups carry the current answer turn.
class Driver {
public:
    explicit Driver(GameState state)
        : m_engine(std::move(state))
    {}

    const GameState& state() const { return m_engine.state(); }
    const GameState& apply(const GameEvent& e)
    {
        m_log.push_back(e);
        return m_engine.apply(e);
    }
    // Every event applied so far, in order.
    const std::vector<GameEvent>& log() const { return m_log; }
    const GameState& buzz(const std::string& id) { return apply(Buzz{id}); }
    const GameState& correct(int index) { return apply(JudgeCorrect{index, state().answerTurn}); }
    const GameState& wrong(std::optional<Question> replacement = std::nullopt)
    {
        return apply(JudgeWrong{state().answerTurn, std::move(replacement)});
    }
    const GameState& choose(bool playIt) { return apply(ChooseControl{playIt}); }
    const GameState& tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) apply(Tick{});
        return state();
    }
    const GameState& timeUp() { return apply(AnswerTimeUp{state().answerTurn}); }
    const GameState& next() { return apply(NextRound{}); }

private:
    GameEngine m_engine;
    std::vector<GameEvent> m_log;
};

// Six rounds from the lobby to game over: face-offs won by the top answer and by lesser ones, a
// face-off restart, play with strikes and a time-up, one successful and one failed steal through the
// last chance, and the multipliers 1, 1, 2, 2, 2, 3. Returns the driver at game over.
Driver scriptedGame();

} // namespace zilofa::fixtures
