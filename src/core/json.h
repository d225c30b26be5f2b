#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zilofa {

// Key order is part of the wire format, so every JSON value we write keeps insertion order.
using Json = nlohmann::ordered_json;

// Raised while decoding a value from JSON; the message says what was wrong. Callers outside the
// decoding code see values, never this exception.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zilofa

// Small readers for decoding our JSON forms. A key that is missing or null is "absent"; a key that is
// present with the wrong type is a DecodeError naming the key, as is an absent required key.
namespace zilofa::json {

void requireObject(const Json& value, std::string_view what);
void requireArray(const Json& value, std::string_view what);

// The value under the key, or nullptr when the key is missing or null. The object must be an object.
const Json* find(const Json& object, std::string_view key);
const Json& require(const Json& object, std::string_view key);

int asInt(const Json& value, std::string_view key);
std::int64_t asInt64(const Json& value, std::string_view key);
bool asBool(const Json& value, std::string_view key);
std::string asString(const Json& value, std::string_view key);

int requireInt(const Json& object, std::string_view key);
std::int64_t requireInt64(const Json& object, std::string_view key);
bool requireBool(const Json& object, std::string_view key);
std::string requireString(const Json& object, std::string_view key);

int intOr(const Json& object, std::string_view key, int fallback);
bool boolOr(const Json& object, std::string_view key, bool fallback);
std::optional<int> optionalInt(const Json& object, std::string_view key);
std::optional<std::int64_t> optionalInt64(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);

// Writes an optional as its value or null.
template <typename T>
Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace zilofa::json
