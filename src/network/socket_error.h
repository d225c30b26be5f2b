#pragma once

#include <string>

namespace zilofa {

// What went wrong with a socket, as far as anybody acts on it: the user-facing description and the
// controllers decide from the kind, never from the wording of a message.
enum class SocketErrorKind {
    addressInUse, // another program holds the port
    accessDenied, // the system refused the port or the operation
    refused,      // nobody listens at that address and port
    unreachable,  // no route to that network or host
    timedOut,     // nobody answered in time
    other,
};

// The kind of an operating system's error number (Linux and Windows numbering); `other` when the
// number says nothing we act on.
SocketErrorKind socketErrorKindOf(int osCode);

// A socket operation that failed: its kind, the operating system's error number where one is known
// (98 for an address in use), else 0, and the message for the debug log.
struct SocketError {
    SocketErrorKind kind = SocketErrorKind::other;
    int code = 0;
    std::string message;

    bool operator==(const SocketError&) const = default;

    // An error known by its operating-system number only.
    static SocketError fromOsCode(int osCode, std::string message)
    {
        return {socketErrorKindOf(osCode), osCode, std::move(message)};
    }
};

} // namespace zilofa
