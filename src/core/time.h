#pragma once

#include <cstdint>

namespace zilofa {

// Wall-clock milliseconds since the Unix epoch. Every time on the wire and in the timing code uses it.
using Millis = std::int64_t;

// The one wall clock of the program: microseconds since the epoch divided by 1000, rounded toward
// negative infinity, so that every device and every component agrees on how a moment is written.
Millis wallMillis();

// Milliseconds on the steady clock: it never jumps when the device's clock is set, so it is the one to
// measure waits and durations with. Its origin means nothing; only differences of two readings do.
Millis monotonicMillis();

// Floor division for the clock arithmetic above (C++ division truncates toward zero).
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace zilofa
