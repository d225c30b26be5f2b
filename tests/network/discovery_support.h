#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <vector>

#include "network/ipv4.h"
#include "support/loopback_ports.h"

namespace zilofa::testing {

// One application object for the whole test program: sockets need its event loop.
inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "discovery_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until `done` holds or `limitMs` of real time have passed; true when it held.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 2000)
{
    application();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for a while, so that anything that would arrive has had its chance.
inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline std::vector<int> freeUdpPorts(std::size_t count)
{
    application();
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
