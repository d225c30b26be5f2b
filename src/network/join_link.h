#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "network/ipv4.h"
#include "network/room.h"

namespace zilofa {

// A host to join, read from a scanned QR code or an opened link. Two forms are accepted: the join URL
// "http://<IPv4>:<port>/" that the lobby shows, and the app link "zilofa://join?h=<IPv4>&p=<port>".
struct JoinLink {
    std::string address; // IPv4 in dotted decimal form
    int port = gameServerPort;

    bool operator==(const JoinLink&) const = default;

    // Never fails for a link made by fromUri; a hand-made link with a bad address gives 0.0.0.0.
    Ipv4 host() const;

    // None for any other scheme, an "http" link without an explicit port, a "zilofa" link whose host is
    // not "join" or whose "p" is missing or not a number, a port outside 1 to 65535, or an address that
    // is not an IPv4 literal (host names are not looked up).
    static std::optional<JoinLink> fromUri(std::string_view uri);
};

} // namespace zilofa
