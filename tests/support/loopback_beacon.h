#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/room_beacon.h"
#include "support/event_loop.h"
#include "support/loopback_ports.h"

namespace zilofa::fixtures {

inline std::vector<int> freeLoopbackUdpPorts(std::size_t count)
{
    qtApplication();
    return freeUdpPorts(count);
}

// Beacon options that never leave this machine: announcements go to 127.0.0.1 only, on a port of
// the test's choosing (by default one nobody listens on), and probes are taken on a free port.
inline BeaconOptions loopbackBeaconOptions(std::optional<int> announcePort = std::nullopt,
                                           std::optional<int> probePort = std::nullopt)
{
    const auto free = freeLoopbackUdpPorts(2);
    const Ipv4 loopback{{127, 0, 0, 1}};
    return BeaconOptions{.broadcastTarget = loopback,
                         .bindAddress = loopback,
                         .announcePort = announcePort.value_or(free[0]),
                         .probePort = probePort.value_or(free[1]),
                         .directedBroadcasts = {}};
}

// A real beacon on loopback that counts its starts and stops and can be told to fail the next ones.
class LoopbackBeacon final : public RoomBeacon {
public:
    explicit LoopbackBeacon(Scheduler& scheduler, BeaconOptions options = loopbackBeaconOptions())
        : RoomBeacon(scheduler, std::move(options))
    {}

    std::optional<SocketError> start(int port, const std::string& name) override
    {
        ++starts;
        if (failure) return failure;
        return RoomBeacon::start(port, name);
    }
    void stop() override
    {
        ++stops;
        RoomBeacon::stop();
    }

    std::optional<SocketError> failure;
    int starts = 0;
    int stops = 0;
};

} // namespace zilofa::fixtures
