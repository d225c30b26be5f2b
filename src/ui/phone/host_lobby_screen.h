#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "network/ipv4.h"
#include "game/models.h"
#include "ui/phone/app_scope.h"

namespace zilofa {

class GameToastFlash;
class GameToastHost;
class GameCues;
class TeamPanel;
struct Player;

// What the lobby's footer says, first match wins; none when all is well.
struct LobbyFooterMessage {
    const char* text = nullptr;
    bool warning = false; // pink; otherwise yellow
};
LobbyFooterMessage lobbyFooterMessage(bool hasAddress, bool bigScreen, bool displayConnected, int connected1,
                                      int connected2);

// The host's lobby: the room ticket with its code and QR, one panel per team, and the start button.
// It opens the room when it first appears, reads the device's address every 3 s (opening the room
// again when it was closed) and follows the host's session as players come, go and move.
class HostLobbyScreen : public QWidget {
    Q_OBJECT
public:
    using AddressSource = std::function<std::optional<Ipv4>()>;
    HostLobbyScreen(AppScope& scope, AddressSource address, std::function<void()> onBack,
                    std::function<void()> onStarted, QWidget* parent = nullptr);
    ~HostLobbyScreen() override;

    std::optional<Ipv4> address() const { return m_address; }
    // The join URL of the room, none while the address is unknown or the server is not serving.
    std::optional<std::string> joinUrl() const;
    void openKickDialog(const Player& player);
    void openLocalActions(const Player& player);
    void openQrSheet();
    void start();
    TeamPanel* panel(int team) const;

private:
    void checkAddress();
    void scheduleRebuild();
    void rebuild();
    bool isDragging() const;
    void editLocalPlayer(std::optional<TeamId> team, const Player* player);

    AppScope& m_scope;
    AddressSource m_addressSource;
    std::function<void()> m_onBack;
    std::function<void()> m_onStarted;
    std::optional<Ipv4> m_address;
    QWidget* m_current = nullptr;
    GameToastFlash* m_toast = nullptr;
    GameToastHost* m_errors = nullptr;
    std::unique_ptr<GameCues> m_cues;
    Subscription m_hostChanges;
    Timer m_addressTimer;
    Timer m_rebuildTimer;
    int m_toastCount = 0;
    bool m_rebuildPending = false;
};

} // namespace zilofa
