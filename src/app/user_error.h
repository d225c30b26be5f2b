#pragma once

#include <string>
#include <variant>

#include "network/socket_error.h"

namespace zilofa {

// A failure as the user sees it: what went wrong and what to do about it.
struct UserError {
    std::string title;
    std::string detail;

    std::string text() const { return title + " — " + detail; }
    bool operator==(const UserError&) const = default;
};

// A failure as the code meets it, before it is put into words.
struct Failure {
    enum class Kind {
        timeout,   // nobody answered in time
        socket,    // an operating-system socket error, with its code
        tls,       // a TLS handshake failed
        webSocket, // the WebSocket layer refused
        state,     // a programming error: an operation at the wrong moment
        other,
    };
    Kind kind = Kind::other;
    int osCode = 0;
    std::string message; // for the debug log only: nothing is decided from its words
    // What kind of socket failure; unset (`other`) means the OS code alone tells.
    SocketErrorKind socketKind = SocketErrorKind::other;
    bool operator==(const Failure&) const = default;
};

// A socket operation's failure as a Failure: of kind `timeout` when nobody answered in time, else `socket`.
Failure socketFailure(const SocketError& error);

using AnyError = std::variant<UserError, Failure>;

// Turns any failure into a message; `action` is the Arabic name of what was being tried
// ("الرجوع للعبة").
UserError describeError(const AnyError& error, const std::string& action);

} // namespace zilofa
