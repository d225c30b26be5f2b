#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/messages.h"
#include "network/player_client.h"

namespace zilofa::fixtures {

class MemoryClientSocket;

// The far end of one in-memory client socket, as the test sees it. It outlives the socket, so a test
// can still look at what a replaced connection sent and check that it was closed.
struct MemoryLine {
    std::string url;
    Millis timeout = 0;
    std::vector<std::string> sent; // text frames the client sent, in order
    bool open = false;
    bool closedByClient = false;
    MemoryClientSocket* socket = nullptr; // null once the client destroyed it

    // Completes the client's open, successfully or not.
    void accept();
    void refuse(const SocketError& failure = {SocketErrorKind::refused, 111, "connection refused"});
    // The host sends a message or a raw frame.
    void deliver(const HostMessage& message);
    void deliverText(const std::string& text);
    // The connection drops under the client.
    void drop();

    std::vector<ClientMessage> messages() const
    {
        std::vector<ClientMessage> out;
        for (const auto& text : sent)
            if (auto m = parseClientMessage(text)) out.push_back(*m);
        return out;
    }
    template <typename T>
    std::vector<T> messagesOf() const
    {
        std::vector<T> out;
        for (const auto& m : messages())
            if (const T* kind = std::get_if<T>(&m)) out.push_back(*kind);
        return out;
    }
};

class MemoryClientSocket final : public ClientSocket {
public:
    explicit MemoryClientSocket(std::shared_ptr<MemoryLine> line)
        : m_line(std::move(line))
    {
        m_line->socket = this;
    }
    ~MemoryClientSocket() override { m_line->socket = nullptr; }

    void open(const std::string& url, Millis timeout, Opened done) override
    {
        m_line->url = url;
        m_line->timeout = timeout;
        m_opened = std::move(done);
    }
    void sendText(const std::string& text) override
    {
        if (m_line->open) m_line->sent.push_back(text);
    }
    void close() override
    {
        m_line->open = false;
        m_line->closedByClient = true;
    }

private:
    friend struct MemoryLine;
    std::shared_ptr<MemoryLine> m_line;
    Opened m_opened;
};

inline void MemoryLine::accept()
{
    if (!socket || !socket->m_opened) return;
    open = true;
    auto done = std::move(socket->m_opened);
    done(std::nullopt);
}

inline void MemoryLine::refuse(const SocketError& failure)
{
    if (!socket || !socket->m_opened) return;
    auto done = std::move(socket->m_opened);
    done(failure);
}

inline void MemoryLine::deliver(const HostMessage& message)
{
    deliverText(encodeHostMessage(message));
}

inline void MemoryLine::deliverText(const std::string& text)
{
    if (socket && open) socket->textReceived(text);
}

inline void MemoryLine::drop()
{
    if (!socket || !open) return;
    open = false;
    socket->closedByPeer();
}

// Hands a PlayerClient in-memory sockets and keeps the far end of each.
class MemorySockets {
public:
    ClientSocketFactory factory()
    {
        return [this] {
            m_lines.push_back(std::make_shared<MemoryLine>());
            return std::make_unique<MemoryClientSocket>(m_lines.back());
        };
    }
    std::size_t count() const { return m_lines.size(); }
    MemoryLine& line(std::size_t index) { return *m_lines.at(index); }
    MemoryLine& last() { return *m_lines.back(); }

private:
    std::vector<std::shared_ptr<MemoryLine>> m_lines;
};

} // namespace zilofa::fixtures
