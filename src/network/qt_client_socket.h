#pragma once

#include <memory>

#include "network/player_client.h"

class QObject;
class QTimer;
class QWebSocket;

namespace zilofa {

// The program's client socket: a QWebSocket on the Qt event loop. Once open it pings the host every
// keepAliveInterval and drops the connection when a ping goes unanswered until the next one, so a
// host that vanished without closing is noticed within two intervals.
class QtClientSocket final : public ClientSocket {
public:
    static constexpr Millis keepAliveInterval = 5000;
    // How long a closing socket may wait for the host's goodbye before it is cut.
    static constexpr Millis closeTimeout = 2000;

    QtClientSocket();
    ~QtClientSocket() override;

    void open(const std::string& url, Millis timeout, Opened done) override;
    void sendText(const std::string& text) override;
    void close() override;

    static ClientSocketFactory factory();

private:
    void finishOpen(const std::optional<SocketError>& failure);
    void reportClosed();

    QWebSocket* m_socket;
    // Receiver of every connection we make, so that destroying it silences them all at once.
    std::unique_ptr<QObject> m_context;
    QTimer* m_keepAlive = nullptr;
    bool m_awaitingPong = false;
    bool m_open = false;
    bool m_closedReported = false;
    Opened m_opened;
};

} // namespace zilofa
