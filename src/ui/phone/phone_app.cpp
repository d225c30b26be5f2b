/*
 * Builds the phone app's pages by route name and wires their buttons to the navigation and the
 * host's session. generateRoute takes a name, tries the host-side names first, then the table
 * filled by externalRoutes and addRoutes. Pages made here go through routed, whose RouteContext
 * hands them actions that look up the navigator through the page itself at the moment of the
 * press. The host's way runs home, settings, lobby, board, with the result taking the board's
 * place. The session is reset on entering the settings, and on going back from them or home from
 * the result.
 */
#include "ui/phone/phone_app.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "app/host_controller.h"
#include "app/player_controller.h"
#include "app/settings_repository.h"
#include "network/local_ip.h"
#include "ui/phone/home_screen.h"
#include "ui/phone/host_board_screen.h"
#include "ui/phone/host_lobby_screen.h"
#include "ui/phone/host_settings_screen.h"
#include "ui/phone/session_sheet.h"
#include "ui/player/player_buzzer_screen.h"
#include "ui/player/player_join_screen.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/responsive.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/bank_settings_screen.h"
#include "ui/settings/how_to_play_screen.h"
#include "ui/show/final_result.h"

namespace zilofa {

namespace {

const QString kHome = QStringLiteral("home");
const QString kHostSettings = QStringLiteral("hostSettings");
const QString kHostLobby = QStringLiteral("hostLobby");
const QString kHostBoard = QStringLiteral("hostBoard");
const QString kHostResult = QStringLiteral("hostResult");

// The final result over the host's game, rebuilt on every change of it.
class HostResultScreen : public QWidget {
public:
    HostResultScreen(AppScope& scope, std::function<void()> onAgain, std::function<void()> onHome)
        : m_scope(scope)
    {
        setObjectName(QStringLiteral("host-result"));
        // A child of this widget, which deletes it; there is no layout, so resizeEvent gives it
        // its size.
        m_scene = new FinalResult(FinalResultData::from(scope.host.state()), scope.feedback,
                                  std::move(onAgain), std::move(onHome), this);
        m_changes = scope.host.listen([this] {
            // A change that leaves gameOver false is passed over, so the last result stays up
            // instead of being redrawn from a game that is not finished.
            if (m_scope.host.state().gameOver) m_scene->setData(FinalResultData::from(m_scope.host.state()));
        });
    }
    FinalResult* scene() const { return m_scene; }

protected:
    void resizeEvent(QResizeEvent*) override { m_scene->setGeometry(rect()); }

private:
    AppScope& m_scope;
    FinalResult* m_scene;
    // Members are destroyed before the QWidget base deletes its children, so this goes while
    // m_scene, which the callback uses, still exists.
    Subscription m_changes;
};

} // namespace

namespace {

// Navigation from a screen that does not exist yet when its actions are made: the actions reach the
// navigator through the screen once it is shown in one.
class RouteContext {
public:
    // Fills the slot that every copy of this context shares, so actions handed out while the
    // screen was being made find it too.
    void bind(QWidget* screen) { *m_screen = screen; }
    QWidget* screen() const { return *m_screen; }
    // Null until bind has run and again once the screen is destroyed; the actions below then do
    // nothing.
    Navigator* navigator() const { return *m_screen ? Navigator::of(*m_screen) : nullptr; }
    std::function<void()> pop() const
    {
        // The context is captured by copy: the one in routed is a local and is gone long before a
        // button is pressed.
        return [self = *this] {
            if (auto* nav = self.navigator()) nav->pop();
        };
    }
    std::function<void()> push(const QString& name) const
    {
        return [self = *this, name] {
            if (auto* nav = self.navigator()) nav->pushNamed(name);
        };
    }
    // The named page takes this one's place.
    std::function<void()> replace(const QString& name) const
    {
        return [self = *this, name] {
            // The navigator is looked up once and kept across the pop, since afterwards the screen
            // may no longer lead to it.
            if (auto* nav = self.navigator()) {
                nav->pop();
                nav->pushNamed(name);
            }
        };
    }
    std::function<void()> popUntil(const QString& name) const
    {
        return [self = *this, name] {
            if (auto* nav = self.navigator()) nav->popUntil(name);
        };
    }

private:
    // The shared pointer makes one slot for all copies; the QPointer in it turns null by itself
    // when the widget is deleted.
    std::shared_ptr<QPointer<QWidget>> m_screen = std::make_shared<QPointer<QWidget>>();
};

// A screen made by `make`, given its route's navigation.
QWidget* routed(const std::function<QWidget*(const RouteContext& route)>& make)
{
    RouteContext route;
    QWidget* screen = make(route);
    route.bind(screen);
    return screen;
}

// A route whose screen is made by `make`, given the route's navigation.
RouteBuilder routeTo(std::function<QWidget*(const RouteContext& route)> make)
{
    // The builder stays in the route table and runs on each visit, so every visit gets a new
    // screen and a new context.
    return [make = std::move(make)](const RouteSettings&) { return routed(make); };
}

const QString kPlayerJoin = QStringLiteral("playerJoin");
const QString kPlayerRooms = QStringLiteral("playerRooms");
const QString kPlayerBuzzer = QStringLiteral("playerBuzzer");

} // namespace

// The builders hold the scope by reference, so it must outlive the table. What they read from it,
// such as the player's name and avatar, is read when a page is opened, not when the table is made.
RouteTable externalRoutes(AppScope& scope)
{
    RouteTable routes;
    routes[kPlayerJoin] = routeTo([&scope](const RouteContext& route) -> QWidget* {
        PlayerJoinOptions options;
        options.onJoin = [&scope, next = route.push(kPlayerRooms)](const std::string& name,
                                                                   const Avatar& avatar) {
            // The name and avatar reach the player's session before the rooms page opens over it.
            scope.player.join(name, avatar);
            next();
        };
        options.onBack = route.pop();
        options.initialName = QString::fromStdString(scope.player.name().value_or(std::string()));
        options.initialAvatar = scope.player.avatar();
        return new PlayerJoinScreen(std::move(options));
    });
    routes[kPlayerRooms] = routeTo([&scope](const RouteContext& route) -> QWidget* {
        // Connecting swaps this page for the buzzer, and a kick swaps it back: home, playerJoin,
        // playerRooms becomes home, playerJoin, playerBuzzer and then the first stack again. Back
        // from the rooms therefore leads to the join page in either case.
        return new PlayerRoomsScreen(
            scope.player, scope.feedback,
            {.onConnected = route.replace(kPlayerBuzzer),
             .onBack = route.pop(),
             .pickPicture = {},
             .camera = openDeviceCamera});
    });
    routes[kPlayerBuzzer] = routeTo([&scope](const RouteContext& route) -> QWidget* {
        return new PlayerBuzzerScreen(
            scope.player, scope.feedback,
            {.onKicked = route.replace(kPlayerRooms), .onHome = route.popUntil(kHome)});
    });
    routes[QStringLiteral("bankSettings")] = routeTo([&scope](const RouteContext& route) -> QWidget* {
        return new BankSettingsScreen(scope.settings, route.pop(), route.push(QStringLiteral("about")),
                                      route.push(QStringLiteral("howToPlay")), scope.account);
    });
    routes[QStringLiteral("howToPlay")] =
        routeTo([](const RouteContext& route) -> QWidget* { return new HowToPlayScreen(route.pop()); });
    routes[QStringLiteral("about")] = routeTo([](const RouteContext& route) -> QWidget* {
        return new AboutScreen(
            route.pop(), [](const QUrl& url) { QDesktopServices::openUrl(url); },
            QCoreApplication::applicationVersion());
    });
    // "demo", the design gallery, is added by the program, which knows every screen.
    return routes;
}

PhoneApp::PhoneApp(AppScope& scope, PhoneAppOptions options)
    : m_scope(scope)
    , m_options(std::move(options))
    , m_extra(externalRoutes(scope))
{
    if (!m_options.localAddress) m_options.localAddress = [] { return wifiIPv4(); };
}

void PhoneApp::addRoutes(const RouteTable& routes)
{
    // An entry with the same name is overwritten and the rest are kept. The table is read at each
    // request, so routes added after the navigator was made count too.
    for (const auto& [name, build] : routes) m_extra[name] = build;
}

QWidget* PhoneApp::generateRoute(const RouteSettings& settings)
{
    const QString& name = settings.name;
    if (name == kHome) return homeRoute();
    if (name == kHostSettings) return settingsRoute();
    if (name == kHostLobby) return lobbyRoute();
    if (name == kHostBoard) return boardRoute();
    if (name == kHostResult) return resultRoute();
    // Reached only for names not handled above, so a table entry called "home" has no effect. An
    // entry with an empty builder is treated like a missing one.
    if (const auto found = m_extra.find(name); found != m_extra.end() && found->second)
        return found->second(settings);
    return nullptr; // the navigator's plain page with the name
}

Navigator* PhoneApp::navigator()
{
    if (!m_navigator) {
        // Made without a parent, so whoever shows it takes it over. Its builder captures this, so
        // the app must be there as long as pages are requested.
        m_navigator =
            new Navigator([this](const RouteSettings& settings) { return generateRoute(settings); });
        m_navigator->setObjectName(QStringLiteral("phone-navigator"));
        m_navigator->setLayoutDirection(Qt::RightToLeft);
        m_navigator->pushNamed(kHome);
    }
    return m_navigator;
}

std::unique_ptr<UiScale> PhoneApp::frame()
{
    // Does not touch m_navigator: a later navigator() call makes its own, and the splash flag is
    // common to both.
    return vordaApp(nullptr, {.initialRoute = kHome,
                              .navigatorKey = QStringLiteral("phone-navigator"),
                              .onGenerateRoute = [this](const RouteSettings& settings) {
                                  return generateRoute(settings);
                              }});
}

QWidget* PhoneApp::homeRoute()
{
    // Decided before the flag is set, so the first home page made may show the splash and later
    // ones do not.
    const bool splash = m_options.splash && !m_splashShown;
    m_splashShown = true;
    return routed([this, splash](const RouteContext& route) -> QWidget* {
        return new HomeScreen({.onHost =
                                   [this, route] {
                                       if (QWidget* screen = route.screen()) hostGame(screen);
                                   },
                               .onJoin = route.push(kPlayerJoin),
                               .onSettings = route.push(QStringLiteral("bankSettings")),
                               .splash = splash});
    });
}

void PhoneApp::hostGame(QWidget* context)
{
    QPointer<QWidget> guard(context);
    SessionModeSheet::open(context, [this, guard](std::optional<SessionMode> mode) {
        // The sheet answers later: the home screen may be gone by then, or no mode was chosen.
        // Either way the session is left as it was.
        if (!guard || !mode) return;
        if (*mode == SessionMode::bigScreen && !m_scope.settings.bigScreenAppHintHidden()) {
            BigScreenAppHint::open(guard, [this, guard](bool hide) {
                // The wish to hide the note is kept even if the home screen has gone meanwhile;
                // only the navigation needs the screen.
                if (hide) m_scope.settings.hideBigScreenAppHint();
                if (guard) openSettings(SessionMode::bigScreen, guard);
            });
            return;
        }
        openSettings(*mode, guard);
    });
}

void PhoneApp::openSettings(SessionMode mode, QWidget* context)
{
    // The reset comes before the mode, so that it cannot undo the choice just made.
    m_scope.host.resetSession();
    m_scope.host.setMode(mode);
    if (Navigator* nav = Navigator::of(context)) nav->pushNamed(kHostSettings);
}

QWidget* PhoneApp::settingsRoute()
{
    return routed([this](const RouteContext& route) -> QWidget* {
        return new HostSettingsScreen(
            m_scope.settings, m_scope.host,
            [this, back = route.pop()] {
                m_scope.host.resetSession();
                back();
            },
            route.push(kHostLobby));
    });
}

QWidget* PhoneApp::lobbyRoute()
{
    return routed([this](const RouteContext& route) -> QWidget* {
        return new HostLobbyScreen(m_scope, m_options.localAddress, route.pop(), route.push(kHostBoard));
    });
}

QWidget* PhoneApp::boardRoute()
{
    return routed([this](const RouteContext& route) -> QWidget* {
        // The result takes the board's place.
        return new HostBoardScreen(m_scope, route.replace(kHostResult), route.popUntil(kHome));
    });
}

QWidget* PhoneApp::resultRoute()
{
    return routed([this](const RouteContext& route) -> QWidget* {
        return new HostResultScreen(
            m_scope,
            [this, toLobby = route.popUntil(kHostLobby)] {
                // With home, hostSettings, hostLobby and hostResult on the stack, this returns to
                // the lobby already there; the session is moved back first, so the lobby comes
                // into view over the new state.
                m_scope.host.backToLobby();
                toLobby();
            },
            [this, home = route.popUntil(kHome)] {
                m_scope.host.resetSession();
                home();
            });
    });
}

} // namespace zilofa
