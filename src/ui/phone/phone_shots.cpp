#include "ui/phone/phone_shots.h"

#include <QDir>
#include <QTimer>

#include "app/host_controller.h"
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
    QtResourceAssetSource assets;
    std::unique_ptr<PhoneServices> services;
    std::unique_ptr<PhoneApp> app;

    ShotWorld()
    {
        PhoneServicesOptions options;
        options.dataDirectory = (QDir::tempPath() + QStringLiteral("/zilofa-shots")).toStdString();
        options.port = 0;
        options.listenAddress = "127.0.0.1";
        const Ipv4 loopback{{127, 0, 0, 1}};
        options.beacon.broadcastTarget = loopback;
        options.beacon.bindAddress = loopback;
        options.beacon.announcePort = 0;
        options.beacon.probePort = 0;
        options.discovery.broadcastTarget = loopback;
        options.discovery.bindAddress = loopback;
        options.localAddress = [] { return std::optional<Ipv4>(Ipv4{{192, 168, 1, 20}}); };
        options.memoryPreferences = true;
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
    shot.widget = [make = std::move(make)](double) { return make(); };
    return shot;
}

// A world with the routes pushed, each page settled before the next.
Navigator* withRoutes(ShotWorld* world, const QStringList& routes)
{
    Navigator* navigator = world->navigator();
    navigator->resize(kPhone);
    for (const QString& route : routes) navigator->pushNamed(route);
    return navigator;
}

void addPlayers(HostController& host, int team1, int team2)
{
    const char* names1[] = {"Sara", "Omar", "Lina", "Yousef", "Maya"};
    const char* names2[] = {"Hadi", "Nour", "Rami", "Dana", "Karim"};
    for (int i = 0; i < team1; ++i) host.addLocalPlayer(names1[i], TeamId::team1, Avatar{i * 3, i * 5, i * 7});
    for (int i = 0; i < team2; ++i) host.addLocalPlayer(names2[i], TeamId::team2, Avatar{i * 4 + 1, i * 2 + 3, i * 5 + 2});
}

// The host's board at the first face-off of a game of local players.
QWidget* boardShot()
{
    auto* world = new ShotWorld;
    addPlayers(world->host(), 3, 3);
    world->host().startGame();
    return withRoutes(world, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby"), QStringLiteral("hostBoard")});
}

} // namespace

void registerPhoneShots(ShotRegistry& registry)
{
    registry.add(QStringLiteral("phone-splash"), phoneShot(QStringLiteral("The home screen's splash wall"), [] {
                     auto* world = new ShotWorld;
                     world->app = std::make_unique<PhoneApp>(world->services->scope(), PhoneAppOptions{.splash = true, .localAddress = {}});
                     return withRoutes(world, {});
                 }));
    registry.add(QStringLiteral("phone-home"), phoneShot(QStringLiteral("The home screen, settled"),
                                                         [] { return withRoutes(new ShotWorld, {}); }));
    registry.add(QStringLiteral("phone-mode-sheet"),
                 phoneShot(QStringLiteral("The session-mode sheet over home (t >= 1.5)"), [] {
                     auto* world = new ShotWorld;
                     Navigator* navigator = withRoutes(world, {});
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
                     return withRoutes(new ShotWorld, {QStringLiteral("hostSettings")});
                 }));
    registry.add(QStringLiteral("phone-lobby-empty"), phoneShot(QStringLiteral("The host's lobby, nobody in"), [] {
                     return withRoutes(new ShotWorld, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                 }));
    registry.add(QStringLiteral("phone-lobby-full"),
                 phoneShot(QStringLiteral("The host's lobby in big-screen mode with both teams"), [] {
                     auto* world = new ShotWorld;
                     world->host().setMode(SessionMode::bigScreen);
                     addPlayers(world->host(), 4, 3);
                     return withRoutes(world, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                 }));
    registry.add(QStringLiteral("phone-lobby-qr"), phoneShot(QStringLiteral("The lobby's QR sheet (t >= 1)"), [] {
                     Navigator* navigator =
                         withRoutes(new ShotWorld, {QStringLiteral("hostSettings"), QStringLiteral("hostLobby")});
                     QTimer::singleShot(0, navigator, [navigator] {
                         if (auto* lobby = navigator->findChild<HostLobbyScreen*>()) lobby->openQrSheet();
                     });
                     return navigator;
                 }));
    registry.add(QStringLiteral("phone-board-faceoff"),
                 phoneShot(QStringLiteral("The host's board at the face-off (t >= 12 lets the opening end)"),
                           [] { return boardShot(); }));
    registry.add(QStringLiteral("phone-board-opening"),
                 phoneShot(QStringLiteral("The round's opening over the host's board (t 2)"), [] { return boardShot(); }));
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
