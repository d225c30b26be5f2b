/*
 * Registers pictures of the phone app, each a function that builds a fresh world of real services
 * and returns its navigator at the wanted page. ShotWorld holds the services and the app,
 * withRoutes pushes the pages, and phoneAppShot covers the plain cases. boardShot goes further: it
 * joins two phones over loopback in real time, starts a game and queues the host's moves on the
 * shot's clock. Settings, players and game state are mostly put in place before the pages that
 * show them are pushed.
 */
#include "ui/phone/phone_shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "network/frame_lag.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "platform/asset_store.h"
#include "ui/motion/frame_ticker.h"
#include "ui/page_route.h"
#include "ui/phone/host_lobby_screen.h"
#include "ui/phone/phone_app.h"
#include "ui/phone/phone_services.h"
#include "ui/phone/session_sheet.h"
#include "ui/shot_registry.h"

namespace zilofa {

namespace {

constexpr QSize kPhone{430, 932};

// The app over real services that serve nothing outside this machine: the game server on a free
// loopback port, the beacon sending to loopback, the preferences in memory. A shot keeps its world
// for the rest of the tool's short life.
struct ShotWorld {
    // Declared in order of use, so destruction runs the other way: the app, then the services
    // whose scope it refers to, then the assets the services read.
    QtResourceAssetSource assets;
    std::unique_ptr<PhoneServices> services;
    std::unique_ptr<PhoneApp> app;

    ShotWorld()
    {
        PhoneServicesOptions options;
        options.dataDirectory = (QDir::tempPath() + QStringLiteral("/zilofa-shots")).toStdString();
        // Port 0 lets the system pick a free port, so shots do not collide; boardShot asks the
        // host for the real one.
        options.port = 0;
        options.listenAddress = "127.0.0.1";
        const Ipv4 loopback{{127, 0, 0, 1}};
        options.beacon.broadcastTarget = loopback;
        options.beacon.bindAddress = loopback;
        options.beacon.announcePort = 0;
        options.beacon.probePort = 0;
        options.discovery.broadcastTarget = loopback;
        options.discovery.bindAddress = loopback;
        // A fixed address, so what the lobby shows as this device's address does not depend on the
        // machine's network.
        options.localAddress = [] { return std::optional<Ipv4>(Ipv4{{192, 168, 1, 20}}); };
        options.memoryPreferences = true;
        // The options are passed by copy, which leaves localAddress here for the app as well.
        services = std::make_unique<PhoneServices>(uiScheduler(), assets, nullptr, options);
        app = std::make_unique<PhoneApp>(services->scope(),
                                         PhoneAppOptions{.splash = false, .localAddress = options.localAddress});
    }
    HostController& host() { return services->host(); }
    Navigator* navigator() { return app->navigator(); }
};

Shot phoneShot(const QString& description, std::function<QWidget*()> make)
{
    Shot shot;
    shot.description = description;
    shot.defaultSize = kPhone;
    // The number passed in is ignored; each call runs make again and so builds a new world.
    shot.widget = [make = std::move(make)](double) { return make(); };
    return shot;
}

// A world with the routes pushed, each page settled before the next.
Navigator* withRoutes(ShotWorld* world, const QStringList& routes)
{
    // The first call of navigator() pushes home, so the routes land above it: hostSettings and
    // hostLobby give a stack of three.
    Navigator* navigator = world->navigator();
    // Sized before the pushes, so the pages are made in a navigator that already has the phone's
    // size.
    navigator->resize(kPhone);
    for (const QString& route : routes) navigator->pushNamed(route);
    return navigator;
}

// Each count may be 0 to 5, the length of the name lists. The avatars follow from the index, so
// they are the same on every run: for i = 2, team 1 gets 6, 10, 14 and team 2 gets 9, 7, 12.
void addPlayers(HostController& host, int team1, int team2)
{
    const char* names1[] = {"Sara", "Omar", "Lina", "Yousef", "Maya"};
    const char* names2[] = {"Hadi", "Nour", "Rami", "Dana", "Karim"};
    for (int i = 0; i < team1; ++i) host.addLocalPlayer(names1[i], TeamId::team1, Avatar{i * 3, i * 5, i * 7});
    for (int i = 0; i < team2; ++i) host.addLocalPlayer(names2[i], TeamId::team2, Avatar{i * 4 + 1, i * 2 + 3, i * 5 + 2});
}

// A phone that joins the shot's room over loopback and buzzes when told.
struct ShotPhone {
    // Must stay above client, which is built with a reference to it and has to be destroyed first.
    FrameLag frames;
    std::unique_ptr<PlayerClient> client;

    ShotPhone(int port, const std::string& name, TeamId team, Avatar avatar)
        : client(std::make_unique<PlayerClient>(uiScheduler(), frames, QtClientSocket::factory()))
    {
        ConnectOptions options;
        options.avatar = avatar;
        options.teamId = team;
        // The join finishes only as events are processed, so the caller has to poll joined() while
        // running the event loop.
        client->connect("127.0.0.1", name, port, options);
    }
    bool joined() const { return client->playerId().value().has_value(); }
    void buzz()
    {
        // Without an id the phone has not joined, and nothing is sent.
        if (const auto& id = client->playerId().value())
            client->send(BuzzMessage{*id, uiScheduler().now(), std::nullopt});
    }
};

// The host's board driven to a phase. Two phones join over loopback first (in real time, while the
// shot's clock stands still), so they stand at the podium; local players fill the teams; the game
// starts at once, and from 10 s on comes a step every half second: the buzz, the face-off answer,
// play, an answer, strikes (each shot's description says when to look).
enum class BoardStep { faceOff, playOrPass, play, steal, roundEnd, roundEndRevealed };

// The steps add up: a phase includes the moves of all phases before it, which is why the
// comparisons use the order of BoardStep. From 10 s on, the buzz is at 10.0 and the first answer
// at 10.5; play adds 11.0 to 12.0, steal the second and third strikes at 12.5 and 13.0, and
// roundEnd the wrong steal at 13.5. faceOff queues nothing.
QWidget* boardShot(BoardStep step)
{
    auto* world = new ShotWorld;
    HostController& host = world->host();
    Navigator* navigator = withRoutes(world, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
    auto* one = new ShotPhone(host.port(), "Zaid", TeamId::team1, Avatar{5, 9, 12});
    auto* two = new ShotPhone(host.port(), "Huda", TeamId::team2, Avatar{11, 4, 20});
    QElapsedTimer waited;
    waited.start();
    // Runs events in slices of up to 10 ms until both phones are in. After 5 s it goes on
    // regardless, so a failed join cannot hang the tool.
    while (waited.elapsed() < 5000 && !(one->joined() && two->joined()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Added after the wait, so that phones that joined in time come ahead of the local players in
    // their teams.
    addPlayers(host, 2, 2);
    host.startGame();
    navigator->pushNamed(QStringLiteral("hostBoard"));

    // Read when a step runs, not when it is queued, because the turn changes as the earlier steps
    // are judged.
    const auto turn = [&host] { return host.state().answerTurn; };
    std::vector<std::function<void()>> steps;
    if (step >= BoardStep::playOrPass) {
        steps.push_back([one] {
            one->buzz();
            // The press travels in real time; the shot's clock waits for it.
            QElapsedTimer arrival;
            arrival.start();
            while (arrival.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        });
        steps.push_back([&host, turn] { host.judgeCorrect(0, turn()); });
    }
    if (step >= BoardStep::play) {
        steps.push_back([&host] { host.choosePlay(true); });
        steps.push_back([&host, turn] { host.judgeCorrect(1, turn()); });
        steps.push_back([&host, turn] { host.judgeWrong(turn()); });
    }
    if (step >= BoardStep::steal) {
        steps.push_back([&host, turn] { host.judgeWrong(turn()); });
        steps.push_back([&host, turn] { host.judgeWrong(turn()); });
    }
    // A wrong steal: the last-chance scan runs out (about 5 s), then the round ends.
    if (step >= BoardStep::roundEnd) steps.push_back([&host, turn] { host.judgeWrong(turn()); });
    if (step >= BoardStep::roundEndRevealed) {
        // Thirteen empty steps only pass time: they fill 14.0 to 20.0, so the answers are revealed
        // at 20.5, well after the scan of about 5 s that starts at 13.5.
        steps.push_back([] {});
        for (int wait = 0; wait < 12; ++wait) steps.push_back([] {});
        steps.push_back([&host, turn] {
            for (int index : host.state().hiddenAnswers()) host.judgeCorrect(index, turn());
        });
    }
    // Static, so the timer handles outlast this function, which returns long before the first step
    // is due.
    static std::vector<Timer> timeline;
    Millis at = 10'000;
    for (auto& run : steps) {
        timeline.push_back(uiScheduler().after(at, run));
        at += 500;
    }
    return navigator;
}

} // namespace

QWidget* phoneAppShot(bool splash, const QStringList& routes, const std::optional<GameSettings>& settings)
{
    auto* world = new ShotWorld;
    // Replaced before the navigator is made, since that navigator would hold on to the app that
    // made it. The world's own app has the splash turned off.
    if (splash)
        world->app = std::make_unique<PhoneApp>(world->services->scope(),
                                                PhoneAppOptions{.splash = true, .localAddress = {}});
    // Saved ahead of the pushes, so the pages are built from these settings.
    if (settings) world->services->settings().save(*settings);
    Navigator* navigator = withRoutes(world, routes);
    // The pages go before the world they draw from: a widget deletes its children before it says
    // it is destroyed.
    QObject::connect(navigator, &QObject::destroyed, [world] { delete world; });
    return navigator;
}

void registerPhoneShots(ShotRegistry& registry)
{
    registry.add(QStringLiteral("phone-splash"), phoneShot(QStringLiteral("The home screen's splash wall"),
                                                           [] { return phoneAppShot(true, {}); }));
    registry.add(QStringLiteral("phone-home"), phoneShot(QStringLiteral("The home screen, settled"),
                                                         [] { return phoneAppShot(false, {}); }));
    registry.add(QStringLiteral("phone-mode-sheet"),
                 phoneShot(QStringLiteral("The session-mode sheet over home (t >= 1.5)"), [] {
                     auto* world = new ShotWorld;
                     Navigator* navigator = withRoutes(world, {});
                     // A zero timer fires once the event loop runs, after the navigator has been
                     // returned. With the navigator as its context, it is dropped if the navigator
                     // is deleted first.
                     QTimer::singleShot(0, navigator, [world, navigator] {
                         world->app->hostGame(navigator->currentPage()->content());
                     });
                     return navigator;
                 }));
    registry.add(QStringLiteral("phone-big-screen-hint"),
                 phoneShot(QStringLiteral("The big-screen app note (t >= 0.5)"), [] {
                     Navigator* navigator = withRoutes(new ShotWorld, {});
                     QTimer::singleShot(0, navigator, [navigator] { BigScreenAppHint::open(navigator, {}); });
                     return navigator;
                 }));
    registry.add(QStringLiteral("phone-settings"), phoneShot(QStringLiteral("The host's settings"), [] {
                     return phoneAppShot(false, {QStringLiteral("hostSettings")});
                 }));
    registry.add(QStringLiteral("phone-lobby-empty"), phoneShot(QStringLiteral("The host's lobby, nobody in"), [] {
                     return withRoutes(new ShotWorld, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                 }));
    registry.add(QStringLiteral("phone-lobby-full"),
                 phoneShot(QStringLiteral("The host's lobby in big-screen mode with both teams"), [] {
                     auto* world = new ShotWorld;
                     // Mode and players are set before the lobby is pushed, so it is built with
                     // both teams present: four players and three.
                     world->host().setMode(SessionMode::bigScreen);
                     addPlayers(world->host(), 4, 3);
                     return withRoutes(world, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                 }));
    registry.add(QStringLiteral("phone-lobby-qr"), phoneShot(QStringLiteral("The lobby's QR sheet (t >= 1)"), [] {
                     Navigator* navigator =
                         withRoutes(new ShotWorld, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                     QTimer::singleShot(0, navigator, [navigator] {
                         // Looks through the whole widget tree for the lobby; without one, no
                         // sheet opens.
                         if (auto* lobby = navigator->findChild<HostLobbyScreen*>()) lobby->openQrSheet();
                     });
                     return navigator;
                 }));
    registry.add(QStringLiteral("phone-board-opening"),
                 phoneShot(QStringLiteral("The round's opening over the host's board (t 2)"),
                           [] { return boardShot(BoardStep::faceOff); }));
    // The clock runs on in every phase: a steal or an answer left alone times out, so each phase has
    // the moment to look at it.
    struct BoardShot {
        const char* name;
        BoardStep step;
        const char* description;
    };
    // The order of play is fixed by boardShot, so the time in a description must fall after the
    // last step it needs: the strike for play comes at 12.0 and is looked at from 13.
    const BoardShot boards[] = {
        {"phone-board-faceoff", BoardStep::faceOff, "The host's board at the face-off (t 12)"},
        {"phone-board-choice", BoardStep::playOrPass, "The host's board while the winners choose (t 12)"},
        {"phone-board-play", BoardStep::play, "The host's board in play, one strike (t 13)"},
        {"phone-board-steal", BoardStep::steal, "The host's board at the steal (t 15)"},
        {"phone-board-round-end", BoardStep::roundEnd, "The host's board at the round's end (t 25)"},
        {"phone-board-revealed", BoardStep::roundEndRevealed, "The host's board with every answer shown (t 25)"},
    };
    // The step is copied into the lambda, because this array is gone by the time the shot is made.
    for (const BoardShot& board : boards)
        registry.add(QString::fromLatin1(board.name),
                     phoneShot(QString::fromLatin1(board.description), [step = board.step] { return boardShot(step); }));
    // The game is played and ended on the host alone before any page exists, so the result page
    // finds a finished game when it is built. It sits directly above the lobby, as it does in the
    // app once it has replaced the board.
    registry.add(QStringLiteral("phone-result"), phoneShot(QStringLiteral("The host's final result (t >= 20)"), [] {
                     auto* world = new ShotWorld;
                     addPlayers(world->host(), 2, 2);
                     world->host().startGame();
                     world->host().judgeCorrect(0, world->host().state().answerTurn);
                     world->host().endGame();
                     return withRoutes(world, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby"),
                                               QStringLiteral("hostResult")});
                 }));
}

} // namespace zilofa
