#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/room_search.h"
#include "network/room.h"

namespace zilofa::fixtures {

// A room search that finds what the test says, with no sockets. Like the real discovery it finds
// nothing while stopped, and stopping empties its rooms.
class FakeRoomSearch final : public RoomSearch {
public:
    std::optional<SocketError> start() override
    {
        ++starts;
        if (failingStarts > 0) {
            --failingStarts;
            return SocketError::fromOsCode(98, "Address already in use");
        }
        running = true;
        return std::nullopt;
    }

    void stop() override
    {
        ++stops;
        running = false;
        if (m_rooms.empty()) return;
        m_rooms.clear();
        m_notifier.fire();
    }

    const std::vector<Room>& rooms() const override { return m_rooms; }
    Subscription listenRooms(std::function<void()> listener) override
    {
        return m_notifier.listen(std::move(listener));
    }

    // The rooms heard now; ignored while stopped, as a stopped discovery hears nothing.
    void find(std::vector<Room> rooms)
    {
        if (!running) return;
        m_rooms = std::move(rooms);
        m_notifier.fire();
    }

    int starts = 0;
    int stops = 0;
    bool running = false;
    // How many of the next starts fail as if the port were taken.
    int failingStarts = 0;

private:
    struct Notifier : ChangeNotifier {
        void fire() { notifyListeners(); }
    };
    std::vector<Room> m_rooms;
    Notifier m_notifier;
};

// A room as the discovery reads it from a beacon's announcement: the same parsing decides its name and
// whether it wants a big screen.
inline Room heardRoom(const std::string& address, const std::string& name, bool bigScreen,
                      int port = gameServerPort, int players = 0)
{
    const Json announcement = roomAnnouncement(bigScreen, "id-" + name, name, players, port, false);
    return readAnnouncement(Ipv4::parse(address).value(), announcement.dump())->room;
}

} // namespace zilofa::fixtures
