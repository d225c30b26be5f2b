#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "network/interface_rules.h"
#include "network/room.h"
#include "network/socket_error.h"

namespace zilofa {

struct DiscoveryOptions {
    Ipv4 bindAddress = anyIpv4;
    // Where probes go besides the directed broadcasts. A loopback target (tests) also means no directed
    // broadcasts and no subnet hosts unless a test supplies them.
    Ipv4 broadcastTarget = limitedBroadcast;
    int listenPort = discoveryPort;
    int probePort = beaconPort;
    int serverPort = gameServerPort; // of the HTTP room probe
    // Directed broadcast addresses, asked at each probe; unset means this device's.
    AddressSource directedBroadcasts;
    // The hosts that every other probe and the HTTP sweep go to, asked each time; unset means this
    // device's subnet hosts, or none with a loopback target.
    AddressSource subnetHosts;
};

// The rooms found so far, sorted by name. It notifies when a room comes, goes or changes what it says
// about itself (its name, players, started or big-screen flag), not only when the set of endpoints
// changes.
class RoomList : public ChangeNotifier {
public:
    const std::vector<Room>& value() const { return m_value; }

private:
    friend class RoomDiscovery;
    void replace(std::vector<Room> rooms);

    std::vector<Room> m_value;
};

// Finds rooms on the local network three ways at once, so that a room is found even where broadcasts
// are dropped: it listens for the beacons' announcements, probes every second for direct answers, and
// sweeps the /24 subnets with HTTP requests to the room-probe path.
class RoomDiscovery {
public:
    // The most rooms listed at once, and the most of them that one sender's address may announce.
    static constexpr std::size_t maxRooms = 64;
    static constexpr std::size_t maxRoomsPerSender = 4;

    explicit RoomDiscovery(Scheduler& scheduler, DiscoveryOptions options = {});
    RoomDiscovery(const RoomDiscovery&) = delete;
    RoomDiscovery& operator=(const RoomDiscovery&) = delete;
    virtual ~RoomDiscovery();

    // Binds the listening port, probes at once and then every second, and starts sweeping. Does
    // nothing when already running. Fails when the port cannot be bound (another discovery has it).
    [[nodiscard]] virtual std::optional<SocketError> start();
    // Stops everything, including sweeps in flight, and empties the room list.
    virtual void stop();
    bool isRunning() const { return m_run != nullptr; }

    const RoomList& rooms() const { return m_rooms; }

    // Takes one announcement (a datagram or an HTTP probe body) from `address`. Anything that is not a
    // well-formed announcement is ignored; a room heard again refreshes its entry, and a room whose
    // host restarted with a new session id replaces the old entry.
    void handlePacket(const Ipv4& address, std::string_view bytes);

private:
    struct Run;
    struct Heard {
        Room room;
        Millis at = 0; // monotonic
    };

    void probe();
    void publish();
    void readDatagrams(std::uint64_t run);
    void startSweep(std::uint64_t run);
    void sweepFinished(std::uint64_t run);
    bool isCurrent(std::uint64_t run) const;
    bool isLoopback() const { return m_options.broadcastTarget.isLoopback(); }
    std::vector<Ipv4> subnetHostsNow() const;

    Scheduler& m_scheduler;
    DiscoveryOptions m_options;
    RoomList m_rooms;
    std::unique_ptr<Run> m_run;
    std::uint64_t m_runs = 0;
    std::uint64_t m_probes = 0;
    std::map<std::string, Heard> m_heard;
};

} // namespace zilofa
