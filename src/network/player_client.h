#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "game/models.h"
#include "network/clock_sync.h"
#include "network/connection_status.h"
#include "network/frame_lag.h"
#include "network/messages.h"
#include "network/show_queue.h"
#include "network/show_timing.h"
#include "network/socket_error.h"

namespace zilofa {

// What the client needs of a WebSocket. The program uses QtClientSocket; tests use an in-memory one.
// Handlers may destroy the socket while they run.
class ClientSocket {
public:
    // Called once: with no failure when the socket is open, with what went wrong otherwise.
    using Opened = std::function<void(const std::optional<SocketError>& failure)>;

    virtual ~ClientSocket() = default;

    // Opens a WebSocket to `url`, giving up after `timeout` ms.
    virtual void open(const std::string& url, Millis timeout, Opened done) = 0;
    // Queues one text frame. Does nothing when the socket is not open.
    virtual void sendText(const std::string& text) = 0;
    // Closes quietly: no handler is called for a close we asked for, and nothing fails.
    virtual void close() = 0;

    void setOnText(std::function<void(const std::string&)> handler) { m_onText = std::move(handler); }
    // The open socket ended or failed.
    void setOnClosed(std::function<void()> handler) { m_onClosed = std::move(handler); }

protected:
    void textReceived(const std::string& text)
    {
        const auto handler = m_onText; // the handler may replace itself or destroy the socket
        if (handler) handler(text);
    }
    void closedByPeer()
    {
        const auto handler = m_onClosed;
        if (handler) handler();
    }

private:
    std::function<void(const std::string&)> m_onText;
    std::function<void()> m_onClosed;
};

using ClientSocketFactory = std::function<std::unique_ptr<ClientSocket>()>;

// How to join. Build with the with… copies: ConnectOptions{}.withPlayerId(id).withRole(role).
struct ConnectOptions {
    Avatar avatar;
    std::optional<std::string> playerId;
    ClientRole role = ClientRole::player;
    std::optional<TeamId> teamId;
    // The seat's secret the host gave with this player id, to take the seat back.
    std::optional<std::string> secret;

    ConnectOptions withAvatar(Avatar value) const { return changed(&ConnectOptions::avatar, value); }
    ConnectOptions withPlayerId(std::optional<std::string> value) const
    {
        return changed(&ConnectOptions::playerId, std::move(value));
    }
    ConnectOptions withRole(ClientRole value) const { return changed(&ConnectOptions::role, value); }
    ConnectOptions withTeamId(std::optional<TeamId> value) const
    {
        return changed(&ConnectOptions::teamId, value);
    }
    ConnectOptions withSecret(std::optional<std::string> value) const
    {
        return changed(&ConnectOptions::secret, std::move(value));
    }

private:
    template <typename T>
    ConnectOptions changed(T ConnectOptions::*field, T value) const
    {
        ConnectOptions copy = *this;
        copy.*field = std::move(value);
        return copy;
    }
};

// Why a connect did not end in a joined connection.
struct ConnectFailure {
    enum class Kind {
        socket,          // the socket could not open: `error` says why
        superseded,      // a newer connect(), or disconnect(), took its place
        nothingToRejoin, // rejoin() before any connect()
    };
    Kind kind = Kind::socket;
    SocketError error;

    bool operator==(const ConnectFailure&) const = default;
};

// Completes a connect: no failure once joined, the failure otherwise.
using ConnectDone = std::function<void(const std::optional<ConnectFailure>& failure)>;

// The one connection a phone player or the big-screen display keeps to the host. It joins, keeps
// its clock offset to the host fresh, stamps presses with host time, reports the lead it needs, and
// shows the host's scheduled snapshots at their due time through a show queue.
class PlayerClient {
public:
    static constexpr Millis connectTimeout = 5000;
    static constexpr Millis quickPingPeriod = 200;
    static constexpr int quickPings = 10;
    static constexpr Millis slowPingPeriod = 5000;

    PlayerClient(Scheduler& scheduler, FrameLag& frames, ClientSocketFactory sockets);
    ~PlayerClient();
    PlayerClient(const PlayerClient&) = delete;
    PlayerClient& operator=(const PlayerClient&) = delete;

    // Replaces any current connection. `done` is called once the join is sent, or with the failure
    // when the socket cannot be opened within connectTimeout (or a newer connect or a disconnect
    // overtakes this one).
    void connect(const std::string& address, const std::string& name, int port, ConnectOptions options = {},
                 ConnectDone done = {});
    // Connects again with the last address, port, name, avatar and role and the current team and
    // player id. Fails at once (nothingToRejoin) when there is nothing to rejoin.
    void rejoin(ConnectDone done = {});
    // Sends one message on the current socket; nothing when there is none. Never fails.
    void send(const ClientMessage& message);
    // Drops the connection; status becomes disconnected.
    void disconnect();
    // Drops the connection and forgets the room and the player; status becomes idle.
    void leave();

    // The snapshot to show now; changes only when a queued change comes due.
    const Listenable<std::optional<GameState>>& state() const { return m_state; }
    // The latest snapshot received; changes on arrival.
    const Listenable<std::optional<GameState>>& liveState() const { return m_liveState; }
    const Listenable<ConnectionStatus>& status() const { return m_status; }
    const Listenable<std::optional<std::string>>& playerId() const { return m_playerId; }
    const Listenable<std::optional<TeamId>>& teamId() const { return m_teamId; }
    // The last reason the host gave for turning us away.
    const Listenable<std::optional<std::string>>& rejection() const { return m_rejection; }
    // The secret of the seat the host assigned, kept with the room to come back to it.
    const std::optional<std::string>& seatSecret() const { return m_secret; }
    // Rises once per connection, when its first snapshot is shown.
    const Listenable<int>& catchUps() const { return m_catchUps; }

    // The host's clock minus our wall clock as it reads now: a press on our clock at x happened at
    // x + offset on the host's. None until the first pong. Clock sync runs on the connection's steady
    // clock, so when the device's clock is set this follows at once, with no new exchange.
    std::optional<Millis> clockOffset() const;

private:
    struct Attempt {
        std::uint64_t id = 0;
        std::unique_ptr<ClientSocket> socket;
        ConnectDone done;
        Timer deadline;
    };

    void opened(std::uint64_t attempt, const std::optional<SocketError>& failure);
    // Gives up the pending attempt, if any; returns its completion, for the caller to fail last.
    ConnectDone abandonAttempt();
    void retire(std::unique_ptr<ClientSocket> socket);
    void retireCurrent();
    void startPinging();
    void pingTick(std::uint64_t socketId, bool quick);
    void receive(std::uint64_t socketId, const std::string& text);
    void closed(std::uint64_t socketId);
    void measureNeed(const std::optional<Millis>& s);
    std::optional<Millis> localDue(const std::optional<Millis>& at) const;
    bool isCurrent(std::uint64_t socketId) const { return m_socket && m_socketId == socketId; }
    // The clock this connection syncs on: the monotonic clock, set at connect to read what the wall
    // clock read then.
    Millis connectionNow() const { return m_scheduler.monotonicNow() + m_connectionEpoch; }

    Scheduler& m_scheduler;
    FrameLag& m_frames;
    ClientSocketFactory m_sockets;

    Listenable<std::optional<GameState>> m_state;
    Listenable<std::optional<GameState>> m_liveState;
    Listenable<ConnectionStatus> m_status{ConnectionStatus::idle};
    Listenable<std::optional<std::string>> m_playerId;
    Listenable<std::optional<TeamId>> m_teamId;
    Listenable<std::optional<std::string>> m_rejection;
    Listenable<int> m_catchUps{0};

    std::optional<std::string> m_secret;
    std::optional<std::string> m_address;
    std::optional<int> m_port;
    std::optional<std::string> m_name;
    Avatar m_avatar;
    ClientRole m_role = ClientRole::player;

    std::unique_ptr<ClientSocket> m_socket;
    std::uint64_t m_socketId = 0;
    std::uint64_t m_nextId = 1;
    std::optional<Attempt> m_attempt;
    bool m_firstSnapshot = false;
    // The wall clock minus the monotonic clock at connect.
    Millis m_connectionEpoch = 0;
    // Pings and pongs are read on connectionNow(), so its offset is the host's clock minus that one.
    ClockSync m_sync;
    ShowNeed m_need;
    Timer m_pingTimer;
    int m_pingsSent = 0;
    // Replaced sockets close in the background; they are destroyed on the next turn of the loop, so
    // that none is destroyed under its own callback.
    std::vector<std::unique_ptr<ClientSocket>> m_retired;
    Timer m_reap;
    ShowQueue m_show;
};

} // namespace zilofa
