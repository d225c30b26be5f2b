#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zilofa {

// An IPv4 address as four dotted parts. Rooms, room codes and join links all deal in IPv4 only, so
// the rules below the Qt layer use this small value instead of a socket library's address type.
struct Ipv4 {
    std::array<std::uint8_t, 4> parts{};

    bool operator==(const Ipv4&) const = default;
    auto operator<=>(const Ipv4&) const = default;

    // Dotted decimal, "192.168.1.20".
    std::string toString() const;
    std::uint32_t toUint32() const;
    static Ipv4 fromUint32(std::uint32_t value);

    // Four dotted decimal parts, each 0 to 255 written with one to three ASCII digits; nothing else
    // (no surrounding spaces, no shortened forms such as "10.1").
    static std::optional<Ipv4> parse(std::string_view text);

    // 127.0.0.0/8.
    bool isLoopback() const { return parts[0] == 127; }
};

} // namespace zilofa
