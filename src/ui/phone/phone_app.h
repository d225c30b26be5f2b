#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/host_controller.h"
#include "network/ipv4.h"
#include "ui/page_route.h"
#include "ui/phone/app_scope.h"

namespace zilofa {

class UiScale;

// Builds a route's page; every route is shown in the page route of the navigator.
using RouteBuilder = std::function<QWidget*(const RouteSettings& settings)>;
using RouteTable = std::map<QString, RouteBuilder>;

struct PhoneAppOptions {
    // The splash on the first home screen.
    bool splash = true;
    // This device's address on the local network, for the lobby's code and QR.
    std::function<std::optional<Ipv4>()> localAddress;
};

// The routes of screens that live elsewhere in the program: the player's screens ("playerJoin",
// "playerRooms", "playerBuzzer"), the settings screens ("bankSettings", "howToPlay", "about") and the
// design gallery ("demo"). A name missing here shows the plain page with its name.
RouteTable externalRoutes(AppScope& scope);

// The phone app: a navigator of named routes over the app scope, starting at "home".
class PhoneApp {
public:
    // The other routes come from externalRoutes().
    PhoneApp(AppScope& scope, PhoneAppOptions options);
    // Adds or replaces routes of the table (a test's stand-ins).
    void addRoutes(const RouteTable& routes);

    // The route table: our own routes, then the others', then the placeholder.
    QWidget* generateRoute(const RouteSettings& settings);
    // The navigator, made on first call with "home" pushed.
    Navigator* navigator();
    // The whole app under the scale wrapper, for a window.
    std::unique_ptr<UiScale> frame();

    // The host's way in from home: the session-mode sheet, then the settings.
    void hostGame(QWidget* context);

private:
    QWidget* homeRoute();
    QWidget* settingsRoute();
    QWidget* lobbyRoute();
    QWidget* boardRoute();
    QWidget* resultRoute();
    void openSettings(SessionMode mode, QWidget* context);

    AppScope& m_scope;
    PhoneAppOptions m_options;
    RouteTable m_extra;
    Navigator* m_navigator = nullptr;
    bool m_splashShown = false;
};

} // namespace zilofa
