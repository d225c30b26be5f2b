// The big-screen program through a whole game against a real host on 127.0.0.1, in one process: the
// display's window is real (run it under Xvfb with QT_QPA_PLATFORM=xcb), two bots play, the teams'
// keys buzz and choose. Prints the resident memory before and after the game and, with --shots DIR,
// saves pictures of the window as the X server shows it (search, bind, lobby, options, a scene, the
// board, play-or-pass and the final result).
//
//   xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb ./build/bench/display_bench --shots /tmp/shots
//
// The figures include the host and the bots living in the same process, so they bound the display's
// own memory from above.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTcpServer>
#include <QWindow>
#include <cstdio>
#include <malloc.h>
#include <memory>

#include "app/display_controller.h"
#include "app/host_controller.h"
#include "avatar/avatar_render.h"
#include "display/button_input.h"
#include "display/display_game_view.h"
#include "display/display_root.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"
#include "support/host_bots.h"
#include "support/loopback_ports.h"
#include "ui/show/round_transitions.h"
#include "ui/show/scene_kit.h"
#include "ui/theme.h"

using namespace zilofa;

namespace {

const Ipv4 loopback = Ipv4::parse("127.0.0.1").value();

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

void spinFor(int ms) { spinUntil([] { return false; }, ms); }

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

class Window final : public WindowManagerControl {
public:
    QWidget* window = nullptr;
    void enterFullScreen() override
    {
        if (window) window->showFullScreen();
    }
    void toggleFullScreen() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installTheme(app);
    configureAvatarCache();
    const QStringList args = app.arguments();
    const int shotsAt = static_cast<int>(args.indexOf(QStringLiteral("--shots")));
    const QString shots = shotsAt > 0 && shotsAt + 1 < args.size() ? args[shotsAt + 1] : QString();
    if (!shots.isEmpty()) QDir().mkpath(shots);

    QtScheduler scheduler;
    FrameLag frames;
    const auto udp = fixtures::freeUdpPorts(2);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int gamePort = probe.serverPort();
    probe.close();

    std::unique_ptr<RoomBeacon> beacon;
    NetworkHostTransport transport([&] { return beacon->info(); }, gamePort, "127.0.0.1");
    beacon = std::make_unique<RoomBeacon>(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                                                   .bindAddress = loopback,
                                                                   .announcePort = udp[0],
                                                                   .probePort = udp[1],
                                                                   .directedBroadcasts = {}});
    HostController host(
        scheduler, transport, *beacon,
        [] {
            return fixtures::lobby({fixtures::question("q1", {40, 30, 20, 10, 5}),
                                    fixtures::question("q2", {50, 25, 10, 5}), fixtures::question("q3", {60, 20}),
                                    fixtures::question("q4", {35, 30, 20})});
        },
        [] { return std::string("Salon"); }, [](const auto&, const auto&) { return std::optional<Question>(); });
    host.setMode(SessionMode::bigScreen);
    host.startHosting();

    RoomDiscovery discovery(scheduler, DiscoveryOptions{.bindAddress = loopback,
                                                        .broadcastTarget = loopback,
                                                        .listenPort = udp[0],
                                                        .probePort = udp[1],
                                                        .serverPort = gamePort,
                                                        .directedBroadcasts = {},
                                                        .subnetHosts = {}});
    DiscoverySearch search(discovery);
    PlayerClient client(scheduler, frames, QtClientSocket::factory());
    DisplayController display(scheduler, client, search, "00112233aabbccdd",
                              DisplayControllerOptions{[] { return loopback; }});
    MemoryPreferences preferences;
    ButtonInput buttons(scheduler, nullptr, preferences);
    Window window;
    auto root = std::make_unique<DisplayRoot>(scheduler, display, buttons, window, nullptr);
    window.window = root.get();
    root->resize(1920, 1080);
    window.enterFullScreen();

    const auto key = [&](int x11, int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, static_cast<quint32>(x11), 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, static_cast<quint32>(x11), 0, 0, text);
        QCoreApplication::sendEvent(root->windowHandle(), &press);
        QCoreApplication::sendEvent(root->windowHandle(), &release);
    };
    const auto shot = [&](const char* name) {
        if (shots.isEmpty()) return;
        spinFor(700);
        QScreen* screen = root->windowHandle()->screen();
        screen->grabWindow(0).save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };

    spinFor(300);
    shot("bind");
    key(38, Qt::Key_A, QStringLiteral("a"));
    key(46, Qt::Key_L, QStringLiteral("l"));
    if (!spinUntil([&] { return root->lobbyScreen() != nullptr; }, 10000)) {
        std::fprintf(stderr, "the display found no room\n");
        return 1;
    }
    std::printf("resident after finding the room: %.1f MB\n", residentMegabytes());

    std::vector<std::unique_ptr<fixtures::Bot>> bots;
    for (const auto& [name, team] : {std::pair{"Sami", TeamId::team1}, std::pair{"Rami", TeamId::team2},
                                     std::pair{"Hala", TeamId::team1}, std::pair{"Dana", TeamId::team2}}) {
        bots.push_back(std::make_unique<fixtures::Bot>(scheduler, frames, QtClientSocket::factory(), name));
        bots.back()->join("127.0.0.1", gamePort, team);
    }
    spinUntil([&] { return host.state().players.size() == 4; }, 8000);
    shot("lobby");
    root->toggleSettings();
    shot("options");
    root->toggleSettings();

    host.startGame();
    QElapsedTimer lastPress;
    lastPress.start();
    bool sceneShot = false;
    const int rounds = static_cast<int>(host.state().questions.size());
    for (int round = 0; round < rounds; ++round) {
        const bool team2 = round % 2 == 1;
        QElapsedTimer sceneSeen;
        const bool buzzed = spinUntil(
            [&] {
                if (auto* view = root->gameView(); view && view->transitions()->isScenePlaying() && !sceneShot) {
                    if (!sceneSeen.isValid()) sceneSeen.start();
                    if (sceneSeen.elapsed() > 1200) {
                        shot("scene");
                        sceneShot = true;
                    }
                }
                if (host.state().buzzedPlayerId) return true;
                if (lastPress.elapsed() > 250) {
                    team2 ? key(46, Qt::Key_L) : key(38, Qt::Key_A);
                    lastPress.restart();
                }
                return false;
            },
            30000);
        if (!buzzed) {
            std::fprintf(stderr, "round %d: no buzz reached the host\n", round + 1);
            return 1;
        }
        if (round == 0) shot("board-faceoff");
        host.judgeCorrect(0, host.state().answerTurn);
        if (host.state().phase == RoundPhase::playOrPass) {
            if (round == 0) shot("play-or-pass");
            spinUntil(
                [&] {
                    if (host.state().phase != RoundPhase::playOrPass) return true;
                    if (lastPress.elapsed() > 250) {
                        key(114, Qt::Key_Right);
                        lastPress.restart();
                    }
                    return false;
                },
                8000);
        }
        spinFor(3000);
        const Question* q = host.state().currentQuestion();
        for (int i = 1; q && i < static_cast<int>(q->answers.size()); ++i) {
            host.judgeCorrect(i, host.state().answerTurn);
            spinFor(400);
            q = host.state().currentQuestion();
        }
        if (round == 0) shot("board");
        spinFor(1500);
        if (round + 1 < rounds) {
            host.nextRound();
            spinFor(500);
            if (host.state().phase == RoundPhase::scoreboard) {
                host.nextRound();
            }
        } else {
            host.endGame();
        }
    }
    spinUntil([&] { return root->gameView() && root->gameView()->contentKind() == GameContent::finalResult; }, 10000);
    spinFor(6000);
    shot("final");
    std::printf("resident after a whole game (%d rounds, host and bots in the same process): %.1f MB\n", rounds,
                residentMegabytes());
    std::printf("avatar pictures kept: %zu, %.1f MB\n", AvatarCache::instance().size(),
                static_cast<double>(AvatarCache::instance().bytes()) / (1024.0 * 1024.0));
    std::printf("scene pictures kept: %.1f MB\n", static_cast<double>(scenePictureBytes()) / (1024.0 * 1024.0));
    // How much of that is heap the allocator keeps after it was freed (threads' arenas included).
    malloc_trim(0);
    std::printf("resident after giving free heap back to the system: %.1f MB\n", residentMegabytes());
    root.reset();
    malloc_trim(0);
    std::printf("resident once the display's screens are gone (host, bots and caches left): %.1f MB\n",
                residentMegabytes());
    host.dispose();
    spinFor(100);
    return 0;
}
