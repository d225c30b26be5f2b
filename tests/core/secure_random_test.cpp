/*
 * Checks that secureRandomHex gives distinct strings of the asked length in lowercase hex, and
 * that secureRandomString spreads over its alphabet.
 */
#include <set>

#include <gtest/gtest.h>

#include "core/secure_random.h"

using namespace zilofa;

TEST(SecureRandom, DrawsFromTheAlphabetWithoutRepeats)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string hex = secureRandomHex(16);
        ASSERT_EQ(hex.size(), 16u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        seen.insert(hex);
    }
    // Sixteen hex digits hold 64 bits, so a chance collision is negligible; one repeated string
    // would leave 199.
    EXPECT_EQ(seen.size(), 200u);

    const std::string base36 = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::set<char> used;
    for (int i = 0; i < 50; ++i)
        for (char c : secureRandomString(12, base36)) used.insert(c);
    EXPECT_GT(used.size(), 30u) << "600 draws should use nearly every character";
    EXPECT_EQ(secureRandomString(0, base36), "");
}
