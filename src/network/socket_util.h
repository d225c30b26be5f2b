#pragma once

#include <QAbstractSocket>
#include <cerrno>

#include "network/socket_error.h"

namespace zilofa {

// A Qt socket error as our kind, with the operating system's error number where Qt's error maps to
// one.
inline SocketError socketErrorOf(QAbstractSocket::SocketError error, std::string message)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError: return {SocketErrorKind::addressInUse, EADDRINUSE, message};
    case QAbstractSocket::SocketAccessError: return {SocketErrorKind::accessDenied, EACCES, message};
    case QAbstractSocket::SocketAddressNotAvailableError:
        return {SocketErrorKind::other, EADDRNOTAVAIL, message};
    case QAbstractSocket::ConnectionRefusedError: return {SocketErrorKind::refused, ECONNREFUSED, message};
    case QAbstractSocket::SocketTimeoutError: return {SocketErrorKind::timedOut, ETIMEDOUT, message};
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::HostNotFoundError: return {SocketErrorKind::unreachable, 0, message};
    default: return {SocketErrorKind::other, 0, message};
    }
}

inline SocketError socketErrorOf(const QAbstractSocket& socket)
{
    return socketErrorOf(socket.error(), socket.errorString().toStdString());
}

// Closes a socket at once (freeing its port and silencing its signals) and deletes it on the event
// loop, because it may be released from inside one of its own signals.
inline void closeLater(QAbstractSocket* socket)
{
    if (!socket) return;
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

} // namespace zilofa
