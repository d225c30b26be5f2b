// The answer to the room probe: whatever listens on a scanned address may answer anything, in pieces
// of any size. The first byte picks the body limit and how the rest is cut into pieces.
#include <array>
#include <vector>

#include "fuzz_check.h"
#include "network/http_response_reader.h"

using namespace zilofa;

namespace {

struct Outcome {
    HttpResponseReader::State state;
    int status;
    std::string body;
};

Outcome readAll(std::size_t maxBody, const std::vector<std::string_view>& pieces)
{
    HttpResponseReader reader(maxBody);
    using State = HttpResponseReader::State;
    for (std::string_view piece : pieces) {
        const State state = reader.feed(piece);
        if (state == State::complete || state == State::rejected) break;
    }
    if (reader.state() != State::complete && reader.state() != State::rejected) reader.finish();
    return {reader.state(), reader.status(), reader.body()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    constexpr std::array<std::size_t, 4> limits{0, 16, 512, 4096};
    const std::size_t maxBody = limits[data[0] % limits.size()];
    const std::size_t step = 1 + (data[0] >> 2); // 1 to 64 bytes a piece
    const std::string_view text = fuzz::asText(data + 1, size - 1);

    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size(); at += step) pieces.push_back(text.substr(at, step));
    const Outcome cut = readAll(maxBody, pieces);
    const Outcome whole = readAll(maxBody, {text});

    using State = HttpResponseReader::State;
    FUZZ_CHECK(cut.state == State::complete || cut.state == State::rejected);
    if (cut.state == State::complete) {
        FUZZ_CHECK(cut.status == 200);
        FUZZ_CHECK(cut.body.size() <= maxBody);
    }
    // The answer does not depend on how the network cut it into pieces.
    FUZZ_CHECK(cut.state == whole.state);
    FUZZ_CHECK(cut.body == whole.body);
    return 0;
}
