/*
 * Runs the player's side of a session: searches for rooms, connects to one, rejoins after a drop
 * and sends the player's actions. join() comes first, because connecting needs the name it stores;
 * entering a room, code or address then ends the search and connects. Results come back through
 * the client's listeners, which update the flags here and tell the screens. Late callbacks are
 * told apart by two counters, m_discoveryRun for the search and m_attempt for connects and
 * rejoins. Display methods read either the state on screen or the live one, which can be ahead of
 * it.
 */
#include "app/player_controller.h"

#include <algorithm>

#include "core/text.h"
#include "network/local_ip.h"
#include "network/messages.h"
#include "network/room_code.h"

namespace zilofa {

namespace {

// What describeError needs to know of a failed connect.
Failure connectFailure(const ConnectFailure& failure)
{
    // Only a socket failure carries an error of its own, so it leaves the switch and is translated
    // below.
    switch (failure.kind) {
    case ConnectFailure::Kind::nothingToRejoin: return {Failure::Kind::state, 0, "nothing to rejoin"};
    case ConnectFailure::Kind::superseded: return {Failure::Kind::other, 0, "superseded"};
    case ConnectFailure::Kind::socket: break;
    }
    return socketFailure(failure.error);
}

} // namespace

// The gate takes its clock from m_options because options has already been moved from; m_options
// must therefore stay declared before m_gate.
PlayerController::PlayerController(Scheduler& scheduler, PlayerClient& client, RoomSearch& discovery,
                                   PlayerControllerOptions options)
    : m_scheduler(scheduler)
    , m_client(client)
    , m_discovery(discovery)
    , m_options(std::move(options))
    , m_gate(m_options.clock)
{
    if (!m_options.localAddress) m_options.localAddress = [] { return wifiIPv4(); };
    const auto notify = [this] { notifyListeners(); };
    m_subscriptions.push_back(m_discovery.listenRooms([this] { roomsChanged(); }));
    m_subscriptions.push_back(m_client.status().listen([this] { statusChanged(); }));
    m_subscriptions.push_back(m_client.rejection().listen([this] { rejectionChanged(); }));
    m_subscriptions.push_back(m_client.state().listen(notify));
    m_subscriptions.push_back(m_client.liveState().listen(notify));
    m_subscriptions.push_back(m_client.playerId().listen(notify));
    m_subscriptions.push_back(m_client.teamId().listen(notify));
    m_subscriptions.push_back(m_client.catchUps().listen(notify));
}

// Destroying m_alive makes the weak pointers in outstanding connect and rejoin callbacks expire,
// so they return without touching the controller.
PlayerController::~PlayerController() = default;

void PlayerController::join(const std::string& name, const Avatar& avatar)
{
    m_name = name;
    m_avatar = avatar;
    // A team picked earlier does not carry over into a new join.
    m_preferredTeam.reset();
    if (m_options.onProfile) m_options.onProfile(name, avatar);
    // Already in a room: the new name and avatar go out over the existing connection with the
    // current player id, and no search starts.
    if (status() == ConnectionStatus::connected) {
        m_client.send(JoinMessage{name, std::nullopt, playerId(), avatar, ClientRole::player, std::nullopt});
        notifyListeners();
        return;
    }
    m_rooms.clear();
    m_searching = true;
    notifyListeners();
    startDiscovery();
}

void PlayerController::startDiscovery()
{
    m_searching = true;
    notifyListeners();
    // This must come before m_discoveryRun is read, since it raises the number; a run started with
    // the old one would stop at once as stale.
    cancelDiscovery();
    tryDiscovery(m_discoveryRun);
}

void PlayerController::cancelDiscovery()
{
    // The new number also disarms a retry that the timer's cancel might come too late for.
    ++m_discoveryRun;
    m_discoveryFailures = 0;
    m_discoveryRetry.cancel();
}

void PlayerController::tryDiscovery(std::uint64_t run)
{
    if (run != m_discoveryRun || !m_searching) return;
    if (!m_discovery.start()) {
        roomsChanged(); // a discovery that was already running has rooms to show at once
        return;
    }
    // Counts failures within one run. With a limit of 3, the first two failures each schedule a
    // retry and the third shows the error instead.
    if (++m_discoveryFailures >= discoveryTries) {
        setError({player_texts::searchFailedTitle, player_texts::searchFailedDetail});
        return;
    }
    m_discoveryRetry = m_scheduler.after(discoveryRetryDelay, [this, run] { tryDiscovery(run); });
}

void PlayerController::stopDiscovery()
{
    m_searching = false;
    cancelDiscovery();
    m_discovery.stop();
    notifyListeners();
}

void PlayerController::roomsChanged()
{
    // The list on screen follows the discovery only while searching; once a room is being entered the
    // list stays as it was, so that the tapped card can show that it is being joined.
    const auto& found = m_discovery.rooms();
    // The sizes are compared first because std::equal takes its length from the first list and
    // would read past the end of a shorter second one. An unchanged list causes no redraw.
    const bool same = m_rooms.size() == found.size()
                      && std::equal(m_rooms.begin(), m_rooms.end(), found.begin(),
                                    [](const Room& a, const Room& b) { return a.sameAs(b); });
    if (!m_searching || same) return;
    m_rooms = m_discovery.rooms();
    notifyListeners();
}

void PlayerController::enterRoom(const Room& room)
{
    if (status() == ConnectionStatus::connected || !m_name) return;
    // Cleared before the discovery stops, so a room change reported while stopping cannot empty
    // the list on screen.
    m_searching = false;
    m_roomName = room.name;
    cancelDiscovery();
    m_discovery.stop();
    connectTo(room.address.toString(), room.port);
}

void PlayerController::enterCode(std::string_view code)
{
    // A room code is decoded against this device's own address, so without one it cannot be
    // resolved.
    const auto local = m_options.localAddress();
    if (!local) return setError({player_texts::noNetworkTitle, player_texts::noNetworkDetail});
    const auto address = decodeRoomCode(code, *local);
    if (!address) return setError({player_texts::badCodeTitle, player_texts::badCodeDetail});
    enterAddress(address->toString(), gameServerPort);
}

void PlayerController::enterAddress(const std::string& address, int port)
{
    if (!m_name) return;
    m_searching = false;
    // An address entered directly comes with no room name, and the name of an earlier room must
    // not remain.
    m_roomName.reset();
    cancelDiscovery();
    m_discovery.stop();
    connectTo(address, port);
}

// Needs m_name to be set, since it is dereferenced below; both callers check it first.
void PlayerController::connectTo(const std::string& address, int port)
{
    m_left = false;
    m_kicked = false;
    stopRejoining();
    m_hostAddress = address;
    // Each connect, rejoin and leave takes a new number, so the callback of an older attempt sees
    // a mismatch and does nothing.
    const std::uint64_t attempt = ++m_attempt;
    // No player id: the host matches us by this connection, or by the name of a disconnected player.
    m_client.connect(
        address, *m_name, port, ConnectOptions{}.withAvatar(m_avatar).withTeamId(m_preferredTeam),
        [this, alive = std::weak_ptr(m_alive), attempt](const std::optional<ConnectFailure>& failure) {
            // Replaced by a newer connect, or left, or the controller is gone.
            if (alive.expired() || attempt != m_attempt) return;
            if (failure) {
                // The error is set before the search restarts, because startDiscovery() notifies
                // the screens and leaves the error in place. The player gets the message together
                // with a live room list.
                m_error = describeError(connectFailure(*failure), player_texts::connecting);
                startDiscovery();
            } else {
                m_error.reset();
            }
            notifyListeners();
        });
    notifyListeners();
}

// A single try at the player's request, replacing any automatic loop. Success arrives through
// statusChanged(), so the callback handles only failure, which is shown and not retried.
void PlayerController::rejoin()
{
    if (!m_name) return;
    m_error.reset();
    m_left = false;
    stopRejoining();
    notifyListeners();
    const std::uint64_t attempt = ++m_attempt;
    m_client.rejoin(
        [this, alive = std::weak_ptr(m_alive), attempt](const std::optional<ConnectFailure>& failure) {
            if (alive.expired() || attempt != m_attempt || !failure) return;
            setError(describeError(connectFailure(*failure), player_texts::rejoining));
        });
}

void PlayerController::stay()
{
    if (status() != ConnectionStatus::connected) rejoin();
}

void PlayerController::leave()
{
    m_searching = false;
    m_rooms.clear();
    m_error.reset();
    // Set before the client leaves; otherwise statusChanged() would take the disconnection for a
    // drop and start rejoining.
    m_left = true;
    stopRejoining();
    cancelDiscovery();
    m_discovery.stop();
    ++m_attempt; // a connect under way completes into nothing
    m_client.leave();
    notifyListeners();
}

void PlayerController::dismissError()
{
    if (!m_error) return;
    m_error.reset();
    notifyListeners();
}

void PlayerController::setError(UserError error)
{
    m_error = std::move(error);
    notifyListeners();
}

void PlayerController::statusChanged()
{
    const ConnectionStatus now = status();
    if (now == ConnectionStatus::connected) {
        m_wasConnected = true;
        stopRejoining();
    } else if (now == ConnectionStatus::disconnected && m_wasConnected) {
        // An established connection dropped under us (a connect that failed never counts).
        m_wasConnected = false;
        // No automatic rejoin after the player left or the host refused them, without a name, or
        // while a loop is already running, which would otherwise get its budget renewed.
        if (!m_left && !m_client.rejection().value() && m_name && !m_autoRejoin) {
            m_autoRejoin = true;
            m_rejoinAttempts = 0;
            // The budget runs from the drop, not from the first try, and on the monotonic clock,
            // so setting the device's time does not change it.
            m_droppedAt = m_scheduler.monotonicNow();
            scheduleRejoin(firstRejoinDelay);
        }
    } else {
        // Passing through a state such as connecting clears the flag, so a disconnection that
        // follows a failed try is not taken for a new drop.
        m_wasConnected = false;
    }
    notifyListeners();
}

void PlayerController::rejectionChanged()
{
    const auto& reason = m_client.rejection().value();
    // Any rejection ends the rejoin loop, since trying again would go against the host's answer.
    // Only a kick also restarts the search.
    if (reason) {
        stopRejoining();
        if (*reason == rejection::kicked) {
            m_kicked = true;
            // Back to the room list, which should be alive again.
            m_rooms.clear();
            startDiscovery();
        }
    }
    notifyListeners();
}

void PlayerController::scheduleRejoin(Millis delay)
{
    m_rejoinTimer = m_scheduler.after(delay, [this] { rejoinTick(); });
}

void PlayerController::rejoinTick()
{
    // Things may have changed while the timer ran, so every reason to stop is checked again before
    // a try.
    if (!m_autoRejoin || m_left || m_client.rejection().value() || status() == ConnectionStatus::connected)
        return stopRejoining();
    const std::uint64_t attempt = ++m_attempt;
    m_client.rejoin(
        [this, alive = std::weak_ptr(m_alive), attempt](const std::optional<ConnectFailure>& failure) {
            // stopRejoining() does not raise m_attempt, so m_autoRejoin is checked as well;
            // otherwise a try that fails after the loop was stopped would schedule another. A
            // success needs nothing here, because statusChanged() ends the loop.
            if (alive.expired() || attempt != m_attempt || !failure || !m_autoRejoin) return;
            ++m_rejoinAttempts;
            // A try is always made when the timer fires, however late (a phone that slept); only a failure
            // after the budget has run out ends the loop.
            if (m_scheduler.monotonicNow() - m_droppedAt >= rejoinBudget) {
                stopRejoining();
            } else {
                scheduleRejoin(rejoinDelay);
            }
            notifyListeners();
        });
}

void PlayerController::stopRejoining()
{
    m_autoRejoin = false;
    m_rejoinAttempts = 0;
    m_rejoinTimer.cancel();
}

void PlayerController::changeTeam(TeamId team)
{
    const auto id = playerId();
    if (!id) return;
    // Remembered so that a later connectTo() asks for the same team.
    m_preferredTeam = team;
    m_client.send(ChangeTeamMessage{*id, team});
}

void PlayerController::choose(bool play)
{
    const auto id = playerId();
    const GameState* shown = state();
    // Checked against the state on screen rather than the live one, because the player answers
    // what they can see.
    if (!id || !shown || shown->phase != RoundPhase::playOrPass) return;
    m_client.send(ChooseMessage{*id, play});
}

void PlayerController::onBuzzTapped()
{
    if (!canBuzz()) return;
    const auto id = playerId();
    const GameState* current = live();
    if (!id || !current) return;
    // The gate records the press against the live state before it is sent, so the redraw below
    // already shows it as pending.
    m_gate.pressed(*current);
    m_client.send(BuzzMessage{*id, m_options.clock(), std::nullopt});
    // A second redraw lets the screen evaluate the press again even if nothing arrives from the
    // host meanwhile.
    m_buzzRedraw = m_scheduler.after(buzzRedrawDelay, [this] { notifyListeners(); });
    notifyListeners();
}

// The pointer leads into the client's current value and is null before the first snapshot. Use it
// at once and do not keep it across updates.
const GameState* PlayerController::state() const
{
    const auto& shown = m_client.state().value();
    return shown ? &*shown : nullptr;
}

const GameState* PlayerController::live() const
{
    const auto& latest = m_client.liveState().value();
    // Falls back to the state on screen when there is no live one, so callers need only one null
    // check.
    return latest ? &*latest : state();
}

std::optional<std::string> PlayerController::roomCode() const
{
    if (!m_hostAddress) return std::nullopt;
    // A host address that is not a plain IPv4 address has no code.
    const auto address = Ipv4::parse(*m_hostAddress);
    if (!address) return std::nullopt;
    return encodeRoomCode(*address);
}

bool PlayerController::canBuzz()
{
    return m_gate.canPress(status() == ConnectionStatus::connected, live(), playerId(), state());
}

bool PlayerController::pressing()
{
    const auto& id = playerId();
    const GameState* current = live();
    if (!id || !current) return false;
    // Holds from the tap while the gate still counts it as pending, and also while the live state
    // has this player answering.
    return m_gate.pending(*current) || PressGate::answering(current, id);
}

bool PlayerController::first() const
{
    return PressGate::first(live(), playerId());
}

bool PlayerController::beaten() const
{
    return PressGate::beaten(live(), playerId());
}

PlayerMark PlayerController::mark() const
{
    // Uses the state on screen so that the mark agrees with the board beside it; before the first
    // snapshot the player is idle.
    const GameState* shown = state();
    return shown ? shown->markFor(playerId()) : PlayerMark::idle;
}

} // namespace zilofa
