/*
 * Counts holders in one process-wide integer; a release at zero leaves it there.
 */
#include "network/multicast_lock.h"

namespace zilofa {

namespace {

int holders = 0;

} // namespace

void acquireMulticastLock()
{
    ++holders;
}

void releaseMulticastLock()
{
    if (holders > 0) --holders;
}

int multicastLockHolders()
{
    return holders;
}

} // namespace zilofa
