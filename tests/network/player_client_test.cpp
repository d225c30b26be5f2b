/*
 * Drives a PlayerClient over in-memory sockets and a clock moved by hand, so timing is checked to
 * the millisecond without waiting. A typical test calls connect(), answers the latest ping with
 * pong() so that the client learns its clock offset, then delivers host messages and advances the
 * clock to see when they show. That order matters: before a pong, states show on arrival, and the
 * frame lead counts only after warmUpFrames(). The tests keep apart liveState, which changes when
 * a message arrives, and state, which changes when it is due. The host's time is derived from the
 * same manual clock through hostNow().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "network/player_client.h"
#include "support/game_fixtures.h"
#include "support/memory_socket.h"

using namespace zilofa;
using fixtures::MemoryLine;

namespace {

// The client's wall clock at the beginning of each test, in milliseconds. Time moves only when a
// test advances it, so the first ping carries exactly this value.
constexpr Millis start = 1'700'000'000'000;
// The host's clock runs this far ahead of the client's in these tests.
constexpr Millis hostAhead = 3000;

// The pot serves as a serial number: tests recognise a state by its pot alone, or compare whole
// states built with the same number.
GameState stateNumbered(int pot)
{
    GameState s = fixtures::lobby({fixtures::question("q1", {30, 20, 10})});
    s.pot = pot;
    return s;
}

// Members are destroyed in reverse order, so clock, lag and sockets must stay declared before
// client, which is built on them and has to go first.
class PlayerClientTest : public ::testing::Test {
protected:
    ManualScheduler clock{start};
    // A screen that presents every frame 16 ms after a change.
    std::vector<Timer> frames;
    // The lag is measured on the monotonic clock, so setting the device's wall clock does not
    // distort it.
    FrameLag lag{
        [this] { return clock.monotonicNow(); },
        [this](std::function<void()> presented) { frames.push_back(clock.after(16, std::move(presented))); }};
    fixtures::MemorySockets sockets;
    PlayerClient client{clock, lag, sockets.factory()};
    // One entry for each finished connect or rejoin that was given record(), in order: nullopt for
    // success, otherwise the failure. Its size therefore shows whether an attempt has ended, and
    // that it ended only once.
    std::vector<std::optional<ConnectFailure>> outcomes;

    ConnectDone record()
    {
        return [this](const std::optional<ConnectFailure>& failure) { outcomes.push_back(failure); };
    }

    // Opens a connection and accepts it at once, so the join and the first ping are already sent
    // on return. Tests keep using the returned line after later connects, to play the part of a
    // replaced connection.
    MemoryLine& connect(ConnectOptions options = {})
    {
        client.connect("192.168.1.20", "Sami", 47215, std::move(options), record());
        sockets.last().accept();
        return sockets.last();
    }

    // Answers the client's latest ping after `roundTrip` ms, as a host `hostAhead` ahead would.
    void pong(MemoryLine& line, Millis roundTrip = 20)
    {
        const Millis t = line.messagesOf<ClockPing>().back().t;
        // The host's time is read halfway through the round trip, which makes the offset exact.
        // With 20 ms the ping leaves at t, the host reads t + 10 + 3000, and the pong arrives at t
        // + 20; the midpoint t + 10 gives an offset of 3000. An odd round trip puts the extra
        // millisecond on the way back.
        clock.advance(roundTrip / 2);
        const Millis h = hostNow();
        clock.advance(roundTrip - roundTrip / 2);
        line.deliver(ClockPong{t, h});
    }

    // The host's clock, which does not move when the client's device clock is set.
    Millis hostNow() const { return clock.now() - deviceClockSet + hostAhead; }

    // The user or a time server sets the client's clock `step` ms ahead (back when negative).
    void setDeviceClock(Millis step)
    {
        clock.stepWallClock(step);
        // Must go together with the step above. After a step of -2000 clock.now() reads 2000 less,
        // and subtracting the recorded -2000 in hostNow() makes up for it, so the host's time
        // stays put.
        deviceClockSet += step;
    }
    // Sum of all steps so far; zero means the device clock is as it was at the start.
    Millis deviceClockSet = 0;

    // Gives the lag three measured frames. The fixture presents a frame 16 ms after shown(), so
    // lead has to be 16 to match.
    void warmUpFrames(Millis lead)
    {
        for (int i = 0; i < 3; ++i) {
            lag.shown();
            clock.advance(lead);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(lag.lead(), lead);
    }
};

TEST_F(PlayerClientTest, ConnectOpensTheHostsUrlJoinsAndPings)
{
    std::vector<ConnectionStatus> statuses;
    auto watch = client.status().listen([&] { statuses.push_back(client.status().value()); });

    client.connect("192.168.1.20", "ريم", 47215,
                   ConnectOptions{}.withAvatar({2, 5, 1}).withPlayerId("p-9").withTeamId(TeamId::team2),
                   record());
    MemoryLine& line = sockets.last();
    EXPECT_EQ(line.url, "ws://192.168.1.20:47215/");
    EXPECT_EQ(line.timeout, PlayerClient::connectTimeout);
    // Status, player and team are already set while the socket is still opening.
    EXPECT_EQ(client.status().value(), ConnectionStatus::connecting);
    EXPECT_EQ(client.playerId().value(), "p-9");
    EXPECT_EQ(client.teamId().value(), TeamId::team2);

    line.accept();
    // There is no idle entry, because listen reports changes and not the value found when it is
    // called.
    EXPECT_EQ(statuses, (std::vector{ConnectionStatus::connecting, ConnectionStatus::connected}));
    ASSERT_EQ(outcomes, (std::vector<std::optional<ConnectFailure>>{std::nullopt}));
    const auto sent = line.messages();
    // The join goes out before the first ping. The size is asserted because the next lines index
    // into the list.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0],
              ClientMessage(JoinMessage{"ريم", TeamId::team2, "p-9", {2, 5, 1}, ClientRole::player, {}}));
    EXPECT_EQ(sent[1], ClientMessage(ClockPing{start}));
}

TEST_F(PlayerClientTest, PingsTenTimesInTheFirstTwoSecondsThenEveryFive)
{
    MemoryLine& line = connect();
    clock.advance(10'000);
    std::vector<Millis> times;
    for (const auto& ping : line.messagesOf<ClockPing>()) times.push_back(ping.t - start);
    // Ten pings 200 ms apart end at 1800, and the next follows 5000 later at 6800. The one after
    // that would be due at 11800, outside the 10 seconds advanced.
    EXPECT_EQ(times, (std::vector<Millis>{0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 6800}));

    line.drop();
    clock.advance(20'000);
    EXPECT_EQ(line.messagesOf<ClockPing>().size(), times.size()) << "no pings once the connection dropped";
}

TEST_F(PlayerClientTest, AFailedConnectReportsDisconnectedAndTheFailure)
{
    client.connect("192.168.1.20", "Sami", 47215, {}, record());
    sockets.last().refuse(SocketError{SocketErrorKind::refused, 111, "Connection refused"});
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    // The socket's error is handed on unchanged, with its code and text.
    EXPECT_EQ(outcomes, (std::vector<std::optional<ConnectFailure>>{ConnectFailure{
                            ConnectFailure::Kind::socket,
                            SocketError{SocketErrorKind::refused, 111, "Connection refused"}}}));
}

TEST_F(PlayerClientTest, AConnectThatHangsFailsAfterFiveSecondsAndItsLateSocketIsClosed)
{
    client.connect("10.9.9.9", "Sami", 47215, {}, record());
    MemoryLine& line = sockets.last();
    // One millisecond short of the limit nothing has happened yet; the next one ends the attempt.
    clock.advance(4999);
    EXPECT_EQ(client.status().value(), ConnectionStatus::connecting);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(1);
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].has_value());
    EXPECT_EQ(outcomes[0]->error.kind, SocketErrorKind::timedOut);
    EXPECT_TRUE(line.closedByClient);

    // The late success must not revive the attempt: no join is sent, and the callback is not
    // called a second time.
    line.accept(); // the attempt succeeds after all
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    EXPECT_TRUE(line.sent.empty());
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(PlayerClientTest, AScheduledStateShowsAtItsDueTimeLessTheFrameLeadWhileTheLiveStateChangesAtOnce)
{
    warmUpFrames(16);
    MemoryLine& line = connect();
    pong(line);
    // Without an offset the state would show on arrival and the checks below would test nothing.
    ASSERT_EQ(client.clockOffset(), hostAhead);

    const GameState next = stateNumbered(40);
    line.deliver(StateUpdate{next, hostNow() + 500, hostNow()});
    EXPECT_EQ(client.liveState().value(), next);
    EXPECT_EQ(client.state().value(), std::nullopt);

    // Due 500 ms from now less the 16 ms a frame takes gives 484, so at 483 the state is still
    // hidden and one more millisecond shows it.
    clock.advance(500 - 16 - 1);
    EXPECT_EQ(client.state().value(), std::nullopt);
    clock.advance(1);
    EXPECT_EQ(client.state().value(), next);
}

TEST_F(PlayerClientTest, AnEarlierDueTimeNeverOvertakesAStateQueuedBeforeIt)
{
    MemoryLine& line = connect();
    pong(line);
    std::vector<int> shown;
    auto watch = client.state().listen([&] { shown.push_back(client.state().value()->pot); });

    line.deliver(StateUpdate{stateNumbered(1), hostNow() + 500, hostNow()});
    // Due 400 ms before the state ahead of it, yet it waits behind it. Both show at 500, in the
    // order they arrived, while the live state has long moved on to the second. The frames were
    // not warmed up, so no lead is taken off.
    line.deliver(StateUpdate{stateNumbered(2), hostNow() + 100, hostNow()});
    clock.advance(499);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(client.liveState().value()->pot, 2);
    clock.advance(1);
    EXPECT_EQ(shown, (std::vector{1, 2}));
}

TEST_F(PlayerClientTest, BeforeTheFirstPongStatesShowOnArrival)
{
    MemoryLine& line = connect();
    // The due time is on the host's clock and cannot be converted without an offset, so the 800 ms
    // are not waited for. How late the message came cannot be worked out either, so no need is
    // reported.
    line.deliver(StateUpdate{stateNumbered(5), hostNow() + 800, hostNow()});
    EXPECT_EQ(client.state().value(), stateNumbered(5));
    EXPECT_TRUE(line.messagesOf<ShowNeedReport>().empty()) << "no need without an offset";
}

TEST_F(PlayerClientTest, ClockUpdatesChangeOnlyTheCountdownsAndNeverCreateAState)
{
    MemoryLine& line = connect();
    // A countdown has nothing to change before the first state, so the update is dropped.
    line.deliver(ClockUpdate{9, 0, {}, {}});
    EXPECT_EQ(client.state().value(), std::nullopt);
    EXPECT_EQ(client.liveState().value(), std::nullopt);

    pong(line);
    line.deliver(StateUpdate{stateNumbered(3), {}, {}});
    // A scheduled clock update waits like a state does: the live countdowns change at once, the
    // shown ones 300 ms later.
    line.deliver(ClockUpdate{8, 4, hostNow() + 300, hostNow()});
    EXPECT_EQ(client.liveState().value()->answerSecondsLeft, 8);
    EXPECT_EQ(client.liveState().value()->choiceSecondsLeft, 4);
    EXPECT_EQ(client.state().value()->answerSecondsLeft, 0);

    clock.advance(300);
    // Built from the earlier state with two fields changed, so the comparison also proves that
    // nothing else moved.
    GameState expected = stateNumbered(3);
    expected.answerSecondsLeft = 8;
    expected.choiceSecondsLeft = 4;
    EXPECT_EQ(client.state().value(), expected);
}

TEST_F(PlayerClientTest, CatchUpsCountConnectionsNotMessages)
{
    MemoryLine& first = connect();
    EXPECT_EQ(client.catchUps().value(), 0);
    first.deliver(StateUpdate{stateNumbered(1), {}, {}});
    first.deliver(StateUpdate{stateNumbered(2), {}, {}});
    EXPECT_EQ(client.catchUps().value(), 1);

    MemoryLine& second = connect(ConnectOptions{}.withPlayerId("p1"));
    // Connecting again does not count by itself; the new connection still has to show its first
    // state.
    EXPECT_EQ(client.catchUps().value(), 1);
    pong(second);
    second.deliver(StateUpdate{stateNumbered(3), hostNow() + 400, hostNow()});
    second.deliver(StateUpdate{stateNumbered(4), hostNow() + 400, hostNow()});
    EXPECT_EQ(client.catchUps().value(), 1) << "counted when the first snapshot is shown, not on arrival";
    clock.advance(400);
    // Both states were due at the same time, and they raise the count by one, from 1 to 2.
    EXPECT_EQ(client.catchUps().value(), 2);
    EXPECT_EQ(client.state().value()->pot, 4);
}

TEST_F(PlayerClientTest, EventsOfAReplacedConnectionChangeNothing)
{
    MemoryLine& first = connect();
    pong(first);
    // Still queued when the connection is replaced; its due time passes within the 1000 ms
    // advanced at the end.
    first.deliver(StateUpdate{stateNumbered(1), hostNow() + 400, hostNow()});

    MemoryLine& second = connect(ConnectOptions{}.withPlayerId("p1"));
    EXPECT_TRUE(first.closedByClient);

    first.open = true; // frames still in flight on the old connection
    first.deliverText(encodeHostMessage(StateUpdate{stateNumbered(9), {}, {}}));
    first.deliverText(encodeHostMessage(Rejected{std::string(rejection::playingElsewhere)}));
    // The old connection's end must not mark the client as disconnected, since the new one is
    // open.
    first.drop();
    EXPECT_EQ(client.liveState().value(), std::nullopt);
    EXPECT_EQ(client.rejection().value(), std::nullopt);
    EXPECT_EQ(client.status().value(), ConnectionStatus::connected);
    EXPECT_TRUE(second.open);

    clock.advance(1000);
    EXPECT_EQ(client.state().value(), std::nullopt) << "the old connection's queued state was dropped";
}

TEST_F(PlayerClientTest, ReportsItsNeedWhenItMovesByTwentyOrMore)
{
    warmUpFrames(16);
    MemoryLine& line = connect();
    pong(line);
    // Builds a message sent `late` ms ago and due 400 ms after it was sent. The need is that
    // lateness plus the 16 ms frame lead, so 30 gives 46.
    const auto arriving = [&](Millis late) {
        line.deliver(StateUpdate{stateNumbered(1), hostNow() - late + 400, hostNow() - late});
    };
    arriving(30); // need 46: reported
    arriving(40); // 46 and 56: the value stays 46
    arriving(60); // 56, within 20 of 46
    arriving(80); // 76: reported
    std::vector<Millis> reports;
    for (const auto& r : line.messagesOf<ShowNeedReport>()) reports.push_back(r.ms);
    // The values fit the second highest need seen so far, so a single late message does not raise
    // it. With 46, 56, 76 and 96 seen the value is 76, which is 30 above the 46 last reported; the
    // 56 before it was only 10 above and stayed unsent.
    EXPECT_EQ(reports, (std::vector<Millis>{46, 76}));
}

TEST_F(PlayerClientTest, PressesAreStampedWithHostTimeOnceTheOffsetIsKnown)
{
    MemoryLine& line = connect();
    // Sent before the pong, so it goes out without a host time. The same press sent afterwards
    // gets 1000 + 3000 = 4000, counted from the time of the press and not of the sending.
    client.send(BuzzMessage{"p", 1000, {}});
    pong(line);
    client.send(BuzzMessage{"p", 1000, {}});
    client.send(TeamBuzzMessage{TeamId::team2, 2000, {}});
    const auto buzzes = line.messagesOf<BuzzMessage>();
    ASSERT_EQ(buzzes.size(), 2u);
    EXPECT_EQ(buzzes[0].hostAt, std::nullopt);
    EXPECT_EQ(buzzes[1].hostAt, 1000 + hostAhead);
    EXPECT_EQ(line.messagesOf<TeamBuzzMessage>().at(0).hostAt, 2000 + hostAhead);
}

TEST_F(PlayerClientTest, SettingTheDeviceClockMidGameChangesNeitherTheScheduleNorTheStampsNorTheNeed)
{
    warmUpFrames(16);
    for (const Millis step : {Millis{-2000}, Millis{2000}}) {
        SCOPED_TRACE(step);
        MemoryLine& line = connect();
        pong(line);
        std::vector<int> shown;
        // Registered after connect(), which clears the state of the round before: the listener
        // reads the pot and needs a state to be there.
        auto watch = client.state().listen([&] { shown.push_back(client.state().value()->pot); });

        // Sent 30 ms ago by the host's clock, so the need is 30 + 16 = 46.
        line.deliver(StateUpdate{stateNumbered(1), hostNow() + 500, hostNow() - 30});
        clock.advance(200);
        setDeviceClock(step);
        // A clock set back by 2000 is now 5000 behind the host, one set ahead only 1000.
        EXPECT_EQ(client.clockOffset(), hostAhead - step) << "the offset follows the step with no new pong";
        // 200 before the step and 283 after it make 483, one short of 500 - 16. A wait tied to the
        // wall clock would be off by the step.
        clock.advance(283);
        EXPECT_TRUE(shown.empty());
        clock.advance(1);
        EXPECT_EQ(shown, (std::vector{1})) << "shown 500 ms after it arrived less the frame lead, as due";

        // Twice, so that the need moves (one outlier is ignored).
        for (int i = 0; i < 2; ++i)
            line.deliver(StateUpdate{stateNumbered(2), hostNow() + 400, hostNow() - 80});
        // The same boundary for a state scheduled after the step: 383 + 1 = 400 - 16.
        clock.advance(383);
        EXPECT_EQ(shown.size(), 1u);
        clock.advance(1);
        EXPECT_EQ(shown, (std::vector{1, 2}));

        std::vector<Millis> needs;
        for (const auto& r : line.messagesOf<ShowNeedReport>()) needs.push_back(r.ms);
        EXPECT_EQ(needs, (std::vector<Millis>{30 + 16, 80 + 16})) << "how late messages arrive is unchanged";

        const Millis pressed = clock.now() - 40; // on the device's clock, as the button saw it
        client.send(TeamBuzzMessage{TeamId::team1, pressed, {}});
        // The press time is on the changed device clock and the offset has moved the opposite way,
        // so their sum is still the host's time 40 ms ago.
        EXPECT_EQ(line.messagesOf<TeamBuzzMessage>().back().hostAt, hostNow() - 40);

        // The next test round starts from an unset clock.
        setDeviceClock(-step);
    }
}

TEST_F(PlayerClientTest, SettingTheDeviceClockBetweenAPingAndItsPongDoesNotSkewTheOffset)
{
    // Large steps would make the round trip impossible and lose the exchange; small ones would make it
    // look faster or slower than it was and skew the offset for as long as it stayed the fastest.
    warmUpFrames(16);
    for (const Millis step : {Millis{-2000}, Millis{2000}, Millis{-15}, Millis{15}}) {
        SCOPED_TRACE(step);
        MemoryLine& line = connect();
        // The exchange is played by hand, as pong() leaves no place to set the clock between the
        // host's reading and the arrival.
        const Millis t = line.messagesOf<ClockPing>().back().t;
        clock.advance(10);
        const Millis h = hostNow();
        setDeviceClock(step);
        clock.advance(10);
        line.deliver(ClockPong{t, h});
        // Taking the round trip from the wall clock would give 20 + step: 5 ms for -15, 35 for 15
        // and -1980 for -2000. The expected offset needs the true 20 ms.
        EXPECT_EQ(client.clockOffset(), hostAhead - step);

        line.deliver(StateUpdate{stateNumbered(1), hostNow() + 500, hostNow()});
        clock.advance(500 - 16 - 1);
        EXPECT_NE(client.state().value(), stateNumbered(1));
        clock.advance(1);
        EXPECT_EQ(client.state().value(), stateNumbered(1));

        // Undone for the next round, which again expects an offset of 3000 less its own step.
        setDeviceClock(-step);
    }
}

TEST_F(PlayerClientTest, TakesAssignmentsAndRejectionsAndIgnoresWhatItCannotRead)
{
    MemoryLine& line = connect();
    line.deliver(Assigned{"c-1", TeamId::team2, "room-token"});
    EXPECT_EQ(client.playerId().value(), "c-1");
    EXPECT_EQ(client.teamId().value(), TeamId::team2);

    // The junk ranges from empty text to known types with wrong contents. The client swallows each
    // one: no state appears and the connection stays up, and the rejection delivered afterwards is
    // still read.
    for (const char* junk : {"", "not json", R"({"type":"banana"})", R"({"type":"pong","t":"x","h":1})",
                             R"({"type":"state","state":{"teams":7}})"})
        line.deliverText(junk);
    EXPECT_EQ(client.liveState().value(), std::nullopt);
    EXPECT_EQ(client.status().value(), ConnectionStatus::connected);

    line.deliver(Rejected{std::string(rejection::kicked)});
    EXPECT_EQ(client.rejection().value(), std::string(rejection::kicked));
}

TEST_F(PlayerClientTest, ADroppedConnectionStaysCurrentSoSendsFailSilently)
{
    MemoryLine& line = connect();
    line.drop();
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    client.send(ChooseMessage{"p", true});
    // The send neither opens a new socket nor reports anything; reconnecting is left to a call of
    // connect or rejoin.
    EXPECT_EQ(sockets.count(), 1u);
    EXPECT_TRUE(line.messagesOf<ChooseMessage>().empty());
}

TEST_F(PlayerClientTest, RejoinReusesTheRoomAndTheAssignedPlayer)
{
    MemoryLine& first = connect(ConnectOptions{}.withAvatar({1, 2, 3}).withRole(ClientRole::display));
    first.deliver(Assigned{"c-1", TeamId::team1, {}});
    first.drop();

    // The host, port, name, avatar and role come from the earlier connect, the player id and team
    // from the assignment received since. The first join carried neither of those two.
    client.rejoin(record());
    MemoryLine& second = sockets.last();
    EXPECT_EQ(second.url, "ws://192.168.1.20:47215/");
    second.accept();
    EXPECT_EQ(second.messagesOf<JoinMessage>().at(0),
              (JoinMessage{"Sami", TeamId::team1, "c-1", {1, 2, 3}, ClientRole::display, {}}));
}

TEST_F(PlayerClientTest, TheSeatSecretGoesBackWithTheRejoinAndIsForgottenOnLeaving)
{
    MemoryLine& first = connect();
    first.deliver(Assigned{"c-1", TeamId::team2, {}, "5ec7e7"});
    EXPECT_EQ(client.seatSecret(), "5ec7e7");
    first.drop();
    client.rejoin(record());
    sockets.last().accept();
    const JoinMessage again = sockets.last().messagesOf<JoinMessage>().at(0);
    EXPECT_EQ(again.playerId, "c-1");
    EXPECT_EQ(again.secret, "5ec7e7");

    // A phone that kept the room after a restart hands the secret in with the id.
    client.leave();
    // Leaving erases the secret, so from here on it can only come from the options of a new
    // connect.
    EXPECT_EQ(client.seatSecret(), std::nullopt);
    connect(ConnectOptions{}.withPlayerId("c-1").withSecret("5ec7e7"));
    EXPECT_EQ(sockets.last().messagesOf<JoinMessage>().at(0).secret, "5ec7e7");
    // Without an id a secret names nothing and is not sent.
    client.leave();
    connect(ConnectOptions{}.withSecret("5ec7e7"));
    EXPECT_EQ(sockets.last().messagesOf<JoinMessage>().at(0).secret, std::nullopt);
}

TEST_F(PlayerClientTest, RejoinFailsBeforeAFirstConnectAndAfterLeaving)
{
    client.rejoin(record());
    connect();
    client.leave();
    client.rejoin(record());
    const ConnectFailure expected{ConnectFailure::Kind::nothingToRejoin, {}};
    // The middle entry is the success of connect(). The two rejoins report their failure without
    // opening a socket, which is why the count stays at one.
    EXPECT_EQ(outcomes, (std::vector<std::optional<ConnectFailure>>{expected, std::nullopt, expected}));
    EXPECT_EQ(sockets.count(), 1u);
}

TEST_F(PlayerClientTest, DisconnectAndLeave)
{
    MemoryLine& line = connect();
    line.deliver(Assigned{"c-1", TeamId::team2, {}});
    pong(line);
    line.deliver(StateUpdate{stateNumbered(1), {}, {}});
    // Queued and still waiting when disconnect() is called.
    line.deliver(StateUpdate{stateNumbered(2), hostNow() + 400, hostNow()});

    client.disconnect();
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    EXPECT_TRUE(line.closedByClient);
    clock.advance(1000);
    // Disconnecting drops what is queued but keeps the state on show and the player's seat. Only
    // leave() clears those and returns the status to idle.
    EXPECT_EQ(client.state().value()->pot, 1) << "the queue was cleared";
    EXPECT_EQ(client.playerId().value(), "c-1");

    client.leave();
    EXPECT_EQ(client.status().value(), ConnectionStatus::idle);
    EXPECT_EQ(client.state().value(), std::nullopt);
    EXPECT_EQ(client.liveState().value(), std::nullopt);
    EXPECT_EQ(client.playerId().value(), std::nullopt);
    EXPECT_EQ(client.teamId().value(), std::nullopt);
}

TEST_F(PlayerClientTest, ConnectingAgainKeepsTheShownStateOnlyForAKnownPlayer)
{
    MemoryLine& line = connect();
    line.deliver(StateUpdate{stateNumbered(7), {}, {}});
    line.deliver(Rejected{"x"});

    // The new socket is never accepted, so what is kept or cleared is decided by connect() itself.
    // The old rejection goes in either case.
    client.connect("192.168.1.20", "Sami", 47215, ConnectOptions{}.withPlayerId("c-1"));
    EXPECT_EQ(client.state().value()->pot, 7);
    EXPECT_EQ(client.liveState().value()->pot, 7);
    EXPECT_EQ(client.rejection().value(), std::nullopt);

    client.connect("192.168.1.20", "Sami", 47215);
    EXPECT_EQ(client.state().value(), std::nullopt);
    EXPECT_EQ(client.liveState().value(), std::nullopt);
}

TEST_F(PlayerClientTest, AnAttemptOvertakenByDisconnectOrAnotherConnectFailsAndStaysClosed)
{
    client.connect("192.168.1.20", "Sami", 47215, {}, record());
    MemoryLine& first = sockets.last();
    client.connect("192.168.1.21", "Sami", 47215, {}, record());
    MemoryLine& second = sockets.last();
    // The second connect ends the first attempt right away, within the same call.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].has_value());
    EXPECT_TRUE(first.closedByClient);

    client.disconnect();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].has_value());
    // Both sockets open late, in reverse order, and neither may send a join or change the status.
    second.accept();
    first.accept();
    EXPECT_EQ(client.status().value(), ConnectionStatus::disconnected);
    EXPECT_TRUE(first.sent.empty());
    EXPECT_TRUE(second.sent.empty());
    // Well past the five-second limit, so a timer left running would have added a third outcome.
    clock.advance(10'000);
    EXPECT_EQ(outcomes.size(), 2u) << "no time-out for attempts already given up";
}

TEST_F(PlayerClientTest, ReplacedSocketsAreDestroyedOnTheNextTurnOfTheLoop)
{
    MemoryLine& first = connect();
    connect();
    // The replaced socket still exists when connect() returns and is gone after the flush. The
    // line itself outlives its socket, so it can be asked about it.
    EXPECT_NE(first.socket, nullptr);
    clock.flush();
    EXPECT_EQ(first.socket, nullptr);
}

} // namespace
