#pragma once

#include <string>
#include <variant>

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
    std::string message;
    bool operator==(const Failure&) const = default;
};

using AnyError = std::variant<UserError, Failure>;

// Turns any failure into a message; `action` is the Arabic name of what was being tried
// ("الرجوع للعبة").
UserError describeError(const AnyError& error, const std::string& action);

} // namespace zilofa
