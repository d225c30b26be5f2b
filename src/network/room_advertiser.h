#pragma once

#include <optional>
#include <string>

#include "network/socket_error.h"

namespace zilofa {

// How the host tells the local network that its room exists. The host keeps the advertised facts
// current; the advertiser decides how (and whether) they reach anybody.
class RoomAdvertiser {
public:
    virtual ~RoomAdvertiser() = default;

    // Starts advertising the game server on `port` under `name`. Does nothing when already running.
    [[nodiscard]] virtual std::optional<SocketError> start(int port, const std::string& name) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The room's name; it can change only while running.
    virtual void setName(const std::string& name) = 0;
    // How many players are connected, whether the match has started, and whether the room plays with
    // a big screen.
    virtual void setFacts(int players, bool started, bool bigScreen) = 0;
};

// Advertises nothing: the demo runs a real host on one device and must not show up in anybody's room
// list.
class SilentAdvertiser final : public RoomAdvertiser {
public:
    std::optional<SocketError> start(int, const std::string&) override { return std::nullopt; }
    void stop() override {}
    bool isRunning() const override { return false; }
    void setName(const std::string&) override {}
    void setFacts(int, bool, bool) override {}
};

} // namespace zilofa
