/*
 * Checks the demo, in which one process runs a host and bots that stand in for the players'
 * phones. The first tests read the sample states, settings and rooms. The DemoGame tests then boot
 * a host with four bots and act on it through the game's own calls and its panel's actions. The
 * DemoScreenTest cases go one layer further out: they click named buttons on the shown screen and
 * read the host's state to see what each click did. Timed steps, such as the buzz race and the
 * preview, are passed by calling advance.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <set>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/asset_source.h"
#include "demo/demo_data.h"
#include "demo/demo_game.h"
#include "demo/demo_texts.h"
#include "questions/bank.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_widgets.h"
#include "ui/show/final_result.h"
#include "ui_test_support.h"

using namespace zilofa;
using namespace zilofa::demo_texts;

namespace {

// Sockets this process holds open, read from the kernel: anything the demo opened would show here.
int openSockets()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // A descriptor's link to a socket points at no real path, so Qt treats it as a broken link,
    // and those are listed only when the System filter is set.
    for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray path = fds.filePath(name).toLocal8Bit();
        // readlink writes no terminating zero, so the text is built from the returned length. It
        // gives -1 for a descriptor that has closed since the listing, such as the one used to
        // read the directory itself, and the check on n skips it.
        const auto n = ::readlink(path.constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, static_cast<int>(n)).startsWith("socket:")) ++count;
    }
    return count;
}

bool hasKey(const std::vector<DemoAction>& actions, const QString& key)
{
    return std::any_of(actions.begin(), actions.end(), [&](const DemoAction& a) { return a.key == key; });
}

TEST(DemoData, SampleStatesFollowTheirOptions)
{
    struct Case {
        RoundPhase phase;
        std::optional<std::string> turn;
        int answerSeconds;
        int choiceSeconds;
        BuzzState buzz;
    };
    // A countdown belongs to one phase: the answer clock runs in play and the choice clock in
    // play-or-pass, while the others read 0. Buzzing is open in the face-off alone, and a turn
    // holder exists just in play and steal.
    const Case cases[] = {
        {RoundPhase::faceOff, std::nullopt, 0, 0, BuzzState::open},
        {RoundPhase::playOrPass, std::nullopt, 0, 4, BuzzState::closed},
        {RoundPhase::play, "a2", 7, 0, BuzzState::closed},
        {RoundPhase::steal, "a2", 0, 0, BuzzState::closed},
        {RoundPhase::roundEnd, std::nullopt, 0, 0, BuzzState::closed},
    };
    for (const Case& c : cases) {
        DemoStateOptions o;
        o.phase = c.phase;
        const GameState s = demoState(o);
        EXPECT_EQ(s.turnPlayerId, c.turn) << phaseName(c.phase);
        EXPECT_EQ(s.answerSecondsLeft, c.answerSeconds) << phaseName(c.phase);
        EXPECT_EQ(s.choiceSecondsLeft, c.choiceSeconds) << phaseName(c.phase);
        EXPECT_EQ(s.buzzState, c.buzz) << phaseName(c.phase);
    }

    DemoStateOptions masked;
    masked.maskQuestion = true;
    // With two answers revealed, indexes 0 and 1 keep their content and the five from index 2 on
    // must equal a default Answer, so neither text nor points of a hidden answer remain in the
    // masked state.
    masked.revealed = 2;
    const GameState m = demoState(masked);
    const Question& q = m.questions.at(0);
    EXPECT_TRUE(q.text.empty());
    EXPECT_FALSE(q.textEn.has_value());
    ASSERT_EQ(q.answers.size(), 7u);
    EXPECT_EQ(q.answers[1].text, kAnswer2);
    EXPECT_EQ(q.answers[1].points, 28);
    EXPECT_TRUE(q.answers[1].revealed);
    for (std::size_t i = 2; i < q.answers.size(); ++i) {
        EXPECT_EQ(q.answers[i], Answer{}) << i;
    }
    const GameState plain = demoState();
    EXPECT_EQ(plain.questions[0].text, kQuestionText);
    // The sample question has seven answers, so six hidden ones mean that the default state starts
    // with one already open.
    EXPECT_EQ(plain.hiddenAnswers().size(), 6u);
    EXPECT_EQ(plain.teams.at(TeamId::team1).score, 140);
    EXPECT_EQ(plain.teams.at(TeamId::team2).name, demoTeam2);
    EXPECT_EQ(plain.multipliers(), (std::vector<int>{1, 1, 2, 3}));

    const GameState final = demoFinalState();
    EXPECT_TRUE(final.gameOver);
    EXPECT_EQ(final.phase, RoundPhase::gameOver);
    // The list holds answer indexes, not a count: at the end of the sample game just the seventh
    // answer, index 6, is still closed.
    EXPECT_EQ(final.hiddenAnswers(), std::vector<int>{6});
    EXPECT_EQ(final.lastAward, (Award{TeamId::team1, 40, false}));
}

TEST(DemoData, SampleSettingsAreAlreadyWithinTheLimits)
{
    const GameSettings settings = demoSettings();
    // clamped() must hand back an equal value, which shows that no sample setting lies outside its
    // range and would be changed on use.
    EXPECT_EQ(settings.clamped(), settings);
    EXPECT_EQ(settings.multipliersForRounds(), (std::vector<int>{1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(settings.teamName(TeamId::team1), GameSettings::defaultTeamName(TeamId::team1));
    EXPECT_NE(settings.roomName, GameSettings::defaultRoomName());
}

TEST(DemoData, SampleRoomsShareOneHomeNetwork)
{
    const auto& rooms = demoRooms();
    ASSERT_EQ(rooms.size(), 4u);
    std::set<std::string> addresses;
    for (const Room& room : rooms) {
        EXPECT_EQ(room.port, 47215);
        EXPECT_EQ(room.address.parts[0], 192);
        EXPECT_EQ(room.address.parts[1], 168);
        EXPECT_EQ(room.address.parts[2], 1);
        addresses.insert(room.address.toString());
    }
    // A set drops duplicates, so equal sizes prove that no two rooms share an address even though
    // their first three parts are the same.
    EXPECT_EQ(addresses.size(), rooms.size());
    EXPECT_EQ(rooms[3].name, kRoomGrandpa);
    EXPECT_TRUE(rooms[3].started);
    EXPECT_EQ(rooms[2].players, 21);
}

// Supplies the questions for the demo. The bank is built from the asset source, and members are
// initialised in the order they are declared, so assets has to stay above bank.
class DemoGameTest : public test::UiTest {
protected:
    FolderAssetSource assets{ZILOFA_TEST_ASSET_ROOT};
    QuestionBank bank{assets, 7};
};

TEST_F(DemoGameTest, BootSeatsFourBotsAlternatingTeamsUnderTheirClientIds)
{
    DemoGame game(clock, bank);
    game.boot();
    ASSERT_NE(game.controller(), nullptr);
    const GameState& s = game.controller()->state();
    struct Row {
        const char* id;
        const char* name;
        TeamId team;
    };
    const Row expected[] = {
        {"bot-0", kA1Name, TeamId::team1},
        {"bot-1", kA2Name, TeamId::team2},
        {"bot-2", kA3Name, TeamId::team1},
        {"bot-3", kB1Name, TeamId::team2},
    };
    // The size is asserted before the rows are looked up by id, so together they prove that these
    // four are the whole list and no further player is seated.
    ASSERT_EQ(s.players.size(), 4u);
    for (const Row& row : expected) {
        const Player* p = s.player(row.id);
        ASSERT_NE(p, nullptr) << row.id;
        EXPECT_EQ(p->name, row.name) << row.id;
        EXPECT_EQ(p->teamId, row.team) << row.id;
        // The transport's map goes from client id to player id. A bot uses one string for both, so
        // the entry under its id must hold that same id.
        EXPECT_EQ(game.transport()->players().at(row.id), row.id);
        ASSERT_NE(game.botOf(row.id), nullptr);
        EXPECT_EQ(game.botOf(row.id)->clientId, row.id);
    }
    // Port 0 and a stopped advertiser show that the host neither listens on the network nor
    // announces its room.
    EXPECT_EQ(game.controller()->port(), 0);
    EXPECT_FALSE(game.advertiser()->isRunning());
    EXPECT_FALSE(s.matchStarted);
    // The pool must be the four categories put together with nothing dropped: the expected size is
    // the sum of their question counts, read from the same bank.
    EXPECT_EQ(game.pool().size(), [&] {
        std::size_t n = 0;
        for (const char* c : {"know", "islam", "animal", "nature"}) n += bank.loadCategory(c).size();
        return n;
    }());
}

TEST_F(DemoGameTest, LaterBotsCycleThroughTheSamplePlayersWithALapNumber)
{
    DemoGame game(clock, bank);
    game.boot();
    game.addBot(); // bot-4: the fifth sample player, on team1 (even)
    game.addBot(); // bot-5: the first sample player again, second lap, on team2 (odd)
    const GameState& s = game.controller()->state();
    ASSERT_EQ(s.players.size(), 6u);
    EXPECT_EQ(s.player("bot-4")->name, kB2Name);
    EXPECT_EQ(s.player("bot-4")->teamId, TeamId::team1);
    // With five sample players, bot-5 wraps round to sample 0 and begins lap two, hence the 2
    // after the name. The first lap carries no number. The team follows the bot's own number, not
    // the sample's.
    EXPECT_EQ(s.player("bot-5")->name, std::string(kA1Name) + " 2");
    EXPECT_EQ(s.player("bot-5")->teamId, TeamId::team2);
    EXPECT_EQ(s.player("bot-5")->avatar, demoPlayers()[0].avatar);
}

TEST_F(DemoGameTest, KickingTheLastPlayerRemovesItsBotViewAndChip)
{
    DemoGame game(clock, bank);
    game.boot();
    // The player about to be kicked is put on view first, so that the kick also has to clear the
    // view and not just the seat.
    game.setViewed(std::string("bot-3"));
    DemoPanel panel = demoPanel(game, {});
    ASSERT_TRUE(hasKey(panel.actions, QStringLiteral("kick-last")));
    ASSERT_TRUE(hasKey(panel.chips, QStringLiteral("chip-bot-3")));
    EXPECT_EQ(panel.actions[0].key, QStringLiteral("add-bot"));

    // The index is found by key because the action's place in the list may change. The search
    // cannot run off the end, since hasKey was asserted on this same panel above.
    panel
        .actions[std::distance(panel.actions.begin(),
                               std::find_if(panel.actions.begin(), panel.actions.end(),
                                            [](const DemoAction& a) { return a.key == "kick-last"; }))]
        .run();
    EXPECT_EQ(game.controller()->state().player("bot-3"), nullptr);
    EXPECT_EQ(game.botOf("bot-3"), nullptr);
    EXPECT_EQ(game.bots().size(), 3u);
    EXPECT_FALSE(game.viewed().has_value());
    // A panel is a list made from the game at the time of the call, so it has to be built again to
    // show the kick.
    panel = demoPanel(game, {});
    EXPECT_FALSE(hasKey(panel.chips, QStringLiteral("chip-bot-3")));
    EXPECT_EQ(panel.chips.size(), 4u); // the host's view and three phones
    // With the viewed player gone the view falls back to the host, whose chip is the first and now
    // the highlighted one.
    EXPECT_TRUE(panel.chips[0].highlighted);
}

TEST_F(DemoGameTest, ActingForAPlayerWithoutABotDoesNothing)
{
    DemoGame game(clock, bank);
    game.boot();
    // This is a copy, not a reference, so the later comparison is with the state as it stood
    // before the three calls.
    const GameState before = game.controller()->state();
    game.switchTeam("nobody", TeamId::team2);
    game.kick("nobody");
    game.setViewed(std::string("nobody"));
    EXPECT_EQ(game.controller()->state(), before);
    EXPECT_FALSE(game.viewed().has_value());
}

TEST_F(DemoGameTest, MessagesApplyAtOnceWithoutTheHostScheduling)
{
    DemoGame game(clock, bank);
    game.boot();
    HostController& host = *game.controller();
    // There is no advance between the call and the check. The message must pass from the bot
    // through the transport to the host before switchTeam returns, and shownState must already
    // agree with the state.
    game.switchTeam("bot-1", TeamId::team1);
    EXPECT_EQ(host.state().player("bot-1")->teamId, TeamId::team1);
    EXPECT_EQ(host.shownState(), host.state());
    game.switchTeam("bot-1", TeamId::team2);
    host.startGame();
    EXPECT_TRUE(host.shownState().matchStarted);
}

TEST_F(DemoGameTest, PhaseLabelNamesWhereTheGameIs)
{
    const auto stateIn = [](RoundPhase phase, int strikes = 0) {
        DemoStateOptions o;
        o.phase = phase;
        o.strikes = strikes;
        return demoState(o);
    };
    // The shared start of the labels for a running round: round ١ for question index 0, then its
    // multiplier, also ١, in Arabic digits. The phase's own name is appended to it.
    const QString round = QString::fromUtf8(kPhaseRound) + QStringLiteral(" ١")
                          + QString::fromUtf8(kPhaseTimes) + QStringLiteral("١")
                          + QString::fromUtf8(kPhaseDash);
    struct Case {
        const char* name;
        GameState state;
        bool finished;
        QString label;
    };
    GameState lobby = demoState();
    lobby.matchStarted = false;
    GameState lastChance = stateIn(RoundPhase::steal);
    // The phase stays at steal, so this row shows that a last chance takes precedence over the
    // phase and drops the round prefix.
    lastChance.lastChance = LastChance{0, 2};
    const QString x = QString::fromUtf8(kStrikeMark);
    // The rows also fix the order of precedence: the finished flag wins over a state still in
    // play, and a game not yet started reads as the lobby whatever its phase. Both face-off phases
    // share one label, and strikes add one mark each after the dot.
    const Case cases[] = {
        {"lobby", lobby, false, QString::fromUtf8(kPhaseLobby)},
        {"finished flag", stateIn(RoundPhase::play), true, QString::fromUtf8(kPhaseFinished)},
        {"game over", demoFinalState(), false, QString::fromUtf8(kPhaseFinished)},
        {"last chance", lastChance, false, QString::fromUtf8(kPhaseLastChance)},
        {"face-off", stateIn(RoundPhase::faceOff), false, round + QString::fromUtf8(kPhaseFaceOff)},
        {"second face-off", stateIn(RoundPhase::faceOffSecond), false,
         round + QString::fromUtf8(kPhaseFaceOff)},
        {"play or pass", stateIn(RoundPhase::playOrPass), false, round + QString::fromUtf8(kPhasePlayOrPass)},
        {"play, no strike", stateIn(RoundPhase::play, 0), false,
         round + QString::fromUtf8(kPhasePlay) + QString::fromUtf8(kPhaseDot)},
        {"play, two strikes", stateIn(RoundPhase::play, 2), false,
         round + QString::fromUtf8(kPhasePlay) + QString::fromUtf8(kPhaseDot) + x + x},
        {"steal", stateIn(RoundPhase::steal), false, round + QString::fromUtf8(kPhaseSteal)},
        {"round end", stateIn(RoundPhase::roundEnd), false, round + QString::fromUtf8(kPhaseRoundEnd)},
        {"scoreboard", stateIn(RoundPhase::scoreboard), false, round + QString::fromUtf8(kPhaseScoreboard)},
    };
    for (const Case& c : cases) EXPECT_EQ(demoPhaseLabel(&c.state, c.finished), c.label) << c.name;
    // A null state is allowed and reads as the lobby, which covers the time before there is a
    // host.
    EXPECT_EQ(demoPhaseLabel(nullptr, false), QString::fromUtf8(kPhaseLobby));

    GameState third = stateIn(RoundPhase::steal);
    // Index 3 is the fourth round, and the sample multipliers are 1, 1, 2, 3, so the label must
    // begin with round ٤ and multiplier ٣.
    third.currentQuestionIndex = 3;
    EXPECT_TRUE(demoPhaseLabel(&third, false)
                    .startsWith(QString::fromUtf8(kPhaseRound) + QStringLiteral(" ٤")
                                + QString::fromUtf8(kPhaseTimes) + QStringLiteral("٣")));
}

// The screen shown in a window, played by tapping its panel as a person would.
class DemoScreenTest : public DemoGameTest {
protected:
    void SetUp() override
    {
        screen = std::make_unique<DemoGameScreen>(clock, bank);
        screen->resize(420, 860);
        // The screen has to be shown, because button() and firstWithPrefix() accept visible
        // widgets only and Qt counts a child of a hidden window as not visible.
        screen->show();
        advance(50);
    }

    // Finds a button by object name as a player would see it: hidden ones with the same name are
    // passed over, and nullptr means that nothing by that name can be tapped now.
    GameButton* button(const QString& key) const
    {
        for (GameButton* b : screen->findChildren<GameButton*>(key))
            if (b->isVisible()) return b;
        return nullptr;
    }
    bool has(const QString& key) const { return button(key) != nullptr; }
    GameButton* firstWithPrefix(const QString& prefix) const
    {
        for (GameButton* b : screen->findChildren<GameButton*>())
            if (b->isVisible() && b->objectName().startsWith(prefix)) return b;
        return nullptr;
    }
    // Clicks the middle of the button and then lets 50 pass so the screen can follow. A failed
    // ASSERT leaves only this helper, not the test that called it, so the test runs on and its own
    // checks decide.
    void tap(GameButton* b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        advance(50);
    }
    void tap(const QString& key)
    {
        GameButton* b = button(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        tap(b);
    }
    // Asks the game for its controller on every call. A new game replaces the host, so a reference
    // kept from before it must not be used afterwards.
    const GameState& state() const { return screen->game().controller()->state(); }

    std::unique_ptr<DemoGameScreen> screen;
};

TEST_F(DemoScreenTest, AWholeGamePlayedThroughThePanelReachesTheFinalResult)
{
    // The process may hold sockets of its own before the demo does anything, so the end of the
    // game is compared with this count and not with zero.
    const int socketsBefore = openSockets();
    ASSERT_NE(screen->game().controller(), nullptr);
    EXPECT_EQ(state().players.size(), 4u);
    tap(QStringLiteral("add-bot"));
    EXPECT_EQ(state().players.size(), 5u);
    tap(QStringLiteral("kick-last"));
    ASSERT_EQ(state().players.size(), 4u);
    tap(QStringLiteral("start"));
    ASSERT_TRUE(state().matchStarted);

    // Each round: the first armed bot buzzes, the face-off is judged, the winner plays, and answers
    // are judged right and wrong until the round ends; then everything is revealed and the next
    // round comes.
    std::set<int> roundsSeen;
    std::set<RoundPhase> phasesSeen;
    int resultsSeen = 0;
    int openingsSeen = 0;
    bool openingShowing = false;
    // The limit of 200 steps turns a game that gets stuck into a failed assertion below instead of
    // an endless loop. Each step looks at which buttons are visible and takes the first branch
    // that fits, so the order of the branches is the order of preference.
    for (int step = 0; step < 200 && !has(QStringLiteral("new-game")); ++step) {
        phasesSeen.insert(state().phase);
        roundsSeen.insert(state().currentQuestionIndex);
        const bool opening = screen->findChild<QWidget*>(QStringLiteral("round-opening")) != nullptr;
        // Counts the moment the scene appears, not the steps it lasts: a scene found on three
        // steps in a row adds one, because openingShowing remembers the step before.
        if (opening && !openingShowing) openingsSeen += 1;
        openingShowing = opening;
        if (GameButton* buzz = firstWithPrefix(QStringLiteral("buzz-"))) {
            tap(buzz);
            // The host waits for the race window before it settles who buzzed first, so the winner
            // is known only once that time has passed.
            advance(HostController::raceWindow + 100);
        } else if (GameButton* play = firstWithPrefix(QStringLiteral("play-"))) {
            tap(play);
        } else if (has(QStringLiteral("result-continue"))) {
            // The round's result holds until the host moves on.
            resultsSeen += 1;
            tap(QStringLiteral("result-continue"));
        } else if (has(QStringLiteral("reveal-all"))) {
            tap(QStringLiteral("reveal-all"));
            advance(200);
        } else if (has(QStringLiteral("correct-first"))) {
            // A wrong answer in the middle of every round, so strikes happen too.
            tap(state().strikes == 0 && state().phase == RoundPhase::play ? QStringLiteral("wrong")
                                                                          : QStringLiteral("correct-first"));
        } else {
            // Nothing can be tapped at this step, so time is moved on until a button comes up
            // again.
            advance(1000); // a scene or the host's clock
        }
    }
    ASSERT_TRUE(has(QStringLiteral("new-game")));
    // The set holds question indexes, so 0, 1 and 2 mean three rounds were played. Two of them
    // ended with the continue button and the third went straight to the final result.
    EXPECT_EQ(roundsSeen, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(phasesSeen.contains(RoundPhase::faceOff));
    EXPECT_TRUE(phasesSeen.contains(RoundPhase::play));
    EXPECT_EQ(resultsSeen, 2) << "the result of each round but the last, which the final result shows";
    EXPECT_GE(openingsSeen, 1) << "the rounds open with their scenes";
    EXPECT_TRUE(state().gameOver);
    EXPECT_TRUE(screen->game().isFinished());
    EXPECT_GT(state().teams.at(TeamId::team1).score + state().teams.at(TeamId::team2).score, 0);

    auto* final = qobject_cast<FinalResult*>(screen->stage());
    ASSERT_NE(final, nullptr);
    auto* phase = screen->findChild<KitOneLine*>(QStringLiteral("demo-phase"));
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->text(), QString::fromUtf8(kPhaseFinished));
    // Taken while the finished game is still alive, so a socket opened at the start and kept would
    // be counted too.
    EXPECT_EQ(openSockets(), socketsBefore);

    // A new game boots a fresh host with four bots in its lobby.
    tap(QStringLiteral("new-game"));
    advance(50);
    ASSERT_NE(screen->game().controller(), nullptr);
    EXPECT_FALSE(state().matchStarted);
    EXPECT_EQ(state().players.size(), 4u);
    EXPECT_TRUE(has(QStringLiteral("add-bot")));
}

TEST_F(DemoScreenTest, ABotsPhoneJoinsTheOtherTeamAndBuzzes)
{
    tap(QStringLiteral("chip-bot-1"));
    ASSERT_EQ(state().player("bot-1")->teamId, TeamId::team2);
    TeamPanel* team1 = nullptr;
    // The chip has put bot-1's phone on the stage, so the search stays inside the stage and picks
    // the panel of the team that the bot is not in.
    for (TeamPanel* panel : screen->stage()->findChildren<TeamPanel*>())
        if (panel->options().team == TeamId::team1) team1 = panel;
    ASSERT_NE(team1, nullptr);
    ASSERT_NE(team1->joinButton(), nullptr);
    tap(team1->joinButton());
    EXPECT_EQ(state().player("bot-1")->teamId, TeamId::team1);
    // Goes back to the host's view and moves bot-1 home with the panel's own action, so both ways
    // of changing teams are tried and the match starts with two players a side.
    tap(QStringLiteral("chip-host"));
    tap(QStringLiteral("switch-bot-1"));
    ASSERT_EQ(state().player("bot-1")->teamId, TeamId::team2);

    tap(QStringLiteral("start"));
    const std::vector<std::string> armed = state().armedPlayerIds();
    ASSERT_FALSE(armed.empty());
    // Takes the last armed player and copies the id, because the armed list belongs to the state
    // and may change once the buzz arrives.
    const std::string buzzer = armed.back();
    tap(QStringLiteral("chip-") + QString::fromStdString(buzzer));
    auto* button = screen->stage()->findChild<BoardButton*>();
    ASSERT_NE(button, nullptr);
    // The board's buzzer is a BoardButton and not a GameButton, so the tap helpers cannot take it
    // and the click is sent directly. The local name also hides the fixture's button() from here
    // on.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    advance(HostController::raceWindow + 100);
    EXPECT_EQ(state().buzzedPlayerId, buzzer);
}

TEST_F(DemoScreenTest, ChipsSwitchToABotsPhoneAndThePreviewShowsForItsLength)
{
    tap(QStringLiteral("start"));
    tap(QStringLiteral("chip-bot-1"));
    ASSERT_EQ(screen->game().viewed(), std::optional<std::string>("bot-1"));
    // Once the match has started, the stage shows the viewed player's board page in place of the
    // lobby.
    auto* phone = qobject_cast<SampleBoardPage*>(screen->stage());
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(button(QStringLiteral("chip-bot-1"))->tone() == GameButtonTone::primary);
    tap(QStringLiteral("chip-host"));
    EXPECT_FALSE(screen->game().viewed().has_value());

    tap(QStringLiteral("preview-2"));
    EXPECT_EQ(screen->previewedMultiplier(), 2);
    // The tap has already used 50, so the preview is now 150 short of its length and must still
    // show. The next 400 take it 250 past the end.
    advance(DemoGameScreen::previewLength - 200);
    EXPECT_EQ(screen->previewedMultiplier(), 2);
    advance(400);
    EXPECT_FALSE(screen->previewedMultiplier().has_value());

    // Starting over drops a preview that is still showing.
    tap(QStringLiteral("preview-3"));
    ASSERT_EQ(screen->previewedMultiplier(), 3);
    tap(QStringLiteral("restart"));
    EXPECT_FALSE(screen->previewedMultiplier().has_value());
    EXPECT_FALSE(state().matchStarted);

    tap(QStringLiteral("demo-toggle"));
    EXPECT_FALSE(screen->isPanelOpen());
    // Closing the panel hides its actions but not the toggle, which has to stay visible so the
    // panel can be opened again, and whose label changes to the closed text.
    EXPECT_FALSE(has(QStringLiteral("restart")));
    EXPECT_EQ(button(QStringLiteral("demo-toggle"))->label(), QString::fromUtf8(kPanelClosed));
}
} // namespace
