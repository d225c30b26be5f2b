/*
 * Checks the typed readers that take values out of JSON by key, and the order in which written
 * keys come out. Each read is turned into text, either its value or the message of the DecodeError
 * it threw, so that one table can hold successes and failures side by side. The rule behind the
 * table is that a missing key and a null are treated alike, while a present value of the wrong
 * type is an error even where a fallback is given.
 */
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/json.h"

using namespace zilofa;

namespace {

// What a read gives: its value as text, or the decode error's message.
std::string outcome(const std::function<std::string()>& read)
{
    // Only DecodeError becomes text. Any other exception escapes and fails the test, so a reader
    // cannot pass by throwing the wrong type. The prefix keeps an error apart from a string value
    // with the same words.
    try {
        return read();
    } catch (const DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

// An empty optional reads "absent", which keeps it apart from a present 0 or an empty string.
template <typename T>
std::string shown(const std::optional<T>& value)
{
    if (!value) return "absent";
    // The choice must be made at compile time, because std::to_string has no overload for a
    // std::string and the other branch would not compile.
    if constexpr (std::is_same_v<T, std::string>)
        return *value;
    else
        return std::to_string(*value);
}

} // namespace

TEST(JsonReaders, AbsentFallsBackAndAWrongTypeNamesItsKey)
{
    // The numbers sit just where the types end: 5000000000 is beyond a 32-bit int (2147483647) but
    // fits int64, and 18446744073709551615 is 2^64 - 1, beyond int64 as well.
    const Json object = Json::parse(R"({"n": 5, "neg": -3, "big": 5000000000, "huge": 18446744073709551615,
                                        "f": 1.5, "b": true, "s": "زيلوفا", "nul": null, "list": []})");
    struct Case {
        const char* name;
        std::function<std::string()> read;
        std::string expected;
    };
    // The reads are stored as functions so that they run inside outcome(), where a throw is
    // caught. Booleans go through std::to_string, so true shows as "1". A number too large for int
    // but not for int64 gets its own "in range" message.
    const Case cases[] = {
        {"an integer", [&] { return std::to_string(json::requireInt(object, "n")); }, "5"},
        {"a negative integer", [&] { return std::to_string(json::requireInt(object, "neg")); }, "-3"},
        {"a missing key falls back", [&] { return std::to_string(json::intOr(object, "gone", 7)); }, "7"},
        {"null falls back like a missing key", [&] { return std::to_string(json::intOr(object, "nul", 7)); },
         "7"},
        {"a present key of the wrong type does not fall back",
         [&] { return std::to_string(json::intOr(object, "s", 7)); },
         R"(error: type error: expected an integer for "s")"},
        {"a fraction is not an integer", [&] { return std::to_string(json::requireInt(object, "f")); },
         R"(error: type error: expected an integer for "f")"},
        {"beyond int is refused as int", [&] { return std::to_string(json::requireInt(object, "big")); },
         R"(error: type error: expected an integer in range for "big")"},
        {"beyond int fits int64", [&] { return std::to_string(json::requireInt64(object, "big")); },
         "5000000000"},
        {"beyond int64 is refused", [&] { return std::to_string(json::requireInt64(object, "huge")); },
         R"(error: type error: expected an integer for "huge")"},
        {"a required key that is missing", [&] { return json::requireString(object, "gone"); },
         R"(error: type error: missing required key "gone")"},
        {"a required key that is null counts as missing",
         [&] { return std::to_string(json::requireBool(object, "nul")); },
         R"(error: type error: missing required key "nul")"},
        {"an Arabic string", [&] { return json::requireString(object, "s"); }, "زيلوفا"},
        {"a boolean", [&] { return std::to_string(json::boolOr(object, "b", false)); }, "1"},
        {"an optional string that is null", [&] { return shown(json::optionalString(object, "nul")); },
         "absent"},
        {"an optional int64", [&] { return shown(json::optionalInt64(object, "big")); }, "5000000000"},
        {"an optional of the wrong type", [&] { return shown(json::optionalBool(object, "n")); },
         R"(error: type error: expected a boolean for "n")"},
        {"a list where a map belongs",
         [&] {
             // These two readers take the value itself, and the name serves only for the message:
             // "teams" is not a key of the object at all.
             json::requireObject(object["list"], "teams");
             return "map";
         },
         R"(error: type error: expected a map for "teams")"},
        {"a map where a list belongs",
         [&] {
             json::requireArray(object, "answers");
             return "list";
         },
         R"(error: type error: expected a list for "answers")"},
    };
    // The message text is compared in full, so the wording and the quoted key are part of what is
    // kept stable here.
    for (const auto& c : cases) EXPECT_EQ(outcome(c.read), c.expected) << c.name;
}

TEST(JsonReaders, WrittenKeysKeepTheirOrderAndOptionalsBecomeNull)
{
    Json out{{"type", "state"}, {"at", json::orNull(std::optional<int>(12))}};
    // An empty optional is written as an explicit null, so the key still appears in the output and
    // keeps its place between "at" and "a".
    out["s"] = json::orNull(std::optional<std::string>());
    out["a"] = 1;
    // The wire format depends on insertion order; an alphabetical map would start with "a".
    EXPECT_EQ(out.dump(), R"({"type":"state","at":12,"s":null,"a":1})");
}
