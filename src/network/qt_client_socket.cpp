/*
 * Runs one WebSocket connection on the Qt event loop and turns its signals into two reports: the
 * outcome of open, and a later loss of the connection. A non-empty m_opened marks an attempt that
 * is still undecided. finishOpen empties it, so of the connected, error, disconnected and deadline
 * handlers the first to get there decides the outcome. Errors and disconnects after that go to
 * reportClosed, which passes on at most one.
 */
#include "network/qt_client_socket.h"

#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include "network/socket_util.h"

namespace zilofa {

QtClientSocket::QtClientSocket()
    : m_socket(new QWebSocket)
    , m_context(std::make_unique<QObject>())
{}

QtClientSocket::~QtClientSocket()
{
    m_context.reset(); // silences every handler and stops our timers
    // A local copy, because the lambda below outlives this object.
    QWebSocket* socket = m_socket;
    if (socket->state() == QAbstractSocket::ConnectedState
        || socket->state() == QAbstractSocket::ClosingState) {
        // Let the close handshake finish in the background, but never wait for it long.
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is also the timer's context: if the handshake ends first and the socket is
        // deleted, the lambda never runs on a dead pointer.
        QTimer::singleShot(static_cast<int>(closeTimeout), socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->state() == QAbstractSocket::ConnectedState) socket->close();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

void QtClientSocket::open(const std::string& url, Millis timeout, Opened done)
{
    m_opened = std::move(done);
    QObject* context = m_context.get();

    QObject::connect(m_socket, &QWebSocket::connected, context, [this] {
        m_keepAlive = new QTimer(m_context.get());
        QObject::connect(m_keepAlive, &QTimer::timeout, m_context.get(), [this] {
            // A flag still set at a tick means the previous tick's ping got no pong: pinged at
            // 5000 ms, cut at 10000 ms.
            if (m_awaitingPong) {
                m_socket->abort(); // reported through disconnected
                return;
            }
            m_awaitingPong = true;
            m_socket->ping();
        });
        m_keepAlive->start(static_cast<int>(keepAliveInterval));
        finishOpen(std::nullopt);
    });
    QObject::connect(m_socket, &QWebSocket::pong, context, [this] { m_awaitingPong = false; });
    QObject::connect(m_socket, &QWebSocket::textMessageReceived, context,
                     [this](const QString& text) { textReceived(text.toStdString()); });
    QObject::connect(m_socket, &QWebSocket::disconnected, context, [this] {
        // One failed attempt may raise both error and disconnected. Whichever comes second finds
        // m_opened empty and m_open false, so it reports nothing.
        if (m_opened)
            finishOpen(socketErrorOf(m_socket->error(), m_socket->errorString().isEmpty()
                                                            ? std::string("connection closed")
                                                            : m_socket->errorString().toStdString()));
        else
            reportClosed();
    });
    QObject::connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), context, [this] {
        if (m_opened)
            finishOpen(socketErrorOf(m_socket->error(), m_socket->errorString().toStdString()));
        else
            reportClosed();
    });

    auto* deadline = new QTimer(context);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, context, [this] {
        // A successful open does not stop the deadline; the empty m_opened turns it into a no-op.
        if (!m_opened) return;
        m_socket->abort();
        finishOpen(SocketError{SocketErrorKind::timedOut, 0, "connect timed out"});
    });
    deadline->start(static_cast<int>(timeout));

    m_socket->open(QUrl(QString::fromStdString(url)));
}

void QtClientSocket::finishOpen(const std::optional<SocketError>& failure)
{
    if (!m_opened) return;
    // Taken out before the call, since done may destroy the member. A move alone does not
    // guarantee an empty m_opened, hence the explicit clear.
    Opened done = std::move(m_opened);
    m_opened = nullptr;
    m_open = !failure;
    done(failure); // may destroy this socket
}

void QtClientSocket::reportClosed()
{
    if (!m_open || m_closedReported) return;
    m_closedReported = true;
    if (m_keepAlive) m_keepAlive->stop();
    closedByPeer(); // may destroy this socket
}

void QtClientSocket::sendText(const std::string& text)
{
    // Text sent before the connection is up, or once it is closing, is dropped without telling the
    // caller.
    if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    m_socket->sendTextMessage(QString::fromStdString(text));
}

void QtClientSocket::close()
{
    // A close we asked for is not reported back.
    m_closedReported = true;
    // Closing during an attempt drops the callback, so it is not called at all.
    m_opened = nullptr;
    if (m_keepAlive) m_keepAlive->stop();
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->close();
    else
        m_socket->abort();
}

ClientSocketFactory QtClientSocket::factory()
{
    return [] { return std::make_unique<QtClientSocket>(); };
}

} // namespace zilofa
