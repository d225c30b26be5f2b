// The host's timing: show moments, its own delayed board, the answer clock, the time-up grace, the
// fair face-off buzzer and the wait for the last-chance scene. All on virtual time.
#include <algorithm>

#include "app/host_controller_fixture.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

// SetUp builds a host with the fixture's default 400 ms show delay, so most tests start hosting
// straight away. A test that needs another delay, or a fresh host for each table row, calls make()
// again, which replaces the host but keeps the same scheduler and transport. Virtual time
// therefore runs on from one row to the next, and the tests measure from a saved moment, not from
// zero.
class HostPacing : public HostFixture {
protected:
    void SetUp() override { make(); }

    // a1 wins the face-off with the top answer and team1 plays; a2 has the first turn.
    void toPlay()
    {
        // Needs a started match on the first question, as startWithFour() leaves it, because a1
        // must be at the podium. The ASSERTs below end only this helper when they fail; the
        // calling test goes on.
        press("a1");
        settleRace();
        host->judgeCorrect(0, state().answerTurn);
        host->choosePlay(true);
        ASSERT_EQ(state().phase, RoundPhase::play);
        ASSERT_EQ(state().turnPlayerId, "a2");
        ASSERT_EQ(state().answerSecondsLeft, 10);
    }

    // team1 strikes out; b1 may steal.
    void toSteal()
    {
        toPlay();
        // The turn number is read again for each verdict, because a verdict given with an older
        // number is dropped. The three strikes fall on a2, a1 and a2 again, after which the steal
        // goes to the other team.
        for (int i = 0; i < 3; ++i) host->judgeWrong(state().answerTurn);
        ASSERT_EQ(state().phase, RoundPhase::steal);
        ASSERT_EQ(state().turnPlayerId, "b1");
    }

    std::vector<StateUpdate> statesTo(const std::string& clientId) const
    {
        return transport.receivedOf<StateUpdate>(clientId);
    }
};

// ---- show moments and the host's board ------------------------------------------------------------

TEST_F(HostPacing, ChangesCarryAMomentOnlyWhileTheMatchRunsAndTheDelayIsOn)
{
    for (const Millis delay : {Millis{400}, Millis{0}}) {
        make(delay);
        host->startHosting();
        fillLobby();
        for (const auto& update : statesTo("a1"))
            EXPECT_EQ(update.at, std::nullopt) << "lobby, delay " << delay;

        transport.clearReceived();
        // An uneven start time, so that a moment counted from zero or from the start of hosting
        // cannot match the expected sums by chance.
        scheduler.advance(77);
        const Millis now = scheduler.now();
        host->startGame();
        scheduler.advance(400); // the face-off is on the screens
        press("a1");
        settleRace();
        const auto updates = statesTo("b2");
        // Exactly two states are expected: the start of the match and the settled race. The press
        // itself sends no state, and the answer clock has not yet run for a second.
        ASSERT_EQ(updates.size(), 2u) << delay;
        if (delay == 0) {
            EXPECT_EQ(updates[0].at, std::nullopt);
            EXPECT_EQ(updates[1].at, std::nullopt);
            EXPECT_EQ(updates[1].s, std::nullopt);
        } else {
            EXPECT_EQ(updates[0].at, now + 400);
            EXPECT_EQ(updates[0].s, now);
            // The start went out at now, the press came 400 ms later and the race took 150 ms, so
            // the second state is sent at now + 550 and is due at now + 950.
            EXPECT_EQ(updates[1].at, now + 400 + 150 + 400);
            EXPECT_EQ(updates[1].s, now + 400 + 150);
        }
        // The transport outlives the host, and join() connects a client only if it is not
        // connected yet. Dropping the phones makes them connect afresh to the next pass's host,
        // and clearing what they received keeps this match's timed states out of that pass's lobby
        // check.
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
        transport.clearReceived();
    }
}

// Steps the wall clock back 50 ms and then forward 2 s, with one second of scheduler time after
// each step. If the steps leaked into the replies, the second pong would read start + 950 and the
// third start + 3950, instead of start + 1000 and start + 2000.
TEST_F(HostPacing, SettingTheHostsClockMovesNoTimeItSends)
{
    // The clients' clock offsets rest on the host's replies; a host clock that jumped would make every
    // offset wrong until the clients noticed.
    startWithFour();
    const Millis start = scheduler.now();
    transport.say("a1", ClockPing{1});
    for (const Millis step : {Millis{-50}, Millis{2000}}) {
        SCOPED_TRACE(step);
        scheduler.stepWallClock(step);
        scheduler.advance(1000);
        transport.say("a1", ClockPing{2});
        host->nextRound();
    }
    const auto pongs = transport.receivedOf<ClockPong>("a1");
    ASSERT_EQ(pongs.size(), 3u);
    EXPECT_EQ(pongs[0].h, start);
    EXPECT_EQ(pongs[1].h, start + 1000);
    EXPECT_EQ(pongs[2].h, start + 2000);
    const auto updates = statesTo("a1");
    ASSERT_EQ(updates.size(), 2u);
    // Each nextRound() in the loop sends one state, so the show moments are checked against the
    // same steady time as the pongs: the sending time plus the 400 ms lead.
    EXPECT_EQ(updates[0].at, start + 1000 + 400);
    EXPECT_EQ(updates[1].at, start + 2000 + 400);
}

TEST_F(HostPacing, HostBoardShowsAChangeWhenTheClientsDo)
{
    host->startHosting();
    fillLobby();
    host->startGame();
    EXPECT_FALSE(host->shownState().matchStarted) << "the board holds the lobby until the start is due";
    scheduler.advance(399);
    EXPECT_FALSE(host->shownState().matchStarted);
    scheduler.advance(1);
    EXPECT_TRUE(host->shownState().matchStarted);
    // Taken once the start has been shown, when the live state and the board agree. The board must
    // keep equal to this copy while the live state already has a1 as the buzzed player.
    const GameState before = state();
    press("a1");
    settleRace();
    const Millis sent = scheduler.now();
    ASSERT_EQ(state().buzzedPlayerId, "a1");
    EXPECT_EQ(host->shownState(), before);

    // Counted after the race has settled, so a higher count later must come from the board
    // catching up. The first tick of the answer clock is a full second away and cannot be the
    // cause.
    const int seen = notifications;
    scheduler.advanceTo(sent + 399);
    EXPECT_EQ(host->shownState(), before);
    scheduler.advanceTo(sent + 400);
    EXPECT_EQ(host->shownState(), state());
    EXPECT_GT(notifications, seen);
}

TEST_F(HostPacing, WithoutDelayTheHostBoardFollowsTheLiveState)
{
    make(0);
    startWithFour();
    press("a1");
    settleRace();
    EXPECT_EQ(host->shownState(), state());
    EXPECT_EQ(host->shownState().buzzedPlayerId, "a1");
}

// When the host goes back to the lobby, two changes are still waiting: the start, due at sent +
// 250, and the buzz, due at sent + 400. Either would put the match back on the board if it were
// kept, so the last check is made at sent + 1000, after both moments.
TEST_F(HostPacing, LobbyChangesReachTheHostBoardAfterTheScheduledOnes)
{
    startWithFour();
    press("a1");
    settleRace();
    const Millis sent = scheduler.now();
    host->backToLobby(); // drops what was still to be shown
    EXPECT_EQ(host->shownState(), state());
    EXPECT_FALSE(host->shownState().matchStarted);
    scheduler.advanceTo(sent + 1000);
    EXPECT_FALSE(host->shownState().matchStarted);
}

// The lead is the time between sending a change and its show moment. A larger need raises it at
// once, here 700 to 760, up to a limit of 1000. When the need goes away it comes down by 20 ms
// with each change, so the number of changes between two measurements matters.
TEST_F(HostPacing, ReportedNeedsRaiseTheLead)
{
    host->setMode(SessionMode::bigScreen);
    host->startHosting();
    fillLobby();
    joinDisplay("tv", "token");
    host->startGame();
    // The lead of the change a press of `player` makes.
    const auto leadOfPress = [this](const std::string& player) {
        showAll(); // a face-off counts presses from when it is on the screens
        transport.clearReceived();
        press(player);
        settleRace();
        const auto updates = statesTo("a1");
        // The value -1 cannot be a real lead, so a missing state or moment fails the comparison
        // instead of reading an empty optional.
        if (updates.empty() || !updates.back().at) return Millis{-1};
        return *updates.back().at - *updates.back().s;
    };

    transport.say("stranger", ShowNeedReport{900});
    EXPECT_EQ(leadOfPress("a1"), 400) << "an unknown client's need does not count";

    host->judgeWrong(state().answerTurn); // b1 has the second try of the face-off
    // b2 is not at the podium here, and the lead is read from what a1 receives: one slow phone
    // delays the show moment for the others too.
    transport.say("b2", ShowNeedReport{700});
    EXPECT_EQ(leadOfPress("b1"), 760);

    transport.say("tv", ShowNeedReport{2000});
    host->judgeWrong(state().answerTurn); // the face-off restarts with a2 and b2
    EXPECT_EQ(leadOfPress("a2"), 1000) << "at most a second";

    // With the display gone, b2's need of 700 still asks for 760, but the lead does not drop there
    // directly. Two verdicts and the settled race make three changes: 980, 960, 940.
    transport.disconnect("tv");
    host->judgeWrong(state().answerTurn); // 980
    host->judgeWrong(state().answerTurn); // 960: the face-off restarts with a1 and b1
    EXPECT_EQ(leadOfPress("a1"), 940) << "a lead falls by 20 ms a change";
}

// ---- the answer clock -----------------------------------------------------------------------------

TEST_F(HostPacing, ATickThatOnlyMovesTheCountdownSendsAClockMessage)
{
    startWithFour();
    toPlay();
    transport.clearReceived();
    scheduler.advance(1000);

    const auto got = receivedBy("b1");
    // The single message is the clock update, so a plain tick does not send the whole state as
    // well. Its choice countdown is 0 because team1 has already chosen to play.
    ASSERT_EQ(got.size(), 1u);
    const auto* clock = std::get_if<ClockUpdate>(&got[0]);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->answerSecondsLeft, 9);
    EXPECT_EQ(clock->choiceSecondsLeft, 0);
    EXPECT_EQ(clock->at, scheduler.now() + 400);
    EXPECT_EQ(clock->s, scheduler.now());
    EXPECT_EQ(state().answerSecondsLeft, 9);

    scheduler.advance(400);
    EXPECT_EQ(host->shownState().answerSecondsLeft, 9);
}

// b1's top answer gives team2 the choice and 12 seconds for it. Eleven ticks go out as clock
// messages; the twelfth changes the phase and so goes out as a state. The board passes right at
// that second, with no grace like the one after an answer's zero.
TEST_F(HostPacing, ChoiceClockRunningOutPassesTheBoardWithAState)
{
    startWithFour();
    press("b1");
    settleRace();
    host->judgeCorrect(0, state().answerTurn);
    ASSERT_EQ(state().choiceSecondsLeft, 12);
    transport.clearReceived();

    scheduler.advance(11'000);
    EXPECT_EQ(transport.receivedOf<ClockUpdate>("a1").size(), 11u);
    EXPECT_TRUE(statesTo("a1").empty());
    scheduler.advance(1000);
    ASSERT_EQ(statesTo("a1").size(), 1u);
    EXPECT_EQ(statesTo("a1").back().state.phase, RoundPhase::play);
    EXPECT_EQ(state().controllingTeam, TeamId::team1) << "not choosing in time passes";
}

// The verdict comes 600 ms into a second. If the old ticking went on, the new player would lose
// the first second after only 400 ms; the checks at 999 and 1000 ms show that the ticking starts
// again with the turn.
TEST_F(HostPacing, ANewTurnGetsWholeSeconds)
{
    startWithFour();
    toPlay();
    scheduler.advance(1600);
    ASSERT_EQ(state().answerSecondsLeft, 9);
    host->judgeWrong(state().answerTurn);
    ASSERT_EQ(state().answerSecondsLeft, 10);
    scheduler.advance(999);
    EXPECT_EQ(state().answerSecondsLeft, 10) << "the clock restarted with the new turn";
    scheduler.advance(1);
    EXPECT_EQ(state().answerSecondsLeft, 9);
}

TEST_F(HostPacing, ClockStopsAtTheEndOfTheGame)
{
    startWithFour();
    toPlay();
    host->endGame();
    // Cleared after endGame(), so its own messages do not count. The five seconds that follow
    // would hold five ticks if the clock were still running.
    transport.clearReceived();
    scheduler.advance(5000);
    EXPECT_TRUE(transport.deliveries.empty());
}

// The strike waits for the delay plus 350 ms after the host reaches zero: 750 ms with a delay of
// 400, and 350 ms with none. The screens have then shown the zero for 350 ms in both cases, which
// leaves time for a press made just before it to arrive.
TEST_F(HostPacing, TimeUpComesAGraceAfterTheZeroWasShown)
{
    for (const Millis delay : {Millis{400}, Millis{0}}) {
        make(delay);
        startWithFour();
        toPlay();
        scheduler.advance(10'000);
        ASSERT_EQ(state().answerSecondsLeft, 0) << delay;
        const Millis zero = scheduler.now();
        EXPECT_EQ(state().strikes, 0);

        scheduler.advanceTo(zero + delay + 349);
        EXPECT_EQ(state().strikes, 0) << delay;
        scheduler.advanceTo(zero + delay + 350);
        EXPECT_EQ(state().strikes, 1) << delay;
        EXPECT_EQ(state().turnPlayerId, "a1");
        // Only without a delay can the board be compared here. With 400 ms the strike has just
        // been sent and is not due on the board until 400 ms later.
        if (delay == 0) {
            scheduler.flush();
            EXPECT_EQ(host->shownState(), state());
        }
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
    }
}

// The zero is shown 400 ms after the host reaches it, and a press counts if it was made at or
// before that moment. A claimed time later than the arrival is cut to the arrival, so a claim of
// 410 that arrives at 300 counts as 300 and is taken. The arrivals all come before the time-up at
// 750.
TEST_F(HostPacing, PressAfterTheHostsZeroCountsWhenItWasMadeBeforeTheScreensShowedIt)
{
    struct Case {
        const char* name;
        Millis arrival;               // after the zero on the host
        std::optional<Millis> hostAt; // likewise
        bool taken;
    };
    const Case cases[] = {
        {"pressed before the zero was shown", 300, 390, true},
        {"pressed at the moment it was shown", 420, 400, true},
        {"pressed after it was shown", 450, 410, false},
        {"a press time after its arrival counts as the arrival", 300, 410, true},
        {"no press time: its arrival, early", 300, std::nullopt, true},
        {"no press time: its arrival, late", 450, std::nullopt, false},
    };
    for (const Case& c : cases) {
        make();
        startWithFour();
        toPlay();
        scheduler.advance(10'000);
        const Millis zero = scheduler.now();
        scheduler.advanceTo(zero + c.arrival);
        press("a2", c.hostAt ? std::optional(zero + *c.hostAt) : std::nullopt);
        EXPECT_EQ(state().buzzedPlayerId == "a2", c.taken) << c.name;
        // Well past the time-up at 750, so a missing strike means the press cancelled it and not
        // that it is still to come.
        scheduler.advanceTo(zero + 1000);
        EXPECT_EQ(state().strikes, c.taken ? 0 : 1)
            << c.name << ": the time-up only counts without the press";
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
    }
}

// ---- the face-off race ----------------------------------------------------------------------------

TEST_F(HostPacing, FaceOffPressesAreSettledByTheirPressTimeOnTheHostClock)
{
    // Both times are offsets from the moment the match started; hostAt is the press time the phone
    // claims on the host's clock, and may be negative.
    struct Press {
        std::string player;
        Millis arrival;
        std::optional<Millis> hostAt;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses; // in order of arrival
        std::string winner;
    };
    // The earliest press time wins, once the claims are brought within bounds. In the second case
    // a1 claims -1900 but arrived at 100, and at most 500 ms back is accepted, so it counts as
    // -400 and loses to b1's -450. In the fourth, a1 has no claim and counts as 100, behind b1's
    // 90.
    const Case cases[] = {
        {"the later arrival pressed earlier", {{"a1", 0, -10}, {"b1", 40, -30}}, "b1"},
        {"2 s early counts as half a second", {{"b1", 0, -450}, {"a1", 100, -1900}}, "b1"},
        {"a press in the future counts at its arrival", {{"a1", 0, 1000}, {"b1", 50, 20}}, "a1"},
        {"no press time counts at its arrival", {{"a1", 100, std::nullopt}, {"b1", 120, 90}}, "b1"},
        {"equal press times go to the earlier arrival", {{"b1", 5, 0}, {"a1", 10, 0}}, "b1"},
        {"a repeated press keeps the earlier time", {{"a1", 0, -20}, {"b1", 30, 0}, {"a1", 60, 50}}, "a1"},
        {"an unarmed player is not in the race", {{"b1", 0, 0}, {"a2", 20, -100}}, "b1"},
    };
    for (const Case& c : cases) {
        make();
        startWithFour();
        const Millis base = scheduler.now();
        for (const Press& p : c.presses) {
            scheduler.advanceTo(base + p.arrival);
            press(p.player, p.hostAt ? std::optional(base + *p.hostAt) : std::nullopt);
        }
        // The window runs from the first arrival, not from the start of the match or the earliest
        // claimed press. In the case where a1 arrives first at 100, the race therefore settles at
        // 250.
        const Millis first = base + c.presses.front().arrival;
        scheduler.advanceTo(first + HostController::raceWindow - 1);
        EXPECT_EQ(state().buzzedPlayerId, std::nullopt) << c.name << ": the window is still open";
        scheduler.advanceTo(first + HostController::raceWindow);
        EXPECT_EQ(state().buzzedPlayerId, c.winner) << c.name;
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
    }
}

TEST_F(HostPacing, ARestartedFaceOffCountsPressesOnlyFromWhenTheScreensShowIt)
{
    // One player a team, so the same two face off again when both miss. The host's state opens the
    // face-off again at once; the screens show it with the change's moment. b1's phone still shows her
    // second try, which arms her, so her tap (a reaction to the host's spoken verdict) goes out while
    // a1's phone refuses his.
    host->startHosting();
    // Only these two join, so the podium cannot move on to other players as it does with four
    // phones, and b1 is armed both before and after the restart.
    join("a1", "a1", TeamId::team1);
    join("b1", "b1", TeamId::team2);
    host->startGame();
    showAll();
    press("a1");
    settleRace();
    host->judgeWrong(state().answerTurn);
    ASSERT_EQ(state().phase, RoundPhase::faceOffSecond);
    showAll();
    transport.clearReceived();
    host->judgeWrong(state().answerTurn);
    ASSERT_EQ(state().phase, RoundPhase::faceOff);
    // Both are armed in the live state at once, so arming alone would not keep out b1's early tap.
    // It has to be refused by its time: 140 ms after the restart, while the screens show the new
    // face-off only at 400.
    ASSERT_EQ(state().armedPlayerIds(), (std::vector<std::string>{"a1", "b1"}));
    const Millis restart = scheduler.now();
    ASSERT_EQ(statesTo("a1").back().at, restart + 400);

    scheduler.advance(150);
    press("b1", restart + 140);
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, std::nullopt) << "a press before the restart was shown";

    // Both press once it is on the screens; a1 a little earlier, though his press arrives later.
    scheduler.advanceTo(restart + 440);
    // Both claims, 432 and 430, lie after the show moment at 400, so the normal race rule applies
    // and a1 wins although his press arrives 5 ms later.
    press("b1", restart + 432);
    scheduler.advanceTo(restart + 445);
    press("a1", restart + 430);
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, "a1");
}

// A claim is limited by what the link can explain. When a1 presses 6 ms late his press arrives at
// 26; less the 20 ms trip that leaves 6, and the small margin does not bring him ahead of b1's 0.
// When he presses 4 ms late the same sum gives 4, which the margin does bring below 0, so he wins.
// The half-second limit alone would have let him win all four cases.
TEST_F(HostPacing, AForgedPressTimeGainsAtMostAFewMillisecondsOverAnHonestOne)
{
    // a1's phone claims its presses were made 400 ms before they arrived. Both links are steady, 20 ms
    // each way, as the host's own pings found them.
    struct Case {
        const char* name;
        Millis forgerLater; // how much later than b1 a1 really pressed
        std::string winner;
    };
    const Case cases[] = {
        {"a1 pressed 6 ms later", 6, "b1"},
        {"a1 pressed 20 ms later", 20, "b1"},
        {"a1 pressed 4 ms later: within the margin", 4, "a1"},
        {"a1 pressed 2 ms earlier", -2, "a1"},
    };
    for (const Case& c : cases) {
        make();
        startWithFour();
        showAll();
        for (const std::string id : {"a1", "b1"}) transport.setRoundTrips(id, RoundTrips{40, 40, 60});
        const Millis honest = scheduler.now(); // when b1 pressed
        struct Press {
            std::string player;
            Millis arrival;
            Millis claim;
        };
        std::vector<Press> presses = {{"b1", honest + 20, honest},
                                      {"a1", honest + c.forgerLater + 20, honest + c.forgerLater + 20 - 400}};
        // Virtual time is advanced to one arrival after the other, so the presses must be in that
        // order. In the last case a1 arrives at 18, before b1 at 20.
        std::sort(presses.begin(), presses.end(),
                  [](const Press& x, const Press& y) { return x.arrival < y.arrival; });
        for (const Press& p : presses) {
            scheduler.advanceTo(p.arrival);
            press(p.player, p.claim);
        }
        settleRace();
        EXPECT_EQ(state().buzzedPlayerId, c.winner) << c.name;
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
    }
}

// b1's claim needs the full 150 ms of travel to be believed. By the shortest round trip her press
// would count as about 145, and even half of the longest, 85 ms, would leave 65; both lose to a1's
// 5. The allowance therefore has to grow with the spread of the link, since one direction may take
// most of a round trip.
TEST_F(HostPacing, AnHonestPressOnASlowJitteryLinkKeepsItsFairPlace)
{
    // b1's link is jittery (round trips of 10 to 170 ms lately) and her press took 150 ms to arrive;
    // a1, on a steady 5 ms link, pressed 5 ms after her.
    startWithFour();
    showAll();
    transport.setRoundTrips("b1", RoundTrips{10, 170, 120});
    transport.setRoundTrips("a1", RoundTrips{10, 10, 120});
    const Millis pressed = scheduler.now();
    scheduler.advanceTo(pressed + 10);
    press("a1", pressed + 5);
    // The window opened with a1's arrival at 10 and closes at 160, so b1's press still gets in
    // with 10 ms to spare.
    scheduler.advanceTo(pressed + 150);
    press("b1", pressed);
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, "b1");
}

TEST_F(HostPacing, RaceFromAnEarlierQuestionIsDiscarded)
{
    startWithFour();
    host->nextRound(); // question index 1; a2 and b2 at the podium
    ASSERT_EQ(state().currentQuestionIndex, 1);
    showAll();
    press("a2");
    // The window opened by a2's press is still running when the question changes. If the race were
    // kept, it would settle on a question where a2 is not at the podium.
    host->nextRound(); // question index 2 before the race settles
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, std::nullopt);

    // The next race starts clean.
    showAll();
    press("b1");
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, "b1");
}

// ---- the last chance ------------------------------------------------------------------------------

TEST_F(HostPacing, StealVerdictIsHeldForTheLastChanceScene)
{
    struct Case {
        const char* name;
        bool correct;
        Millis wait;
        Award award;
    };
    // Team1 played: a1's top answer (40) is in the pot; b1 steals with answer 1 (25) or fails.
    const Case cases[] = {
        {"wrong steal", false, 4685, Award{TeamId::team1, 40, false}},
        {"correct steal", true, 4785, Award{TeamId::team2, 65, true}},
    };
    for (const Case& c : cases) {
        make();
        startWithFour();
        toSteal();
        const int turn = state().answerTurn;
        const Millis verdict = scheduler.now();
        if (c.correct)
            host->judgeCorrect(1, turn);
        else
            host->judgeWrong(turn);
        ASSERT_TRUE(state().lastChance.has_value()) << c.name;
        // The scene names the answer the steal hit, by its index, and stays empty for a miss.
        EXPECT_EQ(state().lastChance->target, c.correct ? std::optional(1) : std::nullopt);

        // A second verdict while the scene runs is dropped.
        const GameState pending = state();
        // Both kinds of verdict are tried, with the turn number of the first. Either one getting
        // through would change the award or the time at which the scene ends.
        host->judgeCorrect(2, turn);
        host->judgeWrong(turn);
        EXPECT_EQ(state(), pending) << c.name;

        scheduler.advanceTo(verdict + c.wait - 1);
        EXPECT_EQ(state().phase, RoundPhase::steal) << c.name;
        scheduler.advanceTo(verdict + c.wait);
        EXPECT_EQ(state().phase, RoundPhase::roundEnd) << c.name;
        // A failed steal leaves the pot of 40 with team1; a correct one gives team2 the pot and
        // the stolen answer, 40 + 25 = 65.
        EXPECT_EQ(state().lastAward, c.award) << c.name;
        EXPECT_EQ(state().lastChance, std::nullopt);
        for (const std::string id : {"a1", "b1", "a2", "b2"}) transport.disconnect(id);
    }
}

TEST_F(HostPacing, StaleStealVerdictStartsNoScene)
{
    startWithFour();
    toSteal();
    // The number of the turn before, as from a verdict tapped just as the turn changed. The wait
    // that follows is longer than either scene, so a scene started by mistake would have ended the
    // round by then.
    host->judgeWrong(state().answerTurn - 1);
    EXPECT_EQ(state().lastChance, std::nullopt);
    scheduler.advance(5000);
    EXPECT_EQ(state().phase, RoundPhase::steal);
}

TEST_F(HostPacing, BackToLobbyDropsEveryPendingWait)
{
    startWithFour();
    toSteal();
    host->judgeWrong(state().answerTurn);
    host->backToLobby();
    transport.clearReceived();
    // Longer than the longest wait above, 4785 ms, plus the 400 ms show delay, so a timer left
    // over from the steal, the clock or the board would have sent something by now.
    scheduler.advance(6000);
    EXPECT_TRUE(transport.deliveries.empty());
    EXPECT_FALSE(state().matchStarted);
    EXPECT_EQ(host->shownState(), state());
}

// The press and the wrong verdict send more states that still hold q1, yet it is reported once.
// The question put in by changeQuestion() is reported like one reached by nextRound().
TEST_F(HostPacing, EachQuestionIsReportedOnceWhenTheMatchShowsIt)
{
    host->startHosting();
    fillLobby();
    EXPECT_TRUE(shownQuestions.empty()) << "the lobby shows no question";
    host->startGame();
    press("a1");
    settleRace();
    host->judgeWrong(state().answerTurn);
    host->nextRound();
    // Must be set before changeQuestion(): the fixture's host asks its callback for the new
    // question, and the callback returns this field, which is empty by default.
    replacement = question("r1", {50, 10});
    host->changeQuestion();
    scheduler.advance(3000);
    EXPECT_EQ(shownQuestions, (std::vector<std::string>{"q1", "q2", "r1"}));
}

TEST_F(HostPacing, HostBoardAppliesChangesItsFrameLagEarly)
{
    // Every applied change reaches the screen 30 ms later.
    std::vector<Timer> frames;
    // Calls back 30 ms after a change is applied, in virtual time, so the measured lag is exact.
    // The timers are kept in the vector for the length of the test.
    FrameLag lag([this] { return scheduler.now(); },
                 [this, &frames](std::function<void()> presented) {
                     frames.push_back(scheduler.after(30, presented));
                 });
    // The host is built by hand because make() has no parameter for the frame lag. The show delay
    // is left at the default of HostOptions, and the expected 370 below relies on that being 400.
    host.reset();
    HostOptions options;
    options.frames = &lag;
    host = std::make_unique<HostController>(
        scheduler, transport, beacon, [this] { return lobby(questions, rules); }, [] { return "r"; },
        [](const auto&, const auto&) { return std::optional<Question>(); }, options);
    startWithFour();
    showAll(); // the start is shown and measured
    ASSERT_EQ(lag.lead(), 30);

    press("a1");
    settleRace();
    const Millis sent = scheduler.now();
    // The change is due on the screens at sent + 400. With a measured lag of 30 ms the board
    // applies it at sent + 370, so that it is visible at the same moment as on the phones.
    scheduler.advanceTo(sent + 369);
    EXPECT_EQ(host->shownState().buzzedPlayerId, std::nullopt);
    scheduler.advanceTo(sent + 370);
    EXPECT_EQ(host->shownState().buzzedPlayerId, "a1");
}

} // namespace
