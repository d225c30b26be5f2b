// One whole game on virtual time: four phones and the big screen, each a real PlayerClient talking to
// the host through the in-memory transport, play six rounds from the lobby to game over.
#include <gtest/gtest.h>

#include "app/host_controller.h"
#include "core/manual_scheduler.h"
#include "support/game_fixtures.h"
#include "support/host_bots.h"
#include "support/memory_transport.h"
#include "support/recording_advertiser.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

constexpr Millis latency = 20;

// Every question and answer text is unique, so that a leak can be told from a revealed answer.
std::vector<Question> uniquely(std::vector<Question> questions)
{
    for (Question& q : questions)
        for (std::size_t i = 0; i < q.answers.size(); ++i)
            q.answers[i].textEn = "en-" + q.id + "-" + std::to_string(i);
    return questions;
}

class WholeGame : public ::testing::Test {
protected:
    WholeGame()
    {
        transport.onSend = [this](const std::string& clientId, const std::string& text) {
            checkNoLeak(clientId, text);
        };
    }

    // Nothing the host sends may hold a question's text or bank id, or the text of an answer that is not
    // revealed on the current board at that moment.
    void checkNoLeak(const std::string& clientId, const std::string& text)
    {
        ++scanned;
        const GameState& now = host->state();
        const Question* current = now.currentQuestion();
        std::vector<const Question*> all;
        for (const Question& q : questions) all.push_back(&q);
        all.push_back(&standIn);
        for (const Question* q : all) {
            EXPECT_EQ(text.find(q->text), std::string::npos) << clientId << " got the text of " << q->id;
            EXPECT_EQ(text.find("\"id\":\"" + q->id + "\""), std::string::npos)
                << clientId << " got the bank id of " << q->id << ", which opens its answers in the banks";
            EXPECT_EQ(text.find(*q->textEn), std::string::npos) << clientId << " got the text of " << q->id;
            for (std::size_t i = 0; i < q->answers.size(); ++i) {
                const bool shown = current && current->id == q->id && current->answers[i].revealed;
                if (shown) continue;
                EXPECT_EQ(text.find("\"" + q->answers[i].text + "\""), std::string::npos)
                    << clientId << " got hidden answer " << q->answers[i].text;
                EXPECT_EQ(text.find(*q->answers[i].textEn), std::string::npos)
                    << clientId << " got hidden answer " << *q->answers[i].textEn;
            }
        }
    }

    int turn() const { return host->shownState().answerTurn; }
    // Lets presses arrive, a race settle and every scheduled change reach every screen.
    void settle() { scheduler.advance(1200); }
    void correct(int answer)
    {
        host->judgeCorrect(answer, turn());
        settle();
    }
    void wrong()
    {
        host->judgeWrong(turn());
        settle();
    }
    void next()
    {
        host->nextRound();
        settle();
        host->nextRound();
        settle();
    }
    const GameState& live() const { return host->state(); }
    int score(TeamId team) const { return live().teams.at(team).score; }

    ManualScheduler scheduler;
    MemoryTransport transport{&scheduler, latency};
    RecordingAdvertiser beacon;
    FrameLag frames{[this] { return scheduler.now(); }};
    std::vector<Question> questions = uniquely(sixQuestions());
    Question standIn = uniquely({question("r5", {60, 20, 10, 5})}).front();
    std::unique_ptr<HostController> host = std::make_unique<HostController>(
        scheduler, transport, beacon, [this] { return lobby(questions, sixRoundRules()); },
        [] { return std::string("غرفة سامي"); },
        [this](const std::set<std::string>& exclude,
               const std::optional<std::string>&) -> std::optional<Question> {
            if (exclude.contains(standIn.id)) return std::nullopt;
            return standIn;
        });
    Bot a1{scheduler, frames, transport.sockets(), "سامي"};
    Bot b1{scheduler, frames, transport.sockets(), "ليلى"};
    Bot a2{scheduler, frames, transport.sockets(), "زيد"};
    Bot b2{scheduler, frames, transport.sockets(), "هناء"};
    Bot tv{scheduler, frames, transport.sockets(), "screen", ClientRole::display};
    int scanned = 0;
};

TEST_F(WholeGame, SixRoundsFromTheLobbyToGameOver)
{
    host->setMode(SessionMode::bigScreen);
    host->startHosting();
    a1.join("127.0.0.1", transport.port(), TeamId::team1);
    b1.join("127.0.0.1", transport.port(), TeamId::team2);
    a2.join("127.0.0.1", transport.port(), TeamId::team1);
    b2.join("127.0.0.1", transport.port(), TeamId::team2);
    tv.join("127.0.0.1", transport.port(), std::nullopt, "tv-token");
    scheduler.advance(3000); // joined, and the quick pings are done
    ASSERT_TRUE(host->isDisplayConnected());
    ASSERT_EQ(live().players.size(), 4u);
    for (Bot* bot : {&a1, &b1, &a2, &b2, &tv}) {
        ASSERT_EQ(bot->client().status().value(), ConnectionStatus::connected) << bot->name();
        ASSERT_EQ(bot->client().clockOffset(), 0) << bot->name();
    }
    EXPECT_EQ(live().player(a1.id())->teamId, TeamId::team1);
    EXPECT_EQ(live().player(b2.id())->teamId, TeamId::team2);
    ASSERT_TRUE(host->canStart());

    host->startGame();
    settle();

    // Round 1, ×1. b1 presses first on the wire, but a1 pressed 10 ms earlier on the host's clock.
    b1.buzz();
    scheduler.advance(10);
    a1.buzz(scheduler.now() - 20);
    settle();
    ASSERT_EQ(live().buzzedPlayerId, a1.id());
    correct(0); // 40, the top answer
    a1.choose(true);
    settle();
    ASSERT_EQ(live().phase, RoundPhase::play);
    ASSERT_EQ(live().turnPlayerId, a2.id());
    correct(1); // a2: 25
    wrong();    // a1
    correct(2); // a2: 15
    correct(3); // a1: 10
    correct(4); // a2: 5; the board is clear
    EXPECT_EQ(live().lastAward, (Award{TeamId::team1, 95, false}));
    next();

    // Round 2, ×1. The big screen buzzes for team2 (b2 at the podium); a2 answers 30 and team1
    // passes; team2 strikes out, the third strike by time-up; a2 steals with the top answer.
    ASSERT_EQ(live().podiumPlayer(TeamId::team2)->id, b2.id());
    tv.teamBuzz(TeamId::team2);
    settle();
    ASSERT_EQ(live().buzzedPlayerId, b2.id());
    wrong();
    correct(1); // a2: 30
    ASSERT_EQ(live().phase, RoundPhase::playOrPass);
    tv.teamChoose(TeamId::team1, false);
    settle();
    ASSERT_EQ(live().controllingTeam, TeamId::team2);
    ASSERT_EQ(live().turnPlayerId, b1.id());
    wrong(); // b1
    wrong(); // b2
    ASSERT_EQ(live().turnPlayerId, b1.id());
    scheduler.advance(12'000); // b1 runs out of time
    ASSERT_EQ(live().phase, RoundPhase::steal);
    ASSERT_EQ(live().turnPlayerId, a2.id());
    host->judgeCorrect(0, turn()); // 35
    scheduler.advance(4784);
    EXPECT_EQ(live().phase, RoundPhase::steal) << "the last chance is still running";
    scheduler.advance(1);
    EXPECT_EQ(live().lastAward, (Award{TeamId::team1, 65, true}));
    settle();
    next();

    // Round 3, ×2. b1 leads the face-off with 25, a1 misses, team2 lets its choice run out and team1
    // clears the board.
    b1.buzz();
    settle();
    correct(1); // b1: 25
    wrong();    // a1
    ASSERT_EQ(live().phase, RoundPhase::playOrPass);
    ASSERT_EQ(live().faceOffWinner, TeamId::team2);
    scheduler.advance(12'000);
    ASSERT_EQ(live().phase, RoundPhase::play);
    ASSERT_EQ(live().controllingTeam, TeamId::team1);
    correct(0); // a2: 30
    correct(2); // a1: 20
    correct(3); // a2: 15
    correct(4); // a1: 10
    EXPECT_EQ(live().lastAward, (Award{TeamId::team1, 200, false}));
    next();

    // Round 4, ×2. a2 and b2 race; b2 pressed 40 ms earlier. Team2 plays, strikes out, and a2's
    // steal fails.
    a2.buzz();
    b2.buzz(scheduler.now() - 40);
    settle();
    ASSERT_EQ(live().buzzedPlayerId, b2.id());
    correct(0); // 50
    b2.choose(true);
    settle();
    wrong(); // b1
    wrong(); // b2
    wrong(); // b1
    ASSERT_EQ(live().phase, RoundPhase::steal);
    ASSERT_EQ(live().turnPlayerId, a2.id());
    host->judgeWrong(turn());
    scheduler.advance(4684);
    EXPECT_EQ(live().phase, RoundPhase::steal);
    scheduler.advance(1);
    EXPECT_EQ(live().lastAward, (Award{TeamId::team2, 100, false}));
    settle();
    next();

    // Round 5, ×2. Both podium players miss and the face-off restarts on a stand-in question; the
    // big screen buzzes and chooses for team2, which clears the board.
    a1.buzz();
    settle();
    wrong(); // a1
    wrong(); // b1
    ASSERT_EQ(live().currentQuestion()->id, "r5");
    ASSERT_EQ(live().podiumPlayer(TeamId::team2)->id, b2.id());
    tv.teamBuzz(TeamId::team2);
    settle();
    correct(0); // b2: 60
    tv.teamChoose(TeamId::team2, true);
    settle();
    correct(1); // b1: 20
    correct(2); // b2: 10
    correct(3); // b1: 5
    EXPECT_EQ(live().lastAward, (Award{TeamId::team2, 190, false}));
    next();

    // Round 6, ×3. a1 takes the top answer, team1 strikes out, b1 steals with 30.
    a1.buzz();
    settle();
    correct(0); // 38
    a1.choose(true);
    settle();
    wrong(); // a2
    wrong(); // a1
    wrong(); // a2
    ASSERT_EQ(live().turnPlayerId, b1.id());
    host->judgeCorrect(1, turn());
    scheduler.advance(4785);
    EXPECT_EQ(live().lastAward, (Award{TeamId::team2, 204, true}));
    settle();
    host->nextRound();
    settle();

    ASSERT_TRUE(live().gameOver);
    EXPECT_EQ(score(TeamId::team1), 360);
    EXPECT_EQ(score(TeamId::team2), 494);
    EXPECT_EQ(host->shownState(), live());

    GameState expected = live().maskedForPlayers();
    expected.bigScreen = true;
    for (Bot* bot : {&a1, &b1, &a2, &b2, &tv}) {
        ASSERT_TRUE(bot->client().state().value().has_value()) << bot->name();
        EXPECT_EQ(withQuestionIdsOf(*bot->client().state().value(), live()), expected) << bot->name();
        EXPECT_EQ(bot->client().rejection().value(), std::nullopt) << bot->name();
    }
    EXPECT_GT(scanned, 500);
}

} // namespace
