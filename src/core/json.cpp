/*
 * Checks the type of JSON values before converting them, so a mismatch becomes a DecodeError
 * naming the key. Lookups go through find, which treats null like a missing key; require turns
 * that absence into an error, while the optional and fallback readers accept it. A value that is
 * found then goes through the matching as... function, which keeps the type and range rules in one
 * place.
 */
#include "core/json.h"

#include <limits>

namespace zilofa::json {

namespace {

[[noreturn]] void typeError(std::string_view expected, std::string_view key)
{
    throw DecodeError("type error: expected " + std::string(expected) + " for \"" + std::string(key) + "\"");
}

} // namespace

void requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object()) typeError("a map", what);
}

void requireArray(const Json& value, std::string_view what)
{
    if (!value.is_array()) typeError("a list", what);
}

const Json* find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    // The pointer refers into the object itself, so it is valid only while the object lives
    // unchanged.
    return &*it;
}

const Json& require(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value) throw DecodeError("type error: missing required key \"" + std::string(key) + "\"");
    return *value;
}

std::int64_t asInt64(const Json& value, std::string_view key)
{
    // The parser stores non-negative integers as unsigned, so parsed input usually takes this
    // path. The limit is checked before the cast, which would turn 9223372036854775808 negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            typeError("an integer", key);
        return static_cast<std::int64_t>(u);
    }
    // A number written with a decimal point is stored as floating point and refused, even 3.0.
    if (!value.is_number_integer()) typeError("an integer", key);
    return value.get<std::int64_t>();
}

int asInt(const Json& value, std::string_view key)
{
    // Going through 64 bits first lets the range check see the true value: 3000000000 is refused
    // rather than cut down to fit.
    const std::int64_t v = asInt64(value, key);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        typeError("an integer in range", key);
    return static_cast<int>(v);
}

bool asBool(const Json& value, std::string_view key)
{
    if (!value.is_boolean()) typeError("a boolean", key);
    return value.get<bool>();
}

std::string asString(const Json& value, std::string_view key)
{
    if (!value.is_string()) typeError("a string", key);
    return value.get<std::string>();
}

int requireInt(const Json& object, std::string_view key)
{
    return asInt(require(object, key), key);
}

std::int64_t requireInt64(const Json& object, std::string_view key)
{
    return asInt64(require(object, key), key);
}

bool requireBool(const Json& object, std::string_view key)
{
    return asBool(require(object, key), key);
}

std::string requireString(const Json& object, std::string_view key)
{
    return asString(require(object, key), key);
}

int intOr(const Json& object, std::string_view key, int fallback)
{
    // The fallback covers only a missing or null key; a wrong type still throws instead of being
    // hidden by it.
    const Json* value = find(object, key);
    return value ? asInt(*value, key) : fallback;
}

bool boolOr(const Json& object, std::string_view key, bool fallback)
{
    const Json* value = find(object, key);
    return value ? asBool(*value, key) : fallback;
}

std::optional<int> optionalInt(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(asInt(*value, key)) : std::nullopt;
}

std::optional<std::int64_t> optionalInt64(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(asInt64(*value, key)) : std::nullopt;
}

std::optional<std::string> optionalString(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(asString(*value, key)) : std::nullopt;
}

std::optional<bool> optionalBool(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(asBool(*value, key)) : std::nullopt;
}

} // namespace zilofa::json
