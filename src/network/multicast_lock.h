#pragma once

namespace zilofa {

// Some phone platforms drop broadcast datagrams unless the app holds a multicast lock while it listens
// or announces. The beacon and the discovery each hold it while they run. On the desktop there is no
// such lock: both calls complete at once and only keep count of the holders, so the lock would be
// released when the last of them lets go.
void acquireMulticastLock();
void releaseMulticastLock();
// How many holders the lock has now.
int multicastLockHolders();

} // namespace zilofa
