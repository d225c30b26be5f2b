#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/json.h"
#include "core/time.h"
#include "network/host_transport.h"
#include "network/web_client_files.h"

namespace zilofa {

// What the server grants any one device on the network, so that nobody can wear it out.
struct HostServerLimits {
    // A raw connection must complete its request head within this time.
    Millis headTimeout = 5000;
    // Raw connections still sending their head, and WebSocket clients: far above any party.
    std::size_t maxPendingHeads = 64;
    // Unfinished requests from any one address: a device that keeps idle connections open (or keeps
    // reconnecting without finishing) fills only its own share, and phones and browsers on other
    // addresses still get in. A browser opens about six connections at once for the page's files.
    std::size_t maxPendingHeadsPerAddress = 16;
    std::size_t maxClients = 256;
    // A client that lets this much of what we send pile up unread is dropped, not buffered.
    std::int64_t maxUnsentBytes = 4 * 1024 * 1024;
    // How many recent client ids are kept to guarantee that none is issued twice.
    std::size_t rememberedIds = 4096;
    // After the system refuses an accept (no descriptors left), accepting pauses this long.
    Millis acceptPause = 1000;
    // Frames a client may send: a burst, then so many a second. A phone sends a ping every 5 s (ten
    // quick ones as it joins) and a press or a choice now and then; one that sends far more would keep
    // the loop from every other client, so it is dropped.
    double messageBurst = 200;
    double messagesPerSecond = 50;
    // How often each client's link is timed with a WebSocket ping of our own (a new link more often,
    // until it is known: RoundTripLog); a ping unanswered this many periods is given up and another
    // sent.
    Millis pingPeriod = 1000;
    int pingPatience = 10;
};

// The host's game server: one TCP port serving WebSocket clients at "/", the room probe
// "/zilo-room" over plain HTTP, and the browser player client (the page at "/" and its files under
// "/play/", WebClientFiles).
class NetworkHostTransport final : public HostTransport {
public:
    static constexpr int defaultPort = 47215;
    // Longest request head or WebSocket frame we accept; a longer one closes that connection.
    static constexpr std::size_t maxInputBytes = 64 * 1024;
    static constexpr std::size_t maxAnnouncementBytes = 512;
    static constexpr std::string_view probePath = "/zilo-room";

    // The room's announcement for the probe; nullopt while the room is not advertised.
    using Announcement = std::function<std::optional<Json>()>;

    using Limits = HostServerLimits;

    // Port 0 takes any free port (tests); port() tells which once started.
    explicit NetworkHostTransport(Announcement announcement = {}, int port = defaultPort,
                                  std::string listenAddress = "0.0.0.0", Limits limits = {});
    ~NetworkHostTransport() override;
    NetworkHostTransport(const NetworkHostTransport&) = delete;
    NetworkHostTransport& operator=(const NetworkHostTransport&) = delete;

    int port() const override;
    std::optional<SocketError> start() override;
    void stop() override;
    void send(const std::string& clientId, const HostMessage& message) override;
    void broadcast(const HostMessage& message) override;
    void close(const std::string& clientId) override;
    std::optional<RoundTrips> recentRoundTrips(const std::string& clientId) const override;

    // Files of the browser client that the program makes itself (the avatars). The screens' ring fills
    // them in; the server itself knows nothing of how they are drawn.
    void setWebExtras(WebExtras extras);
    // The digest in the client's folder name, "/play/<version>/".
    std::string webVersion() const;

    bool isRunning() const;
    std::size_t clientCount() const;
    // Raw connections whose request head has not arrived in full yet.
    std::size_t pendingHeadCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zilofa
