/*
 * Drives the player's controller through joining, searching, connecting, buzzing and rejoining,
 * with sockets, room search and time all under the test's control. A test acts on the controller,
 * plays the host through a MemoryLine (accept, refuse, deliver or drop) and moves the manual
 * clock; then it checks the messages sent, the controller's values and the number of sockets
 * opened. Nothing happens between those steps by itself, so delays can be checked to the
 * millisecond. Most tests begin with connected(), which goes through the same join and room list
 * as a player would.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/error_texts.h"
#include "app/player_controller.h"
#include "core/manual_scheduler.h"
#include "support/fake_discovery.h"
#include "support/game_fixtures.h"
#include "support/memory_socket.h"

using namespace zilofa;
using fixtures::FakeRoomSearch;
using fixtures::heardRoom;
using fixtures::MemoryLine;

namespace {

const Avatar sami{3, 7, 1};
// The room code for this address is 00276: the last two numbers give 1 * 256 + 20 = 276, padded to
// five digits. The first two numbers are not in the code and come from the device's own address.
const std::string hostUrl = "ws://192.168.1.20:47215/";

// The first face-off of a match in which a1 (team 1) and b1 (team 2) stand at the podium.
GameState faceOff()
{
    return fixtures::startedGame(
        {fixtures::question("q1", {40, 30, 20}), fixtures::question("q2", {50, 10})});
}

class PlayerControllerTest : public ::testing::Test {
protected:
    // One clock serves the client, the frame lag and the controller, so a single advance() moves
    // them together. It is declared first because the members below use it while they are built.
    ManualScheduler clock;
    FrameLag lag{[this] { return clock.now(); }};
    fixtures::MemorySockets sockets;
    PlayerClient client{clock, lag, sockets.factory()};
    FakeRoomSearch discovery;
    // Read through a callback at the time of need, so a test can take the network away halfway by
    // resetting it.
    std::optional<Ipv4> localAddress = Ipv4::parse("192.168.7.9");
    std::vector<std::pair<std::string, Avatar>> profiles;
    PlayerController controller{
        clock, client, discovery,
        PlayerControllerOptions{
            [this](const std::string& name, const Avatar& avatar) { profiles.emplace_back(name, avatar); },
            [this] { return localAddress; },
            [this] { return clock.now(); },
        }};
    int notifications = 0;
    Subscription watch = controller.listen([this] { ++notifications; });

    // Joins as Sami, enters the room at 192.168.1.20 from the list and is let in as a1 of team 1.
    MemoryLine& connected(const std::string& playerId = "a1")
    {
        // Joining saves the profile and starts the search, so a test that calls this already has
        // one entry in profiles and one JoinMessage on the returned line. The team is always team
        // 1, whatever id is passed; tests that play b1 rely on the id alone.
        controller.join("Sami", sami);
        discovery.find({heardRoom("192.168.1.20", "Living room", false)});
        controller.enterRoom(controller.rooms().front());
        MemoryLine& line = sockets.last();
        line.accept();
        line.deliver(Assigned{playerId, TeamId::team1, "token"});
        return line;
    }

    void show(MemoryLine& line, const GameState& state)
    {
        line.deliver(StateUpdate{state, std::nullopt, std::nullopt});
    }

    // Sockets the client opened after `before` were made.
    std::size_t socketsSince(std::size_t before) const { return sockets.count() - before; }
};

TEST_F(PlayerControllerTest, JoinWhileNotConnectedRemembersTheProfileAndSearches)
{
    controller.join("Sami", sami);

    EXPECT_EQ(controller.name(), "Sami");
    EXPECT_EQ(controller.avatar(), sami);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].first, "Sami");
    EXPECT_EQ(profiles[0].second, sami);
    EXPECT_TRUE(controller.isSearching());
    EXPECT_TRUE(discovery.running);
    // Joining alone opens no connection; a room has to be chosen first.
    EXPECT_EQ(sockets.count(), 0u);
}

TEST_F(PlayerControllerTest, JoinWhileConnectedSendsAJoinWithTheAssignedIdAndDoesNotSearch)
{
    MemoryLine& line = connected();
    // Sets a preferred team, so that the checks below can show join() dropping it: the second
    // message carries no team, though it keeps the assigned id.
    controller.changeTeam(TeamId::team2);
    const int startsBefore = discovery.starts;

    controller.join("Sami 2", {1, 1, 1});

    const auto joins = line.messagesOf<JoinMessage>();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins.back(),
              (JoinMessage{"Sami 2", std::nullopt, "a1", {1, 1, 1}, ClientRole::player, std::nullopt}));
    EXPECT_EQ(controller.preferredTeam(), std::nullopt);
    EXPECT_EQ(discovery.starts, startsBefore);
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(profiles.size(), 2u);
}

TEST_F(PlayerControllerTest, DiscoveryThatCannotStartIsTriedFiveTimes400MsApart)
{
    discovery.failingStarts = 100;
    controller.join("Sami", sami);
    EXPECT_EQ(discovery.starts, 1);

    // The first try is made at once and the others one delay apart: at 0, 400, 800, 1200 and 1600
    // ms. One millisecond before the fourth delay ends there are four tries and still no error;
    // the fifth failure is the one reported.
    clock.advance(4 * PlayerController::discoveryRetryDelay - 1);
    EXPECT_EQ(discovery.starts, 4);
    EXPECT_FALSE(controller.error());

    clock.advance(1);
    EXPECT_EQ(discovery.starts, 5);
    EXPECT_EQ(controller.error(), (UserError{"ما قدرنا ندوّر عالغرف", "تأكد إنه الواي فاي شغّال"}));

    clock.advance(10'000);
    EXPECT_EQ(discovery.starts, 5);
}

TEST_F(PlayerControllerTest, DiscoveryRetriesEndWithSuccessOrWhenSearchingStops)
{
    // Two failures and then a success make three starts, and the successful one ends the retrying.
    discovery.failingStarts = 2;
    controller.join("Sami", sami);
    clock.advance(10'000);
    EXPECT_EQ(discovery.starts, 3);
    EXPECT_TRUE(discovery.running);
    EXPECT_FALSE(controller.error());

    controller.stopDiscovery();
    discovery.failingStarts = 100;
    // The count goes on from three: this start is the fourth and the retry after one delay the
    // fifth. Stopping must cancel the pending retry, or the ten seconds below would add more
    // starts and end in an error.
    controller.startDiscovery();
    clock.advance(PlayerController::discoveryRetryDelay);
    controller.stopDiscovery();
    clock.advance(10'000);
    EXPECT_EQ(discovery.starts, 5);
    EXPECT_FALSE(controller.error());
}

TEST_F(PlayerControllerTest, RoomsFollowTheDiscoveryWhileSearchingAndStayWhileARoomIsEntered)
{
    controller.join("Sami", sami);
    const Room kitchen = heardRoom("192.168.1.30", "Kitchen", false);
    const Room lounge = heardRoom("192.168.1.20", "Lounge", true, gameServerPort, 2);
    discovery.find({kitchen});
    EXPECT_EQ(controller.rooms(), std::vector<Room>{kitchen});

    const int before = notifications;
    Room moreOfKitchen = kitchen;
    moreOfKitchen.players = 4;
    // A fresh list replaces the old one, so the kitchen appears once, with its new player count,
    // and not as a third entry.
    discovery.find({moreOfKitchen, lounge});
    EXPECT_GT(notifications, before);
    ASSERT_EQ(controller.rooms().size(), 2u);
    EXPECT_EQ(controller.rooms()[0].players, 4);

    controller.enterRoom(lounge);
    EXPECT_FALSE(discovery.running);
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(controller.rooms().size(), 2u); // the card being joined stays on screen
    EXPECT_EQ(controller.roomName(), "Lounge");
    EXPECT_EQ(sockets.last().url, hostUrl);
}

TEST_F(PlayerControllerTest, EnteringNeedsANameAndNoConnection)
{
    const Room room = heardRoom("192.168.1.20", "Lounge", false);
    // No name has been given yet, so none of the three ways in may open a socket. Once connected,
    // a further room is ignored as well.
    controller.enterRoom(room);
    controller.enterAddress("192.168.1.20", 47215);
    controller.enterCode("00276");
    EXPECT_EQ(sockets.count(), 0u);

    connected();
    const std::size_t before = sockets.count();
    controller.enterRoom(room);
    EXPECT_EQ(socketsSince(before), 0u);
}

TEST_F(PlayerControllerTest, ConnectJoinsWithoutAPlayerIdButWithThePreferredTeamAndAvatar)
{
    MemoryLine& first = connected();
    // Sets a preference that the later join() has to forget. Leaving also gives up the assigned
    // id, which is why the next JoinMessage has neither a team nor a player id.
    controller.changeTeam(TeamId::team2);
    first.drop();
    controller.leave();

    controller.join("Sami", sami);
    controller.enterAddress("192.168.1.21", 47215);
    MemoryLine& line = sockets.last();
    line.accept();

    EXPECT_EQ(line.url, "ws://192.168.1.21:47215/");
    ASSERT_EQ(line.messagesOf<JoinMessage>().size(), 1u);
    // join() forgets the preferred team: a fresh start joins the smaller team.
    EXPECT_EQ(line.messagesOf<JoinMessage>()[0],
              (JoinMessage{"Sami", std::nullopt, std::nullopt, sami, ClientRole::player, std::nullopt}));
    // An address typed by hand brings no room name with it.
    EXPECT_EQ(controller.roomName(), std::nullopt);
    EXPECT_EQ(controller.hostAddress(), "192.168.1.21");

    controller.changeTeam(TeamId::team2); // no id yet: nothing is sent and nothing is remembered
    EXPECT_TRUE(line.messagesOf<ChangeTeamMessage>().empty());
    line.deliver(Assigned{"a7", TeamId::team1, std::nullopt});
    controller.changeTeam(TeamId::team2);
    EXPECT_EQ(line.messagesOf<ChangeTeamMessage>(), (std::vector<ChangeTeamMessage>{{"a7", TeamId::team2}}));

    line.drop();
    controller.leave();
    // Unlike join(), leave() keeps the preferred team, so this connection asks for team 2.
    controller.enterAddress("192.168.1.21", 47215); // the name is still known; the team is preferred now
    sockets.last().accept();
    EXPECT_EQ(sockets.last().messagesOf<JoinMessage>()[0].teamId, TeamId::team2);
}

TEST_F(PlayerControllerTest, RoomCodesInAnyDigitsConnectToTheSameHost)
{
    struct Case {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"ASCII digits", "00276"},
        {"Arabic-Indic digits", "٠٠٢٧٦"},
        {"extended Arabic-Indic digits", "۰۰۲۷۶"},
        {"surrounding spaces", "  00276 "},
    };
    controller.join("Sami", sami);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier attempts are still waiting for an answer when the next code is entered, so each
        // code must replace the attempt before it with exactly one new socket. The code shown
        // afterwards is in ASCII digits, however it was typed.
        const std::size_t before = sockets.count();
        controller.enterCode(c.code);
        ASSERT_EQ(socketsSince(before), 1u);
        EXPECT_EQ(sockets.last().url, hostUrl);
        EXPECT_FALSE(controller.error());
        EXPECT_EQ(controller.roomCode(), "00276");
    }
}

TEST_F(PlayerControllerTest, CodesThatCannotBeReadAndAMissingNetworkAreErrors)
{
    const UserError badCode{"كود الغرفة مش صحيح", "خمس أرقام متل ما مكتوبة عند المضيف"};
    struct Case {
        const char* name;
        const char* code;
    };
    // The length counts, not just the value: 0276 means the same number as 00276 but is refused.
    // The highest code is 255 * 256 + 255 = 65535, so 65536 has five digits and still names no
    // address.
    const Case cases[] = {
        {"four digits", "0276"}, {"six digits", "000276"}, {"letters", "abcde"}, {"above 65535", "65536"}};
    controller.join("Sami", sami);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error of the case before, so that each code has to raise its own. The
        // notifications are counted only after this, so the dismissal cannot pass for the news of
        // the error.
        controller.dismissError();
        const int before = notifications;
        controller.enterCode(c.code);
        EXPECT_EQ(controller.error(), badCode);
        EXPECT_GT(notifications, before);
    }

    localAddress.reset();
    // The code itself is fine here; without a local address its first two numbers cannot be filled
    // in. The search goes on, since no connect was begun.
    controller.enterCode("00276");
    EXPECT_EQ(controller.error(), (UserError{"ما في شبكة", "افتح الواي فاي أو نقطة الاتصال"}));
    EXPECT_EQ(sockets.count(), 0u);
    EXPECT_TRUE(controller.isSearching());
}

TEST_F(PlayerControllerTest, AFailedConnectIsDescribedAndSearchingStartsAgain)
{
    struct Case {
        const char* name;
        std::optional<SocketError> refusal; // none: nobody answers until the time-out
        UserError expected;
    };
    const Case cases[] = {
        {"refused",
         SocketError{SocketErrorKind::refused, 0, "Connection refused"},
         {error_texts::refusedTitle, error_texts::refusedDetail}},
        {"timed out", std::nullopt, {"الاتصال بالمضيف أخد وقت طويل وما ردّ حدا", error_texts::sameWifi}},
        {"anything else",
         SocketError{SocketErrorKind::other, 0, "Remote host closed"},
         {"فشل الاتصال بالمضيف", error_texts::sameWifi}},
    };
    controller.join("Sami", sami);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.enterAddress("192.168.1.20", 47215);
        // The search pauses while a connect is under way and is started exactly once more when it
        // fails, so the player is back on a live list.
        EXPECT_FALSE(controller.isSearching());
        const int starts = discovery.starts;
        if (c.refusal)
            sockets.last().refuse(*c.refusal);
        else
            clock.advance(PlayerClient::connectTimeout);
        EXPECT_EQ(controller.error(), c.expected);
        EXPECT_TRUE(controller.isSearching());
        EXPECT_EQ(discovery.starts, starts + 1);
        EXPECT_EQ(controller.status(), ConnectionStatus::disconnected);
        EXPECT_FALSE(controller.isRejoiningAutomatically()); // it never was connected
    }

    // The error of the last case is still set at this point; a successful connect must take it
    // away.
    controller.enterAddress("192.168.1.20", 47215);
    sockets.last().accept();
    EXPECT_FALSE(controller.error());
}

TEST_F(PlayerControllerTest, AConnectReplacedByANewerOneOrByLeavingReportsNothing)
{
    controller.join("Sami", sami);
    controller.enterAddress("192.168.1.20", 47215);
    // The first attempt ends because the player chose another address, which is no failure: it
    // must neither report an error nor restart the search while the second is under way.
    controller.enterAddress("192.168.1.21", 47215); // overtakes the first
    EXPECT_FALSE(controller.error());
    EXPECT_FALSE(controller.isSearching());

    controller.leave(); // abandons the second
    EXPECT_FALSE(controller.error());
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(controller.status(), ConnectionStatus::idle);
}

TEST_F(PlayerControllerTest, ChoosingIsSentOnlyInPlayOrPass)
{
    MemoryLine& line = connected();
    show(line, faceOff());
    controller.choose(true);
    EXPECT_TRUE(line.messagesOf<ChooseMessage>().empty());

    // The same face-off is played on in a separate driver: a1 buzzes and gives the top answer,
    // which leads to the phase where choosing is allowed. The controller learns of it only through
    // show().
    fixtures::Driver game(faceOff());
    game.buzz("a1");
    game.correct(0);
    ASSERT_EQ(game.state().phase, RoundPhase::playOrPass);
    show(line, game.state());
    controller.choose(false);
    EXPECT_EQ(line.messagesOf<ChooseMessage>(), (std::vector<ChooseMessage>{{"a1", false}}));
}

TEST_F(PlayerControllerTest, ASecondTapInsideTheGatesWindowSendsNothing)
{
    MemoryLine& line = connected();
    const GameState state = faceOff();
    ASSERT_TRUE(state.isArmed("a1"));
    show(line, state);
    EXPECT_TRUE(controller.canBuzz());
    EXPECT_FALSE(controller.pressing());

    const Millis pressedAt = clock.now();
    controller.onBuzzTapped();
    // The message carries the time of the tap, not of sending, so the host can compare presses by
    // when they were made.
    EXPECT_EQ(line.messagesOf<BuzzMessage>(), (std::vector<BuzzMessage>{{"a1", pressedAt, std::nullopt}}));
    EXPECT_TRUE(controller.pressing());
    EXPECT_FALSE(controller.canBuzz());

    clock.advance(200);
    controller.onBuzzTapped();
    EXPECT_EQ(line.messagesOf<BuzzMessage>().size(), 1u);

    // With no answer from the host the button comes back when the window has passed, and is redrawn.
    const int before = notifications;
    // Together with the 200 ms above this makes exactly one window since the first tap. The
    // ignored second tap must not have stretched it. No message arrives in between, so the redraw
    // has to come from the controller's own timer.
    clock.advance(PlayerController::buzzRedrawDelay - 200);
    EXPECT_GT(notifications, before);
    EXPECT_TRUE(controller.canBuzz());
    controller.onBuzzTapped();
    EXPECT_EQ(line.messagesOf<BuzzMessage>().size(), 2u);
}

TEST_F(PlayerControllerTest, FaceOffValuesFollowTheLiveState)
{
    MemoryLine& line = connected("b1");
    EXPECT_EQ(controller.mark(), PlayerMark::idle); // no state yet
    EXPECT_FALSE(controller.canBuzz());
    EXPECT_FALSE(controller.pressing());

    fixtures::Driver game(faceOff());
    show(line, game.state());
    EXPECT_EQ(controller.mark(), PlayerMark::armed);
    EXPECT_FALSE(controller.first());
    EXPECT_FALSE(controller.beaten());

    game.buzz("a1");
    // Only a1 has buzzed in the driver's game, so the same state means beaten for b1 and, further
    // down, first for a1.
    show(line, game.state());
    EXPECT_TRUE(controller.beaten());
    EXPECT_FALSE(controller.first());
    EXPECT_FALSE(controller.canBuzz());

    line.drop();
    controller.leave();
    MemoryLine& other = connected("a1");
    show(other, game.state());
    EXPECT_TRUE(controller.first());
    // No tap was made on this connection; the button shows as pressed because the state says a1 is
    // the one answering.
    EXPECT_TRUE(controller.pressing()); // answering
}

TEST_F(PlayerControllerTest, ClientChangesNotify)
{
    MemoryLine& line = connected();
    const int before = notifications;
    show(line, faceOff());
    EXPECT_EQ(controller.catchUps(), 1);
    EXPECT_GT(notifications, before);
    EXPECT_EQ(controller.teamId(), TeamId::team1);
    EXPECT_EQ(controller.playerId(), "a1");
}

TEST_F(PlayerControllerTest, ADroppedConnectionIsRejoinedAutomaticallyAsTheSamePlayer)
{
    MemoryLine& line = connected();
    show(line, faceOff());
    std::vector<bool> flagWhenDisconnectedSeen;
    // Notes the flag at every notification that shows a broken connection. The first entry must
    // already be true, so the controller has to decide on rejoining before its listeners hear of
    // the drop.
    auto screen = controller.listen([&] {
        if (controller.status() == ConnectionStatus::disconnected)
            flagWhenDisconnectedSeen.push_back(controller.isRejoiningAutomatically());
    });

    const std::size_t before = sockets.count();
    line.drop();
    ASSERT_FALSE(flagWhenDisconnectedSeen.empty());
    EXPECT_TRUE(flagWhenDisconnectedSeen.front());     // the buzzer screen never sees a bare drop
    EXPECT_EQ(controller.state()->matchStarted, true); // the board stays underneath

    clock.advance(PlayerController::firstRejoinDelay - 1);
    EXPECT_EQ(socketsSince(before), 0u);
    clock.advance(1);
    ASSERT_EQ(socketsSince(before), 1u);
    sockets.last().refuse();
    EXPECT_TRUE(controller.isRejoiningAutomatically());
    EXPECT_FALSE(controller.error()); // tries of its own are not errors

    // The wait after a failed try is a different delay from the one after the drop, and it is
    // counted from the failure.
    clock.advance(PlayerController::rejoinDelay);
    ASSERT_EQ(socketsSince(before), 2u);
    MemoryLine& back = sockets.last();
    back.accept();
    EXPECT_EQ(back.url, hostUrl);
    // The team and id are those the host assigned before the drop; no preferred team was ever set
    // in this test.
    EXPECT_EQ(back.messagesOf<JoinMessage>()[0],
              (JoinMessage{"Sami", TeamId::team1, "a1", sami, ClientRole::player, std::nullopt}));
    EXPECT_FALSE(controller.isRejoiningAutomatically());
    EXPECT_EQ(controller.rejoinAttempts(), 0);

    // Success must leave no timer behind that would open another connection.
    clock.advance(60'000);
    EXPECT_EQ(socketsSince(before), 2u);
}

TEST_F(PlayerControllerTest, AutomaticRejoiningGivesUpAfterThirtySeconds)
{
    MemoryLine& line = connected();
    const std::size_t before = sockets.count();
    line.drop();
    // Tries at 1 s, 3 s, 5 s … 31 s after the drop; the one failing at 31 s is past the budget.
    for (int i = 0; i < 40; ++i) {
        clock.advance(1000);
        // Refuses an attempt that is still waiting for an answer; a socket that was already
        // refused or dropped is left alone.
        if (sockets.last().socket && !sockets.last().open) sockets.last().refuse();
    }
    // From 1 to 31 s in steps of two makes 16 tries. The failure at 29 s is still inside the
    // thirty seconds and earns one more; the failure at 31 s does not.
    EXPECT_EQ(socketsSince(before), 16u);
    EXPECT_FALSE(controller.isRejoiningAutomatically());
    EXPECT_EQ(controller.status(), ConnectionStatus::disconnected);

    controller.stay(); // the player asks himself
    EXPECT_EQ(socketsSince(before), 17u);
}

// The budget is thirty seconds however the device's clock is set meanwhile.
class RejoinBudgetTest : public PlayerControllerTest, public ::testing::WithParamInterface<Millis> {};

TEST_P(RejoinBudgetTest, SettingTheDeviceClockNeitherEndsNorStretchesIt)
{
    MemoryLine& line = connected();
    const std::size_t before = sockets.count();
    line.drop();
    clock.advance(500);
    // The step comes after the budget has begun. If the budget went by the wall clock, a jump of a
    // minute ahead would end it at the next failure, and a jump back would let tries go on through
    // the whole loop.
    clock.stepWallClock(GetParam());
    for (int i = 0; i < 40; ++i) {
        clock.advance(1000);
        if (sockets.last().socket && !sockets.last().open) sockets.last().refuse();
    }
    // The half second moves the times but not the count: the first try opens at 1 s and is refused
    // at 1.5 s, the others follow from 3.5 to 31.5 s in steps of two, so 1 + 15 = 16.
    EXPECT_EQ(socketsSince(before), 16u) << "as many tries as with the clock left alone";
    EXPECT_FALSE(controller.isRejoiningAutomatically());
}

INSTANTIATE_TEST_SUITE_P(Steps, RejoinBudgetTest, ::testing::Values(Millis{-60'000}, Millis{60'000}));

TEST_F(PlayerControllerTest, NoAutomaticRejoinAfterLeavingOrBeingTurnedAway)
{
    struct Case {
        const char* name;
        std::optional<std::string> rejection;
        bool leaves;
        bool kicked;
    };
    const Case cases[] = {
        {"left", std::nullopt, true, false},
        {"kicked", std::string(rejection::kicked), false, true},
        {"playing elsewhere", std::string(rejection::playingElsewhere), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLine& line = connected();
        const int starts = discovery.starts;
        // The reason has to reach the controller before the line drops, because it decides whether
        // that drop leads to a rejoin.
        if (c.rejection) line.deliver(Rejected{*c.rejection});
        if (c.leaves) controller.leave();
        line.drop();
        const std::size_t before = sockets.count();
        clock.advance(40'000);
        EXPECT_EQ(socketsSince(before), 0u);
        EXPECT_FALSE(controller.isRejoiningAutomatically());
        EXPECT_EQ(controller.isKicked(), c.kicked);
        // In the later cases this also shows that connecting again has cleared the flag set by the
        // leave() at the end of the previous round.
        EXPECT_EQ(controller.hasLeft(), c.leaves);
        // A removed player is back on a live room list.
        if (c.kicked) {
            EXPECT_TRUE(controller.isSearching());
            EXPECT_EQ(discovery.starts, starts + 1);
        }
        // Brings the controller back to a state from which connected() can join again.
        controller.leave();
    }
}

TEST_F(PlayerControllerTest, LeavingStopsEverythingAndTheNextConnectClearsTheFlags)
{
    MemoryLine& line = connected();
    line.deliver(Rejected{std::string(rejection::kicked)});
    line.drop();
    ASSERT_TRUE(controller.isKicked());

    // Being kicked has put the player back on a searching list, so leaving has a running search to
    // stop here besides the connection that is already gone.
    controller.leave();
    EXPECT_TRUE(controller.hasLeft());
    EXPECT_FALSE(controller.isSearching());
    EXPECT_TRUE(controller.rooms().empty());
    EXPECT_FALSE(discovery.running);
    EXPECT_EQ(controller.status(), ConnectionStatus::idle);
    EXPECT_EQ(controller.playerId(), std::nullopt);

    // The flags fall as soon as the attempt begins; the socket is never accepted here. The name
    // from before is kept, so no new join() is needed.
    controller.enterAddress("192.168.1.20", 47215);
    EXPECT_FALSE(controller.hasLeft());
    EXPECT_FALSE(controller.isKicked());
}

TEST_F(PlayerControllerTest, AManualRejoinCancelsTheAutomaticOneAndReportsItsFailure)
{
    MemoryLine& line = connected();
    line.drop();
    ASSERT_TRUE(controller.isRejoiningAutomatically());

    // Opens its socket at once instead of waiting for the first rejoin delay. As the player asked
    // for it, a time-out is reported, where the automatic tries fail silently.
    controller.rejoin();
    EXPECT_FALSE(controller.isRejoiningAutomatically());
    MemoryLine& again = sockets.last();
    EXPECT_EQ(again.url, hostUrl);
    clock.advance(PlayerClient::connectTimeout);
    EXPECT_EQ(controller.error(), (UserError{"الرجوع للعبة أخد وقت طويل وما ردّ حدا", error_texts::sameWifi}));

    const std::size_t before = sockets.count();
    clock.advance(60'000);
    EXPECT_EQ(socketsSince(before), 0u); // no automatic tries after the player took over

    // While disconnected this reconnects just as rejoin() does; the second call below finds a
    // connection and must not open another.
    controller.stay();
    sockets.last().accept();
    const std::size_t connectedCount = sockets.count();
    controller.stay(); // connected: nothing to do
    EXPECT_EQ(sockets.count(), connectedCount);
}

TEST_F(PlayerControllerTest, RoomCodeComesFromAnIPv4HostOnly)
{
    EXPECT_EQ(controller.roomCode(), std::nullopt);
    controller.join("Sami", sami);
    // A host name has no numbers to build a code from, so the controller gives none, although the
    // connect itself goes ahead.
    controller.enterAddress("host.local", 47215);
    EXPECT_EQ(controller.roomCode(), std::nullopt);
    controller.enterAddress("10.0.255.255", 47215);
    // 255 * 256 + 255 = 65535, the top of the range. The leading 10.0 leaves no trace in the code,
    // and the code is there before the host has answered.
    EXPECT_EQ(controller.roomCode(), "65535");
}

} // namespace
