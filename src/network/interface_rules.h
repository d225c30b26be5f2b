#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/ipv4.h"

namespace zilofa {

// One network interface as the system lists it: its name ("wlan0", "eth0", "lo") and its IPv4
// addresses in the system's order.
struct NetInterface {
    std::string name;
    std::vector<Ipv4> addresses;

    bool operator==(const NetInterface&) const = default;
};

// Where the interfaces come from: the system in the program, made-up lists in tests.
using InterfaceSource = std::function<std::vector<NetInterface>()>;
// A list of addresses to send to or ask, worked out when it is needed.
using AddressSource = std::function<std::vector<Ipv4>()>;

inline constexpr Ipv4 limitedBroadcast{{255, 255, 255, 255}};
inline constexpr Ipv4 anyIpv4{{0, 0, 0, 0}};

// The rules that pick targets and the device's own address from an interface list. Addresses in
// 10.0.2.0/24 are skipped everywhere: that is the private network an emulator puts a device on, where
// nothing else can be reached.

// For each usable address, the same address ending in 255.
std::vector<Ipv4> directedBroadcasts(const std::vector<NetInterface>& interfaces);
// For each usable address in 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16, every other host of its /24
// (last part 1 to 254).
std::vector<Ipv4> subnetHosts(const std::vector<NetInterface>& interfaces);
// The device's address on its wireless or wired LAN: interfaces whose name contains "rmnet", "tun" or
// "lo" are skipped; wireless, access-point and bridge interfaces win over the others; within a rank
// the first address listed wins.
std::optional<Ipv4> wifiIPv4(const std::vector<NetInterface>& interfaces);

} // namespace zilofa
