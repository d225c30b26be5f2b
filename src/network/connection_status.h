#pragma once

#include <string_view>

namespace zilofa {

// The connection to the host as the screens see it.
enum class ConnectionStatus {
    idle, // never connected, or left by the user
    connecting,
    connected,
    disconnected, // the connection failed or dropped
};

constexpr std::string_view toString(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::idle: return "idle";
    case ConnectionStatus::connecting: return "connecting";
    case ConnectionStatus::connected: return "connected";
    case ConnectionStatus::disconnected: return "disconnected";
    }
    return "idle";
}

} // namespace zilofa
