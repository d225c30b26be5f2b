#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/notifier.h"
#include "network/room.h"
#include "network/room_discovery.h"
#include "network/socket_error.h"

namespace zilofa {

// What the client controllers need of room discovery: start it, stop it, and watch the rooms it has
// found. The program hands them a RoomDiscovery through DiscoverySearch; tests hand them a fake that
// finds whatever the test says, on virtual time and without sockets.
class RoomSearch {
public:
    virtual ~RoomSearch() = default;

    // Does nothing when already running; fails when the listening port cannot be bound.
    [[nodiscard]] virtual std::optional<SocketError> start() = 0;
    // Stops searching and empties the rooms.
    virtual void stop() = 0;
    virtual const std::vector<Room>& rooms() const = 0;
    // Told whenever the rooms change, including a room that changes what it says about itself.
    [[nodiscard]] virtual Subscription listenRooms(std::function<void()> listener) = 0;
};

class DiscoverySearch final : public RoomSearch {
public:
    explicit DiscoverySearch(RoomDiscovery& discovery)
        : m_discovery(discovery)
    {}

    std::optional<SocketError> start() override { return m_discovery.start(); }
    void stop() override { m_discovery.stop(); }
    const std::vector<Room>& rooms() const override { return m_discovery.rooms().value(); }
    Subscription listenRooms(std::function<void()> listener) override
    {
        return m_discovery.rooms().listen(std::move(listener));
    }

private:
    RoomDiscovery& m_discovery;
};

} // namespace zilofa
