#pragma once

#include <QAbstractSocket>
#include <cerrno>

#include "network/socket_error.h"

namespace zilofa {

// The failure of a Qt socket with the operating system's error number where Qt's error maps to one,
// so that the user-facing description can recognise a port in use or a refused connection.
inline SocketError socketErrorOf(const QAbstractSocket& socket)
{
    int code = 0;
    switch (socket.error()) {
    case QAbstractSocket::AddressInUseError: code = EADDRINUSE; break;
    case QAbstractSocket::SocketAccessError: code = EACCES; break;
    case QAbstractSocket::SocketAddressNotAvailableError: code = EADDRNOTAVAIL; break;
    case QAbstractSocket::ConnectionRefusedError: code = ECONNREFUSED; break;
    case QAbstractSocket::SocketTimeoutError: code = ETIMEDOUT; break;
    default: break;
    }
    return SocketError{.code = code, .message = socket.errorString().toStdString()};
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
