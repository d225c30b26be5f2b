#pragma once

#include <string>

namespace zilofa {

// A socket operation that failed, as the user-facing error description needs it: the operating
// system's error number where one is known (98 for an address in use), else 0, and a message.
struct SocketError {
    int code = 0;
    std::string message;

    bool operator==(const SocketError&) const = default;
};

} // namespace zilofa
