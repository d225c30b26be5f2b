#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "network/ipv4.h"

namespace zilofa {

// Where the parts of room discovery meet on the network.
inline constexpr int gameServerPort = 47215; // WebSocket "/" and the HTTP room probe
inline constexpr int discoveryPort = 47216;  // clients listen here for announcements and probe answers
inline constexpr int beaconPort = 47217;     // beacons listen here for probes
inline constexpr std::string_view roomProbePath = "/zilo-room";

// Datagrams and HTTP probe bodies larger than this are not ours and are dropped unread.
inline constexpr std::size_t maxRoomPacketBytes = 512;
// Room names are cut to this many UTF-16 code units, as the phones count them.
inline constexpr std::size_t maxRoomNameUnits = 40;
inline constexpr int maxAdvertisedPlayers = 999;

// A room found on the network. Two rooms are the same room when they are reached at the same address
// and port; `sameAs` also compares what the room says about itself.
struct Room {
    std::string name;
    Ipv4 address;
    int port = gameServerPort;
    int players = 0;
    bool started = false;
    bool bigScreen = false;

    std::string endpointId() const;
    bool sameAs(const Room& other) const;
    bool operator==(const Room& other) const { return address == other.address && port == other.port; }
};

// The announcement object a beacon sends, with its keys in wire order.
Json roomAnnouncement(bool bigScreen, const std::string& id, const std::string& name, int players, int port,
                      bool started);

// {"probe":1,"version":1}
std::string probeDatagram();
// A datagram of at most 512 bytes holding a JSON object with a non-null "probe".
bool isProbe(std::string_view bytes);

// What one announcement tells a client: the room, and the key it is kept under (the beacon's session id,
// or the room's endpoint when the beacon sent none).
struct HeardRoom {
    std::string id;
    Room room;

    bool operator==(const HeardRoom& other) const { return id == other.id && room.sameAs(other.room); }
};

// Reads an announcement datagram or HTTP probe body from `sender`. Anything that is not a well-formed
// announcement (too large, not UTF-8, not a JSON object, a probe, a bad port or an empty name) gives none.
std::optional<HeardRoom> readAnnouncement(const Ipv4& sender, std::string_view bytes);

} // namespace zilofa

template <>
struct std::hash<zilofa::Room> {
    std::size_t operator()(const zilofa::Room& room) const noexcept
    {
        return std::hash<std::uint64_t>{}((std::uint64_t{room.address.toUint32()} << 16)
                                          ^ static_cast<std::uint64_t>(room.port));
    }
};
