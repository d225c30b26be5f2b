/*
 * Checks how a game state is written to JSON and read back. `busyState` supplies a densely filled
 * state, which the tests encode, compare key by key, strip to nulls or damage in one place before
 * decoding it again. Decoding has three outcomes to keep apart: missing or null optional keys take
 * defaults, malformed avatars fall back to the default avatar, and other bad values raise a
 * `DecodeError` with an exact message. A final test replaces random nodes and requires that
 * whatever still decodes also survives another round trip.
 */
#include <random>

#include <gtest/gtest.h>

#include "game/engine.h"
#include "game/models.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::question;

namespace {

// A state with every optional field set and non-default values everywhere.
GameState busyState()
{
    // The fields below are set one by one and not reached by play, so they test storage and not
    // the rules. Adding a field to the state means giving it a value here, or the round trip could
    // lose it unnoticed.
    GameState s = fixtures::startedGame({question("q1", {40, 30, 20}), question("q2", {50, 10})},
                                        GameRules{{1, 2}, 4, 25, 12});
    s.questions[0].answers[1].revealed = true;
    // One answer loses its English text while the others keep theirs, so both forms of an answer
    // appear in the same document.
    s.questions[0].answers[2].textEn.reset();
    s.questions[1].textEn.reset();
    s.questions[1].isRead = true;
    s.phase = RoundPhase::steal;
    s.buzzState = BuzzState::lockedTeam2;
    s.pot = 30;
    s.strikes = 3;
    s.controllingTeam = TeamId::team1;
    s.faceOffTeam = TeamId::team2;
    s.faceOffLeader = TeamId::team1;
    s.faceOffLeaderPoints = 30;
    s.faceOffWinner = TeamId::team1;
    s.buzzedPlayerId = "b1";
    s.turnPlayerId = "b2";
    s.faceOffSeat = 2;
    s.turnIndex = {{TeamId::team1, 2}, {TeamId::team2, 0}};
    s.wrongPlayers = {"a2", "a3"};
    s.wrongTicks = 5;
    s.faceOffFailed = true;
    s.faceOffRestarts = 1;
    s.correctPlayers = {"a1"};
    s.stats = {{"a1", {60, 2, 0}}, {"a2", {0, 0, 1}}};
    s.roundWinner = TeamId::team2;
    s.lastAward = Award{TeamId::team2, 80, true};
    s.answerSecondsLeft = 7;
    s.clockPaused = true;
    s.answerTurn = 12;
    s.choiceSecondsLeft = 3;
    // The key for this flag is written only when it is true, so it must be set here for the key
    // order test to see it.
    s.bigScreen = true;
    s.gameOver = false;
    // The turn matches `answerTurn` above, and answer 2 of the first question is still hidden.
    s.lastChance = LastChance{12, 2};
    s.players[1].connected = false;
    s.players[2].avatar = {3, 1, 4};
    s.teams[TeamId::team1].score = 120;
    return s;
}

// Returns the keys in iteration order. The expected lists aren't alphabetical, so the comparison
// relies on `Json` keeping the order in which keys were inserted.
std::vector<std::string> keysOf(const Json& json)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    return keys;
}

// Turns the outcome into text. A document that decodes gives "decoded", so a damaged one that is
// accepted by mistake shows up as a plain mismatch; exceptions of other types aren't caught and
// fail the test.
std::string decodeError(const Json& json)
{
    try {
        GameState::fromJson(json);
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "decoded";
}

} // namespace

TEST(GameStateJson, RoundTripGivesAnEqualState)
{
    // The lobby leaves most optional values empty, the busy state fills them, and the masked state
    // covers what players receive.
    const GameState states[] = {fixtures::lobby({question("q1", {10, 5})}), busyState(),
                                busyState().maskedForPlayers()};
    for (const auto& s : states) {
        const Json encoded = s.toJson();
        EXPECT_EQ(GameState::fromJson(encoded), s);
        // Goes through text as well, because a value may keep its type in memory yet come back
        // differently after being printed and parsed.
        EXPECT_EQ(GameState::fromJson(Json::parse(encoded.dump())), s) << "through text";
    }
}

TEST(GameStateJson, KeysComeInTheirFixedOrder)
{
    // Uses the busy state because the nested objects and the `bigScreen` key are present there.
    const Json encoded = busyState().toJson();
    const std::vector<std::string> expected = {"questions",
                                               "currentQuestionIndex",
                                               "teams",
                                               "players",
                                               "phase",
                                               "buzzState",
                                               "pot",
                                               "strikes",
                                               "controllingTeam",
                                               "faceOffTeam",
                                               "faceOffLeader",
                                               "faceOffLeaderPoints",
                                               "faceOffWinner",
                                               "buzzedPlayerId",
                                               "turnPlayerId",
                                               "faceOffSeat",
                                               "turnIndex",
                                               "wrongPlayers",
                                               "wrongTicks",
                                               "faceOffFailed",
                                               "faceOffRestarts",
                                               "correctPlayers",
                                               "stats",
                                               "roundWinner",
                                               "lastAward",
                                               "multipliers",
                                               "strikesToSteal",
                                               "answerLimitSeconds",
                                               "choiceLimitSeconds",
                                               "answerSecondsLeft",
                                               "answerTurn",
                                               "clockPaused",
                                               "choiceSecondsLeft",
                                               "matchStarted",
                                               "bigScreen",
                                               "gameOver",
                                               "lastChance"};
    EXPECT_EQ(keysOf(encoded), expected);
    // The first question has an English text and the second doesn't; an absent text leaves its key
    // out instead of writing null. The answers below follow the same rule.
    EXPECT_EQ(keysOf(encoded["questions"][0]),
              (std::vector<std::string>{"id", "text", "text_en", "answers", "category", "isRead"}));
    EXPECT_EQ(keysOf(encoded["questions"][1]),
              (std::vector<std::string>{"id", "text", "answers", "category", "isRead"}));
    EXPECT_EQ(keysOf(encoded["questions"][0]["answers"][0]),
              (std::vector<std::string>{"text", "text_en", "points", "revealed"}));
    EXPECT_EQ(keysOf(encoded["questions"][0]["answers"][2]),
              (std::vector<std::string>{"text", "points", "revealed"}));
    EXPECT_EQ(keysOf(encoded["players"][0]),
              (std::vector<std::string>{"id", "name", "teamId", "seat", "connected", "avatar"}));
    EXPECT_EQ(keysOf(encoded["teams"]["TEAM_1"]),
              (std::vector<std::string>{"id", "name", "score", "connected"}));
    EXPECT_EQ(keysOf(encoded["stats"]["a1"]), (std::vector<std::string>{"points", "correct", "wrong"}));
    EXPECT_EQ(keysOf(encoded["lastAward"]), (std::vector<std::string>{"teamId", "points", "stolen"}));
    EXPECT_EQ(keysOf(encoded["lastChance"]), (std::vector<std::string>{"turn", "target"}));

    EXPECT_EQ(encoded["phase"], "STEAL");
    EXPECT_EQ(encoded["buzzState"], "LOCKED_TEAM_2");
    EXPECT_EQ(encoded["players"][2]["avatar"], Json::parse("[3,1,4]"));
    // The map is written as an object keyed by the team's wire name, and zero is written out like
    // other numbers.
    EXPECT_EQ(encoded["turnIndex"], Json::parse(R"({"TEAM_1":2,"TEAM_2":0})"));
    EXPECT_EQ(encoded["wrongPlayers"], Json::parse(R"(["a2","a3"])"));
}

TEST(GameStateJson, AbsentValuesAreWrittenAsNullAndBigScreenOnlyWhenTrue)
{
    const Json encoded = fixtures::lobby({question("q1", {10, 5})}).toJson();
    // `at` throws when a key is absent, so this proves that the key is written with a null and not
    // left out.
    for (const char* key : {"controllingTeam", "faceOffTeam", "faceOffLeader", "faceOffWinner",
                            "buzzedPlayerId", "turnPlayerId", "roundWinner", "lastAward", "lastChance"})
        EXPECT_TRUE(encoded.at(key).is_null()) << key;
    EXPECT_FALSE(encoded.contains("bigScreen"));
    EXPECT_EQ(encoded["multipliers"], Json::parse("[1,1,2,3]"));
    // The same holds inside a last chance: an absent target is written as null.
    EXPECT_EQ(Json::parse(R"({"turn":3,"target":null})"), (LastChance{3, std::nullopt}).toJson());
}

TEST(GameStateJson, MissingAndNullKeysTakeTheirDefaults)
{
    // These two keys are required, and empty values are enough for them.
    const GameState defaults = GameState::fromJson(Json::parse(R"({"questions": [], "teams": {}})"));
    // Compares with a default-constructed state, which keeps the decoder's defaults and the type's
    // own defaults from drifting apart.
    EXPECT_EQ(defaults, GameState());
    EXPECT_EQ(defaults.multipliers(), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(defaults.strikesToSteal(), 3);
    EXPECT_EQ(defaults.answerLimitSeconds(), 10);
    EXPECT_EQ(defaults.choiceLimitSeconds(), 5);
    EXPECT_EQ(defaults.faceOffSeat, 1);

    Json withNulls = busyState().toJson();
    // The two required keys are spared because null counts as missing for them and would make
    // decoding fail.
    for (auto& [key, value] : withNulls.items())
        if (key != "questions" && key != "teams") value = nullptr;
    // Built from questions and teams alone, so every nulled key has to fall back to its default
    // and no busy value may remain.
    GameState expected(busyState().questions, busyState().teams);
    EXPECT_EQ(GameState::fromJson(withNulls), expected);

    // Small values fill in their own defaults.
    const Json player = Json::parse(R"({"id":"p","name":"سامي","teamId":"TEAM_2","seat":2})");
    // A player without the key counts as connected, while a team without it counts as not
    // connected.
    EXPECT_EQ(Player::fromJson(player), (Player{"p", "سامي", TeamId::team2, 2, true, {}}));
    EXPECT_EQ(TeamState::fromJson(Json::parse(R"({"id":"TEAM_1","name":"n"})")),
              (TeamState{TeamId::team1, "n", 0, false}));
    EXPECT_EQ(PlayerStats::fromJson(Json::object()), PlayerStats{});
    EXPECT_EQ(Answer::fromJson(Json::parse(R"({"text":"t","points":5})")),
              (Answer{"t", std::nullopt, 5, false}));
    EXPECT_EQ(Award::fromJson(Json::parse(R"({"teamId":"TEAM_2","points":8})")),
              (Award{TeamId::team2, 8, false}));
}

TEST(GameStateJson, MalformedAvatarsBecomeTheDefault)
{
    // An avatar needs exactly three integers. One bad part discards the whole value: [1,2.5,3]
    // becomes the default avatar and doesn't keep its 1 and 3.
    const std::pair<const char*, Avatar> cases[] = {
        {"[1,2,3]", {1, 2, 3}}, {"[1,2]", {}}, {"[1,2,3,4]", {}}, {"[1,\"2\",3]", {}},
        {"[1,2.5,3]", {}},      {"{}", {}},    {"null", {}},      {"7", {}},
    };
    for (const auto& [text, avatar] : cases) EXPECT_EQ(Avatar::fromJson(Json::parse(text)), avatar) << text;

    Json player = Json::parse(R"({"id":"p","name":"n","teamId":"TEAM_1","seat":1,"avatar":"red"})");
    // A bad avatar doesn't make the player fail to decode, unlike the wrong types in the next
    // test.
    EXPECT_EQ(Player::fromJson(player).avatar, Avatar{});
}

TEST(GameStateJson, MalformedStatesFailWithClearMessages)
{
    const Json good = busyState().toJson();
    struct Case {
        const char* name;
        // Changes the document in place, in a single spot, so the message can be tied to that one
        // fault.
        std::function<void(Json&)> spoil;
        std::string message;
    };
    // Two number cases look alike but differ: 1e12 is a floating-point value and is refused as no
    // integer, while 5000000000 is an integer too large for the field and gets the "in range"
    // message. A null for a required key is reported as missing, and 1 isn't accepted as a
    // boolean.
    const Case cases[] = {
        {"unknown phase", [](Json& j) { j["phase"] = "LUNCH"; }, "Unknown RoundPhase wire value: LUNCH"},
        {"unknown buzz", [](Json& j) { j["buzzState"] = "SHUT"; }, "Unknown BuzzState wire value: SHUT"},
        {"unknown team", [](Json& j) { j["controllingTeam"] = "TEAM_3"; },
         "Unknown TeamId wire value: TEAM_3"},
        {"unknown team key", [](Json& j) { j["teams"]["team1"] = j["teams"]["TEAM_1"]; },
         "Unknown TeamId wire value: team1"},
        {"unknown turn index key", [](Json& j) { j["turnIndex"]["TEAM_9"] = 1; },
         "Unknown TeamId wire value: TEAM_9"},
        {"player team", [](Json& j) { j["players"][0]["teamId"] = "TEAM_0"; },
         "Unknown TeamId wire value: TEAM_0"},
        {"missing questions", [](Json& j) { j.erase("questions"); },
         "type error: missing required key \"questions\""},
        {"null teams", [](Json& j) { j["teams"] = nullptr; }, "type error: missing required key \"teams\""},
        {"questions not a list", [](Json& j) { j["questions"] = Json::object(); },
         "type error: expected a list for \"questions\""},
        {"teams not a map", [](Json& j) { j["teams"] = Json::array(); },
         "type error: expected a map for \"teams\""},
        {"pot as text", [](Json& j) { j["pot"] = "30"; }, "type error: expected an integer for \"pot\""},
        {"fractional strikes", [](Json& j) { j["strikes"] = 1.5; },
         "type error: expected an integer for \"strikes\""},
        {"huge number", [](Json& j) { j["answerTurn"] = 1e12; },
         "type error: expected an integer for \"answerTurn\""},
        {"out of range", [](Json& j) { j["answerTurn"] = 5000000000LL; },
         "type error: expected an integer in range for \"answerTurn\""},
        {"answer without points", [](Json& j) { j["questions"][0]["answers"][0].erase("points"); },
         "type error: missing required key \"points\""},
        {"question without category", [](Json& j) { j["questions"][1].erase("category"); },
         "type error: missing required key \"category\""},
        {"player without seat", [](Json& j) { j["players"][0].erase("seat"); },
         "type error: missing required key \"seat\""},
        {"id list of numbers", [](Json& j) { j["wrongPlayers"] = Json::parse("[1]"); },
         "type error: expected a string for \"wrongPlayers\""},
        {"last chance without turn", [](Json& j) { j["lastChance"] = Json::object(); },
         "type error: missing required key \"turn\""},
        {"boolean as number", [](Json& j) { j["clockPaused"] = 1; },
         "type error: expected a boolean for \"clockPaused\""},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that damage from one doesn't carry over into the next.
        Json spoiled = good;
        c.spoil(spoiled);
        EXPECT_EQ(decodeError(spoiled), c.message) << c.name;
    }
    // The outermost value has no key of its own, so the message calls it "state".
    EXPECT_EQ(decodeError(Json::array()), "type error: expected a map for \"state\"");
}

// Decoding arbitrary JSON never crashes: it gives a state or a DecodeError, nothing else.
TEST(GameStateJson, AnyJsonValueDecodesOrFailsCleanly)
{
    // The fixed seed gives the same sequence of documents on each run, so a failure can be
    // repeated.
    std::mt19937 random(20261215);
    const Json seed = busyState().toJson();
    // Covers each JSON type plus values near the limits: 2147483648 is one more than a 32-bit
    // signed integer can hold, and "TEAM_1" is valid text that lands mostly in the wrong places.
    const Json replacements[] = {nullptr,
                                 true,
                                 0,
                                 -1,
                                 2147483648LL,
                                 1.25,
                                 "",
                                 "TEAM_1",
                                 Json::array(),
                                 Json::object(),
                                 Json::parse("[null, 1, \"x\"]")};

    // Walk to a random node and replace it, many times over.
    for (int round = 0; round < 2000; ++round) {
        Json doc = seed;
        Json* node = &doc;
        // Takes up to four steps down and stops early at a plain value or an empty container,
        // where the modulo below would divide by zero. A path such as questions, 0, answers, 1
        // replaces a whole answer, while a shorter one may hit a single number.
        for (int depth = 0; depth < 4 && (node->is_object() || node->is_array()) && !node->empty(); ++depth) {
            auto it = node->begin();
            // Advances an iterator instead of indexing, so the same code walks objects and arrays.
            std::advance(it, static_cast<long>(random() % node->size()));
            node = &*it;
        }
        *node = replacements[random() % std::size(replacements)];
        // Only `DecodeError` is accepted as a failure; another exception leaves the loop and fails
        // the test.
        try {
            const GameState decoded = GameState::fromJson(doc);
            // Replaced values may have been turned into defaults, so the decoded state is compared
            // with its own second round trip and not with the damaged document.
            EXPECT_EQ(GameState::fromJson(decoded.toJson()), decoded);
        } catch (const DecodeError&) {
        }
    }
}
