/*
 * Checks an HTTP response reader that takes an answer in arbitrary pieces and ends in a complete
 * or a rejected state. The helpers build answers with different framing, feed them piece by piece
 * and return the final state and body. Each answer is tried with several piece sizes, because the
 * verdict must depend on the bytes alone and not on where the network cuts them. The body limit is
 * 512 bytes throughout.
 */
#include <gtest/gtest.h>

#include "network/http_response_reader.h"

using namespace zilofa;

namespace {

using State = HttpResponseReader::State;

const std::string body = R"({"room":"Salon","port":47215})";

// Each header passed in must bring its own line end; the last "\r\n" added here is the blank line
// that closes the head.
std::string head(const std::string& status, const std::string& headers)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n";
}

// Feeds the answer in pieces of `piece` bytes, then reports the end of the connection when asked.
struct Outcome {
    State state;
    std::string body;
};

// `piece` must be above zero, or the loop would never advance. Feeding goes on even after the
// reader has reached a final state, so that state must hold against further bytes.
Outcome read(const std::string& answer, std::size_t piece, bool closeAfter)
{
    HttpResponseReader reader(512);
    for (std::size_t at = 0; at < answer.size(); at += piece)
        reader.feed(std::string_view(answer).substr(at, piece));
    // Only an answer without a declared length or chunks needs this to become complete; for an
    // unfinished answer it brings the rejection.
    if (closeAfter) reader.finish();
    return {reader.state(), reader.body()};
}

std::string chunked(const std::string& text, std::size_t size)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += size) {
        const std::string part = text.substr(at, size);
        char hex[16];
        // Chunk sizes are written in hexadecimal: a part of 100 bytes is announced as 64.
        std::snprintf(hex, sizeof hex, "%zx", part.size());
        out += std::string(hex) + "\r\n" + part + "\r\n";
    }
    // A chunk of size zero and an empty line mark the end of the body.
    return out + "0\r\n\r\n";
}

} // namespace

TEST(HttpResponseReader, AcceptsA200BodyHoweverItIsFramedAndSplit)
{
    struct Case {
        const char* name;
        std::string answer;
        bool closeAfter;
        std::string expected;
    };
    // Exactly at the limit, so it must be accepted; the rejecting test uses 513 bytes, one more.
    const std::string full(512, 'x');
    const Case cases[] = {
        {"content length", head("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body,
         false, body},
        {"content length, odd header case and spacing",
         head("200 OK", "content-LENGTH:   " + std::to_string(body.size()) + "  \r\nX-Other: 1\r\n") + body,
         false, body},
        {"chunked", head("200 OK", "Transfer-Encoding: chunked\r\n") + chunked(body, 7), false, body},
        {"chunked with extension",
         head("200 OK", "Transfer-Encoding: chunked\r\n") + "4;x=y\r\n" + body.substr(0, 4) + "\r\n"
             + chunked(body.substr(4), 100),
         false, body},
        {"until the connection ends", head("200 OK", "Connection: close\r\n") + body, true, body},
        {"exactly 512 bytes", head("200 OK", "Content-Length: 512\r\n") + full, false, full},
        {"empty body", head("200 OK", "Content-Length: 0\r\n"), false, ""},
    };
    for (const auto& c : cases) {
        // Single bytes split every line end and chunk size, five bytes cut at shifting places, and
        // the full size delivers all at once.
        for (std::size_t piece : {std::size_t{1}, std::size_t{5}, c.answer.size()}) {
            const Outcome outcome = read(c.answer, piece, c.closeAfter);
            EXPECT_EQ(outcome.state, State::complete) << c.name << " in pieces of " << piece;
            EXPECT_EQ(outcome.body, c.expected) << c.name << " in pieces of " << piece;
        }
    }
}

TEST(HttpResponseReader, RejectsOtherStatusesLongBodiesAndBrokenAnswers)
{
    struct Case {
        const char* name;
        std::string answer;
        bool closeAfter;
    };
    const std::string long513(513, 'x');
    // A declared length of 513 is refused from the head alone, with no body sent. Without a
    // declared length the reader has to count: the close-delimited body is refused for its size
    // before the connection ends. In the last case 70 zeros and a 4 still mean a chunk of four
    // bytes, but the size line is longer than 64 bytes.
    const Case cases[] = {
        {"not found", head("404 Not Found", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body,
         false},
        {"redirect", head("302 Found", "Location: /\r\n"), false},
        {"declared length over 512", head("200 OK", "Content-Length: 513\r\n"), false},
        {"huge declared length", head("200 OK", "Content-Length: 99999999999999999999999\r\n"), false},
        {"bad declared length", head("200 OK", "Content-Length: 12abc\r\n") + body, false},
        {"close-delimited over 512", head("200 OK", "") + long513, false},
        {"chunked over 512", head("200 OK", "Transfer-Encoding: chunked\r\n") + chunked(long513, 100), false},
        {"chunk size not hex", head("200 OK", "Transfer-Encoding: chunked\r\n") + "zz\r\n", false},
        {"chunk without its line end", head("200 OK", "Transfer-Encoding: chunked\r\n") + "2\r\nabXY", false},
        {"connection ends inside the body", head("200 OK", "Content-Length: 100\r\n") + body, true},
        {"connection ends inside the head", "HTTP/1.1 200 OK\r\nContent-", true},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false},
        {"garbage status", "HTTP/1.1 OK\r\n\r\n", false},
        {"endless head", "HTTP/1.1 200 OK\r\n" + std::string(9000, 'h'), false},
        // Too long even when it arrives whole: how the network cuts an answer decides nothing.
        {"head over 8 KiB, then a body",
         head("200 OK", "X-Pad: " + std::string(9000, 'h') + "\r\nContent-Length: 4\r\n") + "abcd", false},
        {"chunk size line over 64 bytes",
         head("200 OK", "Transfer-Encoding: chunked\r\n") + std::string(70, '0') + "4\r\nabcd\r\n0\r\n\r\n",
         false},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t{3}, c.answer.size()}) {
            const Outcome outcome = read(c.answer, piece, c.closeAfter);
            EXPECT_EQ(outcome.state, State::rejected) << c.name << " in pieces of " << piece;
            // Bytes gathered before the rejection must not remain readable, as with the body that
            // ends short of its declared 100 bytes.
            EXPECT_TRUE(outcome.body.empty()) << c.name << " in pieces of " << piece;
        }
    }
}

TEST(HttpResponseReader, WaitsForMoreUntilTheAnswerIsWhole)
{
    HttpResponseReader reader(512);
    // The cut falls inside a header name, so the reader has to keep the partial line for the next
    // call.
    EXPECT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Le"), State::readingHead);
    // The head ends within this piece, and the two bytes after it already count towards the body.
    EXPECT_EQ(reader.feed("ngth: 4\r\n\r\nab"), State::readingBody);
    EXPECT_EQ(reader.status(), 200);
    // The fourth body byte meets the declared length, so the answer is complete without
    // `finish()`.
    EXPECT_EQ(reader.feed("cd"), State::complete);
    EXPECT_EQ(reader.body(), "abcd");
    // Bytes after the end change neither the state nor the body.
    EXPECT_EQ(reader.feed("more"), State::complete);
    EXPECT_EQ(reader.body(), "abcd");
}
