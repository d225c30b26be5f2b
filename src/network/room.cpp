/*
 * Writes and reads the small JSON messages of room discovery. roomAnnouncement and probeDatagram
 * build them; isProbe and readAnnouncement both parse through objectIn, which turns away oversized
 * or malformed input, and tell the two kinds apart by a non-null "probe". Optional fields that are
 * missing or wrong fall back to defaults, while a bad port or name rejects the whole announcement.
 */
#include "network/room.h"

#include "core/text.h"

namespace zilofa {

std::string Room::endpointId() const
{
    return address.toString() + ":" + std::to_string(port);
}

bool Room::sameAs(const Room& other) const
{
    // The == here covers only address and port, so the remaining fields are compared one by one.
    return *this == other && name == other.name && players == other.players && started == other.started
           && bigScreen == other.bigScreen;
}

Json roomAnnouncement(bool bigScreen, const std::string& id, const std::string& name, int players, int port,
                      bool started)
{
    Json object = Json::object();
    // The key itself carries the room kind: readAnnouncement takes a non-null "screenRoom" as a
    // big-screen room even when "bigScreen" is absent.
    object[bigScreen ? "screenRoom" : "room"] = name;
    object["port"] = port;
    object["version"] = 1;
    object["id"] = id;
    object["players"] = players;
    object["started"] = started;
    object["bigScreen"] = bigScreen;
    return object;
}

std::string probeDatagram()
{
    return Json{{"probe", 1}, {"version", 1}}.dump();
}

namespace {

// The JSON object in a datagram, or none; malformed input never escapes as an exception.
std::optional<Json> objectIn(std::string_view bytes)
{
    // Checked before parsing, so the work per datagram stays bounded: 512 bytes pass, 513 do not.
    if (bytes.size() > maxRoomPacketBytes || !isValidUtf8(bytes)) return std::nullopt;
    // Strict JSON: the parser would skip a byte order mark, which a JSON text must not start with.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value, which is not an object and so
    // fails the next check.
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

bool hasNonNull(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

// The value when it is a JSON integer within [low, high].
std::optional<int> integerIn(const Json& object, const char* key, int low, int high)
{
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    // Tested first because is_number_integer also holds for unsigned values. Comparing as 64-bit
    // unsigned keeps a huge number from wrapping into range; high must therefore not be negative.
    // For a port, 70000 exceeds 65535 and gives none.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(high)) return std::nullopt;
        if (static_cast<std::int64_t>(value) < low) return std::nullopt;
        return static_cast<int>(value);
    }
    if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        if (value >= low && value <= high) return static_cast<int>(value);
    }
    return std::nullopt;
}

bool isTrue(const Json& object, const char* key)
{
    // Only a JSON true counts; 1 or "true" reads as false.
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

bool isProbe(std::string_view bytes)
{
    const auto object = objectIn(bytes);
    return object && hasNonNull(*object, "probe");
}

std::optional<HeardRoom> readAnnouncement(const Ipv4& sender, std::string_view bytes)
{
    const auto object = objectIn(bytes);
    if (!object || hasNonNull(*object, "probe")) return std::nullopt;

    const auto port = integerIn(*object, "port", 1, 65535);
    if (!port) return std::nullopt;

    // A null "screenRoom" counts as absent and falls back to "room", but a non-null one that is
    // not a string rejects the announcement.
    const bool screenRoom = hasNonNull(*object, "screenRoom");
    const auto name = object->find(screenRoom ? "screenRoom" : "room");
    if (name == object->end() || !name->is_string()) return std::nullopt;
    std::string text = trimmed(name->get_ref<const std::string&>());
    if (text.empty()) return std::nullopt;
    if (utf16Length(text) > maxRoomNameUnits) text = utf16Left(text, maxRoomNameUnits);

    HeardRoom heard;
    heard.room = Room{
        .name = std::move(text),
        .address = sender,
        .port = *port,
        .players = integerIn(*object, "players", 0, maxAdvertisedPlayers).value_or(0),
        .started = isTrue(*object, "started"),
        .bigScreen = screenRoom || isTrue(*object, "bigScreen"),
    };
    // The fallback key is built from heard.room, so the room has to be filled in first.
    const auto id = object->find("id");
    heard.id = id != object->end() && id->is_string() ? id->get<std::string>() : heard.room.endpointId();
    return heard;
}

} // namespace zilofa
