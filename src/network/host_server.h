#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "game/models.h"
#include "network/host_transport.h"

namespace zilofa {

// The host's game server: one TCP port serving WebSocket clients at "/" and the room probe
// "/zilo-room" over plain HTTP.
class NetworkHostTransport final : public HostTransport {
public:
    static constexpr int defaultPort = 47215;
    // Longest request head or WebSocket frame we accept; a longer one closes that connection.
    static constexpr std::size_t maxInputBytes = 64 * 1024;
    static constexpr std::size_t maxAnnouncementBytes = 512;
    static constexpr std::string_view probePath = "/zilo-room";

    // The room's announcement for the probe; nullopt while the room is not advertised.
    using Announcement = std::function<std::optional<Json>()>;

    // Port 0 takes any free port (tests); port() tells which once started.
    explicit NetworkHostTransport(Announcement announcement = {}, int port = defaultPort,
                                  std::string listenAddress = "0.0.0.0");
    ~NetworkHostTransport() override;
    NetworkHostTransport(const NetworkHostTransport&) = delete;
    NetworkHostTransport& operator=(const NetworkHostTransport&) = delete;

    int port() const override;
    std::optional<SocketError> start() override;
    void stop() override;
    void send(const std::string& clientId, const HostMessage& message) override;
    void broadcast(const HostMessage& message) override;
    void close(const std::string& clientId) override;

    bool isRunning() const;
    std::size_t clientCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zilofa
