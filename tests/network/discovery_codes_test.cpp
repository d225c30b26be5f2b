/*
 * Checks the ways a player can name a host: a five-digit room code, an http join URL or an app
 * link. The code carries only the last two parts of an IPv4 address, so decoding takes the first
 * two from a base address on the same network. The links carry the full address and port, and both
 * forms are read into the same `JoinLink`.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/text.h"
#include "network/join_link.h"
#include "network/join_url.h"
#include "network/room_code.h"

using namespace zilofa;

namespace {

// For valid literals only: `value()` throws when the text does not parse, which fails the running
// test.
Ipv4 ip(const char* text)
{
    return Ipv4::parse(text).value();
}

// The same digits written with the digit block starting at `zero` (U+0660 Arabic-Indic, U+06F0
// extended Arabic-Indic).
std::string digitsFrom(char32_t zero, std::string_view ascii)
{
    std::string out;
    // Each block holds its ten digits in order, so the offset from '0' is enough: '7' with U+0660
    // gives U+0667. Other characters pass through unchanged.
    for (char c : ascii) appendUtf8(out, c >= '0' && c <= '9' ? zero + static_cast<char32_t>(c - '0') : c);
    return out;
}

} // namespace

TEST(Ipv4Text, ParsesDottedDecimalOnly)
{
    EXPECT_EQ(Ipv4::parse("192.168.1.20"), (Ipv4{{192, 168, 1, 20}}));
    EXPECT_EQ(Ipv4::parse("0.0.0.0"), (Ipv4{{0, 0, 0, 0}}));
    // Leading zeros are decimal, so 020 is 20 and not octal 16. A part may have at most three
    // digits, which is why 0001 is refused below.
    EXPECT_EQ(Ipv4::parse("192.168.001.020")->toString(), "192.168.1.20");
    for (const char* bad :
         {"", "192.168.1", "192.168.1.256", "192.168.1.20.", "192.168.1.20 ", " 1.2.3.4", "1..2.3",
          "1.2.3.-4", "1.2.3.4a", "fe80::1", "host.local", "1234.1.1.1", "0001.1.1.1"})
        EXPECT_FALSE(Ipv4::parse(bad).has_value()) << bad;
}

TEST(RoomCode, EncodesTheLastTwoAddressPartsAsFiveDigits)
{
    struct Case {
        const char* address;
        const char* code;
    };
    // The code is the third part times 256 plus the fourth, padded to five digits: 1 * 256 + 20 =
    // 276 becomes 00276, and 43 * 256 + 1 gives 11009.
    const Case cases[] = {
        {"192.168.1.20", "00276"},
        {"10.0.255.255", "65535"},
        {"172.16.0.0", "00000"},
        {"192.168.43.1", "11009"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeRoomCode(ip(c.address)), c.code) << c.address;
        // The text overload must agree with the one that takes a parsed address.
        EXPECT_EQ(encodeRoomCode(std::string_view(c.address)), c.code) << c.address;
    }
}

TEST(RoomCode, EncodingAnythingButIpv4IsAnArgumentError)
{
    for (const char* address : {"fe80::1", "host.local", ""}) {
        try {
            (void)encodeRoomCode(std::string_view(address));
            // Reached only when no exception was thrown; without it a silent success would pass
            // the test.
            ADD_FAILURE() << "no error for " << address;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Expected IPv4 address, got: ") + address);
        }
    }
}

TEST(RoomCode, DecodesWithTheFirstTwoPartsOfTheBase)
{
    // The 7.9 must not reach any result: only 192.168 is taken from the base.
    const Ipv4 base = ip("192.168.7.9");
    struct Case {
        const char* name;
        std::string code;
        std::optional<Ipv4> expected;
    };
    const Case cases[] = {
        {"ascii", "00276", ip("192.168.1.20")},
        {"arabic-indic", digitsFrom(0x0660, "00276"), ip("192.168.1.20")},
        {"extended arabic-indic", digitsFrom(0x06F0, "00276"), ip("192.168.1.20")},
        {"mixed digit forms", digitsFrom(0x0660, "00") + "2" + digitsFrom(0x06F0, "76"), ip("192.168.1.20")},
        {"surrounding spaces", "  00276 \t", ip("192.168.1.20")},
        {"surrounding no-break spaces", "\u00A000276\u00A0", ip("192.168.1.20")},
        {"largest", "65535", ip("192.168.255.255")},
        {"smallest", "00000", ip("192.168.0.0")},
        {"four digits", "0276", std::nullopt},
        {"six digits", "002760", std::nullopt},
        {"too large", "65536", std::nullopt},
        {"far too large", "99999", std::nullopt},
        {"inner space", "00 276", std::nullopt},
        {"sign", "-0276", std::nullopt},
        {"letter", "0027a", std::nullopt},
        {"full-width digits", "\uFF10\uFF10\uFF12\uFF17\uFF16", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeRoomCode(c.code, base), c.expected) << c.name;
}

TEST(RoomCode, EncodeAndDecodeRoundTripOnTheSameNetwork)
{
    const Ipv4 host = ip("10.20.200.7");
    // The base differs from the host in its last two parts, so those can only come from the code.
    EXPECT_EQ(decodeRoomCode(encodeRoomCode(host), ip("10.20.3.4")), host);
}

TEST(RoomCode, AsciiDigitsReplacesBothArabicDigitBlocksOnly)
{
    EXPECT_EQ(asciiDigits(digitsFrom(0x0660, "0123456789")), "0123456789");
    EXPECT_EQ(asciiDigits(digitsFrom(0x06F0, "0123456789")), "0123456789");
    // U+0628 is an Arabic letter, not a digit, so it must survive the replacement.
    EXPECT_EQ(asciiDigits("room " + digitsFrom(0x0660, "7") + "\u0628"), "room 7\u0628");
    // Full-width digits are left alone, in line with the decoder refusing them.
    EXPECT_EQ(asciiDigits("\uFF17"), "\uFF17");
}

TEST(JoinUrl, IsTheHttpAddressWithPortAndSlash)
{
    EXPECT_EQ(joinUrl(ip("192.168.1.20"), 47215), "http://192.168.1.20:47215/");
}

TEST(JoinLink, ReadsTheJoinUrlAndTheAppLink)
{
    struct Case {
        const char* name;
        const char* uri;
        std::optional<JoinLink> expected;
    };
    const JoinLink host{.address = "192.168.1.20", .port = 47215};
    const Case cases[] = {
        {"join url", "http://192.168.1.20:47215/", host},
        {"join url without slash", "http://192.168.1.20:47215", host},
        {"upper-case scheme", "HTTP://192.168.1.20:47215/", host},
        {"other port", "http://192.168.1.20:8080/", JoinLink{.address = "192.168.1.20", .port = 8080}},
        {"address normalised", "http://192.168.001.020:47215/", host},
        {"app link", "zilofa://join?h=192.168.1.20&p=47215", host},
        {"app link, parameters swapped", "zilofa://join?p=47215&h=192.168.1.20", host},
        {"app link, upper-case host", "zilofa://JOIN?h=192.168.1.20&p=47215", host},
        {"http without port", "http://192.168.1.20/", std::nullopt},
        {"http with empty port", "http://192.168.1.20:/", std::nullopt},
        {"https", "https://192.168.1.20:47215/", std::nullopt},
        {"other scheme", "ftp://192.168.1.20:47215/", std::nullopt},
        {"http host name", "http://example.com:47215/", std::nullopt},
        {"http ipv6", "http://[::1]:47215/", std::nullopt},
        {"http port zero", "http://192.168.1.20:0/", std::nullopt},
        {"http port too large", "http://192.168.1.20:65536/", std::nullopt},
        {"http port not a number", "http://192.168.1.20:47a15/", std::nullopt},
        {"app link, other host", "zilofa://play?h=192.168.1.20&p=47215", std::nullopt},
        {"app link, host name", "zilofa://join?h=host.local&p=47215", std::nullopt},
        {"app link, no p", "zilofa://join?h=192.168.1.20", std::nullopt},
        {"app link, p not a number", "zilofa://join?h=192.168.1.20&p=port", std::nullopt},
        {"app link, p zero", "zilofa://join?h=192.168.1.20&p=0", std::nullopt},
        {"app link, no h", "zilofa://join?p=47215", std::nullopt},
        {"no scheme", "192.168.1.20:47215", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinLink::fromUri(c.uri), c.expected) << c.name;
}

TEST(JoinLink, HostParsesTheKeptAddress)
{
    const auto link = JoinLink::fromUri("zilofa://join?h=10.0.0.7&p=47215");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->host(), ip("10.0.0.7"));
    // Turning an app link into a join URL and reading that back must lose nothing.
    EXPECT_EQ(JoinLink::fromUri(joinUrl(link->host(), link->port)), link);
}
