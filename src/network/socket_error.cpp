#include "network/socket_error.h"

namespace zilofa {

SocketErrorKind socketErrorKindOf(int osCode)
{
    switch (osCode) {
    case 98:    // EADDRINUSE
    case 10048: // WSAEADDRINUSE
        return SocketErrorKind::addressInUse;
    case 1:     // EPERM
    case 13:    // EACCES
    case 10013: // WSAEACCES
        return SocketErrorKind::accessDenied;
    case 111:   // ECONNREFUSED
    case 10061: // WSAECONNREFUSED
        return SocketErrorKind::refused;
    case 101:   // ENETUNREACH
    case 113:   // EHOSTUNREACH
    case 10051: // WSAENETUNREACH
    case 10065: // WSAEHOSTUNREACH
        return SocketErrorKind::unreachable;
    case 110:   // ETIMEDOUT
    case 10060: // WSAETIMEDOUT
        return SocketErrorKind::timedOut;
    default: return SocketErrorKind::other;
    }
}

} // namespace zilofa
