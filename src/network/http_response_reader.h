#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zilofa {

// Reads the answer to one small HTTP GET as it arrives in pieces: the status line and headers, then a
// body framed by Content-Length, by chunked transfer coding, or by the end of the connection. Only a
// 200 answer with a body of at most `maxBody` bytes is accepted; anything else is rejected as soon as
// it is known, so the caller can hang up without reading more.
class HttpResponseReader {
public:
    enum class State { readingHead, readingBody, complete, rejected };

    explicit HttpResponseReader(std::size_t maxBody);

    State feed(std::string_view bytes);
    // The peer closed the connection: a body framed by the connection's end is complete now; any other
    // unfinished answer is rejected.
    State finish();

    State state() const { return m_state; }
    // The answer's status code once the head was read (0 before).
    int status() const { return m_status; }
    // The body once the state is complete.
    const std::string& body() const { return m_body; }

private:
    enum class Framing { length, chunked, close };
    enum class ChunkStep { size, data, dataEnd, done };

    void readHead();
    void readBody();
    bool appendBody(std::string_view bytes);
    void reject();

    std::size_t m_maxBody;
    State m_state = State::readingHead;
    std::string m_pending; // received bytes not consumed yet
    std::size_t m_headSearched = 0; // of m_pending, while the head is incomplete
    int m_status = 0;
    Framing m_framing = Framing::close;
    std::size_t m_remaining = 0; // of the body (length framing) or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::size;
    std::string m_body;
};

} // namespace zilofa
