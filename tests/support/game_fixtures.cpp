#include "support/game_fixtures.h"

namespace zilofa::fixtures {

Question question(const std::string& id, std::initializer_list<int> points)
{
    Question q;
    q.id = id;
    q.text = "سؤال " + id;
    q.textEn = "question " + id;
    q.category = "know";
    int i = 0;
    for (int p : points) {
        q.answers.push_back(Answer{id + "-a" + std::to_string(i), "answer " + std::to_string(i), p, false});
        ++i;
    }
    return q;
}

GameState lobby(std::vector<Question> questions, GameRules rules)
{
    std::map<TeamId, TeamState> teams{{TeamId::team1, {TeamId::team1, "الفريق الأخضر", 0, false}},
                                      {TeamId::team2, {TeamId::team2, "الفريق الأزرق", 0, false}}};
    return GameState(std::move(questions), std::move(teams), std::move(rules));
}

GameState withPlayers(GameState state, std::initializer_list<std::pair<std::string, TeamId>> players)
{
    GameEngine engine(std::move(state));
    for (const auto& [id, team] : players) engine.apply(PlayerJoined{id, id, team, {}});
    return engine.state();
}

GameState startedGame(std::vector<Question> questions, GameRules rules)
{
    GameState s = withPlayers(lobby(std::move(questions), std::move(rules)), {{"a1", TeamId::team1},
                                                                              {"b1", TeamId::team2},
                                                                              {"a2", TeamId::team1},
                                                                              {"b2", TeamId::team2},
                                                                              {"a3", TeamId::team1},
                                                                              {"b3", TeamId::team2}});
    return nextState(s, StartGame{});
}

GameState withQuestionIdsOf(GameState clientView, const GameState& host)
{
    for (std::size_t i = 0; i < clientView.questions.size() && i < host.questions.size(); ++i)
        clientView.questions[i].id = host.questions[i].id;
    return clientView;
}

GameState play(GameState state, std::initializer_list<GameEvent> events)
{
    GameEngine engine(std::move(state));
    for (const auto& e : events) engine.apply(e);
    return engine.state();
}

std::vector<Question> sixQuestions()
{
    return {question("q1", {40, 25, 15, 10, 5}),  question("q2", {35, 30, 20, 10}),
            question("q3", {30, 25, 20, 15, 10}), question("q4", {50, 20, 15, 10}),
            question("q5", {45, 25, 15, 10, 5}),  question("q6", {38, 30, 22, 10})};
}

GameRules sixRoundRules()
{
    return GameRules{{1, 1, 2, 2, 2, 3}, 3, 10, 12};
}

} // namespace zilofa::fixtures

namespace zilofa::fixtures {

namespace {

// The host's steal sequence: the verdict is held behind a last chance begun on the same turn.
void stealVerdict(Driver& d, std::optional<int> correctAnswer)
{
    const int turn = d.state().answerTurn;
    d.apply(BeginLastChance{correctAnswer, turn});
    if (correctAnswer)
        d.apply(JudgeCorrect{*correctAnswer, turn});
    else
        d.apply(JudgeWrong{turn, std::nullopt});
}

} // namespace

Driver scriptedGame()
{
    Driver d(startedGame(sixQuestions(), sixRoundRules()));

    // Round 1, ×1: a1 takes the top answer; team1 clears the board.
    d.buzz("a1");
    d.correct(0);
    d.choose(true);
    d.correct(1); // a2
    d.correct(2); // a3
    d.correct(3); // a1
    d.correct(4); // a2
    d.next();
    d.next();

    // Round 2, ×1: both podium players miss, the face-off restarts on seat 3; a3 leads with 30 and
    // keeps the lead over b3's 20; team1 passes and team2 clears the board through two strikes.
    d.buzz("b2");
    d.wrong();
    d.wrong(); // a2
    d.buzz("a3");
    d.correct(1);
    d.correct(2); // b3
    d.choose(false);
    d.wrong();    // b1
    d.correct(0); // b2
    d.wrong();    // b3
    d.correct(3); // b1
    d.next();
    d.next();

    // Round 3, ×2: b1 takes the top answer; team2 strikes out (the third by time-up) and a1 steals.
    d.buzz("b1");
    d.correct(0);
    d.choose(true);
    d.wrong();    // b2
    d.correct(1); // b3
    d.wrong();    // b1
    d.tick(10);
    d.timeUp(); // b2
    stealVerdict(d, 3);
    d.next();
    d.next();

    // Round 4, ×2: a2 leads with 15, b2 beats it with the top answer; team2 strikes out and a2's
    // steal fails.
    d.buzz("a2");
    d.correct(2);
    d.correct(0); // b2
    d.choose(true);
    d.correct(1); // b3
    d.wrong();    // b1
    d.wrong();    // b2
    d.wrong();    // b3
    stealVerdict(d, std::nullopt);
    d.next();
    d.next();

    // Round 5, ×2: a3 takes the top answer; team1 clears the board through one strike.
    d.buzz("a3");
    d.correct(0);
    d.choose(true);
    d.correct(1); // a1
    d.correct(2); // a2
    d.wrong();    // a3
    d.correct(3); // a1
    d.correct(4); // a2
    d.next();
    d.next();

    // Round 6, ×3: b1 leads with 30 and keeps it over a1's 22; team2 clears the board.
    d.buzz("b1");
    d.correct(1);
    d.correct(2); // a1
    d.choose(true);
    d.correct(0); // b2
    d.correct(3); // b3
    d.next();
    return d;
}

} // namespace zilofa::fixtures
