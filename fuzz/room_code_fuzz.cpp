// A typed room code, and an address in text form. The first four bytes are the device's own address.
#include "core/text.h"
#include "fuzz_check.h"
#include "network/room_code.h"

using namespace zilofa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const Ipv4 base{{data[0], data[1], data[2], data[3]}};
    const std::string_view text = fuzz::asText(data + 4, size - 4);

    const std::string digits = asciiDigits(text);
    if (isValidUtf8(text)) FUZZ_CHECK(isValidUtf8(digits));

    if (const auto host = decodeRoomCode(text, base)) {
        FUZZ_CHECK(host->parts[0] == base.parts[0] && host->parts[1] == base.parts[1]);
        // The code the host would show for that address is the code that was typed.
        FUZZ_CHECK(encodeRoomCode(*host) == asciiDigits(trimmed(text)));
    }
    if (const auto address = Ipv4::parse(text)) {
        const std::string code = encodeRoomCode(text);
        FUZZ_CHECK(code.size() == 5);
        FUZZ_CHECK(decodeRoomCode(code, *address) == address);
    }
    return 0;
}
