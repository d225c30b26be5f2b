#include "platform/memory_tuning.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zilofa {

void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__)
    // A fixed threshold also turns off glibc's raising of it. A block of a megabyte or more is a
    // picture; mapping it anew costs far less than the painting that fills it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void giveFreeHeapBack()
{
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace zilofa
