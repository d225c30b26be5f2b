// The buzzer route over a real player controller on virtual time, its host played by the test through
// in-memory sockets: removal, drops mended by the controller or not, and the leave dialog.

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "app/player_controller.h"
#include "network/frame_lag.h"
#include "support/fake_discovery.h"
#include "support/game_fixtures.h"
#include "support/memory_socket.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_toast.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/player/player_words.h"
#include "ui_test_support.h"

using namespace zilofa;
using fixtures::MemoryLine;
using player_words::say;

namespace {

// Runs a real controller, client and buzzer screen together, while the test answers as the host
// and moves time by hand. A message delivered on the memory line passes through the client and
// controller to the route, whose reactions show in the kicks and homes counters or in its leave
// dialog. Tests of the route call connected() first, because it creates the route; the last two
// tests build their own widgets and leave it null. Most reactions come a moment after their cause,
// so checks usually follow a short advance.
class PlayerRouteTest : public test::UiTest {
protected:
    PlayerRouteTest()
    {
        window.resize(430, 932);
        window.show();
    }
    // The route goes before the controller it listens to.
    ~PlayerRouteTest() override { delete route; }

    // In the room as a1 of team 1, with the buzzer route on screen over a started game.
    MemoryLine& connected()
    {
        // The order matters: enterRoom needs a room in rooms(), which is there once the discovery
        // has reported it, and sockets.last() is the connection that enterRoom has just opened.
        controller.join("Sami", {});
        discovery.find({fixtures::heardRoom("192.168.1.20", "Living room", false)});
        controller.enterRoom(controller.rooms().front());
        MemoryLine& line = sockets.last();
        line.accept();
        line.deliver(Assigned{"a1", TeamId::team1, "token"});
        // The game is already running when the route is built, so the route starts from a complete
        // state instead of waiting for its first update.
        line.deliver(StateUpdate{fixtures::startedGame({fixtures::question("q1", {40, 30})}), std::nullopt,
                                 std::nullopt});
        route = new PlayerBuzzerScreen(controller, nullptr,
                                       {.onKicked = [this] { ++kicks; }, .onHome = [this] { ++homes; }}, &window);
        route->resize(window.size());
        route->show();
        return line;
    }

    // Gives an empty string without a dialog or title label, so a missing dialog fails the
    // comparison instead of crashing the test.
    QString dialogTitle() const
    {
        GameDialog* dialog = route->leaveDialog();
        if (!dialog) return {};
        auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialog-title"));
        return title ? title->text() : QString();
    }

    // Members are destroyed from the bottom up: the controller goes before the client, sockets and
    // window. The window owns the route as its parent, but would delete it only after the
    // controller is gone, hence the explicit delete in the destructor.
    QWidget window;
    FrameLag lag{[this] { return clock.now(); }};
    fixtures::MemorySockets sockets;
    PlayerClient client{clock, lag, sockets.factory()};
    fixtures::FakeRoomSearch discovery;
    PlayerController controller{clock, client, discovery,
                                PlayerControllerOptions{{}, [] { return Ipv4::parse("192.168.7.9"); },
                                                        [this] { return clock.now(); }}};
    PlayerBuzzerScreen* route = nullptr;
    int kicks = 0;
    int homes = 0;
};

TEST_F(PlayerRouteTest, ARemovedPlayerIsSentBackOnceAfterTheFrame)
{
    MemoryLine& line = connected();
    // The removal is not reported from inside deliver; the counter moves once virtual time does.
    line.deliver(Rejected{std::string(rejection::kicked)});
    EXPECT_EQ(kicks, 0) << "after the frame";
    advance(50);
    EXPECT_EQ(kicks, 1);
    // The host closing the line afterwards must not count as a second removal or as a drop to ask
    // about; two seconds give a late timer the chance to show itself.
    line.drop();
    advance(2000);
    EXPECT_EQ(kicks, 1);
    EXPECT_FALSE(route->leaveDialog()) << "a removed player is not asked to stay";
}

TEST_F(PlayerRouteTest, RemovalWithTheLeaveDialogOpenClosesItAndSendsThePlayerBack)
{
    MemoryLine& line = connected();
    route->requestBack();
    ASSERT_TRUE(route->leaveDialog());
    // Counted before the removal, so a socket opened by a rejoin would show as a difference.
    const std::size_t before = sockets.count();
    line.deliver(Rejected{std::string(rejection::kicked)});
    line.drop();
    advance(500);
    EXPECT_FALSE(route->leaveDialog());
    EXPECT_EQ(kicks, 1);
    EXPECT_EQ(sockets.count(), before) << "no attempt to get back into a room that removed us";
}

TEST_F(PlayerRouteTest, ADropTheControllerMendsAsksNothingUntilItGivesUp)
{
    MemoryLine& line = connected();
    line.drop();
    advance(50);
    EXPECT_EQ(controller.status(), ConnectionStatus::disconnected);
    EXPECT_TRUE(controller.isRejoiningAutomatically());
    EXPECT_FALSE(route->leaveDialog());
    // Every rejoin is refused until the controller stops trying by itself.
    for (int i = 0; i < 40 && controller.isRejoiningAutomatically(); ++i) {
        advance(1000);
        // Refuses just a pending attempt; a line without a socket or already open is left alone.
        // The 40 rounds, 40 virtual seconds, let a controller that keeps trying fail the assertion
        // below instead of looping forever.
        if (sockets.last().socket && !sockets.last().open) sockets.last().refuse();
    }
    advance(50);
    ASSERT_FALSE(controller.isRejoiningAutomatically());
    ASSERT_TRUE(route->leaveDialog());
    EXPECT_EQ(dialogTitle(), say(player_words::kDisconnectedTitle));

    // "Back to the game" tries again.
    const std::size_t before = sockets.count();
    route->leaveDialog()->cancel();
    // Checked without advancing time: cancelling opens the new socket at once.
    EXPECT_EQ(sockets.count(), before + 1);
    EXPECT_EQ(homes, 0);
}

TEST_F(PlayerRouteTest, ADropNobodyMendsOpensTheDialogAndLeavingGoesHome)
{
    MemoryLine& line = connected();
    // After this rejection the controller does not rejoin by itself, so the dialog comes within 50
    // ms, where a plain drop first goes through the automatic attempts.
    line.deliver(Rejected{std::string(rejection::playingElsewhere)});
    line.drop();
    advance(50);
    ASSERT_FALSE(controller.isRejoiningAutomatically());
    ASSERT_TRUE(route->leaveDialog());
    EXPECT_EQ(dialogTitle(), say(player_words::kDisconnectedTitle));
    route->leaveDialog()->confirm();
    advance(400);
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(controller.hasLeft());
    EXPECT_EQ(kicks, 0);
}

TEST_F(PlayerRouteTest, BackWhileConnectedAsksWhetherToLeave)
{
    connected();
    QTest::keyClick(route, Qt::Key_Escape);
    ASSERT_TRUE(route->leaveDialog());
    EXPECT_EQ(dialogTitle(), say(player_words::kLeaveTitle));
    // Asking again with the dialog open must not stack a second one; findChildren searches the
    // window's whole tree and would count it.
    route->requestBack();
    EXPECT_EQ(window.findChildren<GameDialog*>().size(), 1) << "one dialog at a time";
    route->leaveDialog()->cancel();
    advance(400);
    EXPECT_EQ(controller.status(), ConnectionStatus::connected) << "staying changes nothing while connected";
    EXPECT_EQ(homes, 0);
}

TEST_F(PlayerRouteTest, TheRoomListShowsErrorsOnceAndMovesOnWhenConnected)
{
    int onward = 0;
    PlayerRoomsOptions options;
    options.onConnected = [&] { ++onward; };
    auto* rooms = new PlayerRoomsScreen(controller, nullptr, std::move(options), &window);
    rooms->resize(window.size());
    rooms->show();
    controller.join("Sami", {});
    discovery.find({fixtures::heardRoom("192.168.1.20", "Living room", false)});
    EXPECT_EQ(rooms->list()->rooms().size(), 1u) << "the list follows the discovery";

    // Three digits are too few for a room code, so the controller sets its error without a
    // connection.
    controller.enterCode("123");
    ASSERT_TRUE(controller.error());
    advance(50);
    ASSERT_TRUE(rooms->toastHost()->currentToast()) << "the error shows as a toast";
    EXPECT_FALSE(controller.error()) << "and is dismissed as soon as it shows";

    rooms->openScan();
    ASSERT_TRUE(rooms->scanScreen());
    rooms->scanScreen()->handleScan("zilofa://join?h=192.168.1.20&p=47215");
    EXPECT_FALSE(rooms->scanScreen()) << "the scan screen closes before the connection starts";
    // The scanned link has already made the controller connect, so the newest socket is the one to
    // answer.
    MemoryLine& line = sockets.last();
    line.accept();
    line.deliver(Assigned{"a1", TeamId::team1, "token"});
    EXPECT_EQ(onward, 0) << "after the frame";
    advance(50);
    EXPECT_EQ(onward, 1);
    line.deliver(StateUpdate{fixtures::startedGame({fixtures::question("q1", {40, 30})}), std::nullopt, std::nullopt});
    advance(50);
    EXPECT_EQ(onward, 1) << "only the first connection moves on";
    // The window would delete the screen only after the controller it uses is gone. Deleting it
    // here also ends its callback into the local counter.
    delete rooms;
}

TEST_F(PlayerRouteTest, TheBigScreenPhoneShowsTheBuzzerOnlyOnMyTurn)
{
    GameState state = fixtures::startedGame({fixtures::question("q1", {40, 30})});
    state.bigScreen = true;
    PlayerView view;
    view.ownId = "a1";
    view.ownTeam = TeamId::team1;
    view.status = ConnectionStatus::connected;
    view.state = state;
    view.mark = state.markFor(view.ownId);
    ASSERT_EQ(playerContent(view, false), PlayerContent::bigScreen);
    BigScreenPhone phone(false, {.buzz = [] {}, .choose = [](bool) {}, .changeTeam = {}, .back = {}}, nullptr);
    phone.resize(430, 932);
    phone.setView(view);
    ASSERT_TRUE(state.isArmed("a1")) << "a1 stands at the podium";
    EXPECT_EQ(phone.shownKey(), QStringLiteral("buzz-0-") + QString::fromUtf8(toWire(RoundPhase::faceOff)));
    QWidget* first = phone.shown();
    phone.setView(view);
    // Comparing pointers shows that the widget was kept, not rebuilt with the same look.
    EXPECT_EQ(phone.shown(), first) << "the same question and phase keep the same buzzer";

    // The overlay shown while a scene plays never offers the buzzer.
    BigScreenPhone waiting(true, {.buzz = [] {}, .choose = [](bool) {}, .changeTeam = {}, .back = {}}, nullptr);
    waiting.setView(view);
    EXPECT_EQ(waiting.shownKey(), QStringLiteral("waiting"));

    // The end of the game wins over the armed face-off: the same phone drops its buzzer.
    view.state->gameOver = true;
    phone.setView(view);
    EXPECT_EQ(phone.shownKey(), QStringLiteral("waiting"));
}

} // namespace
