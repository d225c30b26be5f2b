/*
 * Works out send targets, hosts to ask and the device's own address purely from the interface list
 * it is given, so the same list gives the same answer. The three public functions walk interfaces
 * and addresses in list order and pass over emulator addresses through one shared helper.
 * NetInterface carries no netmask, so the two functions that build lists treat each address as
 * part of a /24 and replace only its last part.
 */
#include "network/interface_rules.h"

#include <array>
#include <string_view>

#include "core/text.h"

namespace zilofa {

namespace {

bool isEmulatorNetwork(const Ipv4& address)
{
    return address.parts[0] == 10 && address.parts[1] == 0 && address.parts[2] == 2;
}

bool isPrivate(const Ipv4& address)
{
    const int a = address.parts[0];
    const int b = address.parts[1];
    return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

// Ranks an interface by name: 0 excludes it, 1 is ordinary, 2 is preferred. The exclusions are
// tested first. "wlan0" gives 2, "eth0" and "wlo1" give 1, "rmnet0" gives 0.
int rankOf(const std::string& name)
{
    const std::string lower = asciiLower(name);
    for (std::string_view skipped : {"rmnet", "tun"})
        if (lower.find(skipped) != std::string::npos) return 0;
    // Loopback interfaces are "lo", "lo0", "loopback…". A plain "contains lo" would also drop the
    // onboard wireless of many Linux laptops ("wlo1"), leaving such a host without an address.
    if (lower.starts_with("lo")) return 0;
    for (std::string_view preferred : {"wlan", "ap", "swlan", "en0", "bridge"})
        if (lower.starts_with(preferred)) return 2;
    return 1;
}

} // namespace

std::vector<Ipv4> directedBroadcasts(const std::vector<NetInterface>& interfaces)
{
    std::vector<Ipv4> targets;
    for (const auto& interface : interfaces) {
        for (const auto& address : interface.addresses) {
            if (address.isLoopback() || isEmulatorNetwork(address)) continue;
            Ipv4 broadcast = address;
            broadcast.parts[3] = 255;
            targets.push_back(broadcast);
        }
    }
    return targets;
}

std::vector<Ipv4> subnetHosts(const std::vector<NetInterface>& interfaces)
{
    std::vector<Ipv4> hosts;
    for (const auto& interface : interfaces) {
        for (const auto& address : interface.addresses) {
            if (!isPrivate(address) || address.isLoopback() || isEmulatorNetwork(address)) continue;
            for (int last = 1; last <= 254; ++last) {
                if (last == address.parts[3]) continue;
                Ipv4 host = address;
                host.parts[3] = static_cast<std::uint8_t>(last);
                hosts.push_back(host);
            }
        }
    }
    return hosts;
}

std::optional<Ipv4> wifiIPv4(const std::vector<NetInterface>& interfaces)
{
    std::optional<Ipv4> best;
    int bestRank = 0;
    for (const auto& interface : interfaces) {
        const int rank = rankOf(interface.name);
        // The comparison is strict, so an earlier interface keeps its place against a later one of
        // equal rank, and rank 0 can't beat the starting value.
        if (rank <= bestRank) continue;
        for (const auto& address : interface.addresses) {
            if (isEmulatorNetwork(address)) continue;
            best = address;
            // Raised only once a usable address is found. A preferred interface with nothing but
            // emulator addresses therefore doesn't block an ordinary one.
            bestRank = rank;
            break;
        }
    }
    return best;
}

} // namespace zilofa
