// The big-screen program through a whole game against a real host on 127.0.0.1: the display's window
// is real (run it under Xvfb with QT_QPA_PLATFORM=xcb), the teams' keys buzz and choose. The host and
// four bot phones run in a second process (this program started again with --host), as they would on
// the host's phone, so the resident memory printed is the display's own: once the room is found, after
// a whole game, and after giving free heap back. With --shots DIR it saves pictures of the window as
// the X server shows it (bind, lobby, options, a scene, the board, play-or-pass and the final result).
//
//   xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb ./build/bench/display_bench --shots
//   /tmp/shots

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <malloc.h>

#include "app/display_controller.h"
#include "app/host_controller.h"
#include "avatar/avatar_render.h"
#include "ui/kit/cached_paint.h"
#include "display/button_input.h"
#include "display/display_game_view.h"
#include "display/display_root.h"
#include "network/host_server.h"
#include "network/qt_client_socket.h"
#include "network/room_beacon.h"
#include "platform/memory_tuning.h"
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

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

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

// The host's side, in its own process: a big-screen room with four bot phones. It plays the game the
// display's presses allow: it starts once the big screen is in, judges the first answer of each round
// right after a team's buzz and then the rest, and moves on, until the game ends. It runs until the
// display's process stops it.
int runHost(int argc, char** argv, int gamePort, int announcePort, int probePort)
{
    QCoreApplication app(argc, argv);
    QtScheduler scheduler;
    FrameLag frames;
    std::unique_ptr<RoomBeacon> beacon;
    NetworkHostTransport transport([&] { return beacon->info(); }, gamePort, "127.0.0.1");
    beacon = std::make_unique<RoomBeacon>(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                                                   .bindAddress = loopback,
                                                                   .announcePort = announcePort,
                                                                   .probePort = probePort,
                                                                   .directedBroadcasts = {}});
    HostController host(
        scheduler, transport, *beacon,
        [] {
            return fixtures::lobby(
                {fixtures::question("q1", {40, 30, 20, 10, 5}), fixtures::question("q2", {50, 25, 10, 5}),
                 fixtures::question("q3", {60, 20}), fixtures::question("q4", {35, 30, 20})});
        },
        [] { return std::string("Salon"); },
        [](const auto&, const auto&) { return std::optional<Question>(); });
    host.setMode(SessionMode::bigScreen);
    host.startHosting();

    const auto screenIn = [&] { return host.isDisplayConnected(); };
    if (!spinUntil(screenIn, 60000)) {
        std::fprintf(stderr, "host: the big screen never came in\n");
        return 1;
    }
    std::vector<std::unique_ptr<fixtures::Bot>> bots;
    for (const auto& [name, team] : {std::pair{"Sami", TeamId::team1}, std::pair{"Rami", TeamId::team2},
                                     std::pair{"Hala", TeamId::team1}, std::pair{"Dana", TeamId::team2}}) {
        bots.push_back(std::make_unique<fixtures::Bot>(scheduler, frames, QtClientSocket::factory(), name));
        bots.back()->join("127.0.0.1", gamePort, team);
    }
    spinUntil([&] { return host.state().players.size() == 4; }, 8000);
    // Time for the display to show the lobby and its options.
    spinFor(3000);

    host.startGame();
    const int rounds = static_cast<int>(host.state().questions.size());
    for (int round = 0; round < rounds; ++round) {
        if (!spinUntil([&] { return host.state().buzzedPlayerId.has_value(); }, 30000)) {
            std::fprintf(stderr, "host: round %d: no buzz came\n", round + 1);
            return 1;
        }
        host.judgeCorrect(0, host.state().answerTurn);
        spinUntil([&] { return host.state().phase != RoundPhase::playOrPass; }, 8000);
        spinFor(3000);
        const Question* q = host.state().currentQuestion();
        for (int i = 1; q && i < static_cast<int>(q->answers.size()); ++i) {
            host.judgeCorrect(i, host.state().answerTurn);
            spinFor(400);
            q = host.state().currentQuestion();
        }
        spinFor(1500);
        if (round + 1 < rounds) {
            host.nextRound();
            spinFor(500);
            if (host.state().phase == RoundPhase::scoreboard) host.nextRound();
        } else {
            host.endGame();
        }
    }
    // Serve the display until it has measured and stops this process (or for five minutes at most).
    spinFor(300000);
    host.dispose();
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--host")
        return runHost(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));

    // As the program does.
    returnLargeBlocksWhenFreed();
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

    QProcess hostProcess;
    hostProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    hostProcess.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--host"), QString::number(gamePort), QString::number(udp[0]),
                       QString::number(udp[1])});
    if (!hostProcess.waitForStarted(5000)) {
        std::fprintf(stderr, "the host's process did not start\n");
        return 1;
    }
    const auto stopHost = [&] {
        hostProcess.kill();
        hostProcess.waitForFinished(3000);
    };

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
    const auto state = [&]() -> const GameState* { return display.state() ? &*display.state() : nullptr; };

    spinFor(300);
    shot("bind");
    key(38, Qt::Key_A, QStringLiteral("a"));
    key(46, Qt::Key_L, QStringLiteral("l"));
    if (!spinUntil([&] { return root->lobbyScreen() != nullptr; }, 10000)) {
        std::fprintf(stderr, "the display found no room\n");
        stopHost();
        return 1;
    }
    std::printf("display's resident memory after finding the room: %.1f MB\n", residentMegabytes());

    if (!spinUntil([&] { return state() && state()->players.size() == 4; }, 20000)) {
        std::fprintf(stderr, "the bots did not show in the lobby\n");
        stopHost();
        return 1;
    }
    shot("lobby");
    root->toggleSettings();
    shot("options");
    root->toggleSettings();

    // The teams' presses: a team's key in each face-off (the teams take turns winning them) and the
    // right arrow while the winners choose, until the final result shows.
    QElapsedTimer lastPress;
    lastPress.start();
    QElapsedTimer sceneSeen;
    bool sceneShot = false;
    bool faceOffShot = false;
    bool chooseShot = false;
    bool boardShot = false;
    const bool finished = spinUntil(
        [&] {
            if (auto* view = root->gameView(); view && view->transitions()->isScenePlaying() && !sceneShot) {
                if (!sceneSeen.isValid()) sceneSeen.start();
                if (sceneSeen.elapsed() > 1200) {
                    shot("scene");
                    sceneShot = true;
                }
            }
            if (root->gameView() && root->gameView()->contentKind() == GameContent::finalResult) return true;
            const GameState* now = state();
            if (!now || !now->matchStarted) return false;
            const int round = now->currentQuestionIndex;
            if (round == 0 && now->buzzedPlayerId && !faceOffShot) {
                shot("board-faceoff");
                faceOffShot = true;
            }
            if (round == 0 && now->phase == RoundPhase::playOrPass && !chooseShot) {
                shot("play-or-pass");
                chooseShot = true;
            }
            if (round == 0 && now->currentQuestion() && now->hiddenAnswers().empty() && !boardShot) {
                shot("board");
                boardShot = true;
            }
            if (lastPress.elapsed() < 250) return false;
            if (now->phase == RoundPhase::faceOff && !now->buzzedPlayerId) {
                round % 2 == 1 ? key(46, Qt::Key_L) : key(38, Qt::Key_A);
                lastPress.restart();
            } else if (now->phase == RoundPhase::playOrPass) {
                key(114, Qt::Key_Right);
                lastPress.restart();
            }
            return false;
        },
        180000);
    if (!finished) {
        std::fprintf(stderr, "the game did not reach its final result\n");
        stopHost();
        return 1;
    }
    spinFor(6000);
    shot("final");
    const int rounds = state() ? static_cast<int>(state()->questions.size()) : 0;
    std::printf("display's resident memory after a whole game (%d rounds): %.1f MB\n", rounds,
                residentMegabytes());
    std::printf("avatar pictures kept: %zu, %.1f MB\n", AvatarCache::instance().size(),
                static_cast<double>(AvatarCache::instance().bytes()) / (1024.0 * 1024.0));
    std::printf("widget pictures kept: %.1f MB\n", static_cast<double>(cachedPaintUse().bytes) / (1024.0 * 1024.0));
    std::printf("scene pictures kept: %.1f MB\n",
                static_cast<double>(scenePictureBytes()) / (1024.0 * 1024.0));
    // How much of that is heap the allocator keeps after it was freed (threads' arenas included).
    malloc_trim(0);
    std::printf("display's resident memory after giving free heap back to the system: %.1f MB\n",
                residentMegabytes());
    stopHost();
    root.reset();
    return 0;
}
