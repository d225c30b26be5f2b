#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "network/ipv4.h"

namespace zilofa {

// A room code is five ASCII digits: the last two parts of the host's IPv4 address as one number
// (third × 256 + fourth), "00000" to "65535". The joining device supplies the first two parts from its
// own address, so a code works wherever host and player share them.
std::string encodeRoomCode(const Ipv4& address);
// The same for an address in text form. A caller passing anything but an IPv4 address has made a
// programming error: std::invalid_argument "Expected IPv4 address, got: <address>".
std::string encodeRoomCode(std::string_view address);

// The host's address for a typed code, completed with the first two parts of `base` (the device's own
// address). Surrounding white space and Arabic-Indic digits are accepted; anything but five digits
// worth less than 65536 gives none.
std::optional<Ipv4> decodeRoomCode(std::string_view code, const Ipv4& base);

// Replaces Arabic-Indic (U+0660–U+0669) and extended Arabic-Indic (U+06F0–U+06F9) digits with ASCII
// digits; everything else is kept.
std::string asciiDigits(std::string_view text);

} // namespace zilofa
