#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/room_search.h"
#include "app/user_error.h"
#include "core/notifier.h"
#include "core/scheduler.h"
#include "game/models.h"
#include "game/press_gate.h"
#include "network/connection_status.h"
#include "network/ipv4.h"
#include "network/player_client.h"
#include "network/room.h"

namespace zilofa {

// What users read when the phone cannot search or reach a room, in the exact words of the game.
namespace player_texts {
inline constexpr const char* searchFailedTitle = "ما قدرنا ندوّر عالغرف";
inline constexpr const char* searchFailedDetail = "تأكد إنه الواي فاي شغّال";
inline constexpr const char* noNetworkTitle = "ما في شبكة";
inline constexpr const char* noNetworkDetail = "افتح الواي فاي أو نقطة الاتصال";
inline constexpr const char* badCodeTitle = "كود الغرفة مش صحيح";
inline constexpr const char* badCodeDetail = "خمس أرقام متل ما مكتوبة عند المضيف";
// What was being tried, for describeError.
inline constexpr const char* connecting = "الاتصال بالمضيف";
inline constexpr const char* rejoining = "الرجوع للعبة";
} // namespace player_texts

struct PlayerControllerOptions {
    // Told the name and avatar at every join, so that they can be remembered for next time.
    std::function<void(const std::string& name, const Avatar& avatar)> onProfile;
    // This device's own address, which completes a typed room code.
    std::function<std::optional<Ipv4>()> localAddress;
    // The phone's wall clock: press times and the press gate's window.
    PressGate::Clock clock = wallMillis;
};

// The phone player's session: it keeps the player's name, avatar and preferred team, searches for
// rooms, connects to the one chosen from the list, typed as a code or scanned as a link, turns the
// player's taps into messages to the host, and gives the player screens the values they draw from.
//
// A connection that drops under an established session is taken back by the controller itself: it
// rejoins (with the player id and team the host assigned, so the seat and score come back) after 1 s
// and then every 2 s, for up to 30 s after the drop, and always at least once after the device wakes
// from a sleep that outlasted that. It stops when the player leaves, when the host turns it away or
// when a rejoin succeeds. Meanwhile isRejoiningAutomatically() is true, so that the buzzer screen
// does not offer to leave over a drop that is being mended.
class PlayerController : public ChangeNotifier {
public:
    static constexpr int discoveryTries = 5;
    static constexpr Millis discoveryRetryDelay = 400;
    // The press gate's window: the button is redrawn when it has run out.
    static constexpr Millis buzzRedrawDelay = PressGate::pendingWindow;
    static constexpr Millis firstRejoinDelay = 1000;
    static constexpr Millis rejoinDelay = 2000;
    static constexpr Millis rejoinBudget = 30'000;

    PlayerController(Scheduler& scheduler, PlayerClient& client, RoomSearch& discovery,
                     PlayerControllerOptions options = {});
    ~PlayerController() override;
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // The player says who he is. While connected the host renames or re-dresses his player; otherwise
    // the search for rooms begins.
    void join(const std::string& name, const Avatar& avatar);
    // Tries to start the discovery five times, 400 ms apart, before reporting that it cannot search.
    void startDiscovery();
    void stopDiscovery();

    void enterRoom(const Room& room);
    // A typed room code, in ASCII or Arabic-Indic digits.
    void enterCode(std::string_view code);
    // A scanned join link's host, or any address and port.
    void enterAddress(const std::string& address, int port);

    // Connects again as the player the host assigned.
    void rejoin();
    // The player chose to stay after a drop: rejoin unless still connected.
    void stay();
    void leave();
    void dismissError();

    void changeTeam(TeamId team);
    void choose(bool play);
    void onBuzzTapped();

    const std::optional<std::string>& name() const { return m_name; }
    const Avatar& avatar() const { return m_avatar; }
    const std::optional<TeamId>& preferredTeam() const { return m_preferredTeam; }
    bool isSearching() const { return m_searching; }
    const std::vector<Room>& rooms() const { return m_rooms; }
    const std::optional<UserError>& error() const { return m_error; }
    const std::optional<std::string>& hostAddress() const { return m_hostAddress; }
    // The room entered from the list; none after a code or a link.
    const std::optional<std::string>& roomName() const { return m_roomName; }
    bool hasLeft() const { return m_left; }
    bool isKicked() const { return m_kicked; }
    bool isRejoiningAutomatically() const { return m_autoRejoin; }
    int rejoinAttempts() const { return m_rejoinAttempts; }

    ConnectionStatus status() const { return m_client.status().value(); }
    const std::optional<std::string>& playerId() const { return m_client.playerId().value(); }
    const std::optional<TeamId>& teamId() const { return m_client.teamId().value(); }
    int catchUps() const { return m_client.catchUps().value(); }
    // The snapshot on screen now, and the latest one received (the shown one until one arrives).
    const GameState* state() const;
    const GameState* live() const;

    // Five digits for the host's address when it is IPv4.
    std::optional<std::string> roomCode() const;
    // Whether the buzzer is enabled. Not const: asking drops a press whose window has run out.
    bool canBuzz();
    // Whether the buzzer is drawn pressed: a press is pending or the player is answering.
    bool pressing();
    bool first() const;
    bool beaten() const;
    PlayerMark mark() const;

private:
    void tryDiscovery(std::uint64_t run);
    void cancelDiscovery();
    void roomsChanged();
    void connectTo(const std::string& address, int port);
    void statusChanged();
    void rejectionChanged();
    void scheduleRejoin(Millis delay);
    void rejoinTick();
    void stopRejoining();
    void setError(UserError error);

    Scheduler& m_scheduler;
    PlayerClient& m_client;
    RoomSearch& m_discovery;
    PlayerControllerOptions m_options;
    PressGate m_gate;

    std::optional<std::string> m_name;
    Avatar m_avatar;
    std::optional<TeamId> m_preferredTeam;
    bool m_searching = false;
    std::vector<Room> m_rooms;
    std::optional<UserError> m_error;
    std::optional<std::string> m_hostAddress;
    std::optional<std::string> m_roomName;
    bool m_left = false;
    bool m_kicked = false;

    // Each discovery start loop and each connect carries a number; a late completion of a replaced one
    // does nothing.
    std::uint64_t m_discoveryRun = 0;
    int m_discoveryFailures = 0;
    Timer m_discoveryRetry;
    std::uint64_t m_attempt = 0;

    bool m_wasConnected = false;
    bool m_autoRejoin = false;
    int m_rejoinAttempts = 0;
    Millis m_droppedAt = 0; // monotonic
    Timer m_rejoinTimer;
    Timer m_buzzRedraw;

    // Completions handed to the client check this first: the client may outlive the controller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Subscription> m_subscriptions;
};

} // namespace zilofa
