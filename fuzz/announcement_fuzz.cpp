// Discovery: any device on the network may send any datagram (or probe answer) to the listening port.
#include "core/text.h"
#include "fuzz_check.h"
#include "network/room.h"

using namespace zilofa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    const Ipv4 sender{{192, 168, 1, 20}};
    const bool probe = isProbe(bytes);
    const auto heard = readAnnouncement(sender, bytes);
    if (!heard) return 0;
    // A room the list shows: never a probe, never a packet larger than ours, a name that fits the
    // list and is whole UTF-8, numbers in their ranges, and the address it came from.
    FUZZ_CHECK(!probe);
    FUZZ_CHECK(size <= maxRoomPacketBytes);
    const Room& room = heard->room;
    FUZZ_CHECK(room.address == sender);
    FUZZ_CHECK(room.port >= 1 && room.port <= 65535);
    FUZZ_CHECK(room.players >= 0 && room.players <= maxAdvertisedPlayers);
    FUZZ_CHECK(!room.name.empty());
    FUZZ_CHECK(isValidUtf8(room.name));
    FUZZ_CHECK(utf16Length(room.name) <= maxRoomNameUnits);
    return 0;
}
