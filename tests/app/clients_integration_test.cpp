// The phone player's and the big screen's sessions against a real host over real sockets on 127.0.0.1:
// the host's game server, its beacon and the clients' discovery all on loopback ports chosen here.

#include <QUdpSocket>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/display_controller.h"
#include "app/host_controller.h"
#include "app/player_controller.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"
#include "support/event_loop.h"
#include "support/game_fixtures.h"
#include "support/loopback_ports.h"

using namespace zilofa;
using fixtures::spinFor;
using fixtures::spinUntil;

namespace {

// Sockets bind to this address and broadcasts are aimed at it, so the rooms found are the ones
// hosted by the test itself.
const Ipv4 loopback = Ipv4::parse("127.0.0.1").value();

// One set of ports shared by both ends: the beacon announces on the discovery port where clients
// listen, and both sides are given the same probe port. If the two sides differed, no room would
// ever be found.
struct Ports {
    int game = 0;
    int discovery = 0;
    int probe = 0;

    DiscoveryOptions discoveryOptions() const
    {
        // The empty lists give the search no further addresses to try, which keeps it to the
        // loopback target.
        return DiscoveryOptions{.bindAddress = loopback,
                                .broadcastTarget = loopback,
                                .listenPort = discovery,
                                .probePort = probe,
                                .serverPort = game,
                                .directedBroadcasts = {},
                                .subnetHosts = {}};
    }
};

// A phone: its own client, discovery and player controller.
struct Phone {
    // frames and search are not named in this list but are still built in the order of their
    // declarations, before the client and controller that use them.
    Phone(Scheduler& scheduler, const Ports& ports)
        : discovery(scheduler, ports.discoveryOptions())
        , client(scheduler, frames, QtClientSocket::factory())
        , controller(scheduler, client, search, PlayerControllerOptions{{}, [] { return loopback; }})
    {}

    // The order of these members matters: search refers to discovery, client to frames, and
    // controller to client and search. Each must be declared after what it uses, which also makes
    // it the first to be destroyed.
    FrameLag frames;
    RoomDiscovery discovery;
    DiscoverySearch search{discovery};
    PlayerClient client;
    PlayerController controller;
};

// A big screen with its token.
struct Screen {
    // The token is the screen's whole identity for the host. Two Screen objects with the same
    // token count as one display that has moved.
    Screen(Scheduler& scheduler, const Ports& ports, const std::string& token)
        : discovery(scheduler, ports.discoveryOptions())
        , client(scheduler, frames, QtClientSocket::factory())
        , display(scheduler, client, search, token, DisplayControllerOptions{[] { return loopback; }})
    {}

    // Declared in the order of use, as in Phone.
    FrameLag frames;
    RoomDiscovery discovery;
    DiscoverySearch search{discovery};
    PlayerClient client;
    DisplayController display;
};

// Holds a complete host, built anew for each test. Phones and screens are locals of the test body,
// so they are already destroyed when TearDown disposes of the host, while the scheduler they use
// lives on in the fixture.
class ClientsIntegrationTest : public ::testing::Test {
protected:
    // Qt's sockets and timers need an application object for their events, so it has to exist
    // before SetUp and the tests open any connection.
    ClientsIntegrationTest() { fixtures::qtApplication(); }

    void SetUp() override
    {
        const auto udp = fixtures::freeUdpPorts(2);
        // The order is game, discovery, probe. Fresh ports for each test keep it independent of
        // ports that are taken by something else.
        ports = Ports{fixtures::freeTcpPort(), udp[0], udp[1]};
        // The callback reads the beacon, which is only created by the next statement. That works
        // because it looks the pointer up when called, so the transport must not be started before
        // the beacon exists.
        transport = std::make_unique<NetworkHostTransport>([this] { return beacon->info(); }, ports.game,
                                                           "127.0.0.1");
        // Announces to the port the clients listen on. It uses the same loopback address for
        // binding and for the broadcast target.
        beacon = std::make_unique<RoomBeacon>(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                                                       .bindAddress = loopback,
                                                                       .announcePort = ports.discovery,
                                                                       .probePort = ports.probe,
                                                                       .directedBroadcasts = {}});
        host = std::make_unique<HostController>(
            scheduler, *transport, *beacon,
            [] {
                // Each question has two answers, so judging answers 0 and 1 correct opens a whole
                // board.
                return fixtures::lobby(
                    {fixtures::question("q1", {40, 30}), fixtures::question("q2", {50, 10})});
            },
            [] { return std::string("Salon"); },
            [](const auto&, const auto&) { return std::optional<Question>(); });
    }

    void TearDown() override
    {
        host->dispose();
        spinFor(50); // let the closes reach both ends
    }

    // An ASSERT in a helper leaves only the helper, not the test that called it.
    void startHosting(SessionMode mode)
    {
        host->setMode(mode);
        host->startHosting();
        ASSERT_TRUE(host->isHosting());
        ASSERT_FALSE(host->error());
    }

    // The phone joins as Sami through the room list and waits until the host assigned it a player.
    void joinThroughDiscovery(Phone& phone)
    {
        phone.controller.join("Sami", {2, 4, 6});
        // Waiting runs the event loop, since announcements, connections and messages arrive only
        // while it turns. Checking right after join() would find no rooms yet.
        ASSERT_TRUE(spinUntil([&] { return !phone.controller.rooms().empty(); }));
        const Room room = phone.controller.rooms().front();
        EXPECT_EQ(room.name, "Salon");
        EXPECT_EQ(room.port, ports.game);
        phone.controller.enterRoom(room);
        // The id and the game state are awaited together, because the steps that follow read both
        // without checking again.
        ASSERT_TRUE(spinUntil([&] { return phone.controller.playerId() && phone.controller.state(); }));
        EXPECT_EQ(phone.controller.roomName(), "Salon");
        EXPECT_FALSE(phone.discovery.isRunning());
    }

    // The phone's player wins the face-off with the top answer and chooses to play.
    void winFaceOffAndPlay(Phone& phone)
    {
        // canBuzz depends on the state the phone has received, so this waits for the started game
        // to reach it.
        ASSERT_TRUE(spinUntil([&] { return phone.controller.canBuzz(); }));
        phone.controller.onBuzzTapped();
        // The tap has to travel to the host and be accepted there. The answer is judged only once
        // the host names this phone's player as the one who buzzed.
        ASSERT_TRUE(spinUntil([&] { return host->state().buzzedPlayerId == phone.controller.playerId(); }));
        // The answer turn is read from the host at this moment, so the judgement refers to the
        // turn now being played.
        host->judgeCorrect(0, host->state().answerTurn);
        ASSERT_EQ(host->state().phase, RoundPhase::playOrPass);
        // The host is already in the new phase, but the phone learns of it later and must have it
        // before it makes its choice.
        ASSERT_TRUE(spinUntil([&] { return phone.controller.state()->phase == RoundPhase::playOrPass; }));
        phone.controller.choose(true);
        ASSERT_TRUE(spinUntil([&] { return host->state().phase == RoundPhase::play; }));
        EXPECT_EQ(host->state().controllingTeam, TeamId::team1);
    }

    // A room put together by hand, for screens that enter directly because the test is about
    // admission and not about discovery.
    Room hostRoom() const { return Room{"Salon", loopback, ports.game, 0, false, true}; }

    QtScheduler scheduler;
    Ports ports;
    std::unique_ptr<NetworkHostTransport> transport;
    std::unique_ptr<RoomBeacon> beacon;
    // Declared after the transport and beacon it refers to, so it is destroyed before them.
    std::unique_ptr<HostController> host;
};

TEST_F(ClientsIntegrationTest, APhoneFindsTheRoomJoinsBuzzesAndChooses)
{
    startHosting(SessionMode::phones);
    Phone phone(scheduler, ports);
    joinThroughDiscovery(phone);
    const std::string id = *phone.controller.playerId();
    ASSERT_TRUE(host->state().player(id));
    EXPECT_EQ(host->state().player(id)->name, "Sami");
    EXPECT_EQ(host->state().player(id)->avatar, (Avatar{2, 4, 6}));

    // The phone's player is in team1, so a local player gives the other team someone to play.
    ASSERT_TRUE(host->addLocalPlayer("Rami", TeamId::team2, {}));
    host->startGame();
    ASSERT_TRUE(host->state().matchStarted);
    winFaceOffAndPlay(phone);
    EXPECT_EQ(host->state().player(id)->teamId, TeamId::team1);
}

TEST_F(ClientsIntegrationTest, TheDisplayJoinsByTokenAndOnlyTheSameTokenMayReplaceIt)
{
    startHosting(SessionMode::bigScreen);
    Screen first(scheduler, ports, "aaaaaaaaaaaaaaaa");
    // start() returns the failure, if any, so false here means the search is running.
    ASSERT_FALSE(first.display.start());
    // Both ends are awaited, because the screen and the host learn of the connection at different
    // moments.
    ASSERT_TRUE(spinUntil(
        [&] { return first.display.status() == ConnectionStatus::connected && host->isDisplayConnected(); }));
    EXPECT_EQ(first.display.roomName(), "Salon");
    EXPECT_EQ(first.display.joinUrl(), "http://127.0.0.1:" + std::to_string(ports.game) + "/");
    ASSERT_TRUE(spinUntil([&] { return first.display.state().has_value(); }));
    EXPECT_TRUE(first.display.state()->bigScreen);

    Screen stranger(scheduler, ports, "bbbbbbbbbbbbbbbb");
    stranger.display.enterRoom(hostRoom());
    ASSERT_TRUE(spinUntil([&] { return stranger.display.rejection().has_value(); }));
    EXPECT_EQ(stranger.display.rejection(), std::string(rejection::otherDisplay));
    // The refusal arrives as a message first and the connection closes after it, so the two are
    // awaited one after the other.
    ASSERT_TRUE(spinUntil([&] { return stranger.display.status() == ConnectionStatus::disconnected; }));
    EXPECT_EQ(first.display.status(), ConnectionStatus::connected);

    Screen same(scheduler, ports, "aaaaaaaaaaaaaaaa");
    same.display.enterRoom(hostRoom());
    // The newer connection with the same token wins, and the older one is told why it has to go.
    ASSERT_TRUE(spinUntil([&] { return first.display.rejection().has_value(); }));
    EXPECT_EQ(first.display.rejection(), std::string(rejection::playingElsewhere));
    ASSERT_TRUE(spinUntil([&] { return same.display.status() == ConnectionStatus::connected; }));
    EXPECT_TRUE(host->isDisplayConnected());

    // The replaced display does not fight back.
    spinFor(2500);
    // The 2.5 s before this are longer than the display's retry interval of 2 s. A replaced screen
    // that still retried would have connected again and pushed out the other one.
    EXPECT_NE(first.display.status(), ConnectionStatus::connected);
    EXPECT_EQ(same.display.status(), ConnectionStatus::connected);
}

TEST_F(ClientsIntegrationTest, PhoneAndDisplayComeBackByThemselvesWhenTheHostsServerRestarts)
{
    startHosting(SessionMode::bigScreen);
    Phone phone(scheduler, ports);
    joinThroughDiscovery(phone);
    const std::string id = *phone.controller.playerId();

    Screen screen(scheduler, ports, "cccccccccccccccc");
    ASSERT_FALSE(screen.display.start());
    ASSERT_TRUE(spinUntil([&] { return host->isDisplayConnected(); }));

    ASSERT_TRUE(host->addLocalPlayer("Rami", TeamId::team2, {}));
    host->startGame();
    ASSERT_TRUE(host->state().matchStarted);
    winFaceOffAndPlay(phone);
    host->judgeCorrect(1, host->state().answerTurn);
    // The score is taken from the host and awaited on the phone, so that both agree before the
    // connection is cut.
    const int score = host->state().teams.at(TeamId::team1).score;
    ASSERT_GT(score, 0);
    ASSERT_TRUE(spinUntil([&] { return phone.controller.state()->teams.at(TeamId::team1).score == score; }));
    const int seat = phone.controller.state()->player(id)->seat;

    // Stops only the server. The host controller and its game live on, which is why the seat and
    // score can be compared afterwards.
    transport->stop();
    ASSERT_TRUE(spinUntil([&] {
        return phone.controller.status() == ConnectionStatus::disconnected
               && screen.display.status() == ConnectionStatus::disconnected;
    }));
    EXPECT_TRUE(phone.controller.isRejoiningAutomatically());
    EXPECT_FALSE(host->isDisplayConnected());
    // The player stays in the game and is only marked as disconnected, which keeps the seat free
    // for the return.
    EXPECT_FALSE(host->state().player(id)->connected);

    // Both try while the server is down; then it is back on the same port.
    spinFor(2500);
    EXPECT_NE(phone.controller.status(), ConnectionStatus::connected);
    // The transport was built with a fixed port, so the new server answers at the address the
    // clients keep trying. An empty result means it started.
    ASSERT_EQ(transport->start(), std::nullopt);

    ASSERT_TRUE(spinUntil([&] {
        return phone.controller.status() == ConnectionStatus::connected && host->isDisplayConnected()
               && screen.display.status() == ConnectionStatus::connected;
    }));
    // The player's flag in the host's game is awaited separately from the phone's own connection
    // status.
    ASSERT_TRUE(spinUntil([&] { return host->state().player(id)->connected; }));
    EXPECT_FALSE(phone.controller.isRejoiningAutomatically());
    EXPECT_FALSE(phone.controller.error());
    // Coming back with the same id is what lets the host give the old seat back; a new id would
    // add a third player and lose the team and seat.
    EXPECT_EQ(phone.controller.playerId(), id);
    EXPECT_EQ(phone.controller.teamId(), TeamId::team1);
    EXPECT_EQ(host->state().players.size(), 2u); // the same player, not a new one
    EXPECT_EQ(phone.controller.state()->player(id)->seat, seat);
    EXPECT_EQ(phone.controller.state()->teams.at(TeamId::team1).score, score);
    EXPECT_EQ(host->state().teams.at(TeamId::team1).score, score);
}

} // namespace
