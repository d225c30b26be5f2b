#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/time.h"

namespace zilofa {

// ISO-8601 times as the stored files and the cloud use them, always UTC when written:
// "2026-01-01T00:00:00.000Z".
std::string toIsoUtc(Millis time);

// Reads "YYYY-MM-DD", optionally followed by "T" or a space and "HH:MM", ":SS", a fraction, and "Z"
// or an offset such as "+03:00". A time without a zone is taken as UTC. Fractions finer than a
// millisecond are dropped.
std::optional<Millis> parseIsoTime(std::string_view text);

} // namespace zilofa
