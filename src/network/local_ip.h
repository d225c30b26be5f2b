#pragma once

#include <optional>
#include <vector>

#include "network/interface_rules.h"

namespace zilofa {

// The system's network interfaces with their IPv4 addresses. Empty when they cannot be listed.
std::vector<NetInterface> systemInterfaces();

// This device's address on its wireless or wired LAN (see the rule over an interface list), or none.
std::optional<Ipv4> wifiIPv4();

} // namespace zilofa
