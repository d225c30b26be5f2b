#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/buzz_race.h"
#include "app/client_roster.h"
#include "app/show_pacer.h"
#include "app/user_error.h"
#include "core/notifier.h"
#include "core/scheduler.h"
#include "game/changes.h"
#include "game/engine.h"
#include "game/events.h"
#include "game/models.h"
#include "game/podium.h"
#include "network/frame_lag.h"
#include "network/host_transport.h"
#include "network/room_advertiser.h"

namespace zilofa {

// How the group plays: every player on a phone, or with the big-screen display as a client and the
// board on the television.
enum class SessionMode { phones, bigScreen };

struct HostOptions {
    // The host's own frame lag: its board then applies scheduled changes that much early.
    FrameLag* frames = nullptr;
    // Called once with the id of every question that reaches the screens in a match.
    std::function<void(const std::string& questionId)> onQuestionShown;
    // The least lead of every scheduled change; 0 shows every change on arrival.
    Millis showDelay = 400;
    // A client heard from for this long (its pings come every 5 s) is dropped as if it had
    // disconnected: a phone whose Wi-Fi died otherwise stays "connected" until TCP gives up.
    Millis silenceLimit = 15'000;
};

// One hosting session. It owns the authoritative game, turns client messages, the host's buttons and
// its own timers into engine events, and sends every client the masked snapshot of each change at the
// moment all screens are to show it. Screens listen to it and call its operations.
//
// It wires its parts together: the ClientRoster knows which connection is which player, the BuzzRace
// orders face-off presses, the ShowPacer decides when changes appear, the PodiumRotation seats the
// lobby; the timers of the answer clock, the time-up grace and the last-chance wait live in
// host_pacing.cpp.
//
// The scheduler, transport and advertiser must outlive the controller.
class HostController : public ChangeNotifier {
public:
    using NewGame = std::function<GameState()>;
    using RoomName = std::function<std::string()>;
    // A question to take the place of a failed one: never one of `exclude`; preferably one like the
    // question `sameCategoryAs`.
    using ReplacementFor = std::function<std::optional<Question>(
        const std::set<std::string>& exclude, const std::optional<std::string>& sameCategoryAs)>;

    // Timing of the show and of the host's clocks.
    static constexpr Millis maxShowDelay = ShowPacer::maxShowDelay;
    static constexpr Millis clockPeriod = 1000;
    static constexpr Millis raceWindow = BuzzRace::window;
    static constexpr Millis timeUpGrace = 350;
    static constexpr Millis pressTolerance = BuzzRace::tolerance;
    // How often the host looks for clients that went silent.
    static constexpr Millis silenceCheckPeriod = 5000;

    static constexpr std::size_t maxNameUnits = 20;
    static constexpr std::size_t roomTokenLength = 12;

    HostController(Scheduler& scheduler, HostTransport& transport, RoomAdvertiser& advertiser,
                   NewGame newGame, RoomName roomName, ReplacementFor replacementFor,
                   HostOptions options = {});
    ~HostController() override;

    // ---- read by the screens ----
    const GameState& state() const { return m_engine.state(); }
    // The snapshot the host's board shows now: a scheduled change appears here when it appears on the
    // clients' screens.
    const GameState& shownState() const { return m_pacer.held() ? *m_pacer.held() : m_engine.state(); }
    bool canStart() const;
    SessionMode mode() const { return m_mode; }
    const std::optional<UserError>& error() const { return m_error; }
    bool isDisplayConnected() const { return m_roster.displayClient().has_value(); }
    bool isHosting() const { return m_hosting; }
    bool isAdvertisingPaused() const { return m_advertisingPaused; }
    bool isRunning() const { return m_running; }
    int port() const { return m_transport.port(); }
    const std::string& roomToken() const { return m_roomToken; }
    // The player a client drives, if any.
    std::optional<std::string> playerOf(const std::string& clientId) const
    {
        return m_roster.playerOf(clientId);
    }

    // ---- session ----
    void startHosting();
    void pauseAdvertising();
    void applySettings();
    void setMode(SessionMode mode);
    void startGame();
    void backToLobby();
    void resetSession();
    void dismissError();
    // Stops every timer, the transport and the beacon; the controller does nothing afterwards.
    void dispose();

    // ---- lobby ----
    void movePlayer(const std::string& playerId, TeamId team);
    void reorderTeam(TeamId team, const std::vector<std::string>& orderedIds);
    void kickPlayer(const std::string& playerId);
    std::optional<std::string> addLocalPlayer(const std::string& name, TeamId team, Avatar avatar);
    void updateLocalPlayer(const std::string& playerId, Avatar avatar, const std::string& name);
    void removeLocalPlayer(const std::string& playerId);

    static std::string sanitizePlayerName(const std::string& name);
    static bool isLocalPlayerId(const std::string& playerId);

    // ---- game ----
    void choosePlay(bool play);
    void judgeCorrect(int answerIndex, int answerTurn);
    void judgeWrong(std::optional<int> answerTurn);
    void nextRound();
    void endGame();
    void changeQuestion();

private:
    struct PendingTimeUp {
        Millis scheduledAt = 0;
        Millis delayUsed = 0;
        int answerTurn = 0;
    };

    // ---- clients ----
    void handleEvent(const ClientEvent& event);
    void handleClientMessage(const std::string& clientId, const ClientMessage& message);
    void clientDisconnected(const std::string& clientId);
    void addPlayer(const std::string& clientId, const std::string& name, std::optional<TeamId> requestedTeam,
                   std::optional<std::string> requestedId, const std::optional<std::string>& secret,
                   Avatar avatar);
    void addDisplay(const std::string& clientId, const std::optional<std::string>& token);
    void reject(const std::string& clientId, std::string_view reason);

    // ---- applying and sending ----
    void applyAndBroadcast(const GameEvent& event);
    // Sends a change that has been applied, schedules the host's board and tells the screens.
    void publishChange(const GameState& before, const GameChanges& changes);
    GameState forPlayers(const GameState& state);
    const std::string& publicIdOf(const std::string& bankId);
    void sendSnapshot(const std::string& clientId);
    void broadcastSnapshot();
    void rebuildWithPlayers();
    void reseatByPodium();
    void notify();
    void pushAdvertisedFacts();
    void startAdvertising(const char* context);
    void subscribe();

    // ---- silent clients (host_pacing.cpp) ----
    void heardFrom(const std::string& clientId);
    void dropSilentClients();

    // ---- pacing (host_pacing.cpp) ----
    void startClock();
    void stopClock();
    bool isClockRunning() const { return m_clock.isActive(); }
    void tick();
    void scheduleTimeUp(int answerTurn);
    void settleTimeUp();
    void cancelTimeUp();
    void buzz(const std::string& playerId, std::optional<Millis> hostAt);
    void settleRace();
    void cancelRace();
    bool isRacePending() const { return m_race.isPending(); }
    void judge(const GameEvent& verdict, std::optional<int> target);
    void noteQuestionShown(const GameState& state);
    void clearPending();

    Scheduler& m_scheduler;
    HostTransport& m_transport;
    RoomAdvertiser& m_advertiser;
    NewGame m_newGame;
    RoomName m_roomName;
    ReplacementFor m_replacementFor;
    HostOptions m_options;

    GameEngine m_engine;
    Subscription m_events;
    ClientRoster m_roster;
    PodiumRotation m_podium;
    ShowPacer m_pacer;
    BuzzRace m_race;

    SessionMode m_mode = SessionMode::phones;
    std::string m_roomToken;
    bool m_running = false;
    bool m_hosting = false;
    bool m_advertisingPaused = false;
    bool m_disposed = false;
    std::optional<UserError> m_error;

    Timer m_clock;
    std::optional<std::string> m_lastShownQuestion;
    std::optional<PendingTimeUp> m_timeUp;
    Timer m_timeUpTimer;
    Timer m_raceTimer;
    Timer m_sceneTimer;
    std::map<std::string, Millis> m_lastHeard; // on the monotonic clock
    // The ids clients see for this game's questions, by bank id.
    std::map<std::string, std::string> m_publicIds;
    Timer m_silenceWatch;
};

} // namespace zilofa
