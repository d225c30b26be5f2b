#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zilofa {

// Random bytes from the system's cryptographically secure source, for identifiers that must not be
// guessed (room tokens, player and display ids, session ids).
std::vector<unsigned char> secureRandomBytes(std::size_t count);
// `count` lower-case hexadecimal digits.
std::string secureRandomHex(std::size_t count);
// `count` characters drawn uniformly from `alphabet` (no modulo bias).
std::string secureRandomString(std::size_t count, const std::string& alphabet);

} // namespace zilofa
