#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/scheduler.h"
#include "network/host_transport.h"
#include "network/messages.h"
#include "network/player_client.h"

namespace zilofa::fixtures {

// A host transport in memory that records what every client receives.
//
// Tests act as clients in two ways. Directly: connect(), say() and disconnect() raise the transport's
// events at once, and close() only notes the request (the test decides when the connection goes, as
// on a real network). Or through real PlayerClients: sockets() hands out client sockets that reach this
// transport over the scheduler, each frame arriving `latency` ms after it was sent, in order; a link of
// its own delays (sockets(LinkDelays)) draws each frame's delay, and frames still never overtake.
//
// Like the network transport, it can time its links with pings of its own (pingEvery), which travel
// over each link's delays; for clients the test plays directly, setRoundTrips says what was timed.
class MemoryTransport final : public HostTransport {
public:
    // How long each frame takes on one connection, each way (drawn once per frame).
    struct LinkDelays {
        std::function<Millis()> toHost;
        std::function<Millis()> toClient;
    };

    struct Delivery {
        std::string clientId;
        HostMessage message;
        bool broadcast = false;
    };

    struct Client {
        bool connected = false;
        bool closeRequested = false;
        std::vector<HostMessage> received;
        std::vector<std::string> texts; // the same messages as they travel, encoded
    };

    explicit MemoryTransport(Scheduler* scheduler = nullptr, Millis latency = 0)
        : m_scheduler(scheduler)
        , m_latency(latency)
    {}
    ~MemoryTransport() override
    {
        for (auto& [id, link] : m_links) link->transport = nullptr;
    }

    // ---- HostTransport ----
    int port() const override { return m_port; }
    std::optional<SocketError> start() override
    {
        ++starts;
        if (startFailure) return startFailure;
        running = true;
        return std::nullopt;
    }
    void stop() override
    {
        ++stops;
        running = false;
        for (const std::string& id : connectedIds()) {
            if (const auto link = linkOf(id)) hangUp(link);
            disconnect(id);
        }
    }
    void send(const std::string& clientId, const HostMessage& message) override
    {
        const auto it = m_clients.find(clientId);
        if (it == m_clients.end() || !it->second.connected) return;
        record(clientId, message, false);
    }
    void broadcast(const HostMessage& message) override
    {
        for (const std::string& id : connectedIds()) record(id, message, true);
    }
    std::optional<RoundTrips> recentRoundTrips(const std::string& clientId) const override
    {
        if (const auto set = m_roundTrips.find(clientId); set != m_roundTrips.end()) return set->second;
        if (!m_pinger.isActive()) return std::nullopt;
        const auto link = linkOf(clientId);
        return link ? link->roundTrips.recent() : RoundTrips{};
    }
    void close(const std::string& clientId) override
    {
        const auto it = m_clients.find(clientId);
        if (it == m_clients.end()) return;
        it->second.closeRequested = true;
        closeRequests.push_back(clientId);
        if (const auto link = linkOf(clientId)) {
            // The socket's end hears of it after the latency; the host when the connection is gone.
            hangUp(link);
            later([this, clientId] { disconnect(clientId); });
        }
    }

    // ---- acting as clients ----
    void setPort(int port) { m_port = port; }
    void connect(const std::string& clientId)
    {
        m_clients[clientId].connected = true;
        emitEvent(ClientConnected{clientId});
    }
    void say(const std::string& clientId, const ClientMessage& message)
    {
        emitEvent(ClientMessageReceived{clientId, message});
    }
    void disconnect(const std::string& clientId)
    {
        const auto it = m_clients.find(clientId);
        if (it == m_clients.end() || !it->second.connected) return;
        it->second.connected = false;
        emitEvent(ClientDisconnected{clientId});
    }

    // ---- timing the links ----
    // Pings every client connected through sockets() each `period` ms (one ping at a time per link),
    // and a link still being learnt more often, as the network transport does.
    void pingEvery(Millis period)
    {
        if (!m_scheduler) return;
        m_pinger = m_scheduler->every(RoundTripLog::quickPingPeriod, [this, period] {
            const Millis now = m_scheduler->monotonicNow();
            for (const auto& [id, link] : m_links) {
                if (link->roundTrips.isLearning() || now - link->lastPing >= period) ping(link);
            }
        });
    }
    void setRoundTrips(const std::string& clientId, RoundTrips trips) { m_roundTrips[clientId] = trips; }

    // ---- what the clients received ----
    bool isConnected(const std::string& clientId) const
    {
        const auto it = m_clients.find(clientId);
        return it != m_clients.end() && it->second.connected;
    }
    const Client& client(const std::string& clientId) const
    {
        static const Client none;
        const auto it = m_clients.find(clientId);
        return it == m_clients.end() ? none : it->second;
    }
    const std::vector<HostMessage>& received(const std::string& clientId) const
    {
        return client(clientId).received;
    }
    template <typename T>
    std::vector<T> receivedOf(const std::string& clientId) const
    {
        std::vector<T> out;
        for (const auto& m : received(clientId))
            if (const T* kind = std::get_if<T>(&m)) out.push_back(*kind);
        return out;
    }
    // Received messages other than clock replies, which interleave at the clients' own pace.
    std::vector<HostMessage> receivedWithoutPongs(const std::string& clientId) const
    {
        std::vector<HostMessage> out;
        for (const auto& m : received(clientId))
            if (!std::holds_alternative<ClockPong>(m)) out.push_back(m);
        return out;
    }
    std::vector<std::string> clientIds() const
    {
        std::vector<std::string> out;
        for (const auto& [id, c] : m_clients) out.push_back(id);
        return out;
    }
    // Forgets what was received so far (connections stay as they are).
    void clearReceived()
    {
        for (auto& [id, c] : m_clients) {
            c.received.clear();
            c.texts.clear();
        }
        deliveries.clear();
    }

    // ---- the socket face ----
    ClientSocketFactory sockets(LinkDelays delays = {})
    {
        return [this, delays] {
            auto link = std::make_shared<Link>();
            link->transport = this;
            link->delays = delays;
            return std::make_unique<Socket>(std::move(link));
        };
    }

    // Every send and broadcast, in the order the host made them (one entry per receiving client).
    std::vector<Delivery> deliveries;
    std::vector<std::string> closeRequests;
    // Told of every message as it leaves the host, with the text that travels.
    std::function<void(const std::string& clientId, const std::string& text)> onSend;
    std::optional<SocketError> startFailure;
    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    class Socket;

    // One connection made through sockets(). Either end may go first; both look here.
    struct Link {
        MemoryTransport* transport = nullptr;
        Socket* socket = nullptr;
        std::string clientId;
        bool open = false;
        LinkDelays delays;
        // When the last frame each way arrives: the next one never arrives before it.
        Millis lastToHost = 0;
        Millis lastToClient = 0;
        RoundTripLog roundTrips;
        bool pinged = false; // a ping is out
        Millis lastPing = 0;
    };
    enum class Way { toHost, toClient };

    class Socket final : public ClientSocket {
    public:
        explicit Socket(std::shared_ptr<Link> link)
            : m_link(std::move(link))
        {
            m_link->socket = this;
        }
        ~Socket() override
        {
            m_link->socket = nullptr;
            close();
        }

        void open(const std::string&, Millis, Opened done) override
        {
            if (!m_link->transport) {
                done(SocketError{SocketErrorKind::refused, 111, "connection refused"});
                return;
            }
            m_link->transport->openLink(m_link, std::move(done));
        }
        void sendText(const std::string& text) override
        {
            if (!m_link->open || !m_link->transport) return;
            m_link->transport->fromClient(m_link, text);
        }
        void close() override
        {
            if (!m_link->open) return;
            m_link->open = false;
            if (m_link->transport) m_link->transport->clientClosed(m_link);
        }

        void deliver(const std::string& text) { textReceived(text); }
        void dropped() { closedByPeer(); }

    private:
        std::shared_ptr<Link> m_link;
    };

    template <typename F>
    void later(F action)
    {
        if (!m_scheduler) {
            action();
            return;
        }
        std::erase_if(m_pending, [](const Timer& t) { return !t.isActive(); });
        m_pending.push_back(m_scheduler->after(m_latency, std::move(action)));
    }

    // Like later(), on one link's way: after that way's delay, and never before the frame sent before.
    template <typename F>
    void later(const std::shared_ptr<Link>& link, Way way, F action)
    {
        const auto& draw = way == Way::toHost ? link->delays.toHost : link->delays.toClient;
        if (!m_scheduler || !draw) {
            later(std::move(action));
            return;
        }
        Millis& last = way == Way::toHost ? link->lastToHost : link->lastToClient;
        const Millis now = m_scheduler->monotonicNow();
        last = std::max(last, now + std::max<Millis>(draw(), 0));
        std::erase_if(m_pending, [](const Timer& t) { return !t.isActive(); });
        m_pending.push_back(m_scheduler->after(last - now, std::move(action)));
    }

    // A ping to the client and its pong back, each over the link like any frame; the client's socket
    // answers by itself, as WebSocket peers do.
    void ping(const std::shared_ptr<Link>& link)
    {
        if (!link->open || link->pinged) return;
        link->pinged = true;
        const Millis sent = m_scheduler->monotonicNow();
        link->lastPing = sent;
        later(link, Way::toClient, [this, link, sent] {
            if (!link->open) return;
            later(link, Way::toHost, [this, link, sent] {
                link->pinged = false;
                link->roundTrips.add(m_scheduler->monotonicNow() - sent);
            });
        });
    }

    void openLink(const std::shared_ptr<Link>& link, ClientSocket::Opened done)
    {
        later(link, Way::toHost, [this, link, done = std::move(done)] {
            if (!link->socket) return;
            if (!running) {
                done(SocketError{SocketErrorKind::refused, 111, "connection refused"});
                return;
            }
            link->clientId = "client-" + std::to_string(++m_nextClient);
            link->open = true;
            m_links[link->clientId] = link;
            done(std::nullopt);
            connect(link->clientId);
        });
    }

    void fromClient(const std::shared_ptr<Link>& link, const std::string& text)
    {
        later(link, Way::toHost, [this, link, text] {
            if (!isConnected(link->clientId)) return;
            if (const auto message = parseClientMessage(text)) say(link->clientId, *message);
        });
    }

    void clientClosed(const std::shared_ptr<Link>& link)
    {
        later(link, Way::toHost, [this, id = link->clientId] { disconnect(id); });
    }

    void hangUp(const std::shared_ptr<Link>& link)
    {
        later(link, Way::toClient, [link] {
            if (!link->open) return;
            link->open = false;
            if (link->socket) link->socket->dropped();
        });
    }

    std::shared_ptr<Link> linkOf(const std::string& clientId) const
    {
        const auto it = m_links.find(clientId);
        return it == m_links.end() ? nullptr : it->second;
    }

    std::vector<std::string> connectedIds() const
    {
        std::vector<std::string> out;
        for (const auto& [id, c] : m_clients)
            if (c.connected) out.push_back(id);
        return out;
    }

    void record(const std::string& clientId, const HostMessage& message, bool broadcast)
    {
        Client& c = m_clients[clientId];
        c.received.push_back(message);
        c.texts.push_back(encodeHostMessage(message));
        deliveries.push_back({clientId, message, broadcast});
        if (onSend) onSend(clientId, c.texts.back());
        if (const auto link = linkOf(clientId)) {
            later(link, Way::toClient, [link, text = c.texts.back()] {
                if (link->open && link->socket) link->socket->deliver(text);
            });
        }
    }

    Scheduler* m_scheduler;
    Millis m_latency;
    int m_port = 47215;
    int m_nextClient = 0;
    std::map<std::string, Client> m_clients;
    std::map<std::string, std::shared_ptr<Link>> m_links;
    std::vector<Timer> m_pending;
    std::map<std::string, RoundTrips> m_roundTrips;
    Timer m_pinger;
};

} // namespace zilofa::fixtures
