#include "ui/phone/phone_app.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "network/local_ip.h"
#include "ui/phone/home_screen.h"
#include "ui/phone/host_board_screen.h"
#include "ui/phone/host_lobby_screen.h"
#include "ui/phone/host_settings_screen.h"
#include "ui/phone/session_sheet.h"
#include "ui/responsive.h"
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
        m_scene = new FinalResult(FinalResultData::from(scope.host.state()), scope.feedback, std::move(onAgain),
                                  std::move(onHome), this);
        m_changes = scope.host.listen([this] {
            if (m_scope.host.state().gameOver) m_scene->setData(FinalResultData::from(m_scope.host.state()));
        });
    }
    FinalResult* scene() const { return m_scene; }

protected:
    void resizeEvent(QResizeEvent*) override { m_scene->setGeometry(rect()); }

private:
    AppScope& m_scope;
    FinalResult* m_scene;
    Subscription m_changes;
};

} // namespace

RouteTable externalRoutes(AppScope& scope)
{
    (void)scope;
    // Filled in as those screens arrive; each takes what it needs from the scope:
    //   "playerJoin", "playerRooms", "playerBuzzer"  the player's screens (scope.player)
    //   "bankSettings", "howToPlay", "about"         the settings screens (scope.settings, scope.account)
    //   "demo"                                       the design gallery
    return {};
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
    if (const auto found = m_extra.find(name); found != m_extra.end() && found->second)
        return found->second(settings);
    return nullptr; // the navigator's plain page with the name
}

Navigator* PhoneApp::navigator()
{
    if (!m_navigator) {
        m_navigator = new Navigator([this](const RouteSettings& settings) { return generateRoute(settings); });
        m_navigator->setObjectName(QStringLiteral("phone-navigator"));
        m_navigator->setLayoutDirection(Qt::RightToLeft);
        m_navigator->pushNamed(kHome);
    }
    return m_navigator;
}

std::unique_ptr<UiScale> PhoneApp::frame()
{
    return vordaApp(nullptr, {.initialRoute = kHome,
                              .navigatorKey = QStringLiteral("phone-navigator"),
                              .onGenerateRoute = [this](const RouteSettings& settings) {
                                  return generateRoute(settings);
                              }});
}

QWidget* PhoneApp::homeRoute()
{
    const bool splash = m_options.splash && !m_splashShown;
    m_splashShown = true;
    // The actions reach the navigator through the screen, once it is shown in one.
    auto context = std::make_shared<QPointer<QWidget>>();
    const auto push = [context](const QString& name) {
        if (auto* nav = *context ? Navigator::of(*context) : nullptr) nav->pushNamed(name);
    };
    auto* screen = new HomeScreen({.onHost = [this, context] {
                                       if (*context) hostGame(*context);
                                   },
                                   .onJoin = [push] { push(QStringLiteral("playerJoin")); },
                                   .onSettings = [push] { push(QStringLiteral("bankSettings")); },
                                   .splash = splash});
    *context = screen;
    return screen;
}

void PhoneApp::hostGame(QWidget* context)
{
    QPointer<QWidget> guard(context);
    SessionModeSheet::open(context, [this, guard](std::optional<SessionMode> mode) {
        if (!guard || !mode) return;
        if (*mode == SessionMode::bigScreen && !m_scope.settings.bigScreenAppHintHidden()) {
            BigScreenAppHint::open(guard, [this, guard](bool hide) {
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
    m_scope.host.resetSession();
    m_scope.host.setMode(mode);
    if (Navigator* nav = Navigator::of(context)) nav->pushNamed(kHostSettings);
}

QWidget* PhoneApp::settingsRoute()
{
    auto context = std::make_shared<QPointer<QWidget>>();
    auto* screen = new HostSettingsScreen(
        m_scope.settings, m_scope.host,
        [this, context] {
            m_scope.host.resetSession();
            if (auto* nav = *context ? Navigator::of(*context) : nullptr) nav->pop();
        },
        [context] {
            if (auto* nav = *context ? Navigator::of(*context) : nullptr) nav->pushNamed(kHostLobby);
        });
    *context = screen;
    return screen;
}

QWidget* PhoneApp::lobbyRoute()
{
    auto* holder = new QWidget;
    QPointer<QWidget> context(holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HostLobbyScreen(
        m_scope, m_options.localAddress,
        [context] {
            if (auto* nav = context ? Navigator::of(context) : nullptr) nav->pop();
        },
        [context] {
            if (auto* nav = context ? Navigator::of(context) : nullptr) nav->pushNamed(kHostBoard);
        }));
    return holder;
}

QWidget* PhoneApp::boardRoute()
{
    auto* holder = new QWidget;
    QPointer<QWidget> context(holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HostBoardScreen(
        m_scope,
        [context] {
            // The result takes the board's place.
            if (auto* nav = context ? Navigator::of(context) : nullptr) {
                nav->pop();
                nav->pushNamed(kHostResult);
            }
        },
        [context] {
            if (auto* nav = context ? Navigator::of(context) : nullptr) nav->popUntil(kHome);
        }));
    return holder;
}

QWidget* PhoneApp::resultRoute()
{
    auto* holder = new QWidget;
    QPointer<QWidget> context(holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HostResultScreen(
        m_scope,
        [this, context] {
            m_scope.host.backToLobby();
            if (auto* nav = context ? Navigator::of(context) : nullptr) nav->popUntil(kHostLobby);
        },
        [this, context] {
            m_scope.host.resetSession();
            if (auto* nav = context ? Navigator::of(context) : nullptr) nav->popUntil(kHome);
        }));
    return holder;
}

} // namespace zilofa
