// The host's reading of a client's text frame: anything at all may arrive on the socket.
#include "fuzz_check.h"
#include "network/messages.h"

using namespace zilofa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto message = parseClientMessage(fuzz::asText(data, size));
    if (!message) return 0;
    // What the host accepted is exactly a message a client can write: writing it again and reading it
    // back gives the same message.
    const auto again = parseClientMessage(encodeClientMessage(*message));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *message);
    return 0;
}
