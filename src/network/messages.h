#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/time.h"
#include "game/models.h"

namespace zilofa {

// The wire protocol between the host and its clients: one JSON object per WebSocket text frame, its
// "type" naming the kind. Keys are written in a fixed order, which is why every encoder builds an
// ordered Json.

// A decoding failure as callers of the message layer see it. Every other failure met while decoding
// (a wrong type, a missing key, a bad game state) is turned into one of these, so callers catch one
// exception type.
class FormatError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

enum class ClientRole { player, display };

std::string_view toWire(ClientRole role);
ClientRole clientRoleFromWire(std::string_view wire); // throws DecodeError

// Why the host turns a client away; it then closes the connection. The texts are shown to the user
// as they are, and the display compares the second one literally.
namespace rejection {
inline constexpr std::string_view gameStarted = "اللعبة بلّشت — ما في انضمام هلق";
inline constexpr std::string_view playingElsewhere = "عم تلعب من صفحة تانية";
inline constexpr std::string_view roomForBigScreen = "هالغرفة للشاشة الكبيرة";
inline constexpr std::string_view otherDisplay = "في شاشة تانية موصولة";
inline constexpr std::string_view kicked = "المضيف طردك من الغرفة";
} // namespace rejection

// ---- Client messages ------------------------------------------------------------------------------

struct JoinMessage {
    std::string playerName;
    std::optional<TeamId> teamId;
    std::optional<std::string> playerId;
    Avatar avatar;
    ClientRole role = ClientRole::player;
    std::optional<std::string> room; // the host's room token, written only when set
    // The seat's secret from the host's Assigned: it proves a returning phone is the one that held the
    // seat. Written only when set.
    std::optional<std::string> secret = std::nullopt;

    bool operator==(const JoinMessage&) const = default;
    Json toJson() const;
};

struct ChangeTeamMessage {
    std::string playerId;
    TeamId teamId = TeamId::team1;

    bool operator==(const ChangeTeamMessage&) const = default;
    Json toJson() const;
};

struct BuzzMessage {
    std::string playerId;
    Millis atMillis = 0;          // the press on the client's clock
    std::optional<Millis> hostAt; // the press on the host's clock, when the client knows its offset

    bool operator==(const BuzzMessage&) const = default;
    Json toJson() const;
    BuzzMessage withHostAt(std::optional<Millis> time) const;
};

struct ClockPing {
    Millis t = 0; // client clock at sending

    bool operator==(const ClockPing&) const = default;
    Json toJson() const;
};

struct ShowNeedReport {
    Millis ms = 0; // lead this client needs to show a scheduled change in time

    bool operator==(const ShowNeedReport&) const = default;
    Json toJson() const;
};

struct TeamChooseMessage {
    TeamId teamId = TeamId::team1;
    bool play = true; // false passes

    bool operator==(const TeamChooseMessage&) const = default;
    Json toJson() const;
};

struct TeamBuzzMessage {
    TeamId teamId = TeamId::team1;
    Millis atMillis = 0;
    std::optional<Millis> hostAt;

    bool operator==(const TeamBuzzMessage&) const = default;
    Json toJson() const;
    TeamBuzzMessage withHostAt(std::optional<Millis> time) const;
};

struct ChooseMessage {
    std::string playerId;
    bool play = true;

    bool operator==(const ChooseMessage&) const = default;
    Json toJson() const;
};

using ClientMessageKinds = std::variant<JoinMessage, ChangeTeamMessage, BuzzMessage, ClockPing,
                                        ShowNeedReport, TeamChooseMessage, TeamBuzzMessage, ChooseMessage>;

// Any client message. It is the variant itself, so std::visit, std::get and holds_alternative work
// on it directly.
struct ClientMessage : ClientMessageKinds {
    using ClientMessageKinds::ClientMessageKinds;

    bool operator==(const ClientMessage&) const = default;
    Json toJson() const;
    // The host side's reading of a client frame: exactly the objects toJson() writes (keys in any
    // order), nothing else. Throws FormatError.
    static ClientMessage fromJson(const Json& json);
};

std::string encodeClientMessage(const ClientMessage& message);

// The host's parser of one client text frame. Anything that is not exactly one encoded client
// message is refused with nullopt; it never throws.
std::optional<ClientMessage> parseClientMessage(std::string_view text);

// Presses travel with their moment on the host's clock when the client knows its offset to it. A
// press that already carries one is left alone; other messages pass through unchanged.
ClientMessage stampedWithHostTime(const ClientMessage& message, std::optional<Millis> offset);

// ---- Host messages --------------------------------------------------------------------------------

// "at" is when clients are to show the change (host clock); "s" when the host produced it. Both are
// set or neither.
struct StateUpdate {
    GameState state;
    std::optional<Millis> at;
    std::optional<Millis> s;

    // Two updates of the same state are the same update, whenever they are due.
    bool operator==(const StateUpdate& other) const { return state == other.state; }
    Json toJson() const;
};

// Only the two countdowns changed since the last state.
struct ClockUpdate {
    int answerSecondsLeft = 0;
    int choiceSecondsLeft = 0;
    std::optional<Millis> at;
    std::optional<Millis> s;

    bool operator==(const ClockUpdate& other) const
    {
        return answerSecondsLeft == other.answerSecondsLeft && choiceSecondsLeft == other.choiceSecondsLeft;
    }
    Json toJson() const;
};

struct Rejected {
    std::string reason;

    bool operator==(const Rejected&) const = default;
    Json toJson() const;
};

struct ClockPong {
    Millis t = 0; // the ping's "t"
    Millis h = 0; // host clock when answering

    bool operator==(const ClockPong&) const = default;
    Json toJson() const;
};

struct Assigned {
    std::string playerId;
    TeamId teamId = TeamId::team1;
    std::optional<std::string> room;
    // Known only to the phone that holds the seat; needed to take the seat back from a live connection.
    std::optional<std::string> secret = std::nullopt;

    bool operator==(const Assigned& other) const
    {
        return playerId == other.playerId && teamId == other.teamId;
    }
    Json toJson() const;
};

using HostMessageKinds = std::variant<StateUpdate, ClockUpdate, Rejected, ClockPong, Assigned>;

struct HostMessage : HostMessageKinds {
    using HostMessageKinds::HostMessageKinds;

    bool operator==(const HostMessage&) const = default;
    Json toJson() const;
    // Throws FormatError: "Unknown HostMessage type: …" for a type we do not know, "Failed to
    // decode: …" for anything else that is wrong.
    static HostMessage fromJson(const Json& json);
};

// Parses one frame sent by the host. Throws FormatError.
HostMessage decodeHostMessage(std::string_view text);
std::string encodeHostMessage(const HostMessage& message);

} // namespace zilofa
