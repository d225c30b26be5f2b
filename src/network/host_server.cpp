#include "network/host_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "core/secure_random.h"
#include "core/text.h"
#include "network/socket_util.h"
#include "network/web_client_files.h"

namespace zilofa {

namespace {

constexpr Millis closeTimeout = 2000;
// A file of the browser client may take a while to reach a phone on a busy network.
constexpr Millis fileTimeout = 20000;
// 128 random bits: a client id doubles as a new player's id, and nobody may guess another's.
constexpr std::size_t clientIdDigits = 32;

struct RequestHead {
    std::string method;
    std::string path; // without the query
    bool upgradeToWebSocket = false;
    bool acceptsDeflate = false;
};

RequestHead parseHead(const QByteArray& head)
{
    RequestHead out;
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty()) return out;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() >= 2) {
        out.method = requestLine[0].toStdString();
        std::string target = requestLine[1].toStdString();
        out.path = target.substr(0, target.find('?'));
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const std::string name = asciiLower(line.left(colon).trimmed().toStdString());
        const std::string value = asciiLower(line.mid(colon + 1).trimmed().toStdString());
        if (name == "upgrade" && value.find("websocket") != std::string::npos) out.upgradeToWebSocket = true;
        if (name == "accept-encoding" && value.find("deflate") != std::string::npos) out.acceptsDeflate = true;
    }
    return out;
}

QByteArray httpResponse(const char* status, const std::string& contentType, const std::string& body)
{
    QByteArray out = QByteArray("HTTP/1.1 ") + status + "\r\n";
    out += "Content-Type: " + QByteArray::fromStdString(contentType) + "\r\n";
    out += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(body.size())) + "\r\n";
    out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    out += QByteArray::fromStdString(body);
    return out;
}

enum class Body { include, omit };

QByteArray fileResponse(const WebFile& file, Body body, bool deflate)
{
    const std::string& content = deflate && file.deflated ? *file.deflated : *file.body;
    QByteArray out = "HTTP/1.1 200 OK\r\n";
    out += "Content-Type: " + QByteArray::fromStdString(file.contentType) + "\r\n";
    out += "Content-Length: " + QByteArray::number(static_cast<qsizetype>(content.size())) + "\r\n";
    if (file.deflated) out += "Vary: Accept-Encoding\r\n";
    if (deflate && file.deflated) out += "Content-Encoding: deflate\r\n";
    out += "Cache-Control: " + QByteArray::fromStdString(file.cacheControl) + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";
    if (file.contentType.starts_with("text/html"))
        out += "Content-Security-Policy: default-src 'self'; connect-src 'self' ws:; img-src 'self' data:; "
               "object-src 'none'; base-uri 'none'; frame-ancestors 'none'\r\n";
    out += "Connection: close\r\n\r\n";
    if (body == Body::include) out += QByteArray::fromStdString(content);
    return out;
}

} // namespace

struct NetworkHostTransport::Impl {
    struct Client {
        QWebSocket* socket = nullptr;
        bool closing = false; // we asked it to close: nothing more goes in or out
        double allowance = 0; // frames it may still send now
        std::chrono::steady_clock::time_point refilled = std::chrono::steady_clock::now();
        // Our own pings time the link. One is out at a time, so its pong measures it and no other.
        RoundTripLog roundTrips;
        std::uint64_t pingsSent = 0;
        bool pingOut = false;
        Millis sincePing = 0; // since the last ping went out, counted in the pinger's ticks
    };

    Impl(NetworkHostTransport& owner, Announcement announcement, int port, const std::string& address,
         Limits limits)
        : m_owner(owner)
        , m_announcement(std::move(announcement))
        , m_port(port)
        , m_address(QString::fromStdString(address))
        , m_limits(limits)
    {
        m_upgrader.setHandshakeTimeout(static_cast<int>(m_limits.headTimeout));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_context, [this] {
            while (m_server.hasPendingConnections()) acceptConnection(m_server.nextPendingConnection());
        });
        // Out of descriptors, every accept fails at once and the server would wake for it again and
        // again. Pause instead, and try again a little later (when connections may have closed).
        QObject::connect(&m_server, &QTcpServer::acceptError, &m_context,
                         [this](QAbstractSocket::SocketError) {
                             m_server.pauseAccepting();
                             m_acceptPause.start(static_cast<int>(m_limits.acceptPause));
                         });
        m_acceptPause.setSingleShot(true);
        QObject::connect(&m_acceptPause, &QTimer::timeout, &m_context, [this] {
            if (m_running) m_server.resumeAccepting();
        });
        QObject::connect(&m_upgrader, &QWebSocketServer::newConnection, &m_context, [this] {
            while (m_upgrader.hasPendingConnections()) adopt(m_upgrader.nextPendingConnection());
        });
        QObject::connect(&m_pinger, &QTimer::timeout, &m_context, [this] { pingClients(); });
    }

    // Going away reports nothing: whoever destroys the transport is done listening.
    ~Impl()
    {
        QObject::disconnect(&m_server, nullptr, &m_context, nullptr);
        QObject::disconnect(&m_upgrader, nullptr, &m_context, nullptr);
        for (auto& [id, client] : m_clients) {
            QObject::disconnect(client.socket, nullptr, &m_context, nullptr);
            discard(client.socket);
        }
        for (QTcpSocket* head : m_heads) {
            QObject::disconnect(head, nullptr, &m_context, nullptr);
            discard(head);
        }
    }

    // ---- raw connections: read the request head, then serve HTTP or hand over to WebSocket ----

    void acceptConnection(QTcpSocket* socket)
    {
        if (!m_running || m_heads.size() >= m_limits.maxPendingHeads ||
            headsFrom(socket->peerAddress()) >= m_limits.maxPendingHeadsPerAddress) {
            discard(socket);
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_heads.insert(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, &m_context, [this, socket] { inspectHead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, &m_context, [this, socket] {
            if (m_heads.erase(socket) > 0) discard(socket);
        });
        // A connection that never finishes its request would hold a descriptor for ever.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, &m_context, [this, socket] {
            if (m_heads.contains(socket)) release(socket, Release::abort);
        });
        deadline->start(static_cast<int>(m_limits.headTimeout));
        if (socket->bytesAvailable() > 0) inspectHead(socket);
    }

    std::size_t headsFrom(const QHostAddress& address) const
    {
        return static_cast<std::size_t>(std::count_if(m_heads.begin(), m_heads.end(), [&](QTcpSocket* head) {
            return head->peerAddress().isEqual(address, QHostAddress::TolerantConversion);
        }));
    }

    void inspectHead(QTcpSocket* socket)
    {
        if (!m_heads.contains(socket)) return;
        // Only peek: the WebSocket handshake reads the head itself and waits forever for one we took.
        const qint64 wanted =
            std::min<qint64>(socket->bytesAvailable(), static_cast<qint64>(maxInputBytes) + 4);
        const QByteArray data = socket->peek(wanted);
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0 || static_cast<std::size_t>(end) > maxInputBytes) {
            if (static_cast<std::size_t>(data.size()) > maxInputBytes) release(socket, Release::abort);
            return;
        }

        const RequestHead head = parseHead(data.left(end));
        if (head.method == "GET" && head.path == "/" && head.upgradeToWebSocket) {
            release(socket, Release::keep);
            m_upgrader.handleConnection(socket);
            return;
        }
        if (head.method == "GET" && head.path == probePath) {
            if (const auto body = announcementText()) {
                respond(socket, httpResponse("200 OK", "application/json; charset=utf-8", *body));
                return;
            }
        }
        if ((head.method == "GET" || head.method == "HEAD") && !head.upgradeToWebSocket) {
            if (const auto file = webFiles().find(head.path)) {
                respond(socket,
                        fileResponse(*file, head.method == "HEAD" ? Body::omit : Body::include,
                                     head.acceptsDeflate),
                        fileTimeout);
                return;
            }
        }
        respond(socket, httpResponse("404 Not Found", "text/plain; charset=utf-8", "Not Found\n"));
    }

    std::optional<std::string> announcementText() const
    {
        if (!m_announcement) return std::nullopt;
        const auto info = m_announcement();
        if (!info) return std::nullopt;
        std::string text = info->dump(-1, ' ', false, Json::error_handler_t::replace);
        // Discovery abandons longer answers, so a longer one would only look like a broken room.
        if (text.size() > maxAnnouncementBytes) return std::nullopt;
        return text;
    }

    const WebClientFiles& webFiles()
    {
        if (!m_web) m_web = std::make_unique<WebClientFiles>(m_webExtras);
        return *m_web;
    }

    void respond(QTcpSocket* socket, const QByteArray& response, Millis timeout = closeTimeout)
    {
        release(socket, Release::keep);
        socket->readAll();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(static_cast<int>(timeout), socket, [socket] { socket->abort(); });
        socket->write(response);
        socket->disconnectFromHost();
    }

    enum class Release { keep, abort };
    // Stops watching a raw connection's head.
    void release(QTcpSocket* socket, Release how)
    {
        m_heads.erase(socket);
        QObject::disconnect(socket, nullptr, &m_context, nullptr);
        if (how == Release::abort) discard(socket);
    }

    static void discard(QObject* socket)
    {
        if (auto* tcp = qobject_cast<QAbstractSocket*>(socket)) tcp->abort();
        if (auto* ws = qobject_cast<QWebSocket*>(socket)) ws->abort();
        socket->deleteLater();
    }

    // ---- WebSocket clients ----

    void adopt(QWebSocket* socket)
    {
        if (!m_running || m_clients.size() >= m_limits.maxClients) {
            discard(socket);
            return;
        }
        socket->setMaxAllowedIncomingFrameSize(maxInputBytes);
        socket->setMaxAllowedIncomingMessageSize(maxInputBytes);
        const std::string id = newClientId();
        Client& client = m_clients[id];
        client.socket = socket;
        client.allowance = m_limits.messageBurst;
        QObject::connect(socket, &QWebSocket::textMessageReceived, &m_context,
                         [this, id](const QString& text) { deliver(id, text); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, &m_context,
                         [this, id](const QByteArray&) { withinAllowance(id); });
        // Queued: a send that finds the peer gone reports it from inside send() or broadcast(), and
        // the host must not hear of it (and send again) while the client list is being walked.
        QObject::connect(
            socket, &QWebSocket::disconnected, &m_context, [this, id] { gone(id); }, Qt::QueuedConnection);
        QObject::connect(
            socket, &QWebSocket::pong, &m_context,
            [this, id](quint64 elapsed, const QByteArray& payload) { ponged(id, elapsed, payload); });
        ping(client);
        m_owner.emitEvent(ClientConnected{id});

        // It may have gone before we listened.
        const auto it = m_clients.find(id);
        if (it != m_clients.end() && it->second.socket->state() == QAbstractSocket::UnconnectedState)
            gone(id);
    }

    // Ids are 128 random bits, so a repeat is all but impossible; the recent ones are still checked,
    // in a bounded memory, and so are those of every connected client.
    std::string newClientId()
    {
        std::string id;
        do {
            id = secureRandomHex(clientIdDigits);
        } while (m_clients.contains(id) || !m_issued.insert(id).second);
        m_issuedOrder.push_back(id);
        if (m_issuedOrder.size() > m_limits.rememberedIds) {
            m_issued.erase(m_issuedOrder.front());
            m_issuedOrder.pop_front();
        }
        return id;
    }

    // ---- timing the clients' links ----

    static QByteArray pingPayload(std::uint64_t sequence) { return QByteArray::number(quint64(sequence)); }

    void ping(Client& client)
    {
        if (client.closing) return;
        ++client.pingsSent;
        client.pingOut = true;
        client.sincePing = 0;
        client.socket->ping(pingPayload(client.pingsSent));
    }

    // The pinger ticks at the quick pace; a link already learnt is pinged once a period, and a ping
    // left unanswered for `pingPatience` periods is given up for a new one.
    Millis pingTick() const { return std::min(m_limits.pingPeriod, RoundTripLog::quickPingPeriod); }

    void pingClients()
    {
        for (auto& [id, client] : m_clients) {
            client.sincePing += pingTick();
            const Millis due = client.pingOut                      ? m_limits.pingPeriod * m_limits.pingPatience
                               : client.roundTrips.isLearning() ? pingTick()
                                                                : m_limits.pingPeriod;
            if (client.sincePing >= due) ping(client);
        }
    }

    // The socket times from its latest ping; the payload tells that this pong answers that one.
    void ponged(const std::string& id, quint64 elapsed, const QByteArray& payload)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end() || payload != pingPayload(it->second.pingsSent)) return;
        it->second.pingOut = false;
        it->second.roundTrips.add(static_cast<Millis>(elapsed));
    }

    // Charges one frame to the client; a client past its allowance is dropped at once, so the rest of
    // a flood already read costs no more than this check each.
    bool withinAllowance(const std::string& id)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end() || it->second.closing) return false;
        Client& client = it->second;
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - client.refilled).count();
        client.refilled = now;
        client.allowance = std::min(m_limits.messageBurst, client.allowance + seconds * m_limits.messagesPerSecond);
        if (client.allowance < 1) {
            dropSlowReader(id);
            return false;
        }
        client.allowance -= 1;
        return true;
    }

    void deliver(const std::string& id, const QString& text)
    {
        if (!withinAllowance(id)) return;
        // Frames that are not one client message are dropped; the connection stays.
        if (auto message = parseClientMessage(text.toStdString()))
            m_owner.emitEvent(ClientMessageReceived{id, std::move(*message)});
    }

    void gone(const std::string& id)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end()) return;
        QWebSocket* socket = it->second.socket;
        m_clients.erase(it);
        QObject::disconnect(socket, nullptr, &m_context, nullptr);
        socket->deleteLater();
        m_owner.emitEvent(ClientDisconnected{id});
    }

    void closeClient(const std::string& id)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end() || it->second.closing) return;
        it->second.closing = true;
        QWebSocket* socket = it->second.socket;
        // A client that never answers the close is cut; either way `disconnected` reports it.
        QTimer::singleShot(static_cast<int>(closeTimeout), socket, [socket] { socket->abort(); });
        socket->close();
    }

    void send(const std::string& id, const QString& text)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end() || it->second.closing) return;
        if (!write(it->second, text)) dropSlowReader(id);
    }

    // Each frame is handed to the system at once rather than when the loop next polls the socket, so
    // the last client of a broadcast does not wait for a loop turn per client before it.
    void broadcast(const QString& text)
    {
        std::vector<std::string> slow;
        for (auto& [id, client] : m_clients) {
            if (client.closing) continue;
            if (!write(client, text)) slow.push_back(id);
        }
        for (const auto& id : slow) dropSlowReader(id);
    }

    // False when the client has stopped reading: what we sent piles up beyond the limit.
    static bool write(Client& client, const QString& text, std::int64_t limit)
    {
        client.socket->sendTextMessage(text);
        client.socket->flush();
        return client.socket->bytesToWrite() <= limit;
    }
    bool write(Client& client, const QString& text) { return write(client, text, m_limits.maxUnsentBytes); }

    // For a client that stopped reading or floods us.
    void dropSlowReader(const std::string& id)
    {
        const auto it = m_clients.find(id);
        if (it == m_clients.end()) return;
        it->second.closing = true;
        // Nothing more can reach it in time; the disconnection is reported as for any other client.
        it->second.socket->abort();
    }

    std::optional<SocketError> start()
    {
        if (m_running) return std::nullopt;
        m_server.setMaxPendingConnections(static_cast<int>(m_limits.maxPendingHeads));
        if (!m_server.listen(m_address, static_cast<quint16>(m_port)))
            return socketErrorOf(m_server.serverError(), m_server.errorString().toStdString());
        m_running = true;
        m_pinger.start(static_cast<int>(pingTick()));
        return std::nullopt;
    }

    void stop()
    {
        if (!m_running && m_clients.empty()) return;
        m_running = false;
        m_acceptPause.stop();
        m_pinger.stop();
        m_server.close();
        for (QTcpSocket* head : std::exchange(m_heads, {})) {
            QObject::disconnect(head, nullptr, &m_context, nullptr);
            discard(head);
        }
        std::vector<std::string> dropped;
        for (auto& [id, client] : std::exchange(m_clients, {})) {
            QWebSocket* socket = client.socket;
            QObject::disconnect(socket, nullptr, &m_context, nullptr);
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(static_cast<int>(closeTimeout), socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
            dropped.push_back(id);
        }
        for (const auto& id : dropped) m_owner.emitEvent(ClientDisconnected{id});
    }

    NetworkHostTransport& m_owner;
    Announcement m_announcement;
    int m_port;
    QHostAddress m_address;
    Limits m_limits;
    bool m_running = false;
    QTcpServer m_server;
    QTimer m_acceptPause;
    QTimer m_pinger;
    QWebSocketServer m_upgrader{QStringLiteral("zilofa"), QWebSocketServer::NonSecureMode};
    std::map<std::string, Client> m_clients;
    std::set<std::string> m_issued;
    std::deque<std::string> m_issuedOrder;
    std::set<QTcpSocket*> m_heads;
    WebExtras m_webExtras;
    // Read from the resources when first asked for, so a server that no browser visits never reads them.
    std::unique_ptr<WebClientFiles> m_web;
    // Receiver of all our connections: destroyed first, so no handler runs on a half-destroyed server.
    QObject m_context;
};

NetworkHostTransport::NetworkHostTransport(Announcement announcement, int port, std::string listenAddress,
                                           Limits limits)
    : m_impl(std::make_unique<Impl>(*this, std::move(announcement), port, listenAddress, limits))
{}

NetworkHostTransport::~NetworkHostTransport() = default;

int NetworkHostTransport::port() const
{
    return m_impl->m_running ? m_impl->m_server.serverPort() : m_impl->m_port;
}

std::optional<SocketError> NetworkHostTransport::start()
{
    return m_impl->start();
}

void NetworkHostTransport::stop()
{
    m_impl->stop();
}

void NetworkHostTransport::send(const std::string& clientId, const HostMessage& message)
{
    m_impl->send(clientId, QString::fromStdString(encodeHostMessage(message)));
}

void NetworkHostTransport::broadcast(const HostMessage& message)
{
    if (m_impl->m_clients.empty()) return;
    m_impl->broadcast(QString::fromStdString(encodeHostMessage(message)));
}

void NetworkHostTransport::close(const std::string& clientId)
{
    m_impl->closeClient(clientId);
}

std::optional<RoundTrips> NetworkHostTransport::recentRoundTrips(const std::string& clientId) const
{
    const auto it = m_impl->m_clients.find(clientId);
    if (it == m_impl->m_clients.end()) return RoundTrips{};
    return it->second.roundTrips.recent();
}

void NetworkHostTransport::setWebExtras(WebExtras extras)
{
    m_impl->m_webExtras = std::move(extras);
    m_impl->m_web.reset();
}

std::string NetworkHostTransport::webVersion() const
{
    return m_impl->webFiles().version();
}

bool NetworkHostTransport::isRunning() const
{
    return m_impl->m_running;
}

std::size_t NetworkHostTransport::clientCount() const
{
    return m_impl->m_clients.size();
}

std::size_t NetworkHostTransport::pendingHeadCount() const
{
    return m_impl->m_heads.size();
}

} // namespace zilofa
