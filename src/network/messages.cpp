/*
 * Translates the messages between clients and host to JSON text and back. Encoding visits the kind
 * held by the variant and writes its fields under a type name; decoding finds the kind by that
 * name, makes a blank value of it and lets the matching read overload fill it in. The two
 * directions differ in strictness: client frames must have exactly the expected keys, while extra
 * keys in host frames are ignored. They also fail differently: parseClientMessage gives nothing
 * for bad input, while decodeHostMessage throws a FormatError.
 */
#include "network/messages.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

#include "core/json.h"

namespace zilofa {

namespace {

// Indexed by the numeric value of ClientRole, so the order here must follow the enum.
constexpr std::string_view roleWire[] = {"player", "display"};

// The "type" of each message kind, one table per direction in the order of its variant. Encoders
// take a kind's name from here and decoders find the kind by it, so the two cannot drift apart.
constexpr std::string_view clientTypes[] = {"join",     "team",       "buzz",     "ping",
                                            "showNeed", "teamChoose", "teamBuzz", "choice"};
constexpr std::string_view hostTypes[] = {"state", "clock", "rejected", "pong", "assigned"};
// These catch a kind added to a variant without a name, or the reverse. They compare counts only:
// two names in the wrong order would still compile and label messages wrongly.
static_assert(std::size(clientTypes) == std::variant_size_v<ClientMessageKinds>);
static_assert(std::size(hostTypes) == std::variant_size_v<HostMessageKinds>);

// Position of Kind in the variant Kinds, found at compile time by stepping through the
// alternatives. A type that is not among them runs past the last alternative and fails to compile.
template <typename Kind, typename Kinds, std::size_t I = 0>
constexpr std::size_t indexOf()
{
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Kinds>, Kind>)
        return I;
    else
        return indexOf<Kind, Kinds, I + 1>();
}

// Ties an encoder to its table entry by type: the third alternative of the client variant is
// written as "buzz".
template <typename Kind>
constexpr std::string_view clientType = clientTypes[indexOf<Kind, ClientMessageKinds>()];
template <typename Kind>
constexpr std::string_view hostType = hostTypes[indexOf<Kind, HostMessageKinds>()];

// A default value of the kind named `type`, ready to be read into; nullopt when no kind has that name.
template <typename Message, std::size_t N, std::size_t... I>
std::optional<Message> blankKind(const std::string_view (&types)[N], std::string_view type,
                                 std::index_sequence<I...>)
{
    // Tries the names in order and stops at the first match, since || skips the rest once emplace
    // has run. The alternative is chosen at run time, though each index is a compile-time
    // constant.
    std::optional<Message> kind;
    ((types[I] == type && (kind.emplace(std::in_place_index<I>), true)) || ...);
    return kind;
}

// Supplies the index list 0 to N-1, so that callers pass only the table and the name.
template <typename Message, std::size_t N>
std::optional<Message> blankKind(const std::string_view (&types)[N], std::string_view type)
{
    return blankKind<Message>(types, type, std::make_index_sequence<N>());
}

// Text that is not valid UTF-8 (a name typed into a damaged field) is written with replacement
// characters rather than failing the whole message.
std::string dumped(const Json& json)
{
    // An indent of -1 keeps the JSON on one line.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An unset team is written as null rather than left out, because the strict reader of a join
// requires the key to be there.
Json teamOrNull(const std::optional<TeamId>& team)
{
    return team ? Json(toWire(*team)) : Json(nullptr);
}

// ---- strict reading of client frames ----

[[noreturn]] void refuse(const std::string& why)
{
    // Declared as never returning, so callers can go on as if their check had passed. The
    // FormatError goes through guarded with its text unchanged.
    throw FormatError(why);
}

// Every key must be one we write for this kind.
void onlyKeys(const Json& object, std::initializer_list<std::string_view> keys)
{
    // Looks only for keys that don't belong. A missing key is found by present when the reader
    // asks for it, so a strict reader needs both.
    for (const auto& item : object.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            refuse("unexpected key \"" + item.key() + "\"");
    }
}

// The result refers into the object and is valid only as long as that object is.
const Json& present(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end()) refuse("missing key \"" + std::string(key) + "\"");
    return *it;
}

std::string stringAt(const Json& object, std::string_view key)
{
    return json::asString(present(object, key), key);
}

Millis millisAt(const Json& object, std::string_view key)
{
    return json::asInt64(present(object, key), key);
}

bool boolAt(const Json& object, std::string_view key)
{
    return json::asBool(present(object, key), key);
}

TeamId teamAt(const Json& object, std::string_view key)
{
    return teamIdFromWire(stringAt(object, key));
}

// A key that is written only when set: absent means unset; null is not something we write.
std::optional<Millis> optionalMillisAt(const Json& object, std::string_view key)
{
    if (!object.contains(key)) return std::nullopt;
    return millisAt(object, key);
}

Avatar strictAvatar(const Json& value)
{
    // The size is checked before the three elements are indexed below.
    if (!value.is_array() || value.size() != 3) refuse("avatar must be a list of three integers");
    return {json::asInt(value[0], "avatar"), json::asInt(value[1], "avatar"),
            json::asInt(value[2], "avatar")};
}

// One reader per client kind, given the frame once its "type" has chosen the kind.
void read(const Json& json, JoinMessage& m)
{
    // Optional fields follow two conventions here. teamId and playerId must be present but may be
    // null, while room and secret may be absent altogether. In both cases the field keeps the
    // unset value of the blank message.
    onlyKeys(json, {"type", "playerName", "teamId", "playerId", "avatar", "role", "room", "secret"});
    m.playerName = stringAt(json, "playerName");
    const Json& team = present(json, "teamId");
    if (!team.is_null()) m.teamId = teamIdFromWire(json::asString(team, "teamId"));
    const Json& id = present(json, "playerId");
    if (!id.is_null()) m.playerId = json::asString(id, "playerId");
    m.avatar = strictAvatar(present(json, "avatar"));
    m.role = clientRoleFromWire(stringAt(json, "role"));
    if (json.contains("room")) m.room = stringAt(json, "room");
    if (json.contains("secret")) m.secret = stringAt(json, "secret");
}

void read(const Json& json, ChangeTeamMessage& m)
{
    onlyKeys(json, {"type", "playerId", "teamId"});
    // The values fill the fields in the order the struct declares them, here and in the other
    // readers that assign a braced list. Reordering a struct's fields means reordering these lists
    // too.
    m = {stringAt(json, "playerId"), teamAt(json, "teamId")};
}

void read(const Json& json, BuzzMessage& m)
{
    onlyKeys(json, {"type", "playerId", "atMillis", "hostAt"});
    m = {stringAt(json, "playerId"), millisAt(json, "atMillis"), optionalMillisAt(json, "hostAt")};
}

void read(const Json& json, ClockPing& m)
{
    onlyKeys(json, {"type", "t"});
    m = {millisAt(json, "t")};
}

void read(const Json& json, ShowNeedReport& m)
{
    onlyKeys(json, {"type", "ms"});
    m = {millisAt(json, "ms")};
}

void read(const Json& json, TeamChooseMessage& m)
{
    onlyKeys(json, {"type", "teamId", "play"});
    m = {teamAt(json, "teamId"), boolAt(json, "play")};
}

void read(const Json& json, TeamBuzzMessage& m)
{
    onlyKeys(json, {"type", "teamId", "atMillis", "hostAt"});
    // atMillis is required, while hostAt may be absent; it is then left unset, and
    // stampedWithHostTime can fill it in.
    m = {teamAt(json, "teamId"), millisAt(json, "atMillis"), optionalMillisAt(json, "hostAt")};
}

void read(const Json& json, ChooseMessage& m)
{
    onlyKeys(json, {"type", "playerId", "play"});
    m = {stringAt(json, "playerId"), boolAt(json, "play")};
}

ClientMessage readClientMessage(const Json& json)
{
    if (!json.is_object()) refuse("a client message must be a JSON object");
    const std::string type = stringAt(json, "type");
    // Only the name is matched here. The blank message already holds the right alternative, so the
    // visit below picks the read overload that fits.
    auto message = blankKind<ClientMessage>(clientTypes, type);
    if (!message) refuse("Unknown ClientMessage type: " + type);
    // The cast gives std::visit the underlying variant. It is a reference, so the reader fills the
    // message itself and not a copy.
    std::visit([&](auto& kind) { read(json, kind); }, static_cast<ClientMessageKinds&>(*message));
    return *message;
}

// ---- host messages ----

// Runs a decoding step so that the caller sees only FormatErrors: ours pass through unchanged, any
// other failure becomes "Failed to decode: " and its text.
template <typename F>
auto guarded(F&& step) -> decltype(step())
{
    // FormatError has to be caught first, or the general clause would take it too. That also
    // matters when guards nest: decodeHostMessage calls HostMessage::fromJson inside its own
    // guard, and the outer one must not add the "Failed to decode: " prefix a second time.
    try {
        return step();
    } catch (const FormatError&) {
        throw;
    } catch (const std::exception& e) {
        throw FormatError(std::string("Failed to decode: ") + e.what());
    }
}

std::string typeText(const Json& json)
{
    const auto it = json.find("type");
    // A missing or null type becomes the word "null". No kind has that name, so the caller reports
    // "Unknown HostMessage type: null".
    if (it == json.end() || it->is_null()) return "null";
    return json::asString(*it, "type");
}

// One reader per host kind. Clients read host frames leniently: unknown keys are ignored.
void read(const Json& json, StateUpdate& m)
{
    const Json& state = json::require(json, "state");
    json::requireObject(state, "state");
    // The state must be there and be an object, which is checked before it is decoded. The two
    // schedule values may be missing.
    m = {GameState::fromJson(state), json::optionalInt64(json, "at"), json::optionalInt64(json, "s")};
}

void read(const Json& json, ClockUpdate& m)
{
    m = {json::requireInt(json, "answerSecondsLeft"), json::requireInt(json, "choiceSecondsLeft"),
         json::optionalInt64(json, "at"), json::optionalInt64(json, "s")};
}

void read(const Json& json, Rejected& m)
{
    m = {json::requireString(json, "reason")};
}

void read(const Json& json, ClockPong& m)
{
    m = {json::requireInt64(json, "t"), json::requireInt64(json, "h")};
}

void read(const Json& json, Assigned& m)
{
    m = {json::requireString(json, "playerId"), teamIdFromWire(json::requireString(json, "teamId")),
         json::optionalString(json, "room"), json::optionalString(json, "secret")};
}

HostMessage readHostMessage(const Json& json)
{
    // The object check comes before typeText, which looks up a key.
    json::requireObject(json, "message");
    const std::string type = typeText(json);
    auto message = blankKind<HostMessage>(hostTypes, type);
    if (!message) throw FormatError("Unknown HostMessage type: " + type);
    std::visit([&](auto& kind) { read(json, kind); }, static_cast<HostMessageKinds&>(*message));
    return *message;
}

// Shared by the two updates that carry a schedule. Unset values are left out instead of written as
// null, so a frame without a schedule has neither key.
void putSchedule(Json& out, const std::optional<Millis>& at, const std::optional<Millis>& s)
{
    if (at) out["at"] = *at;
    if (s) out["s"] = *s;
}

} // namespace

std::string_view toWire(ClientRole role)
{
    return roleWire[static_cast<int>(role)];
}

ClientRole clientRoleFromWire(std::string_view wire)
{
    // The bound is the number of entries in roleWire and has to grow with it. Matching is exact,
    // including letter case.
    for (int i = 0; i < 2; ++i)
        if (roleWire[i] == wire) return static_cast<ClientRole>(i);
    throw DecodeError("Unknown ClientRole wire value: " + std::string(wire));
}

// ---- client messages ----

Json JoinMessage::toJson() const
{
    // Has to agree with the strict reader above: a key added here must also be listed in its
    // onlyKeys call, or the frame is refused on arrival. An unset team or player id is written as
    // null, while room and secret are added only when set.
    Json out{{"type", clientType<JoinMessage>}, {"playerName", playerName},
             {"teamId", teamOrNull(teamId)},    {"playerId", json::orNull(playerId)},
             {"avatar", avatar.toJson()},       {"role", toWire(role)}};
    if (room) out["room"] = *room;
    if (secret) out["secret"] = *secret;
    return out;
}

Json ChangeTeamMessage::toJson() const
{
    return Json{{"type", clientType<ChangeTeamMessage>}, {"playerId", playerId}, {"teamId", toWire(teamId)}};
}

Json BuzzMessage::toJson() const
{
    Json out{{"type", clientType<BuzzMessage>}, {"playerId", playerId}, {"atMillis", atMillis}};
    // Left out when unset, which the reader takes as not stamped yet.
    if (hostAt) out["hostAt"] = *hostAt;
    return out;
}

// Leaves this message as it is and returns a changed copy. Passing nothing clears the stamp.
BuzzMessage BuzzMessage::withHostAt(std::optional<Millis> time) const
{
    BuzzMessage copy = *this;
    copy.hostAt = time;
    return copy;
}

Json ClockPing::toJson() const
{
    return Json{{"type", clientType<ClockPing>}, {"t", t}};
}

Json ShowNeedReport::toJson() const
{
    return Json{{"type", clientType<ShowNeedReport>}, {"ms", ms}};
}

Json TeamChooseMessage::toJson() const
{
    return Json{{"type", clientType<TeamChooseMessage>}, {"teamId", toWire(teamId)}, {"play", play}};
}

Json TeamBuzzMessage::toJson() const
{
    Json out{{"type", clientType<TeamBuzzMessage>}, {"teamId", toWire(teamId)}, {"atMillis", atMillis}};
    // The same convention as for a player's buzz: no key rather than null.
    if (hostAt) out["hostAt"] = *hostAt;
    return out;
}

TeamBuzzMessage TeamBuzzMessage::withHostAt(std::optional<Millis> time) const
{
    TeamBuzzMessage copy = *this;
    copy.hostAt = time;
    return copy;
}

Json ChooseMessage::toJson() const
{
    return Json{{"type", clientType<ChooseMessage>}, {"playerId", playerId}, {"play", play}};
}

Json ClientMessage::toJson() const
{
    // Each alternative writes its own object, type name included, so nothing is added around it
    // here.
    return std::visit([](const auto& m) { return m.toJson(); },
                      static_cast<const ClientMessageKinds&>(*this));
}

ClientMessage ClientMessage::fromJson(const Json& json)
{
    // The guard turns other exceptions from the field readers into a FormatError, so callers have
    // one type to catch.
    return guarded([&] { return readClientMessage(json); });
}

std::string encodeClientMessage(const ClientMessage& message)
{
    return dumped(message.toJson());
}

std::optional<ClientMessage> parseClientMessage(std::string_view text)
{
    // Called with exceptions off, the parser returns a discarded value for bad syntax. That is
    // tested before any decoding starts.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    // A frame with valid syntax but wrong content ends the same way as one that can't be parsed.
    // The caller gets nothing and doesn't learn the reason.
    try {
        return ClientMessage::fromJson(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

ClientMessage stampedWithHostTime(const ClientMessage& message, std::optional<Millis> offset)
{
    // Moves a press time by the given offset: atMillis 5000 with an offset of -200 gives 4800.
    // Without an offset the press stays unstamped.
    const auto stamp = [&](const auto& press) -> std::optional<Millis> {
        return offset ? std::optional(press.atMillis + *offset) : std::nullopt;
    };
    // A stamp that is already present is kept, so stamping a message twice doesn't shift it again.
    if (const auto* buzz = std::get_if<BuzzMessage>(&message); buzz && !buzz->hostAt)
        return buzz->withHostAt(stamp(*buzz));
    if (const auto* teamBuzz = std::get_if<TeamBuzzMessage>(&message); teamBuzz && !teamBuzz->hostAt)
        return teamBuzz->withHostAt(stamp(*teamBuzz));
    // Kinds other than the two buzzes, and buzzes already stamped, come back unchanged.
    return message;
}

// ---- host messages ----

Json StateUpdate::toJson() const
{
    Json out{{"type", hostType<StateUpdate>}, {"state", state.toJson()}};
    putSchedule(out, at, this->s);
    return out;
}

Json ClockUpdate::toJson() const
{
    Json out{{"type", hostType<ClockUpdate>},
             {"answerSecondsLeft", answerSecondsLeft},
             {"choiceSecondsLeft", choiceSecondsLeft}};
    // The two countdown values are written every time, the schedule only where it is set.
    putSchedule(out, at, s);
    return out;
}

Json Rejected::toJson() const
{
    return Json{{"type", hostType<Rejected>}, {"reason", reason}};
}

Json ClockPong::toJson() const
{
    return Json{{"type", hostType<ClockPong>}, {"t", t}, {"h", h}};
}

Json Assigned::toJson() const
{
    Json out{{"type", hostType<Assigned>}, {"playerId", playerId}, {"teamId", toWire(teamId)}};
    // Room and secret are optional on the way back too, so leaving them out still gives a readable
    // message.
    if (room) out["room"] = *room;
    if (secret) out["secret"] = *secret;
    return out;
}

Json HostMessage::toJson() const
{
    return std::visit([](const auto& m) { return m.toJson(); }, static_cast<const HostMessageKinds&>(*this));
}

HostMessage HostMessage::fromJson(const Json& json)
{
    return guarded([&] { return readHostMessage(json); });
}

HostMessage decodeHostMessage(std::string_view text)
{
    // The guard also covers the parse, so a failure other than a syntax error reaches the caller
    // as a FormatError too. Syntax errors keep the parser's own text, without the prefix.
    return guarded([&] {
        Json json;
        try {
            json = Json::parse(text);
        } catch (const Json::parse_error& e) {
            // A syntax error is already a format error; its text says where the input went wrong.
            throw FormatError(e.what());
        }
        return HostMessage::fromJson(json);
    });
}

std::string encodeHostMessage(const HostMessage& message)
{
    // Damaged text inside a message, such as a player name, is replaced rather than making the
    // encoding throw.
    return dumped(message.toJson());
}

} // namespace zilofa
