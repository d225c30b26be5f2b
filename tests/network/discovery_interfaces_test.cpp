/*
 * Checks, on hand-made interface lists, how the network code picks the device's own IPv4 address,
 * which broadcast addresses it derives and which neighbours it would sweep. The helpers turn text
 * into the interface records that wifiIPv4, directedBroadcasts and subnetHosts take, so no socket
 * or real adapter is involved. Each test builds its own input and shares no state with the others.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "network/interface_rules.h"

using namespace zilofa;

namespace {

// The parse result is unwrapped without a check, so pass well-formed literals only.
Ipv4 ip(const char* text)
{
    return Ipv4::parse(text).value();
}

// Keeps the addresses in the order given, which matters because wifiIPv4 takes the first usable
// one.
NetInterface interface(const char* name, std::initializer_list<const char*> addresses)
{
    NetInterface result{.name = name, .addresses = {}};
    for (const char* address : addresses) result.addresses.push_back(ip(address));
    return result;
}

} // namespace

TEST(WifiIPv4, PrefersWirelessAndSkipsLoopbackTunnelsAndMobileData)
{
    struct Case {
        const char* name;
        std::vector<NetInterface> interfaces;
        std::optional<Ipv4> expected;
    };
    const Case cases[] = {
        {"wlan0 after eth0 wins",
         {interface("eth0", {"192.168.1.5"}), interface("wlan0", {"192.168.1.9"})},
         ip("192.168.1.9")},
        {"wired alone", {interface("eth0", {"192.168.1.5"})}, ip("192.168.1.5")},
        {"the first of two wireless",
         {interface("wlan0", {"192.168.1.9"}), interface("wlan1", {"10.1.1.2"})},
         ip("192.168.1.9")},
        {"wireless before wired keeps wireless",
         {interface("wlan0", {"192.168.1.9"}), interface("eth0", {"192.168.1.5"})},
         ip("192.168.1.9")},
        {"first address of the interface",
         {interface("wlan0", {"192.168.1.9", "192.168.1.10"})},
         ip("192.168.1.9")},
        {"hotspot, bridge, en0 and swlan rank as wireless",
         {interface("eth0", {"10.9.9.9"}), interface("ap0", {"192.168.43.1"}),
          interface("bridge100", {"10.1.1.1"})},
         ip("192.168.43.1")},
        {"en0", {interface("eth1", {"10.9.9.9"}), interface("en0", {"192.168.0.4"})}, ip("192.168.0.4")},
        {"swlan", {interface("eth1", {"10.9.9.9"}), interface("swlan0", {"192.168.0.4"})}, ip("192.168.0.4")},
        {"lo only", {interface("lo", {"127.0.0.1"})}, std::nullopt},
        {"loopback names, any case",
         {interface("LOOPBACK1", {"192.168.1.5"}), interface("lo0", {"10.1.1.1"})},
         std::nullopt},
        {"onboard wireless of a Linux laptop", {interface("wlo1", {"192.168.1.7"})}, ip("192.168.1.7")},
        {"tunnel and mobile data",
         {interface("tun0", {"10.8.0.2"}), interface("rmnet_data0", {"100.64.1.1"})},
         std::nullopt},
        {"emulator network skipped",
         {interface("wlan0", {"10.0.2.15", "10.0.2.16"}), interface("eth0", {"192.168.1.5"})},
         ip("192.168.1.5")},
        {"emulator address skipped for the next one",
         {interface("wlan0", {"10.0.2.15", "192.168.1.9"})},
         ip("192.168.1.9")},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(wifiIPv4(c.interfaces), c.expected) << c.name;
}

TEST(BroadcastTargets, DirectedBroadcastsEndIn255)
{
    const std::vector<NetInterface> interfaces{
        interface("lo", {"127.0.0.1"}),
        interface("wlan0", {"192.168.1.9", "10.0.2.15"}),
        interface("eth0", {"172.20.3.4"}),
    };
    EXPECT_EQ(directedBroadcasts(interfaces), (std::vector<Ipv4>{ip("192.168.1.255"), ip("172.20.3.255")}));
    EXPECT_TRUE(directedBroadcasts({}).empty());
}

TEST(BroadcastTargets, SubnetHostsAreThePrivateSlash24sWithoutTheDeviceItself)
{
    const auto hosts = subnetHosts({interface("wlan0", {"192.168.1.5"})});
    // Host numbers 1 to 254 make 254 addresses, less the device's own .5.
    ASSERT_EQ(hosts.size(), 253u);
    EXPECT_EQ(hosts.front(), ip("192.168.1.1"));
    EXPECT_EQ(hosts.back(), ip("192.168.1.254"));
    EXPECT_EQ(std::count(hosts.begin(), hosts.end(), ip("192.168.1.5")), 0);
    // Looks at the whole list, since a stray .0 or .255 in the middle would escape the checks on
    // its two ends.
    EXPECT_TRUE(std::all_of(hosts.begin(), hosts.end(), [](const Ipv4& host) {
        return host.parts[0] == 192 && host.parts[1] == 168 && host.parts[2] == 1 && host.parts[3] >= 1
               && host.parts[3] <= 254;
    }));

    struct Case {
        const char* address;
        bool swept;
    };
    const Case cases[] = {
        {"10.1.2.3", true},    {"172.16.0.9", true},  {"172.31.255.1", true}, {"192.168.0.1", true},
        {"172.15.0.9", false}, {"172.32.0.9", false}, {"10.0.2.15", false},   {"127.0.0.1", false},
        {"100.64.1.1", false}, {"8.8.8.8", false},    {"192.169.1.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subnetHosts({interface("eth0", {c.address})}).size(), c.swept ? 253u : 0u) << c.address;

    // Two interfaces on different subnets add up: 2 x 253 = 506.
    EXPECT_EQ(subnetHosts({interface("eth0", {"10.1.2.3"}), interface("wlan0", {"192.168.1.5"})}).size(),
              506u);
}
