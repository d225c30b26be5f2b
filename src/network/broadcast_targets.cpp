/*
 * Lists the system's interfaces afresh on each call and hands them to the list-taking overloads.
 */
#include "network/broadcast_targets.h"

#include "network/local_ip.h"

namespace zilofa {

std::vector<Ipv4> directedBroadcasts()
{
    return directedBroadcasts(systemInterfaces());
}

std::vector<Ipv4> subnetHosts()
{
    return subnetHosts(systemInterfaces());
}

} // namespace zilofa
