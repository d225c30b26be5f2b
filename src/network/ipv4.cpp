/*
 * Converts an IPv4 address between its four parts, dotted text and a 32-bit number whose highest
 * byte is the first part. Only parsing can fail, and it then gives no address rather than a partly
 * filled one.
 */
#include "network/ipv4.h"

namespace zilofa {

std::string Ipv4::toString() const
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '.';
        out += std::to_string(parts[i]);
    }
    return out;
}

std::uint32_t Ipv4::toUint32() const
{
    return (std::uint32_t{parts[0]} << 24) | (std::uint32_t{parts[1]} << 16) | (std::uint32_t{parts[2]} << 8)
           | std::uint32_t{parts[3]};
}

Ipv4 Ipv4::fromUint32(std::uint32_t value)
{
    return Ipv4{{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}};
}

std::optional<Ipv4> Ipv4::parse(std::string_view text)
{
    Ipv4 address;
    std::size_t at = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        int value = 0;
        std::size_t digits = 0;
        // Stops after a fourth digit, which is enough to refuse the part below and keeps a long
        // run of digits from overflowing the int.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
        address.parts[part] = static_cast<std::uint8_t>(value);
    }
    if (at != text.size()) return std::nullopt;
    return address;
}

} // namespace zilofa
