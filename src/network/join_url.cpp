/*
 * Builds the http form of link that JoinLink::fromUri reads, with the port spelled out because
 * that parser requires it.
 */
#include "network/join_url.h"

namespace zilofa {

std::string joinUrl(const Ipv4& address, int port)
{
    return "http://" + address.toString() + ":" + std::to_string(port) + "/";
}

} // namespace zilofa
