/*
 * Converts between an IPv4 address and its five-digit room code. Decoding first normalises typed
 * digits to ASCII, then reverses the encoding and takes the first two address parts from the
 * caller's base.
 */
#include "network/room_code.h"

#include <algorithm>
#include <stdexcept>

#include "core/text.h"

namespace zilofa {

std::string encodeRoomCode(const Ipv4& address)
{
    // Parts 1 and 5 give 1 * 256 + 5 = 261, padded to "00261". The largest value, 65535, has five
    // digits, so the padding length cannot go below zero.
    const int value = address.parts[2] * 256 + address.parts[3];
    std::string code = std::to_string(value);
    return std::string(5 - code.size(), '0') + code;
}

std::string encodeRoomCode(std::string_view address)
{
    const auto parsed = Ipv4::parse(address);
    if (!parsed) throw std::invalid_argument("Expected IPv4 address, got: " + std::string(address));
    return encodeRoomCode(*parsed);
}

std::string asciiDigits(std::string_view text)
{
    std::u32string codePoints = toCodePoints(text);
    for (char32_t& c : codePoints) {
        if (c >= 0x0660 && c <= 0x0669)
            c = U'0' + (c - 0x0660);
        else if (c >= 0x06F0 && c <= 0x06F9)
            c = U'0' + (c - 0x06F0);
    }
    return fromCodePoints(codePoints);
}

std::optional<Ipv4> decodeRoomCode(std::string_view code, const Ipv4& base)
{
    const std::string digits = asciiDigits(trimmed(code));
    if (digits.size() != 5
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Five ASCII digits are at most 99999, so stoi cannot throw here.
    const int value = std::stoi(digits);
    if (value >= 65536) return std::nullopt;
    return Ipv4{{base.parts[0], base.parts[1], static_cast<std::uint8_t>(value / 256),
                 static_cast<std::uint8_t>(value % 256)}};
}

} // namespace zilofa
