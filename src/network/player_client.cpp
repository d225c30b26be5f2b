/*
 * Runs one host connection at a time, from opening a socket through join, pings and incoming
 * frames to its replacement. An attempt gets a number, its socket inherits that number on opening,
 * and later socket callbacks are ignored once the number is no longer current. Decoded snapshots
 * and countdowns change the live state on arrival and the shown state through the show queue.
 * Pongs feed the clock offset, on which due times, stamped presses and the lead measurement all
 * depend.
 */
#include "network/player_client.h"

#include <type_traits>

namespace zilofa {

PlayerClient::PlayerClient(Scheduler& scheduler, FrameLag& frames, ClientSocketFactory sockets)
    : m_scheduler(scheduler)
    , m_frames(frames)
    , m_sockets(std::move(sockets))
    , m_show(
          scheduler, [this] { return m_frames.lead(); }, [this] { m_frames.shown(); })
{
    // With the wall clock at 1,000,000 and the monotonic clock at 4,000 the epoch is 996,000; at
    // monotonic 4,500 connectionNow() reads 1,000,500, even if the wall clock was set in between.
    m_connectionEpoch = m_scheduler.now() - m_scheduler.monotonicNow();
}

PlayerClient::~PlayerClient()
{
    m_show.clear();
    m_pingTimer.cancel();
    m_reap.cancel();
    if (m_attempt) m_attempt->deadline.cancel();
    if (m_socket) {
        // Handlers go first, so that closing cannot call back into a client being destroyed.
        m_socket->setOnText({});
        m_socket->setOnClosed({});
        m_socket->close();
    }
}

void PlayerClient::connect(const std::string& address, const std::string& name, int port,
                           ConnectOptions options, ConnectDone done)
{
    retireCurrent();
    // The overtaken completion is only held here and called once the new attempt is in place,
    // because it may itself call connect().
    ConnectDone overtaken = abandonAttempt();

    m_address = address;
    m_port = port;
    m_name = name;
    m_avatar = options.avatar;
    m_role = options.role;
    m_teamId.setValue(options.teamId);
    m_playerId.setValue(options.playerId);
    // The secret belongs to a player id, so one passed without an id is dropped.
    m_secret = options.playerId ? options.secret : std::nullopt;
    // A join without an id starts as a new player and must not inherit the old snapshot; with an
    // id the last shown state stays until the new connection delivers one.
    if (!options.playerId) m_state.setValue(std::nullopt);
    // Changes still queued from the old connection will not be shown, since their socket is no
    // longer current, so the live state goes back to the shown one.
    m_liveState.setValue(m_state.value());
    m_rejection.setValue(std::nullopt);
    m_status.setValue(ConnectionStatus::connecting);

    const std::uint64_t id = m_nextId++;
    m_attempt.emplace();
    m_attempt->id = id;
    m_attempt->socket = m_sockets();
    m_attempt->done = std::move(done);
    // The deadline is ours, on the scheduler, whatever the socket does about its own.
    m_attempt->deadline = m_scheduler.after(connectTimeout, [this, id] {
        opened(id, SocketError{SocketErrorKind::timedOut, 0, "connect timed out"});
    });
    // The raw pointer is used only after the id check below has proved that the attempt, and with
    // it the socket, still exists.
    ClientSocket* socket = m_attempt->socket.get();
    const std::string url = "ws://" + address + ":" + std::to_string(port) + "/";

    if (overtaken) overtaken(ConnectFailure{ConnectFailure::Kind::superseded, {}});
    // The overtaken caller may have started yet another connect; then this attempt is gone.
    if (!m_attempt || m_attempt->id != id) return;
    socket->open(url, connectTimeout,
                 [this, id](const std::optional<SocketError>& failure) { opened(id, failure); });
}

void PlayerClient::rejoin(ConnectDone done)
{
    // leave() clears the address and port but not the name, so a rejoin after it ends here.
    if (!m_address || !m_port || !m_name) {
        if (done) done(ConnectFailure{ConnectFailure::Kind::nothingToRejoin, {}});
        return;
    }
    // Address and name are references to the client's own members, so connect() must not reset
    // those before it has built the URL.
    connect(*m_address, *m_name, *m_port,
            ConnectOptions{m_avatar, m_playerId.value(), m_role, m_teamId.value(), m_secret},
            std::move(done));
}

void PlayerClient::opened(std::uint64_t attempt, const std::optional<SocketError>& failure)
{
    // A late answer of an attempt we gave up on: its socket is already closed and gone.
    if (!m_attempt || m_attempt->id != attempt) return;
    // The attempt is taken out before anything is called: whichever of deadline and socket answer
    // comes second finds no match, and the completion is free to start another connect.
    Attempt finished = std::move(*m_attempt);
    m_attempt.reset();
    finished.deadline.cancel();

    if (failure) {
        retire(std::move(finished.socket));
        m_status.setValue(ConnectionStatus::disconnected);
        if (finished.done) finished.done(ConnectFailure{ConnectFailure::Kind::socket, *failure});
        return;
    }

    m_socket = std::move(finished.socket);
    m_socketId = attempt;
    m_socket->setOnText([this, attempt](const std::string& text) { receive(attempt, text); });
    m_socket->setOnClosed([this, attempt] { closed(attempt); });

    // A new connection syncs afresh, on a clock that reads the wall clock as it is now.
    m_connectionEpoch = m_scheduler.now() - m_scheduler.monotonicNow();
    m_sync.reset();
    // Queued changes and lead measurements of the previous connection rest on its clock sync, so
    // they go together with it.
    m_show.clear();
    m_need.clear();
    m_firstSnapshot = true;
    // The join is sent ahead of the first ping.
    send(
        JoinMessage{*m_name, m_teamId.value(), m_playerId.value(), m_avatar, m_role, std::nullopt, m_secret});
    startPinging();

    // If a callback during the steps above replaced or dropped this connection, its status must
    // not overwrite the newer one.
    if (isCurrent(attempt)) m_status.setValue(ConnectionStatus::connected);
    if (finished.done) finished.done(std::nullopt);
}

ConnectDone PlayerClient::abandonAttempt()
{
    if (!m_attempt) return {};
    Attempt abandoned = std::move(*m_attempt);
    m_attempt.reset();
    abandoned.deadline.cancel();
    retire(std::move(abandoned.socket));
    return std::move(abandoned.done);
}

// Accepts null, which is what retireCurrent() passes when no socket is open.
void PlayerClient::retire(std::unique_ptr<ClientSocket> socket)
{
    if (!socket) return;
    socket->setOnText({});
    socket->setOnClosed({});
    socket->close();
    m_retired.push_back(std::move(socket));
    // One pending reap is enough: it empties the whole list, including sockets retired after it
    // was armed.
    if (!m_reap.isActive()) m_reap = m_scheduler.after(0, [this] { m_retired.clear(); });
}

void PlayerClient::retireCurrent()
{
    m_pingTimer.cancel();
    retire(std::move(m_socket));
    m_socket.reset();
    // Attempt ids start at 1, so 0 matches none.
    m_socketId = 0;
}

void PlayerClient::send(const ClientMessage& message)
{
    if (!m_socket) return;
    try {
        // Until the first pong there is no offset, and a press goes out without host time.
        m_socket->sendText(encodeClientMessage(stampedWithHostTime(message, clockOffset())));
    } catch (const std::exception&) {
        // A message that cannot go out is lost like one the network dropped.
    }
}

// Keeps the address, player id, secret and shown state, so that rejoin() can take the seat back.
void PlayerClient::disconnect()
{
    m_show.clear();
    retireCurrent();
    ConnectDone abandoned = abandonAttempt();
    m_status.setValue(ConnectionStatus::disconnected);
    // Called last, so that the completion already sees the disconnected status.
    if (abandoned) abandoned(ConnectFailure{ConnectFailure::Kind::superseded, {}});
}

void PlayerClient::leave()
{
    // Status listeners see disconnected first, then idle.
    disconnect();
    m_status.setValue(ConnectionStatus::idle);
    m_address.reset();
    m_port.reset();
    m_state.setValue(std::nullopt);
    m_liveState.setValue(std::nullopt);
    m_playerId.setValue(std::nullopt);
    m_teamId.setValue(std::nullopt);
    m_secret.reset();
}

void PlayerClient::startPinging()
{
    m_pingTimer.cancel();
    m_pingsSent = 0;
    const std::uint64_t id = m_socketId;
    send(ClockPing{connectionNow()});
    ++m_pingsSent;
    m_pingTimer = m_scheduler.every(quickPingPeriod, [this, id] { pingTick(id, true); });
}

void PlayerClient::pingTick(std::uint64_t socketId, bool quick)
{
    // A timer that outlives its connection stops itself here.
    if (!isCurrent(socketId)) {
        m_pingTimer.cancel();
        return;
    }
    send(ClockPing{connectionNow()});
    ++m_pingsSent;
    // The ping at connect counts as the first, so the tenth goes out after nine ticks, about 1,800
    // ms in; from then on the period is 5,000 ms.
    if (quick && m_pingsSent >= quickPings)
        m_pingTimer = m_scheduler.every(slowPingPeriod, [this, socketId] { pingTick(socketId, false); });
}

void PlayerClient::receive(std::uint64_t socketId, const std::string& text)
{
    if (!isCurrent(socketId)) return;
    std::optional<HostMessage> decoded;
    try {
        decoded = decodeHostMessage(text);
    } catch (const std::exception&) {
        return; // the host sent something we cannot read; it changes nothing
    }

    std::visit(
        [&](auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, StateUpdate>) {
                measureNeed(message.s);
                // This has to copy the state before the queued change below moves it out of the
                // message.
                m_liveState.setValue(message.state);
                // The queued copy is the message's own; it moves on into `state` when shown.
                m_show.add(localDue(message.at),
                           [this, socketId, state = std::move(message.state)]() mutable {
                               if (!isCurrent(socketId)) return;
                               if (m_firstSnapshot) {
                                   // The first snapshot counts when it is shown, not when it
                                   // arrives, and the count rises before the state changes, so
                                   // state listeners already see the new value.
                                   m_firstSnapshot = false;
                                   m_catchUps.setValue(m_catchUps.value() + 1);
                               }
                               m_state.setValue(std::move(state));
                           });
            } else if constexpr (std::is_same_v<T, ClockUpdate>) {
                measureNeed(message.s);
                // A countdown only amends a snapshot; before the first one there is nothing to
                // amend.
                if (auto live = m_liveState.value()) {
                    live->answerSecondsLeft = message.answerSecondsLeft;
                    live->choiceSecondsLeft = message.choiceSecondsLeft;
                    m_liveState.setValue(std::move(live));
                }
                m_show.add(localDue(message.at), [this, socketId, answer = message.answerSecondsLeft,
                                                  choice = message.choiceSecondsLeft] {
                    // The shown state is read when the change comes due, so the countdown lands on
                    // whichever snapshot is showing by then.
                    if (!m_state.value() || !isCurrent(socketId)) return;
                    auto shown = m_state.value();
                    shown->answerSecondsLeft = answer;
                    shown->choiceSecondsLeft = choice;
                    m_state.setValue(std::move(shown));
                });
            } else if constexpr (std::is_same_v<T, Assigned>) {
                m_playerId.setValue(message.playerId);
                m_teamId.setValue(message.teamId);
                // An assignment without a secret leaves the earlier one in place.
                if (message.secret) m_secret = message.secret;
            } else if constexpr (std::is_same_v<T, Rejected>) {
                // Only the reason is recorded; the status changes when the connection closes.
                m_rejection.setValue(message.reason);
            } else if constexpr (std::is_same_v<T, ClockPong>) {
                // The pong brings back the ping's own send time, so no list of outstanding pings
                // is needed.
                m_sync.onPong(message.t, connectionNow(), message.h);
            }
        },
        static_cast<HostMessageKinds&>(*decoded));
}

void PlayerClient::closed(std::uint64_t socketId)
{
    if (!isCurrent(socketId)) return;
    // The socket stays current until the next connect or disconnect; sends on it fail silently.
    m_pingTimer.cancel();
    // Changes already queued still come due after this, because the socket still counts as
    // current.
    m_status.setValue(ConnectionStatus::disconnected);
}

void PlayerClient::measureNeed(const std::optional<Millis>& s)
{
    const auto offset = m_sync.offset();
    if (!s || !offset) return;
    // Time from production on the host to the earliest showing here: at connection time 10,000,
    // offset 500, lead 30 and s 10,400, the need is 130 ms.
    m_need.add(connectionNow() + *offset + m_frames.lead() - *s);
    if (const auto report = m_need.report()) send(ShowNeedReport{*report});
}

// With a sync offset of 500, connection time 10,000 and a wall clock set ahead to 12,000, this
// gives -1,500; a press at wall time 12,000 then maps to 10,500 on the host, just as 10,000 + 500
// does.
std::optional<Millis> PlayerClient::clockOffset() const
{
    const auto offset = m_sync.offset();
    if (!offset) return std::nullopt;
    // How far the wall clock has been set since connect is taken back out.
    return *offset + connectionNow() - m_scheduler.now();
}

std::optional<Millis> PlayerClient::localDue(const std::optional<Millis>& at) const
{
    // On the wall clock as it reads now; the show queue pins it to the monotonic clock at once.
    const auto offset = clockOffset();
    if (!at || !offset) return std::nullopt;
    // With that offset of -1,500, a change due at host time 10,900 falls at wall time 12,400, 400
    // ms after 12,000.
    return *at - *offset;
}

} // namespace zilofa
