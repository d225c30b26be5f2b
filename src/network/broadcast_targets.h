#pragma once

#include <vector>

#include "network/interface_rules.h"

namespace zilofa {

// The targets of this device's interfaces (see the rules over an interface list); empty when the
// interfaces cannot be listed.
std::vector<Ipv4> directedBroadcasts();
std::vector<Ipv4> subnetHosts();

} // namespace zilofa
