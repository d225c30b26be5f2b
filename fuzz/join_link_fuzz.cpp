// A scanned QR code or an opened link: the text of any code a phone's camera is pointed at.
#include "fuzz_check.h"
#include "network/join_link.h"
#include "network/join_url.h"

using namespace zilofa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto link = JoinLink::fromUri(fuzz::asText(data, size));
    if (!link) return 0;
    FUZZ_CHECK(link->port >= 1 && link->port <= 65535);
    const auto address = Ipv4::parse(link->address);
    FUZZ_CHECK(address.has_value());
    FUZZ_CHECK(link->host() == *address);
    // The lobby's own join URL for that host reads back as the same host.
    const auto again = JoinLink::fromUri(joinUrl(*address, link->port));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->host() == *address && again->port == link->port);
    return 0;
}
