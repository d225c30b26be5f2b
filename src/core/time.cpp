/*
 * Reads the standard system and steady clocks as milliseconds.
 */
#include "core/time.h"

#include <chrono>

namespace zilofa {

Millis wallMillis()
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // A reading of -1 microsecond gives -1 here, where plain division gives 0.
    return floorDiv(micros, 1000);
}

Millis monotonicMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace zilofa
