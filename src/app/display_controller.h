#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/room_search.h"
#include "core/notifier.h"
#include "core/scheduler.h"
#include "game/models.h"
#include "network/connection_status.h"
#include "network/ipv4.h"
#include "network/player_client.h"
#include "network/room.h"
#include "network/socket_error.h"
#include "platform/preferences.h"

namespace zilofa {

struct DisplayControllerOptions {
    // This device's own address, which completes a typed room code.
    std::function<std::optional<Ipv4>()> localAddress;
};

// The big-screen display's connection to a host. It lists the rooms that want a big screen and enters
// one by itself when it is the only one, accepts a typed room code, keeps the connection alive with
// retries, and forwards the display PC's team buttons to the host. It joins as a display whose player
// id is a token kept in the preferences, so that the host knows the same display when it comes back.
class DisplayController : public ChangeNotifier {
public:
    static constexpr std::string_view tokenKey = "display_token";
    static constexpr std::size_t tokenDigits = 16;
    static constexpr Millis searchStallTime = 10'000;
    static constexpr Millis retryInterval = 2000;
    static constexpr Millis rejectionWait = 5000;
    // Failed retries after which the discovery is started again, for a host that came back elsewhere.
    static constexpr int retriesBeforeRediscovery = 3;

    // The display's token: made from a secure source and stored the first time.
    static std::string tokenFrom(Preferences& preferences);

    DisplayController(Scheduler& scheduler, PlayerClient& client, RoomSearch& discovery, std::string token,
                      DisplayControllerOptions options = {});
    ~DisplayController() override;
    DisplayController(const DisplayController&) = delete;
    DisplayController& operator=(const DisplayController&) = delete;

    // Begins or resumes searching. The discovery's start failure is the caller's to show.
    [[nodiscard]] std::optional<SocketError> start();
    void enterRoom(const Room& room);
    // True when the code could be decoded and a connect was tried; otherwise nothing changes.
    bool enterCode(std::string_view code);

    // A team's button, pressed at `atMillis` on this computer's clock. Dropped while not connected or
    // while a scene plays.
    void sendPress(TeamId team, Millis atMillis);
    void sendChoice(TeamId team, bool play);

    // The rooms that want a big screen, in the discovery's order.
    std::vector<Room> rooms() const;
    const std::optional<GameState>& state() const { return m_client.state().value(); }
    ConnectionStatus status() const { return m_client.status().value(); }
    // While connected: the room's name when it was entered from the list, its code and join URL.
    std::optional<std::string> roomName() const;
    std::optional<std::string> roomCode() const;
    std::optional<std::string> joinUrl() const;
    bool searchStalled() const { return m_searchStalled; }
    const std::optional<std::string>& rejection() const { return m_rejection; }
    bool scenesPlaying() const { return m_scenesPlaying; }
    void setScenesPlaying(bool playing) { m_scenesPlaying = playing; }
    bool isJoining() const { return m_joining; }
    int retryCount() const { return m_retryCount; }
    const std::string& token() const { return m_token; }

private:
    struct Endpoint {
        std::string address;
        int port = 0;
    };

    void roomsChanged();
    void connectTo(const std::string& address, int port);
    void statusChanged();
    void rejectionChanged();
    void scheduleRetry();
    void retry();
    bool isConnected() const { return status() == ConnectionStatus::connected; }

    Scheduler& m_scheduler;
    PlayerClient& m_client;
    RoomSearch& m_discovery;
    std::string m_token;
    DisplayControllerOptions m_options;

    bool m_searchStalled = false;
    std::optional<std::string> m_rejection;
    bool m_scenesPlaying = false;
    bool m_joining = false;
    std::optional<Endpoint> m_endpoint;
    std::optional<std::string> m_roomName;
    int m_retryCount = 0;
    std::uint64_t m_attempt = 0;
    Timer m_stallTimer;
    Timer m_retryTimer;
    Timer m_rejectionTimer;

    // Completions handed to the client check this first: the client may outlive the controller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Subscription> m_subscriptions;
};

} // namespace zilofa
