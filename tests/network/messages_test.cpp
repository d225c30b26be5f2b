/*
 * Pins the JSON text of client and host messages by comparing whole encoded strings and reading
 * them back. The two directions report bad input differently: parseClientMessage returns an empty
 * optional, while decodeHostMessage throws FormatError, whose text thrownBy turns into a string to
 * compare. The larger checks are tables, where a case struct feeds a parameterised suite and the
 * row's name becomes part of the test name. Single tests cover what fits no table, such as key
 * order on reading, null schedules and the fields that equality leaves out.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/messages.h"
#include "support/game_fixtures.h"

using namespace zilofa;

namespace {

// A small, fully visible state: the round trip of a whole game state is the models' business; here it
// only has to travel inside a message.
GameState smallState()
{
    // Cases call this once for the message and again for the expected JSON, so it has to build the
    // same state, with the same dump, on every call.
    return fixtures::lobby({fixtures::question("q1", {30, 20})});
}

// Turns the outcome of decoding into one string, so a table can compare it. A FormatError gives
// its own text; success and other standard exceptions give texts that no row expects, and so fail
// the row with a readable message.
std::string thrownBy(const std::string& text)
{
    // Handlers are tried in order, so the one for FormatError must stay first: the std::exception
    // handler would otherwise take whatever derives from it.
    try {
        decodeHostMessage(text);
    } catch (const FormatError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong exception type: ") + e.what();
    }
    return "no failure";
}

// One row of the table: json is the exact text expected from encoding message, and is also the
// input for parsing. GoogleTest needs name to be unique in the table and made of letters, digits
// or underscores.
struct ClientCase {
    const char* name;
    ClientMessage message;
    std::string json;
};

class ClientEncoding : public ::testing::TestWithParam<ClientCase> {};

// Key order is part of the wire format, so the whole text is compared.
TEST_P(ClientEncoding, WritesTheKeysInOrderAndParsesBackToTheSameMessage)
{
    const ClientCase& c = GetParam();
    EXPECT_EQ(encodeClientMessage(c.message), c.json);
    const auto parsed = parseClientMessage(c.json);
    // ASSERT, not EXPECT: the next check dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.message);
}

// The rows show two ways of writing an absent value. An empty teamId or playerId is written as
// null, while an empty room, secret or hostAt leaves its key out. An avatar that is not given
// becomes [0,0,0]. The ping time 1700000000123 does not fit in 32 bits, and hostAt -3 shows that a
// negative host time is written and read like any other.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ClientEncoding,
    ::testing::Values(
        ClientCase{
            "JoinWithoutTeamOrIdWritesNullsAndNoRoom",
            JoinMessage{"Sami", {}, {}, {}, ClientRole::player, {}, {}},
            R"({"type":"join","playerName":"Sami","teamId":null,"playerId":null,"avatar":[0,0,0],"role":"player"})"},
        ClientCase{
            "JoinWithEverything",
            JoinMessage{"ريم", TeamId::team2, "p-7", {3, 1, 4}, ClientRole::player, "abc123def456", "5ec7e7"},
            R"({"type":"join","playerName":"ريم","teamId":"TEAM_2","playerId":"p-7","avatar":[3,1,4],"role":"player","room":"abc123def456","secret":"5ec7e7"})"},
        ClientCase{
            "JoinAsDisplay", JoinMessage{"TV", {}, "token-1", {}, ClientRole::display, {}, {}},
            R"({"type":"join","playerName":"TV","teamId":null,"playerId":"token-1","avatar":[0,0,0],"role":"display"})"},
        ClientCase{"ChangeTeam", ChangeTeamMessage{"p-7", TeamId::team1},
                   R"({"type":"team","playerId":"p-7","teamId":"TEAM_1"})"},
        ClientCase{"BuzzWithoutHostTimeHasNoHostAt", BuzzMessage{"p-7", 1000, {}},
                   R"({"type":"buzz","playerId":"p-7","atMillis":1000})"},
        ClientCase{"BuzzWithHostTime", BuzzMessage{"p-7", 1000, 1250},
                   R"({"type":"buzz","playerId":"p-7","atMillis":1000,"hostAt":1250})"},
        ClientCase{"PingWithAWallClockTime", ClockPing{1'700'000'000'123},
                   R"({"type":"ping","t":1700000000123})"},
        ClientCase{"ShowNeed", ShowNeedReport{140}, R"({"type":"showNeed","ms":140})"},
        ClientCase{"TeamChoosePass", TeamChooseMessage{TeamId::team2, false},
                   R"({"type":"teamChoose","teamId":"TEAM_2","play":false})"},
        ClientCase{"TeamBuzzWithoutHostTime", TeamBuzzMessage{TeamId::team1, 5, {}},
                   R"({"type":"teamBuzz","teamId":"TEAM_1","atMillis":5})"},
        ClientCase{"TeamBuzzWithANegativeHostTime", TeamBuzzMessage{TeamId::team1, 5, -3},
                   R"({"type":"teamBuzz","teamId":"TEAM_1","atMillis":5,"hostAt":-3})"},
        ClientCase{"ChoosePlay", ChooseMessage{"p-7", true},
                   R"({"type":"choice","playerId":"p-7","play":true})"}),
    [](const auto& row) { return std::string(row.param.name); });

// The order is fixed for writing only; reading looks keys up by name. This plain test does not
// clash with the parameterised suite above, which is registered as EveryKind/ClientEncoding.
TEST(ClientEncoding, KeysMayComeInAnyOrder)
{
    const auto parsed = parseClientMessage(R"({"atMillis":9,"playerId":"x","type":"buzz"})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, ClientMessage(BuzzMessage{"x", 9, {}}));
}

// offset is what must be added to the client's time to get the host's, in milliseconds; it is
// empty while unknown.
struct StampCase {
    const char* name;
    ClientMessage message;
    std::optional<Millis> offset;
    ClientMessage expected;
};

class Stamping : public ::testing::TestWithParam<StampCase> {};

// The stamp is atMillis plus offset: 1000 with 250 gives 1250, and 1000 with -400 gives 600 when
// the host's clock is behind. A press that already carries hostAt 7 keeps it instead of becoming
// 1250, an empty offset leaves the press unstamped, and a ping comes back unchanged.
TEST_P(Stamping, AddsHostTimeToUnstampedPressesOnly)
{
    EXPECT_EQ(stampedWithHostTime(GetParam().message, GetParam().offset), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Stamping,
    ::testing::Values(
        StampCase{"BuzzWithKnownOffset", BuzzMessage{"p", 1000, {}}, 250, BuzzMessage{"p", 1000, 1250}},
        StampCase{"BuzzWithHostBehind", BuzzMessage{"p", 1000, {}}, -400, BuzzMessage{"p", 1000, 600}},
        StampCase{"BuzzWithoutOffsetStaysUnstamped", BuzzMessage{"p", 1000, {}}, std::nullopt,
                  BuzzMessage{"p", 1000, {}}},
        StampCase{"AlreadyStampedBuzzIsKept", BuzzMessage{"p", 1000, 7}, 250, BuzzMessage{"p", 1000, 7}},
        StampCase{"TeamBuzz", TeamBuzzMessage{TeamId::team2, 40, {}}, 10,
                  TeamBuzzMessage{TeamId::team2, 40, 50}},
        StampCase{"OtherKindsPassThrough", ClockPing{1000}, 250, ClockPing{1000}}),
    [](const auto& row) { return std::string(row.param.name); });

// withHostAt returns a new message, as buzz is const here. Passing nullopt clears the existing 5
// rather than keeping it.
TEST(Stamping, WithHostAtReplacesOnlyTheHostTime)
{
    const BuzzMessage buzz{"p", 1000, 5};
    EXPECT_EQ(buzz.withHostAt(std::nullopt), (BuzzMessage{"p", 1000, {}}));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((TeamBuzzMessage{TeamId::team2, 3, {}}.withHostAt(9)), (TeamBuzzMessage{TeamId::team2, 3, 9}));
}

// text is a std::string because one row builds its input at run time from repeated brackets.
struct RefusedCase {
    const char* name;
    std::string text;
};

class ClientParserRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Only the empty result is checked, since the parser gives no reason for a refusal. An exception
// escaping from it would fail the row too.
TEST_P(ClientParserRefuses, AnythingButAnEncodedMessage)
{
    EXPECT_FALSE(parseClientMessage(GetParam().text).has_value());
}

// The parser is strict in both directions: a missing required key and an unexpected extra key are
// both refused. Optional keys such as room and hostAt may be absent but not null, and values are
// not converted, so "1" is no time and 1 is no boolean. The number 18446744073709551615 is the
// largest unsigned 64-bit value, twice what a signed one can hold. The last row is an ordinary
// literal because a raw string would keep \xff as four characters instead of one byte that is
// invalid in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ClientParserRefuses,
    ::testing::Values(
        RefusedCase{"Empty", ""}, RefusedCase{"NotJson", "buzz!"},
        RefusedCase{"TruncatedJson", R"({"type":"ping","t":)"},
        RefusedCase{"List", R"([{"type":"ping","t":1}])"}, RefusedCase{"String", R"("ping")"},
        RefusedCase{"NoType", R"({"t":1})"}, RefusedCase{"NullType", R"({"type":null,"t":1})"},
        RefusedCase{"UnknownType", R"({"type":"state","t":1})"},
        RefusedCase{"HostMessageSentByAClient", R"({"type":"pong","t":1,"h":2})"},
        RefusedCase{"UnexpectedKey", R"({"type":"ping","t":1,"admin":true})"},
        RefusedCase{"JoinWithoutTeamKey",
                    R"({"type":"join","playerName":"A","playerId":null,"avatar":[0,0,0],"role":"player"})"},
        RefusedCase{
            "JoinWithNullRoom",
            R"({"type":"join","playerName":"A","teamId":null,"playerId":null,"avatar":[0,0,0],"role":"player","room":null})"},
        RefusedCase{
            "JoinWithUnknownRole",
            R"({"type":"join","playerName":"A","teamId":null,"playerId":null,"avatar":[0,0,0],"role":"host"})"},
        RefusedCase{
            "JoinWithShortAvatar",
            R"({"type":"join","playerName":"A","teamId":null,"playerId":null,"avatar":[0,0],"role":"player"})"},
        RefusedCase{
            "JoinWithTextInAvatar",
            R"({"type":"join","playerName":"A","teamId":null,"playerId":null,"avatar":[0,"1",0],"role":"player"})"},
        RefusedCase{
            "JoinWithNumberAsName",
            R"({"type":"join","playerName":7,"teamId":null,"playerId":null,"avatar":[0,0,0],"role":"player"})"},
        RefusedCase{"UnknownTeam", R"({"type":"team","playerId":"p","teamId":"TEAM_3"})"},
        RefusedCase{"LowerCaseTeam", R"({"type":"team","playerId":"p","teamId":"team1"})"},
        RefusedCase{"FractionalTime", R"({"type":"buzz","playerId":"p","atMillis":1.5})"},
        RefusedCase{"TimeAsText", R"({"type":"ping","t":"1"})"},
        RefusedCase{"TimeBeyondSixtyFourBits", R"({"type":"ping","t":18446744073709551615})"},
        RefusedCase{"NullHostAt", R"({"type":"buzz","playerId":"p","atMillis":1,"hostAt":null})"},
        RefusedCase{"PlayAsNumber", R"({"type":"choice","playerId":"p","play":1})"},
        RefusedCase{"MissingPlay", R"({"type":"teamChoose","teamId":"TEAM_1"})"},
        RefusedCase{"DeeplyNestedFrame", std::string(30000, '[') + std::string(30000, ']')},
        RefusedCase{"InvalidUtf8", "{\"type\":\"choice\",\"playerId\":\"\xff\",\"play\":true}"}),
    [](const auto& row) { return std::string(row.param.name); });

// json serves as the expected encoding and as the input for decoding, as in ClientCase.
struct HostCase {
    const char* name;
    HostMessage message;
    std::string json;
};

class HostEncoding : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostEncoding, WritesTheKeysInOrderAndDecodesBackWithEveryField)
{
    const HostCase& c = GetParam();
    EXPECT_EQ(encodeHostMessage(c.message), c.json);
    // No check for a result is needed before using it: decodeHostMessage throws on bad input,
    // which fails the test.
    const HostMessage decoded = decodeHostMessage(c.json);
    // Equality of some kinds ignores fields; the encoding compares them all.
    EXPECT_EQ(encodeHostMessage(decoded), c.json);
    EXPECT_EQ(decoded, c.message);
}

// The state's own JSON is spliced in from toJson(), so these rows fix only the keys around it and
// their order. Empty at, s, room and secret leave their keys out. The rejection row spells the
// reason out literally, so changing the constant rejection::playingElsewhere fails here.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, HostEncoding,
    ::testing::Values(
        HostCase{"StateScheduledAhead", StateUpdate{smallState(), 1500, 1100},
                 R"({"type":"state","state":)" + smallState().toJson().dump() + R"(,"at":1500,"s":1100})"},
        HostCase{"StateWithoutSchedule", StateUpdate{smallState(), {}, {}},
                 R"({"type":"state","state":)" + smallState().toJson().dump() + "}"},
        HostCase{"Clock", ClockUpdate{7, 0, 2000, 1600},
                 R"({"type":"clock","answerSecondsLeft":7,"choiceSecondsLeft":0,"at":2000,"s":1600})"},
        HostCase{"ClockWithoutSchedule", ClockUpdate{0, 4, {}, {}},
                 R"({"type":"clock","answerSecondsLeft":0,"choiceSecondsLeft":4})"},
        HostCase{"RejectedWithTheExactReason", Rejected{std::string(rejection::playingElsewhere)},
                 R"({"type":"rejected","reason":"عم تلعب من صفحة تانية"})"},
        HostCase{"Pong", ClockPong{100, 1'700'000'000'000}, R"({"type":"pong","t":100,"h":1700000000000})"},
        HostCase{"AssignedWithRoomAndSecret", Assigned{"c1", TeamId::team2, "k3y", "5ec7e7"},
                 R"({"type":"assigned","playerId":"c1","teamId":"TEAM_2","room":"k3y","secret":"5ec7e7"})"},
        HostCase{"AssignedWithoutRoom", Assigned{"c1", TeamId::team1, {}, {}},
                 R"({"type":"assigned","playerId":"c1","teamId":"TEAM_1"})"}),
    [](const auto& row) { return std::string(row.param.name); });

// Here at is null and s is missing, and both decode to an empty time. This is looser than the
// client parser, which refuses a null hostAt.
TEST(HostDecoding, AStateWithoutScheduleHasNeitherTime)
{
    const HostMessage decoded =
        decodeHostMessage(R"({"type":"state","state":)" + smallState().toJson().dump() + R"(,"at":null})");
    // std::get throws if the decoded message is of another kind, so the kind is checked here as
    // well.
    const auto& update = std::get<StateUpdate>(decoded);
    EXPECT_EQ(update.state, smallState());
    EXPECT_FALSE(update.at.has_value());
    EXPECT_FALSE(update.s.has_value());
}

TEST(HostDecoding, AMaskedGameStateTravelsWhole)
{
    const GameState masked =
        fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()).maskedForPlayers();
    // The state is taken out and compared directly with the masked one, so a field lost on the way
    // shows up as far as GameState's equality covers it.
    const HostMessage decoded = decodeHostMessage(encodeHostMessage(StateUpdate{masked, 10, 5}));
    EXPECT_EQ(std::get<StateUpdate>(decoded).state, masked);
}

struct FailureCase {
    const char* name;
    std::string text;
    std::string expected; // the whole message, or its beginning when it ends in "…"
};

class HostDecodingFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HostDecodingFails, WithAFormatErrorOnly)
{
    const std::string message = thrownBy(GetParam().text);
    std::string expected = GetParam().expected;
    const std::string ellipsis = "…";
    if (expected.ends_with(ellipsis)) {
        // The marker is cut off by its size in bytes, since "…" takes three in UTF-8. "Failed to
        // decode: …" thus becomes the prefix "Failed to decode: ", and the details after it stay
        // free to vary.
        expected.resize(expected.size() - ellipsis.size());
        EXPECT_TRUE(message.starts_with(expected)) << message;
    } else {
        EXPECT_EQ(message, expected);
    }
}

// Unknown types are compared in full, including a missing type, which is reported as null. Where
// the text goes on with details of the failure, only the beginning is fixed. Text that is not JSON
// keeps the JSON library's own parse error, without the "Failed to decode" prefix, but still
// arrives as a FormatError.
INSTANTIATE_TEST_SUITE_P(
    Malformed, HostDecodingFails,
    ::testing::Values(
        FailureCase{"UnknownType", R"({"type":"banana"})", "Unknown HostMessage type: banana"},
        FailureCase{"ClientKindIsUnknownToClients", R"({"type":"ping","t":1})",
                    "Unknown HostMessage type: ping"},
        FailureCase{"MissingType", R"({"t":1})", "Unknown HostMessage type: null"},
        FailureCase{"NumericType", R"({"type":3})", "Failed to decode: …"},
        FailureCase{"PongWithTextTime", R"({"type":"pong","t":"1","h":2})", "Failed to decode: …"},
        FailureCase{"PongWithoutHostTime", R"({"type":"pong","t":1})", "Failed to decode: …"},
        FailureCase{"StateWithoutState", R"({"type":"state","at":1,"s":1})", "Failed to decode: …"},
        FailureCase{"StateThatIsAList", R"({"type":"state","state":[]})", "Failed to decode: …"},
        FailureCase{"StateWithABadTeamInside",
                    R"({"type":"state","state":{"questions":[],"teams":{"TEAM_9":{"name":"x"}}}})",
                    "Failed to decode: …"},
        FailureCase{"StateWithTextAt",
                    R"({"type":"state","state":)" + smallState().toJson().dump() + R"(,"at":"soon"})",
                    "Failed to decode: …"},
        FailureCase{"AssignedWithUnknownTeam", R"({"type":"assigned","playerId":"p","teamId":"TEAM_3"})",
                    "Failed to decode: …"},
        FailureCase{"ClockWithFractionalSeconds",
                    R"({"type":"clock","answerSecondsLeft":1.5,"choiceSecondsLeft":0})",
                    "Failed to decode: …"},
        FailureCase{"RejectedWithoutReason", R"({"type":"rejected"})", "Failed to decode: …"},
        FailureCase{"NotAnObject", R"(["state"])", "Failed to decode: …"},
        FailureCase{"NotJsonAtAll", "state", "[json.exception.parse_error…"}),
    [](const auto& row) { return std::string(row.param.name); });

// fromJson starts from an already parsed value, so it has to turn the library's type errors into
// FormatError itself. Here t holds text where a number belongs.
TEST(HostDecoding, FromJsonGuardsLikeTheTextDecoder)
{
    try {
        HostMessage::fromJson(Json{{"type", "pong"}, {"t", "x"}, {"h", 1}});
        FAIL() << "no failure";
    } catch (const FormatError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Failed to decode: ")) << e.what();
    }
}

// Since equality skips these fields, a test that compares whole messages cannot notice a lost
// schedule or room; it has to compare the fields or the encoded text.
TEST(MessageEquality, IgnoresTheScheduleOfStatesAndClocksAndTheRoomOfAssignments)
{
    const GameState other = fixtures::lobby({fixtures::question("q2", {10})});
    EXPECT_EQ(HostMessage(StateUpdate{smallState(), 1, 2}), HostMessage(StateUpdate{smallState(), 9, 8}));
    EXPECT_EQ(HostMessage(StateUpdate{smallState(), 1, 2}), HostMessage(StateUpdate{smallState(), {}, {}}));
    // The schedules are the same here, so the difference can only come from the state.
    EXPECT_NE(HostMessage(StateUpdate{smallState(), 1, 2}), HostMessage(StateUpdate{other, 1, 2}));

    EXPECT_EQ(HostMessage(ClockUpdate{3, 0, 100, 50}), HostMessage(ClockUpdate{3, 0, {}, {}}));
    // Each countdown is changed alone, 3 to 2 and then 0 to 1, to show that both take part in the
    // comparison.
    EXPECT_NE(HostMessage(ClockUpdate{3, 0, 100, 50}), HostMessage(ClockUpdate{2, 0, 100, 50}));
    EXPECT_NE(HostMessage(ClockUpdate{3, 0, 100, 50}), HostMessage(ClockUpdate{3, 1, 100, 50}));

    EXPECT_EQ(HostMessage(Assigned{"p", TeamId::team1, "a"}), HostMessage(Assigned{"p", TeamId::team1, "b"}));
    EXPECT_NE(HostMessage(Assigned{"p", TeamId::team1, "a"}), HostMessage(Assigned{"p", TeamId::team2, "a"}));
    EXPECT_NE(HostMessage(Assigned{"p", TeamId::team1, {}}), HostMessage(Assigned{"q", TeamId::team1, {}}));

    // Times are skipped only where they are a schedule. In a pong the host time is the content, so
    // 2 and 3 differ.
    EXPECT_NE(HostMessage(ClockPong{1, 2}), HostMessage(ClockPong{1, 3}));
    EXPECT_NE(HostMessage(Rejected{"a"}), HostMessage(ClockPong{1, 3}));

    // The other kinds compare every field.
    EXPECT_NE(ClientMessage(BuzzMessage{"p", 1, 2}), ClientMessage(BuzzMessage{"p", 1, {}}));
    // The two joins differ only in the room, which counts here although it is ignored in an
    // assignment.
    EXPECT_NE(ClientMessage(JoinMessage{"A", {}, {}, {}, ClientRole::player, "r"}),
              ClientMessage(JoinMessage{"A", {}, {}, {}, ClientRole::player, {}}));
}

} // namespace
