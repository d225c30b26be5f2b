#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/notifier.h"
#include "network/messages.h"
#include "network/socket_error.h"

namespace zilofa {

// A stream of events that any number of listeners receive, each for as long as it keeps its
// subscription. Listeners may unsubscribe, subscribe others or emit further events while being told;
// a nested event reaches every listener before the outer one goes on.
template <typename Event>
class EventStream {
public:
    [[nodiscard]] Subscription listen(std::function<void(const Event&)> listener)
    {
        return m_notifier.listen(
            [current = m_current, listener = std::move(listener)] { listener(**current); });
    }

    void publish(const Event& event)
    {
        const auto current = m_current; // the stream may be destroyed by a listener
        const Event* outer = *current;
        *current = &event;
        m_notifier.fire();
        *current = outer;
    }

    std::size_t listenerCount() const { return m_notifier.listenerCount(); }

private:
    struct Notifier : ChangeNotifier {
        void fire() { notifyListeners(); }
    };
    Notifier m_notifier;
    std::shared_ptr<const Event*> m_current = std::make_shared<const Event*>(nullptr);
};

struct ClientConnected {
    std::string clientId;
    bool operator==(const ClientConnected&) const = default;
};

struct ClientMessageReceived {
    std::string clientId;
    ClientMessage message;
    bool operator==(const ClientMessageReceived&) const = default;
};

struct ClientDisconnected {
    std::string clientId;
    bool operator==(const ClientDisconnected&) const = default;
};

using ClientEvent = std::variant<ClientConnected, ClientMessageReceived, ClientDisconnected>;

// How the host reaches its clients. Every connection gets a client id from the transport; each
// client's messages arrive in order, and its disconnection after its last message.
class HostTransport {
public:
    virtual ~HostTransport() = default;

    EventStream<ClientEvent>& events() { return m_events; }

    // The TCP port clients connect to (0 for a transport without a network).
    virtual int port() const = 0;
    // Begins accepting clients; the failure when that is impossible.
    [[nodiscard]] virtual std::optional<SocketError> start() = 0;
    // Stops accepting and drops every client (each reported as disconnected).
    virtual void stop() = 0;
    virtual void send(const std::string& clientId, const HostMessage& message) = 0;
    // To every connected client, players and display alike.
    virtual void broadcast(const HostMessage& message) = 0;
    // Closes that client's connection; its disconnection is reported when the connection is gone.
    virtual void close(const std::string& clientId) = 0;

protected:
    void emitEvent(const ClientEvent& event) { m_events.publish(event); }

private:
    EventStream<ClientEvent> m_events;
};

} // namespace zilofa
