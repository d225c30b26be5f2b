/*
 * Gives the discovery tests their shared helpers for running the event loop, finding free UDP
 * ports and converting addresses; freeUdpPorts calls qtApplication first, so callers need not do
 * so before asking for ports.
 */
#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "network/ipv4.h"
#include "support/event_loop.h"
#include "support/loopback_ports.h"

namespace zilofa::testing {

using fixtures::qtApplication;
using fixtures::spinFor;
using fixtures::spinUntil;

inline std::vector<int> freeUdpPorts(std::size_t count)
{
    qtApplication();
    return fixtures::freeUdpPorts(count);
}

inline int freeUdpPort()
{
    return freeUdpPorts(1).front();
}

inline QHostAddress toQt(const Ipv4& address)
{
    return QHostAddress(address.toUint32());
}

inline Ipv4 ip(const char* text)
{
    return Ipv4::parse(text).value();
}

} // namespace zilofa::testing
