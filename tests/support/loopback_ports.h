#pragma once

#include <QHostAddress>
#include <QUdpSocket>
#include <memory>
#include <vector>

namespace zilofa::fixtures {

// `count` different UDP ports on 127.0.0.1 that nothing uses right now. The sockets are held until
// all are found, so the ports differ; a Qt application object must exist.
inline std::vector<int> freeUdpPorts(std::size_t count)
{
    std::vector<std::unique_ptr<QUdpSocket>> held;
    std::vector<int> ports;
    while (ports.size() < count) {
        held.push_back(std::make_unique<QUdpSocket>());
        held.back()->bind(QHostAddress::LocalHost, 0);
        ports.push_back(held.back()->localPort());
    }
    return ports;
}

} // namespace zilofa::fixtures
