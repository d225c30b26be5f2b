#include "app/display_controller.h"

#include "core/secure_random.h"
#include "network/join_url.h"
#include "network/local_ip.h"
#include "network/messages.h"
#include "network/room_code.h"

namespace zilofa {

std::string DisplayController::tokenFrom(Preferences& preferences)
{
    const auto stored = preferences.getString(tokenKey);
    if (stored && !stored->empty()) return *stored;
    std::string token = secureRandomHex(tokenDigits);
    preferences.setString(tokenKey, token);
    return token;
}

DisplayController::DisplayController(Scheduler& scheduler, PlayerClient& client, RoomSearch& discovery,
                                     std::string token, DisplayControllerOptions options)
    : m_scheduler(scheduler)
    , m_client(client)
    , m_discovery(discovery)
    , m_token(std::move(token))
    , m_options(std::move(options))
{
    if (!m_options.localAddress) m_options.localAddress = [] { return wifiIPv4(); };
    m_subscriptions.push_back(m_discovery.listenRooms([this] { roomsChanged(); }));
    m_subscriptions.push_back(m_client.status().listen([this] { statusChanged(); }));
    m_subscriptions.push_back(m_client.rejection().listen([this] { rejectionChanged(); }));
    m_subscriptions.push_back(m_client.state().listen([this] { notifyListeners(); }));
}

DisplayController::~DisplayController() = default;

std::optional<SocketError> DisplayController::start()
{
    m_rejection.reset();
    m_searchStalled = false;
    m_stallTimer = m_scheduler.after(searchStallTime, [this] {
        if (isConnected() || !rooms().empty()) return;
        m_searchStalled = true;
        notifyListeners();
    });
    if (auto failure = m_discovery.start()) {
        notifyListeners();
        return failure;
    }
    roomsChanged();
    return std::nullopt;
}

std::vector<Room> DisplayController::rooms() const
{
    std::vector<Room> wanted;
    for (const Room& room : m_discovery.rooms())
        if (room.bigScreen) wanted.push_back(room);
    return wanted;
}

void DisplayController::roomsChanged()
{
    const std::vector<Room> found = rooms();
    if (m_searchStalled && !found.empty()) m_searchStalled = false;
    notifyListeners();
    // A single room that wants a big screen is surely ours; with more the user chooses.
    if (found.size() == 1 && !m_joining && !isConnected() && !m_rejection) enterRoom(found.front());
}

void DisplayController::enterRoom(const Room& room)
{
    m_roomName = room.name;
    connectTo(room.address.toString(), room.port);
}

bool DisplayController::enterCode(std::string_view code)
{
    const auto local = m_options.localAddress();
    if (!local) return false;
    const auto address = decodeRoomCode(code, *local);
    if (!address) return false;
    m_roomName.reset();
    connectTo(address->toString(), gameServerPort);
    return true;
}

void DisplayController::connectTo(const std::string& address, int port)
{
    m_endpoint = Endpoint{address, port};
    m_joining = true;
    m_rejection.reset();
    m_discovery.stop();
    // This connect supersedes any retry: a retry firing meanwhile would take the connect over and its
    // answer would never clear the joining flag.
    m_retryTimer.cancel();
    const std::uint64_t attempt = ++m_attempt;
    m_client.connect(
        address, "", port, ConnectOptions{}.withPlayerId(m_token).withRole(ClientRole::display),
        [this, alive = std::weak_ptr(m_alive), attempt](const std::optional<ConnectFailure>& failure) {
            if (alive.expired() || attempt != m_attempt) return;
            // Back to searching; a discovery that cannot start leaves the retries to try.
            if (failure) (void)start();
            m_joining = false;
            notifyListeners();
        });
    notifyListeners();
}

void DisplayController::statusChanged()
{
    const ConnectionStatus now = status();
    if (now == ConnectionStatus::connected) {
        m_retryTimer.cancel();
        m_searchStalled = false;
        m_retryCount = 0;
        // A search the retries started is no longer needed.
        m_discovery.stop();
    } else if (now == ConnectionStatus::disconnected && !m_rejection) {
        scheduleRetry();
    }
    notifyListeners();
}

void DisplayController::scheduleRetry()
{
    if (m_retryTimer.isActive()) return;
    m_retryTimer = m_scheduler.after(retryInterval, [this] { retry(); });
}

void DisplayController::retry()
{
    m_retryTimer.cancel();
    if (m_rejection || isConnected() || m_joining) return;
    const std::uint64_t attempt = ++m_attempt;
    m_client.rejoin(
        [this, alive = std::weak_ptr(m_alive), attempt](const std::optional<ConnectFailure>& failure) {
            // Overtaken by a room or code entered meanwhile: that connect carries on from here.
            if (alive.expired() || attempt != m_attempt || !failure) return;
            if (isConnected() || m_rejection) return;
            // A host that came back on another address is found by the discovery; its result does not
            // matter to the retries, which go on either way.
            if (++m_retryCount == retriesBeforeRediscovery) (void)m_discovery.start();
            scheduleRetry();
            notifyListeners();
        });
}

void DisplayController::rejectionChanged()
{
    const auto& reason = m_client.rejection().value();
    if (!reason) return; // the client forgets its rejection at every connect; we keep ours until then
    m_rejection = reason;
    m_retryTimer.cancel();
    m_rejectionTimer.cancel();
    // Replaced by a newer connection of this same display: trying again would only take the screen back
    // from it, so we wait for the user.
    if (*reason != rejection::playingElsewhere) {
        m_rejectionTimer = m_scheduler.after(rejectionWait, [this] {
            if (!isConnected()) (void)start();
        });
    }
    notifyListeners();
}

void DisplayController::sendPress(TeamId team, Millis atMillis)
{
    if (!isConnected() || m_scenesPlaying) return;
    m_client.send(TeamBuzzMessage{team, atMillis, std::nullopt});
}

void DisplayController::sendChoice(TeamId team, bool play)
{
    if (!isConnected() || m_scenesPlaying) return;
    m_client.send(TeamChooseMessage{team, play});
}

std::optional<std::string> DisplayController::roomName() const
{
    return isConnected() ? m_roomName : std::nullopt;
}

std::optional<std::string> DisplayController::roomCode() const
{
    if (!isConnected() || !m_endpoint) return std::nullopt;
    const auto address = Ipv4::parse(m_endpoint->address);
    if (!address) return std::nullopt;
    return encodeRoomCode(*address);
}

std::optional<std::string> DisplayController::joinUrl() const
{
    if (!isConnected() || !m_endpoint) return std::nullopt;
    const auto address = Ipv4::parse(m_endpoint->address);
    if (!address) return std::nullopt;
    return zilofa::joinUrl(*address, m_endpoint->port);
}

} // namespace zilofa
