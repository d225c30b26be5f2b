#include <sstream>

#include <gtest/gtest.h>

#include "support/game_fixtures.h"
#include "ui/show/director.h"
#include "ui_test_support.h"

using namespace zilofa;
using fixtures::Driver;

namespace {

std::string describe(const DirectorChoice& choice, const DirectorMemory& memory)
{
    switch (choice.kind) {
    case ShowKind::content: return "board";
    case ShowKind::roundResult: return choice.key.toStdString() + (memory.resultEnded ? " ended" : "");
    case ShowKind::roundOpening: {
        const OpeningInputs& in = *choice.opening;
        std::string out = choice.key.toStdString() + " x" + std::to_string(in.multiplier);
        out += in.multiplierChanged ? " reveal" : " clash";
        if (in.lastRound) out += " last";
        if (in.restartNote) out += " note";
        out += " " + in.name1.toStdString() + "/" + in.name2.toStdString();
        return out;
    }
    }
    return "?";
}

// The director's choice after each event of the scripted game, when every scene finishes before the
// next event: an opening counts as seen once chosen, an ended result is gone once shown.
std::vector<std::string> scriptedChoices()
{
    const Driver finished = fixtures::scriptedGame();
    Driver replay(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    DirectorMemory memory;
    std::vector<std::string> out;
    const auto look = [&](DirectorStep step) {
        directorReceive(memory, &replay.state(), step);
        const DirectorChoice choice = directorChoice(memory, &replay.state());
        out.push_back(describe(choice, memory));
        if (choice.kind == ShowKind::roundOpening)
            memory.openingSeen =
                OpeningKey{replay.state().currentQuestionIndex, replay.state().faceOffRestarts};
        if (choice.kind == ShowKind::roundResult && memory.resultEnded) {
            memory.result.reset();
            memory.resultEnded = false;
            // The next scene may follow at once.
            const DirectorChoice next = directorChoice(memory, &replay.state());
            out.back() += " | " + describe(next, memory);
            if (next.kind == ShowKind::roundOpening)
                memory.openingSeen =
                    OpeningKey{replay.state().currentQuestionIndex, replay.state().faceOffRestarts};
        }
    };
    look(DirectorStep::creation);
    for (const GameEvent& e : finished.log()) {
        replay.apply(e);
        look(DirectorStep::update);
    }
    return out;
}

// Round 1 opens with the reveal (there is no multiplier before it), round 2 keeps x1 and goes straight to
// the clash, and its face-off restart plays the clash again with the note. Each scoreboard holds the
// round's result until the next round starts, whose opening follows the result's exit. The last round
// ends in game over, where the final result (content of the game view) takes over.
constexpr const char* kExpected = R"(opening-0-0 x1 reveal a1/b1
board
board
board
board
board
board
board
result-1
result-1 ended | opening-1-0 x1 clash a2/b2
board
board
opening-1-1 x1 clash note a3/b3
board
board
board
board
board
board
board
board
result-2
result-2 ended | opening-2-0 x2 reveal a1/b1
board
board
board
board
board
board
board
board
board
board
board
board
board
board
board
board
board
board
board
result-3
result-3 ended | opening-3-0 x2 clash a2/b2
board
board
board
board
board
board
board
board
board
board
result-4
result-4 ended | opening-4-0 x2 clash a3/b3
board
board
board
board
board
board
board
board
result-5
result-5 ended | opening-5-0 x3 reveal last a1/b1
board
board
board
board
board
board
board)";

GameState firstFaceOff()
{
    return fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules());
}

} // namespace

TEST(Director, ChoicesThroughAWholeGame)
{
    std::vector<std::string> expected;
    std::istringstream in(kExpected);
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    const std::vector<std::string> actual = scriptedChoices();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "state " << i;
}

TEST(Director, ChoiceTable)
{
    const GameState faceOff = firstFaceOff();
    GameState lobby = faceOff;
    lobby.matchStarted = false;
    GameState scoreboard = faceOff;
    scoreboard.phase = RoundPhase::scoreboard;
    scoreboard.lastAward = Award{TeamId::team1, 40, false};
    GameState over = scoreboard;
    over.phase = RoundPhase::gameOver;
    over.gameOver = true;
    GameState overOnBoard = scoreboard; // a game ended by the host while the scoreboard showed
    overOnBoard.gameOver = true;
    GameState playing = faceOff;
    playing.phase = RoundPhase::play;

    struct Case {
        const char* what;
        DirectorMemory memory;
        const GameState* state;
        DirectorStep step;
        ShowKind kind;
        const char* key;
    };
    const OpeningKey seen{0, 0};
    const Case cases[] = {
        {"no state yet", {}, nullptr, DirectorStep::creation, ShowKind::content, ""},
        {"the lobby", {}, &lobby, DirectorStep::creation, ShowKind::content, ""},
        {"a new face-off", {}, &faceOff, DirectorStep::update, ShowKind::roundOpening, "opening-0-0"},
        {"its opening seen", {.openingSeen = seen}, &faceOff, DirectorStep::update, ShowKind::content, ""},
        {"rebuilt in a face-off while catching up",
         {},
         &faceOff,
         DirectorStep::creationCatchingUp,
         ShowKind::content,
         ""},
        {"created normally in a face-off",
         {},
         &faceOff,
         DirectorStep::creation,
         ShowKind::roundOpening,
         "opening-0-0"},
        {"play", {}, &playing, DirectorStep::update, ShowKind::content, ""},
        {"the scoreboard", {}, &scoreboard, DirectorStep::update, ShowKind::roundResult, "result-1"},
        {"the scoreboard while catching up",
         {},
         &scoreboard,
         DirectorStep::creationCatchingUp,
         ShowKind::roundResult,
         "result-1"},
        {"game over", {}, &over, DirectorStep::update, ShowKind::content, ""},
        {"game over on the scoreboard", {}, &overOnBoard, DirectorStep::update, ShowKind::content, ""},
    };
    for (const Case& c : cases) {
        DirectorMemory memory = c.memory;
        directorReceive(memory, c.state, c.step);
        const DirectorChoice choice = directorChoice(memory, c.state);
        EXPECT_EQ(choice.kind, c.kind) << c.what;
        EXPECT_EQ(choice.key.toStdString(), c.key) << c.what;
        EXPECT_EQ(choice.opening.has_value(), c.kind == ShowKind::roundOpening) << c.what;
    }
}

TEST(Director, ResultStaysForTheSameRoundAndEndsWhenTheHostMovesOn)
{
    GameState scoreboard = firstFaceOff();
    scoreboard.phase = RoundPhase::scoreboard;
    scoreboard.lastAward = Award{TeamId::team2, 40, false};
    scoreboard.teams[TeamId::team2].score = 40;
    DirectorMemory memory;
    directorReceive(memory, &scoreboard, DirectorStep::update);
    ASSERT_TRUE(memory.result);
    const RoundResultData first = *memory.result;
    EXPECT_EQ(first.winner, TeamId::team2);

    // Another state on the same scoreboard (a renamed player, a reconnection) keeps the result as it
    // was: the scene does not start again.
    GameState again = scoreboard;
    again.players[0].name = "renamed";
    again.teams[TeamId::team2].score = 999;
    directorReceive(memory, &again, DirectorStep::update);
    EXPECT_EQ(*memory.result, first);
    EXPECT_FALSE(memory.resultEnded);

    // The next round: the result plays its exit.
    GameState next = scoreboard;
    next.phase = RoundPhase::faceOff;
    next.currentQuestionIndex = 1;
    directorReceive(memory, &next, DirectorStep::update);
    EXPECT_TRUE(memory.resultEnded);
    EXPECT_EQ(directorChoice(memory, &next).key, QStringLiteral("result-1"));

    // Back on a scoreboard before the exit finished (a later round): a new result replaces it.
    GameState later = scoreboard;
    later.currentQuestionIndex = 1;
    directorReceive(memory, &later, DirectorStep::update);
    EXPECT_FALSE(memory.resultEnded);
    EXPECT_EQ(memory.result->round, 2);

    // A lobby forgets the opening seen, so a new match opens again.
    memory.openingSeen = OpeningKey{0, 0};
    GameState lobby = firstFaceOff();
    lobby.matchStarted = false;
    directorReceive(memory, &lobby, DirectorStep::update);
    EXPECT_FALSE(memory.openingSeen);
}

TEST(Director, OpeningInputs)
{
    const GameState start = firstFaceOff();
    const OpeningInputs first = openingInputs(start);
    EXPECT_EQ(first.round, 1);
    EXPECT_EQ(first.multiplier, 1);
    EXPECT_TRUE(first.multiplierChanged) << "the first question always reveals its multiplier";
    EXPECT_FALSE(first.lastRound);
    EXPECT_EQ(first.name1, QStringLiteral("a1"));
    EXPECT_EQ(first.name2, QStringLiteral("b1"));
    EXPECT_FALSE(first.restartNote);
    EXPECT_EQ(openingFirstStage(first), 0);
    EXPECT_TRUE(versusHasContent(first));

    // Both face-off players wrong: the clash again with the players' note, no reveal.
    Driver d(start);
    d.buzz("a1");
    d.wrong();
    d.wrong();
    ASSERT_EQ(d.state().faceOffRestarts, 1);
    ASSERT_TRUE(d.state().faceOffFailed);
    const OpeningInputs restarted = openingInputs(d.state());
    EXPECT_FALSE(restarted.multiplierChanged);
    EXPECT_EQ(restarted.restartNote, QStringLiteral("غلطوا التنين — دور لاعبين جداد"));
    EXPECT_EQ(openingFirstStage(restarted), 1);
    EXPECT_EQ(restarted.name1, QStringLiteral("a2"));

    // A replaced question after a restart reads the other note.
    GameState replaced = d.state();
    replaced.faceOffFailed = false;
    EXPECT_EQ(restartNote(replaced), QStringLiteral("غلطوا التنين — السؤال تغيّر"));

    // The last round of six, at x3.
    GameState last = start;
    last.currentQuestionIndex = 5;
    const OpeningInputs final = openingInputs(last);
    EXPECT_TRUE(final.lastRound);
    EXPECT_EQ(final.multiplier, 3);
    EXPECT_TRUE(final.multiplierChanged);
    GameState sameAsBefore = start;
    sameAsBefore.currentQuestionIndex = 4; // x2 after x2
    EXPECT_FALSE(openingInputs(sameAsBefore).multiplierChanged);
    EXPECT_EQ(openingFirstStage(openingInputs(sameAsBefore)), 1);

    // A team without players gives an empty name: no clash.
    GameState alone = start;
    std::erase_if(alone.players, [](const Player& p) { return p.teamId == TeamId::team2; });
    const OpeningInputs lonely = openingInputs(alone);
    EXPECT_EQ(lonely.name2, QString());
    EXPECT_EQ(lonely.avatar2, Avatar{});
    EXPECT_FALSE(versusHasContent(lonely));
    OpeningInputs blank = first;
    blank.name1 = QStringLiteral("   ");
    EXPECT_FALSE(versusHasContent(blank));

    EXPECT_EQ(continueLabel(), QStringLiteral("الجولة الجاية"));
}
