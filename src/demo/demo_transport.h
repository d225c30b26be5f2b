#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "network/host_transport.h"

namespace zilofa {

// The host's transport for a game played on one device: the demo acts as every client itself, so
// there is no network. Messages to the clients have nobody to reach; only the player id the host
// assigns to each client is kept, because the demo acts for a player through that client.
class DemoTransport final : public HostTransport {
public:
    int port() const override { return 0; }
    std::optional<SocketError> start() override { return std::nullopt; }
    void stop() override {}
    void send(const std::string& clientId, const HostMessage& message) override
    {
        if (const auto* assigned = std::get_if<Assigned>(&message)) m_players[clientId] = assigned->playerId;
    }
    void broadcast(const HostMessage&) override {}
    void close(const std::string&) override {}

    // A client arrives.
    void connect(const std::string& clientId) { emitEvent(ClientConnected{clientId}); }
    // A client's message reaches the host at once.
    void say(const std::string& clientId, const ClientMessage& message)
    {
        emitEvent(ClientMessageReceived{clientId, message});
    }

    // The player id the host gave each client.
    const std::map<std::string, std::string>& players() const { return m_players; }

private:
    std::map<std::string, std::string> m_players;
};

} // namespace zilofa
