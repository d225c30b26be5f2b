/*
 * Copies Qt's interface list into plain NetInterface values, so that the selection rules can work
 * without Qt types. The list is read afresh on each call, and the order Qt reports is kept because
 * the rules use it to settle ties.
 */
#include "network/local_ip.h"

#include <QNetworkInterface>

namespace zilofa {

std::vector<NetInterface> systemInterfaces()
{
    std::vector<NetInterface> interfaces;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
        NetInterface interface {
            .name = system.name().toStdString(), .addresses = {}
        };
        for (const QNetworkAddressEntry& entry : system.addressEntries()) {
            bool isIpv4 = false;
            const quint32 value = entry.ip().toIPv4Address(&isIpv4);
            // The conversion alone also succeeds for IPv4 addresses mapped into IPv6; the protocol
            // check keeps those out.
            if (isIpv4 && entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                interface.addresses.push_back(Ipv4::fromUint32(value));
        }
        // An interface without IPv4 addresses is left out.
        if (!interface.addresses.empty()) interfaces.push_back(std::move(interface));
    }
    return interfaces;
}

std::optional<Ipv4> wifiIPv4()
{
    return wifiIPv4(systemInterfaces());
}

} // namespace zilofa
