/*
 * Draws bytes from OpenSSL's generator and turns them into text by rejection sampling; a generator
 * failure throws instead of returning unfilled bytes.
 */
#include "core/secure_random.h"

#include <stdexcept>

#include <openssl/rand.h>

namespace zilofa {

std::vector<unsigned char> secureRandomBytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("secure random source failed");
    return bytes;
}

std::string secureRandomHex(std::size_t count)
{
    return secureRandomString(count, "0123456789abcdef");
}

std::string secureRandomString(std::size_t count, const std::string& alphabet)
{
    // Above 256 characters the limit below would be 0 and every byte would be rejected forever.
    if (alphabet.empty() || alphabet.size() > 256) throw std::invalid_argument("alphabet size");
    // Bytes at or above the largest multiple of the alphabet size are drawn again.
    const std::size_t limit = 256 - 256 % alphabet.size();
    std::string out;
    out.reserve(count);
    while (out.size() < count) {
        for (unsigned char b : secureRandomBytes(count - out.size())) {
            // With 62 characters the limit is 248; keeping 248 to 255 would favour the first 8.
            if (b >= limit) continue;
            out += alphabet[b % alphabet.size()];
            if (out.size() == count) break;
        }
    }
    return out;
}

} // namespace zilofa
