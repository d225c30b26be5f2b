// The host over real sockets on 127.0.0.1: the game server, a beacon that announces on loopback only,
// and real PlayerClients for three phones and the big screen.
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "app/host_controller.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"
#include "support/host_bots.h"
#include "support/loopback_beacon.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

// The room probe's answer: the JSON body of an HTTP GET of "/zilo-room".
std::optional<Json> probeRoom(int port)
{
    // Plain HTTP goes to the same port the game clients use. An empty result means no connection
    // or a status other than 200; a body that is not JSON comes back as a discarded Json value
    // instead, because parsing is told not to throw.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(2000)) return std::nullopt;
    socket.write("GET /zilo-room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // The server runs in this same thread, so the wait has to keep the event loop turning for it
    // to answer. The end of the answer is recognised by the server closing the connection, not by
    // a length header.
    spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.1 200")) return std::nullopt;
    const auto body = answer.indexOf("\r\n\r\n");
    return Json::parse(answer.mid(body + 4).toStdString(), nullptr, false);
}

class HostOverSockets : public ::testing::Test {
protected:
    HostOverSockets() { qtApplication(); }

    std::unique_ptr<HostController> makeHost(HostTransport& transport, RoomBeacon& roomBeacon)
    {
        HostOptions options;
        options.showDelay = 150;
        return std::make_unique<HostController>(
            scheduler, transport, roomBeacon, [] { return lobby(sixQuestions(), sixRoundRules()); },
            [] { return std::string("غرفة سامي"); },
            [](const std::set<std::string>&, const std::optional<std::string>&) {
                return std::optional<Question>();
            },
            options);
    }

    // Every client shows the live state, as masked for it.
    bool allShowTheLiveState()
    {
        // The masked state does not carry the session mode by itself here, so it is filled in
        // before comparing. Question ids are evened out with the host's as well; everything else
        // must match exactly. A client that has no state yet counts as not ready.
        GameState expected = host->state().maskedForPlayers();
        expected.bigScreen = host->mode() == SessionMode::bigScreen;
        for (Bot* bot : bots) {
            const auto& shown = bot->client().state().value();
            if (!shown || fixtures::withQuestionIdsOf(*shown, host->state()) != expected) return false;
        }
        // The host's own screen may trail the live state, so it has to catch up too.
        return host->shownState() == host->state();
    }
    void settle()
    {
        // A failed ASSERT leaves only this function, not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(spinUntil([this] { return allShowTheLiveState(); }));
    }
    // Judging names the answer turn seen on the host's screen. After settle() that is also the
    // live turn.
    int turn() const { return host->shownState().answerTurn; }

    QtScheduler scheduler;
    LoopbackBeacon beacon{scheduler};
    // Port 0 lets the system choose a free one, so tests must ask host->port() after hosting has
    // started. The beacon, server and host are declared in the order they depend on each other,
    // and are therefore destroyed host first.
    NetworkHostTransport server{[this] { return beacon.info(); }, 0, "127.0.0.1"};
    std::unique_ptr<HostController> host = makeHost(server, beacon);
    FrameLag frames;
    Bot a1{scheduler, frames, QtClientSocket::factory(), "سامي"};
    Bot b1{scheduler, frames, QtClientSocket::factory(), "ليلى"};
    Bot a2{scheduler, frames, QtClientSocket::factory(), "زيد"};
    Bot tv{scheduler, frames, QtClientSocket::factory(), "screen", ClientRole::display};
    std::vector<Bot*> bots{&a1, &b1, &a2, &tv};
};

TEST_F(HostOverSockets, OneRoundFromJoinToAward)
{
    host->setMode(SessionMode::bigScreen);
    host->startHosting();
    ASSERT_EQ(host->error(), std::nullopt);
    ASSERT_TRUE(host->isHosting());
    const int port = host->port();
    ASSERT_GT(port, 0);

    a1.join("127.0.0.1", port, TeamId::team1);
    b1.join("127.0.0.1", port, TeamId::team2);
    a2.join("127.0.0.1", port, TeamId::team1);
    tv.join("127.0.0.1", port, std::nullopt, "tv-token");
    // The big screen is not among the players, hence three players plus a display check for four
    // clients. The clock offsets are awaited because the presses below dereference them.
    ASSERT_TRUE(spinUntil([&] {
        return host->state().players.size() == 3 && host->isDisplayConnected()
               && std::all_of(bots.begin(), bots.end(),
                              [](Bot* b) { return b->client().clockOffset().has_value(); });
    }));
    settle();
    EXPECT_EQ(host->state().player(a1.id())->name, "سامي");
    EXPECT_EQ(a1.client().teamId().value(), TeamId::team1);
    EXPECT_EQ(b1.client().teamId().value(), TeamId::team2);

    const auto lobbyRoom = probeRoom(port);
    ASSERT_TRUE(lobbyRoom.has_value());
    // Each fallback differs from the expected value, so a missing key fails the check instead of
    // passing unnoticed.
    EXPECT_EQ(lobbyRoom->value("screenRoom", ""), "غرفة سامي");
    EXPECT_EQ(lobbyRoom->value("port", 0), port);
    EXPECT_EQ(lobbyRoom->value("players", -1), 3);
    EXPECT_EQ(lobbyRoom->value("started", true), false);
    EXPECT_EQ(lobbyRoom->value("bigScreen", false), true);

    ASSERT_TRUE(host->canStart());
    host->startGame();
    settle();
    EXPECT_EQ(probeRoom(port)->value("started", false), true);

    // a1 pressed 50 ms before b1 on the host's clock, but b1's press is sent first.
    const Millis pressed = wallMillis();
    b1.buzz(pressed - *b1.client().clockOffset());
    a1.buzz(pressed - 50 - *a1.client().clockOffset());
    ASSERT_TRUE(spinUntil([&] { return host->state().buzzedPlayerId.has_value(); }));
    EXPECT_EQ(host->state().buzzedPlayerId, a1.id());
    settle();

    host->judgeCorrect(0, turn());
    settle();
    ASSERT_EQ(host->state().phase, RoundPhase::playOrPass);
    a1.choose(true);
    // The choice travels over a socket, so the host still has its old state when choose() returns.
    // settle() alone could succeed at once on that old state; judging, in contrast, is called
    // directly on the host.
    ASSERT_TRUE(spinUntil([&] { return host->state().phase == RoundPhase::play; }));
    settle();
    // Answer 0 was given in the face-off, so these four complete the board and end the round
    // without a strike or a steal.
    for (int answer : {1, 2, 3, 4}) {
        host->judgeCorrect(answer, turn());
        settle();
    }

    EXPECT_EQ(host->state().phase, RoundPhase::roundEnd);
    EXPECT_EQ(host->state().lastAward, (Award{TeamId::team1, 95, false}));
    for (Bot* bot : bots) {
        ASSERT_TRUE(bot->client().state().value().has_value()) << bot->name();
        EXPECT_EQ(bot->client().state().value()->teams.at(TeamId::team1).score, 95) << bot->name();
    }
}

TEST_F(HostOverSockets, PhonesDroppingTogetherDuringTheGameLeaveTheHostConsistent)
{
    host->startHosting();
    for (Bot* bot : {&a1, &b1, &a2}) bot->join("127.0.0.1", host->port());
    ASSERT_TRUE(spinUntil([&] { return host->state().players.size() == 3; }));
    host->startGame();
    ASSERT_TRUE(
        spinUntil([&] { return a1.client().state().value() && a1.client().state().value()->matchStarted; }));

    // The host learns of each loss while it is still sending the news of the one before.
    for (Bot* bot : {&a1, &b1, &a2}) bot->client().disconnect();
    ASSERT_TRUE(spinUntil([&] {
        // Dropped players are looked up by their connected flag, not by the length of the list.
        // The wait afterwards shows that the host's screen still catches up after the last loss.
        const auto& players = host->state().players;
        return std::none_of(players.begin(), players.end(), [](const Player& p) { return p.connected; });
    }));
    EXPECT_TRUE(spinUntil([&] { return host->shownState() == host->state(); }));
    EXPECT_EQ(server.clientCount(), 0u);
}

TEST_F(HostOverSockets, PortTakenByAnotherProgramIsReportedToTheHost)
{
    host->startHosting();
    ASSERT_TRUE(host->isHosting());

    LoopbackBeacon otherBeacon{scheduler};
    // Asks for the very port the first host is listening on, so starting must fail with a message
    // and leave the second host not hosting.
    NetworkHostTransport sameServer{{}, host->port(), "127.0.0.1"};
    const auto other = makeHost(sameServer, otherBeacon);
    other->startHosting();
    EXPECT_FALSE(other->isHosting());
    ASSERT_TRUE(other->error().has_value());
    EXPECT_EQ(*other->error(), (UserError{"المنفذ مشغول من تطبيق تاني", "سكّر التطبيق وافتحه من جديد"}));
}

} // namespace
