/*
 * Drives the big screen's controller with a clock moved by hand, a scripted room search and
 * in-memory sockets, so its waits can be checked to the millisecond. A room found by the search,
 * picked by the user or given as a code leads to a connection, and the test then decides whether
 * that is accepted, refused, dropped or rejected. The number of sockets opened and of search
 * starts shows what the controller did by itself. Most tests begin with start(), since entering a
 * lone room depends on what the search finds.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/display_controller.h"
#include "core/manual_scheduler.h"
#include "support/fake_discovery.h"
#include "support/game_fixtures.h"
#include "support/memory_socket.h"

using namespace zilofa;
using fixtures::FakeRoomSearch;
using fixtures::heardRoom;
using fixtures::MemoryLine;

namespace {

// Has the same form as a generated token: 16 lower-case hexadecimal digits.
const std::string token = "0123456789abcdef";

class DisplayControllerTest : public ::testing::Test {
protected:
    ManualScheduler clock;
    FrameLag lag{[this] { return clock.now(); }};
    fixtures::MemorySockets sockets;
    PlayerClient client{clock, lag, sockets.factory()};
    FakeRoomSearch discovery;
    // Read through a callback, so a test can take the network away in the middle by resetting
    // this. It supplies the first two parts of the address when a room code is entered.
    std::optional<Ipv4> localAddress = Ipv4::parse("192.168.7.9");
    DisplayController display{clock, client, discovery, token,
                              DisplayControllerOptions{[this] { return localAddress; }}};
    int notifications = 0;
    // Declared after the counter it increments, so the subscription ends first.
    Subscription watch = display.listen([this] { ++notifications; });

    const Room tv = heardRoom("192.168.1.20", "Salon", true);
    const Room otherTv = heardRoom("192.168.1.30", "Roof", true);
    const Room phonesOnly = heardRoom("192.168.1.40", "Kitchen", false);

    // Starts searching, finds the one big-screen room and is let in.
    MemoryLine& connected()
    {
        // start() returns a failure or nothing, hence the expected false.
        EXPECT_FALSE(display.start());
        discovery.find({tv});
        MemoryLine& line = sockets.last();
        line.accept();
        return line;
    }

    // Counts only the connections opened since a noted point, because reaching the connected state
    // has already used one.
    std::size_t socketsSince(std::size_t before) const { return sockets.count() - before; }
};

// The token must survive a restart, or the host would take the same screen for a stranger.
TEST(DisplayToken, IsMadeOnceAndKeptInThePreferences)
{
    MemoryPreferences preferences;
    const std::string first = DisplayController::tokenFrom(preferences);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(preferences.getString("display_token"), first);
    EXPECT_EQ(DisplayController::tokenFrom(preferences), first);

    MemoryPreferences other;
    EXPECT_NE(DisplayController::tokenFrom(other), first);

    MemoryPreferences emptied;
    // An empty stored token counts as none: a new one is made and written back.
    emptied.setString("display_token", "");
    const std::string made = DisplayController::tokenFrom(emptied);
    EXPECT_EQ(made.size(), 16u);
    EXPECT_EQ(emptied.getString("display_token"), made);
}

TEST_F(DisplayControllerTest, OnlyRoomsThatWantABigScreenAreListed)
{
    // A room announced under "room" is a phones room, whatever else it says.
    const Json phonesAnnouncement = {{"room", "Hall"}, {"port", 47215},    {"version", 1},      {"id", "x"},
                                     {"players", 2},   {"started", false}, {"bigScreen", false}};
    const Room hall = readAnnouncement(Ipv4::parse("192.168.1.50").value(), phonesAnnouncement.dump())->room;
    ASSERT_FALSE(display.start());
    discovery.find({phonesOnly, hall, tv, otherTv});
    // Both phones rooms are left out and the others keep the order in which the search gave them.
    EXPECT_EQ(display.rooms(), (std::vector<Room>{tv, otherTv}));
    EXPECT_EQ(sockets.count(), 0u); // two to choose from: it waits
}

TEST_F(DisplayControllerTest, TheOnlyBigScreenRoomIsEnteredByItself)
{
    ASSERT_FALSE(display.start());
    discovery.find({phonesOnly, tv});
    ASSERT_EQ(sockets.count(), 1u);
    MemoryLine& line = sockets.last();
    EXPECT_EQ(line.url, "ws://192.168.1.20:47215/");
    // The search ends as soon as a room is entered, not only once the connection is accepted.
    EXPECT_FALSE(discovery.running);
    EXPECT_TRUE(display.isJoining());

    line.accept();
    EXPECT_FALSE(display.isJoining());
    EXPECT_EQ(display.status(), ConnectionStatus::connected);
    // A display joins with an empty name and sends its token as the player id. The role is what
    // tells the host that it is not a player.
    EXPECT_EQ(
        line.messagesOf<JoinMessage>(),
        (std::vector<JoinMessage>{{"", std::nullopt, token, Avatar{}, ClientRole::display, std::nullopt}}));
    EXPECT_EQ(display.roomName(), "Salon");
    EXPECT_EQ(display.roomCode(), "00276");
    EXPECT_EQ(display.joinUrl(), "http://192.168.1.20:47215/");
}

TEST_F(DisplayControllerTest, WithTwoRoomsTheUsersChoiceIsEntered)
{
    ASSERT_FALSE(display.start());
    discovery.find({tv, otherTv});
    EXPECT_EQ(sockets.count(), 0u);
    display.enterRoom(otherTv);
    sockets.last().accept();
    EXPECT_EQ(sockets.last().url, "ws://192.168.1.30:47215/");
    EXPECT_EQ(display.roomName(), "Roof");
    // Neither finding the rooms nor the search result opened a second connection beside the chosen
    // one.
    EXPECT_EQ(sockets.count(), 1u);
}

TEST_F(DisplayControllerTest, ACodeConnectsWithoutARoomName)
{
    ASSERT_FALSE(display.start());
    EXPECT_TRUE(display.enterCode("٠٠٢٧٦"));
    EXPECT_EQ(sockets.last().url, "ws://192.168.1.20:47215/");
    EXPECT_FALSE(discovery.running);
    sockets.last().accept();
    // A code tells only the address, so the name stays empty, while the code and the join address
    // can still be worked out from it.
    EXPECT_EQ(display.roomName(), std::nullopt);
    EXPECT_EQ(display.roomCode(), "00276");
    EXPECT_EQ(display.joinUrl(), "http://192.168.1.20:47215/");
}

TEST_F(DisplayControllerTest, ACodeThatCannotBeReadChangesNothing)
{
    ASSERT_FALSE(display.start());
    struct Case {
        const char* name;
        const char* code;
        bool network;
    };
    // The case without a network has to stay last, because the loop never gives the local address
    // back.
    const Case cases[] = {
        {"letters", "abcde", true}, {"four digits", "0276", true}, {"no network", "00276", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.network) localAddress.reset();
        const int before = notifications;
        EXPECT_FALSE(display.enterCode(c.code));
        // A code that fails must leave everything as it was: no connection, the search still
        // running, no notification and the status unchanged.
        EXPECT_EQ(sockets.count(), 0u);
        EXPECT_TRUE(discovery.running);
        EXPECT_EQ(notifications, before);
        EXPECT_EQ(display.status(), ConnectionStatus::idle);
    }
}

TEST_F(DisplayControllerTest, LobbyValuesAreShownOnlyWhileConnected)
{
    MemoryLine& line = connected();
    ASSERT_EQ(display.roomName(), "Salon");
    // The room itself is still remembered for the retries; only the values shown to the players
    // disappear, since nobody could join with them now.
    line.drop();
    EXPECT_EQ(display.roomName(), std::nullopt);
    EXPECT_EQ(display.roomCode(), std::nullopt);
    EXPECT_EQ(display.joinUrl(), std::nullopt);
}

TEST_F(DisplayControllerTest, AFailedConnectGoesBackToSearching)
{
    ASSERT_FALSE(display.start());
    display.enterRoom(tv);
    // Noted after entering the room and before the refusal, so the one extra start counted below
    // can only come from the failed connect.
    const int starts = discovery.starts;
    sockets.last().refuse();
    // A first connect that fails restarts the search at once. After an established connection
    // drops, the search waits for the third failed retry.
    EXPECT_EQ(discovery.starts, starts + 1);
    EXPECT_TRUE(discovery.running);
    EXPECT_FALSE(display.isJoining());
    EXPECT_EQ(display.status(), ConnectionStatus::disconnected);
}

TEST_F(DisplayControllerTest, ADiscoveryThatCannotStartFailsStart)
{
    discovery.failingStarts = 1;
    // The search's failure is handed on to the caller, who would otherwise wait for rooms that can
    // never be heard.
    const auto failure = display.start();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 98);
}

TEST_F(DisplayControllerTest, AfterADropItRetriesEvery2sAndSearchesAgainAfterTheThirdFailure)
{
    MemoryLine& line = connected();
    const std::size_t before = sockets.count();
    const int starts = discovery.starts;
    line.drop();

    // Five rounds go past the third failure on purpose, to show that retries continue beside the
    // search and that the search is not started again.
    for (int retry = 1; retry <= 5; ++retry) {
        SCOPED_TRACE(retry);
        // Stopping 1 ms short and then adding it fixes the exact moment. Each attempt is refused
        // at the time it is made, so the next interval counts from there.
        clock.advance(DisplayController::retryInterval - 1);
        EXPECT_EQ(socketsSince(before), static_cast<std::size_t>(retry - 1));
        clock.advance(1);
        ASSERT_EQ(socketsSince(before), static_cast<std::size_t>(retry));
        MemoryLine& attempt = sockets.last();
        EXPECT_EQ(attempt.url, "ws://192.168.1.20:47215/");
        attempt.refuse();
        EXPECT_EQ(display.retryCount(), retry);
        // Searching starts again once, after the third failed retry.
        EXPECT_EQ(discovery.starts, starts + (retry >= 3 ? 1 : 0));
    }

    clock.advance(DisplayController::retryInterval);
    MemoryLine& back = sockets.last();
    back.accept();
    // The same token goes out again, so the host recognises the returning screen.
    EXPECT_EQ(back.messagesOf<JoinMessage>()[0].playerId, token);
    EXPECT_EQ(back.messagesOf<JoinMessage>()[0].role, ClientRole::display);
    EXPECT_EQ(display.retryCount(), 0);
    const std::size_t connectedCount = sockets.count();
    // A minute without a new socket shows that no retry timer survived the successful connect.
    clock.advance(60'000);
    EXPECT_EQ(sockets.count(), connectedCount);
}

TEST_F(DisplayControllerTest, AHostThatCameBackElsewhereIsFoundByTheRestartedSearch)
{
    MemoryLine& line = connected();
    line.drop();
    // Three failures are needed here, since the search does not run before that.
    for (int retry = 1; retry <= 3; ++retry) {
        clock.advance(DisplayController::retryInterval);
        sockets.last().refuse();
    }
    ASSERT_TRUE(discovery.running);
    // The room appears at a new address and is entered by itself, although the retries still aim
    // at the old one.
    discovery.find({heardRoom("192.168.1.99", "Salon", true)});
    EXPECT_EQ(sockets.last().url, "ws://192.168.1.99:47215/");
    sockets.last().accept();
    EXPECT_EQ(display.status(), ConnectionStatus::connected);
    // The code follows the new address: 1 * 256 + 99 = 355.
    EXPECT_EQ(display.roomCode(), "00355");
}

TEST_F(DisplayControllerTest, RejectionsStopRetriesAndMostGoBackToSearchingAfter5s)
{
    struct Case {
        const char* name;
        std::string_view reason;
        bool searchesAgain;
    };
    // Only playingElsewhere is final. The same token is then in use on another connection, and
    // going back by itself would push that one out, which could go on in turns.
    const Case cases[] = {
        {"room for phones", rejection::roomForBigScreen, true},
        {"another display", rejection::otherDisplay, true},
        {"replaced by this display elsewhere", rejection::playingElsewhere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLine& line = connected();
        const int starts = discovery.starts;
        const std::size_t before = sockets.count();
        line.deliver(Rejected{std::string(c.reason)});
        // The drop comes after the rejection, so it must not start the retries that a plain drop
        // would.
        line.drop();
        EXPECT_EQ(display.rejection(), std::string(c.reason));

        clock.advance(DisplayController::rejectionWait - 1);
        EXPECT_EQ(discovery.starts, starts);
        clock.advance(1);
        EXPECT_EQ(discovery.starts, starts + (c.searchesAgain ? 1 : 0));
        // Returning to the search clears the rejection; otherwise it stays on show.
        EXPECT_EQ(display.rejection().has_value(), !c.searchesAgain);

        clock.advance(60'000);
        EXPECT_EQ(socketsSince(before), 0u); // no retries, and no room entered by itself meanwhile
        if (!c.searchesAgain) {
            // It stays on the rejection, even with its room in sight, until the user acts.
            ASSERT_FALSE(display.start());
            display.enterRoom(tv);
            // A choice made by the user overrides the rejection, which a room merely found by the
            // search does not.
            EXPECT_EQ(display.rejection(), std::nullopt);
            EXPECT_EQ(socketsSince(before), 1u);
        }
        // The cases share one controller, so the search is stopped and the timers run out before
        // the next one connects again.
        discovery.stop();
        sockets.last().refuse();
        clock.advance(60'000);
    }
}

TEST_F(DisplayControllerTest, ARejectionBlocksEnteringTheOnlyRoomByItself)
{
    MemoryLine& line = connected();
    line.deliver(Rejected{std::string(rejection::playingElsewhere)});
    line.drop();
    const std::size_t before = sockets.count();
    (void)discovery.start(); // the discovery runs for some other reason and hears the room
    discovery.find({tv});
    // The lone room would normally be entered at once. The rejection has to hold whoever started
    // the search.
    EXPECT_EQ(socketsSince(before), 0u);
}

TEST_F(DisplayControllerTest, TheSearchStallsAfter10sWithoutRooms)
{
    ASSERT_FALSE(display.start());
    clock.advance(DisplayController::searchStallTime - 1);
    EXPECT_FALSE(display.searchStalled());
    clock.advance(1);
    EXPECT_TRUE(display.searchStalled());

    discovery.find({tv, otherTv});
    // Finding a usable room ends the stall, even though with two of them nothing is entered yet.
    EXPECT_FALSE(display.searchStalled());

    discovery.find({});
    ASSERT_FALSE(display.start()); // a new start gives the search another 10 s
    // The time counts from the new start. The earlier 10 s must not carry over, or the search
    // would look stalled immediately.
    clock.advance(DisplayController::searchStallTime - 1);
    EXPECT_FALSE(display.searchStalled());

    discovery.find({phonesOnly}); // not a room for us: still nothing found
    // Reaches the full time since the second start; the phones room heard 1 ms earlier neither
    // restarted the wait nor counted as a find.
    clock.advance(1);
    EXPECT_TRUE(display.searchStalled());
}

TEST_F(DisplayControllerTest, PressesAndChoicesAreDroppedWhileDisconnectedOrDuringAScene)
{
    MemoryLine& line = connected();
    display.sendPress(TeamId::team2, 1234);
    display.sendChoice(TeamId::team1, false);
    EXPECT_EQ(line.messagesOf<TeamBuzzMessage>(),
              (std::vector<TeamBuzzMessage>{{TeamId::team2, 1234, std::nullopt}}));
    EXPECT_EQ(line.messagesOf<TeamChooseMessage>(), (std::vector<TeamChooseMessage>{{TeamId::team1, false}}));

    display.setScenesPlaying(true);
    display.sendPress(TeamId::team1, 1300);
    display.sendChoice(TeamId::team2, true);
    display.setScenesPlaying(false);
    // Still one of each after the scene has ended, so input given during a scene is thrown away
    // and not kept for later.
    EXPECT_EQ(line.messagesOf<TeamBuzzMessage>().size(), 1u);
    EXPECT_EQ(line.messagesOf<TeamChooseMessage>().size(), 1u);

    line.drop();
    display.sendPress(TeamId::team1, 1400);
    // Moves on to the next retry, so the press below falls between opening the connection and its
    // acceptance.
    clock.advance(DisplayController::retryInterval);
    MemoryLine& retrying = sockets.last();
    display.sendPress(TeamId::team1, 1500); // connecting
    retrying.accept();
    // Nothing is sent on once the connection stands. A press delivered late would count for a
    // moment of the game that has passed.
    EXPECT_TRUE(retrying.messagesOf<TeamBuzzMessage>().empty());
    EXPECT_EQ(line.messagesOf<TeamBuzzMessage>().size(), 1u);
}

TEST_F(DisplayControllerTest, StateChangesNotify)
{
    MemoryLine& line = connected();
    const int before = notifications;
    line.deliver(
        StateUpdate{fixtures::lobby({fixtures::question("q1", {30, 20})}), std::nullopt, std::nullopt});
    // The exact number of notifications is left open; what matters is that a new state brings at
    // least one.
    EXPECT_GT(notifications, before);
    ASSERT_TRUE(display.state());
}

} // namespace

TEST_F(DisplayControllerTest, ARetryDuringAConnectNeverLeavesTheDisplayStuckJoining)
{
    ASSERT_FALSE(display.start());
    discovery.find({tv});
    sockets.last().refuse(); // the host was not ready yet: retries begin, and so does the search
    ASSERT_TRUE(discovery.running);
    clock.advance(500);
    discovery.find({tv}); // found again: entered by itself
    ASSERT_TRUE(display.isJoining());
    // The refusal set a retry for 2000 ms. The room is found again at 500, so these 1500 ms bring
    // the retry due exactly while the second connect is unanswered.
    clock.advance(1500); // the retry's time comes while that connect is in flight
    // Takes whichever connection is newest, so the check holds for the outcome and not for how the
    // overlap is resolved.
    sockets.last().accept();
    EXPECT_EQ(display.status(), ConnectionStatus::connected);
    EXPECT_FALSE(display.isJoining());

    // Later the host goes away and comes back: the lone room is entered by itself again.
    sockets.last().drop();
    ASSERT_FALSE(display.start());
    const std::size_t before = sockets.count();
    // The list is emptied first so that the room appears anew, as it does when a host goes away
    // and returns.
    discovery.find({});
    discovery.find({tv});
    EXPECT_GE(socketsSince(before), 1u);
    EXPECT_TRUE(display.isJoining());
}

TEST_F(DisplayControllerTest, ASearchStartedByTheRetriesStopsOnceARetryGetsBackIn)
{
    connected();
    sockets.last().drop();
    // Exactly as many failures as it takes to bring the search back, so that search and retries
    // run side by side.
    for (int i = 0; i < DisplayController::retriesBeforeRediscovery; ++i) {
        clock.advance(DisplayController::retryInterval);
        sockets.last().refuse();
    }
    ASSERT_TRUE(discovery.running);
    clock.advance(DisplayController::retryInterval);
    sockets.last().accept();
    EXPECT_EQ(display.status(), ConnectionStatus::connected);
    // The connection came from a retry and not from a found room, so this way in has to stop the
    // search as well, or it would keep running behind a connected screen.
    EXPECT_FALSE(discovery.running);
}
