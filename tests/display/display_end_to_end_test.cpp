// The big-screen program in one process with a real host on 127.0.0.1: the display finds the room by
// discovery on loopback, shows the lobby as bots join, and once the host starts, its bound keys buzz
// and choose for their teams through the host, while it shows the opening scene, the play-or-pass
// screen, the board and at last the final result.

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTcpServer>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/display_controller.h"
#include "app/host_controller.h"
#include "display/button_input.h"
#include "display/display_game_view.h"
#include "display/display_root.h"
#include "display/display_screens.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"
#include "support/host_bots.h"
#include "support/loopback_ports.h"
#include "../ui/ui_test_support.h"
#include "ui/show/round_transitions.h"

using namespace zilofa;

namespace {

const Ipv4 loopback = Ipv4::parse("127.0.0.1").value();

// X11 key codes of the keys the teams bind and the right arrow.
constexpr int xA = 38;
constexpr int xL = 46;
constexpr int xRight = 114;

// Runs the event loop in slices of at most 5 ms until the condition holds, and returns false when
// the time is up. The condition is tested before the limit, so one that is already true succeeds
// at once. Given a condition that stays false, it is a plain wait that keeps sockets and timers
// working.
bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int freeTcpPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free one. The probe closes on return, which leaves the number
    // for the host to listen on.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Requests for full screen do nothing here, so they leave the display at the size the test gave
// it.
class RecordingWindow final : public WindowManagerControl {
public:
    void enterFullScreen() override {}
    void toggleFullScreen() override {}
};

// The host, the bots and the display share one scheduler and talk over loopback sockets. Messages
// and timers move only while the event loop runs, so whatever has to cross from one to another is
// awaited with spinUntil.
class DisplayEndToEndTest : public ::testing::Test {
protected:
    DisplayEndToEndTest() { test::uiApp(); }

    void SetUp() override
    {
        const auto udp = fixtures::freeUdpPorts(2);
        gamePort = freeTcpPort();
        // The beacon is given the same two UDP ports: it announces on the first, where the display
        // listens, and takes probes on the second. If the pairs differed, the two would not find
        // each other. The empty broadcast and subnet lists keep the search on loopback.
        discoveryOptions = DiscoveryOptions{.bindAddress = loopback,
                                            .broadcastTarget = loopback,
                                            .listenPort = udp[0],
                                            .probePort = udp[1],
                                            .serverPort = gamePort,
                                            .directedBroadcasts = {},
                                            .subnetHosts = {}};
        // The callback looks the beacon up when it is called, so the transport can be built before
        // the beacon exists; it must not run before the next statement has set it.
        transport = std::make_unique<NetworkHostTransport>([this] { return beacon->info(); }, gamePort, "127.0.0.1");
        beacon = std::make_unique<RoomBeacon>(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                                                       .bindAddress = loopback,
                                                                       .announcePort = udp[0],
                                                                       .probePort = udp[1],
                                                                       .directedBroadcasts = {}});
        // Both questions have at least two answers, which the board check near the end needs when
        // it reads the first and the second.
        host = std::make_unique<HostController>(
            scheduler, *transport, *beacon,
            [] { return fixtures::lobby({fixtures::question("q1", {40, 30, 20}), fixtures::question("q2", {50, 10})}); },
            [] { return std::string("Salon"); }, [](const auto&, const auto&) { return std::optional<Question>(); });
    }

    void TearDown() override
    {
        // The window goes first, while the controller and the buttons it was given still exist.
        // The short wait after the host is disposed lets the event loop handle what that set off
        // before the members are destroyed.
        root.reset();
        host->dispose();
        spinUntil([] { return false; }, 50);
    }

    // Kept out of SetUp so that a test can have the host running first. Each object is built from
    // the ones above it, and the null gamepad source leaves the teams with keys only.
    void startDisplay()
    {
        discovery = std::make_unique<RoomDiscovery>(scheduler, discoveryOptions);
        search = std::make_unique<DiscoverySearch>(*discovery);
        client = std::make_unique<PlayerClient>(scheduler, frames, QtClientSocket::factory());
        display = std::make_unique<DisplayController>(scheduler, *client, *search, "00112233aabbccdd",
                                                      DisplayControllerOptions{[] { return loopback; }});
        buttons = std::make_unique<ButtonInput>(scheduler, nullptr, preferences);
        root = std::make_unique<DisplayRoot>(scheduler, *display, *buttons, window, nullptr);
        root->resize(1280, 720);
        root->show();
        // The native window exists only once the widget is shown, and tapKey sends its events
        // there. A failed assertion ends this helper but not the test that called it.
        ASSERT_TRUE(root->windowHandle());
    }

    // A key pressed and released on the display's window, as the keyboard delivers it.
    void tapKey(int x11, int qtKey, const QString& text = {})
    {
        // The X11 code travels as the native scan code, which is what names the key. sendEvent
        // delivers at once, so the effect on the display can be checked right after the call
        // without running the event loop.
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, static_cast<quint32>(x11), 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, static_cast<quint32>(x11), 0, 0, text);
        QCoreApplication::sendEvent(root->windowHandle(), &press);
        QCoreApplication::sendEvent(root->windowHandle(), &release);
    }

    void saveShot(const char* name)
    {
        // Pictures are written only when the variable names a folder; an ordinary run leaves no
        // files behind.
        const QString folder = qEnvironmentVariable("ZILOFA_DISPLAY_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        root->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<fixtures::Bot> bot(const std::string& name, TeamId team)
    {
        auto b = std::make_unique<fixtures::Bot>(scheduler, frames, QtClientSocket::factory(), name);
        // This only starts the join; the caller has to run the event loop until the lobby lists
        // the player.
        b->join("127.0.0.1", gamePort, team);
        return b;
    }

    // Destruction runs from the bottom up, so the scheduler and the frames, which the others use,
    // go last.
    QtScheduler scheduler;
    FrameLag frames;
    int gamePort = 0;
    DiscoveryOptions discoveryOptions;
    std::unique_ptr<NetworkHostTransport> transport;
    std::unique_ptr<RoomBeacon> beacon;
    std::unique_ptr<HostController> host;

    std::unique_ptr<RoomDiscovery> discovery;
    std::unique_ptr<DiscoverySearch> search;
    std::unique_ptr<PlayerClient> client;
    std::unique_ptr<DisplayController> display;
    MemoryPreferences preferences;
    std::unique_ptr<ButtonInput> buttons;
    RecordingWindow window;
    std::unique_ptr<DisplayRoot> root;
};

TEST_F(DisplayEndToEndTest, TheDisplayFindsTheRoomBindsKeysBuzzesForItsTeamsAndShowsTheWholeGame)
{
    host->setMode(SessionMode::bigScreen);
    host->startHosting();
    ASSERT_TRUE(host->isHosting());

    // First run: the teams bind their keys before any room is found.
    startDisplay();
    // The preferences start empty, so there are no stored keys and the display opens on the
    // binding screen.
    ASSERT_TRUE(root->bindScreen());
    saveShot("bind");
    tapKey(xA, Qt::Key_A, QStringLiteral("a"));
    tapKey(xL, Qt::Key_L, QStringLiteral("l"));
    EXPECT_EQ(buttons->bindings().size(), 2u);

    // Discovery on loopback finds the one big-screen room and the display enters it.
    ASSERT_TRUE(spinUntil([&] { return root->lobbyScreen() != nullptr; }, 10000));
    EXPECT_TRUE(host->isDisplayConnected());
    EXPECT_EQ(root->lobbyScreen()->inputs().roomName, std::string("Salon"));
    EXPECT_EQ(root->lobbyScreen()->inputs().joinUrl, "http://127.0.0.1:" + std::to_string(gamePort) + "/");

    auto sami = bot("Sami", TeamId::team1);
    auto rami = bot("Rami", TeamId::team2);
    ASSERT_TRUE(spinUntil(
        [&] {
            // Fetched anew and checked on each pass, since the screen can be replaced while events
            // run.
            const auto* lobby = root->lobbyScreen();
            return lobby && lobby->inputs().state.players.size() == 2;
        },
        8000));
    EXPECT_TRUE(lobbyReady(root->lobbyScreen()->inputs().state));
    // A team's key lights its panel in the lobby, though the host has nothing to buzz yet.
    tapKey(xL, Qt::Key_L);
    // L belongs to team 2, so its panel alone lights up. The flash comes from the key on the
    // display itself, without waiting for the host.
    EXPECT_EQ(root->lobbyScreen()->inputs().flashing, std::set<TeamId>{TeamId::team2});
    saveShot("lobby");

    ASSERT_TRUE(host->canStart());
    host->startGame();
    ASSERT_TRUE(spinUntil([&] { return root->gameView() != nullptr; }, 5000));

    // The round opens with a scene; team 2's key buzzes for Rami once the face-off is on the screens.
    bool sawOpening = false;
    bool shotOpening = false;
    QElapsedTimer openingSeen;
    // The opening passes by while the test waits for the buzz, so it is looked for on each pass
    // and remembered.
    const auto watchScenes = [&] {
        if (auto* view = root->gameView(); view && view->transitions()->isScenePlaying()) {
            if (view->transitions()->sceneKey().startsWith(QStringLiteral("opening-"))) {
                // Started once, at the first sighting, so that the 1500 ms count from there and
                // elapsed is not read on a timer that has not started.
                if (!sawOpening) openingSeen.start();
                sawOpening = true;
                // Well into the scene, when it has something on screen.
                if (!shotOpening && openingSeen.elapsed() > 1500) {
                    saveShot("scene");
                    shotOpening = true;
                }
            }
        }
    };
    const std::string ramiId = rami->id();
    ASSERT_FALSE(ramiId.empty());
    QElapsedTimer lastPress;
    lastPress.start();
    ASSERT_TRUE(spinUntil(
        [&] {
            watchScenes();
            if (host->state().buzzedPlayerId) return true;
            // A key pressed before the face-off buzzes for nobody, so the press is repeated each
            // quarter of a second until the host takes one.
            if (lastPress.elapsed() > 250) {
                tapKey(xL, Qt::Key_L);
                lastPress.restart();
            }
            return false;
        },
        30000));
    EXPECT_TRUE(sawOpening);
    EXPECT_EQ(host->state().buzzedPlayerId, ramiId);
    EXPECT_EQ(host->state().buzzedTeam(), TeamId::team2);
    ASSERT_TRUE(spinUntil(
        [&] {
            // The host knows of the buzz first and the display follows over the network. There may
            // be no board yet, so the pointer is checked before its state is read.
            TvBoard* board = root->gameView()->board();
            return board && board->state().buzzedPlayerId == ramiId;
        },
        5000));
    EXPECT_EQ(turnCardLook(root->gameView()->board()->state()).team, TeamId::team2);
    saveShot("board");

    // Rami names the top answer: team 2 decides, and the right arrow makes it play.
    host->judgeCorrect(0, host->state().answerTurn);
    ASSERT_EQ(host->state().phase, RoundPhase::playOrPass);
    ASSERT_TRUE(spinUntil([&] { return root->gameView()->contentKind() == GameContent::playOrPass; }, 5000));
    saveShot("play-or-pass");
    ASSERT_TRUE(spinUntil(
        [&] {
            if (host->state().phase == RoundPhase::play) return true;
            if (lastPress.elapsed() > 250) {
                // The right arrow is the default choice key of both teams, so a tap sends a choice
                // for each of them. It is repeated until the host has moved on to play.
                tapKey(xRight, Qt::Key_Right);
                lastPress.restart();
            }
            return false;
        },
        8000));
    EXPECT_EQ(host->state().controllingTeam, TeamId::team2);
    ASSERT_TRUE(spinUntil([&] { return root->gameView()->stage().chosen == true; }, 5000));
    ASSERT_TRUE(root->gameView()->playOrPass());
    EXPECT_EQ(root->gameView()->playOrPass()->chosen(), true);

    // The decision's show ends and the board comes back with the revealed answer.
    ASSERT_TRUE(spinUntil([&] { return root->gameView()->board() != nullptr; }, 6000));
    const Question* shown = root->gameView()->board()->state().currentQuestion();
    ASSERT_TRUE(shown);
    // Only answer 0 was judged correct, so the next one must still be covered on the board.
    EXPECT_TRUE(shown->answers[0].revealed);
    EXPECT_FALSE(shown->answers[1].revealed);

    // The host ends the game in the middle of a round, and the display must still get from the
    // board to the final result.
    host->endGame();
    ASSERT_TRUE(spinUntil([&] { return root->gameView()->contentKind() == GameContent::finalResult; }, 8000));
    // A plain wait whose result does not matter: it gives the final screen 1.5 seconds before its
    // picture is taken.
    spinUntil([] { return false; }, 1500);
    saveShot("final");
}

} // namespace
