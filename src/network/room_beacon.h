#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/scheduler.h"
#include "network/interface_rules.h"
#include "network/room_advertiser.h"
#include "network/room.h"
#include "network/socket_error.h"

class QUdpSocket;

namespace zilofa {

struct BeaconOptions {
    // Where announcements go besides the directed broadcasts. A loopback target (tests) also means no
    // directed broadcasts and no multicast lock.
    Ipv4 broadcastTarget = limitedBroadcast;
    Ipv4 bindAddress = anyIpv4;
    int announcePort = discoveryPort;
    int probePort = beaconPort;
    // Directed broadcast addresses, asked at each announcement; unset means this device's.
    AddressSource directedBroadcasts;
};

// Advertises the host's room on the local network: an announcement every second to the broadcast
// addresses, and an immediate answer to every client's probe. The host keeps the advertised facts
// (name, players, started, bigScreen) current while it runs; each announcement carries the latest.
class RoomBeacon : public RoomAdvertiser {
public:
    explicit RoomBeacon(Scheduler& scheduler, BeaconOptions options = {});
    RoomBeacon(const RoomBeacon&) = delete;
    RoomBeacon& operator=(const RoomBeacon&) = delete;
    ~RoomBeacon() override;

    // Starts advertising the game server on `port` under `name`, with a new session id, and announces at
    // once. Does nothing when already running. Fails only when no socket can be opened to send from;
    // when the probe port is taken the beacon runs without answering probes.
    [[nodiscard]] std::optional<SocketError> start(int port, const std::string& name) override;
    void stop() override;
    // Sends the current announcement to every broadcast target (nothing while stopped).
    void announce();

    // The current announcement, or none while stopped.
    std::optional<Json> info() const;
    static Json announcement(bool bigScreen, const std::string& id, const std::string& name, int players,
                             int port, bool started);

    bool isRunning() const override { return m_name.has_value(); }
    bool answersProbes() const { return m_probeSocket != nullptr; }
    const std::string& sessionId() const { return m_sessionId; }
    const std::optional<std::string>& name() const { return m_name; }
    int port() const { return m_port; }
    int players() const { return m_players; }
    bool started() const { return m_started; }
    bool bigScreen() const { return m_bigScreen; }

    // The name can change only while running (a stopped beacon has none); the other facts are kept
    // across a stop and a start.
    void setName(const std::string& name) override;
    void setFacts(int players, bool started, bool bigScreen) override
    {
        m_players = players;
        m_started = started;
        m_bigScreen = bigScreen;
    }
    void setPlayers(int players) { m_players = players; }
    void setStarted(bool started) { m_started = started; }
    void setBigScreen(bool bigScreen) { m_bigScreen = bigScreen; }

private:
    struct SocketCloser {
        void operator()(QUdpSocket* socket) const;
    };
    using Socket = std::unique_ptr<QUdpSocket, SocketCloser>;

    void answerProbes();
    bool isLoopback() const { return m_options.broadcastTarget.isLoopback(); }

    Scheduler& m_scheduler;
    BeaconOptions m_options;
    Socket m_sendSocket;
    Socket m_probeSocket;
    Timer m_timer;
    std::optional<std::string> m_name;
    int m_port = gameServerPort;
    std::string m_sessionId;
    int m_players = 0;
    bool m_started = false;
    bool m_bigScreen = false;
};

} // namespace zilofa
