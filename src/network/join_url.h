#pragma once

#include <string>

#include "network/ipv4.h"

namespace zilofa {

// The address the lobby's QR code carries: "http://<address>:<port>/".
std::string joinUrl(const Ipv4& address, int port);

} // namespace zilofa
