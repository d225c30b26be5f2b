#pragma once

#include "network/ipv4.h"

#include <string>

namespace zilofa {

// The address the lobby's QR code carries: "http://<address>:<port>/".
std::string joinUrl(const Ipv4& address, int port);

} // namespace zilofa
