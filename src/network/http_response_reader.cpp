#include "network/http_response_reader.h"

#include "core/text.h"

namespace zilofa {

namespace {

// Status line and headers of a room probe answer are a few hundred bytes; a peer sending more than
// this before its body is not one of our hosts. The limit counts the head with its blank line, and a
// chunk's size line with its line end, whether they arrive whole or in pieces: the answer must not
// depend on how the network cut it.
constexpr std::size_t maxHeadBytes = 8 * 1024;
constexpr std::size_t maxChunkLineBytes = 64;

std::string_view trimAscii(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Decimal digits only, at most `limit`; none otherwise.
bool parseDecimal(std::string_view text, std::size_t limit, std::size_t& value)
{
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > limit) return false;
    }
    return true;
}

bool parseHex(std::string_view text, std::size_t limit, std::size_t& value)
{
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::size_t>(digit);
        if (value > limit) return false;
    }
    return true;
}

} // namespace

HttpResponseReader::HttpResponseReader(std::size_t maxBody)
    : m_maxBody(maxBody)
{}

HttpResponseReader::State HttpResponseReader::feed(std::string_view bytes)
{
    if (m_state == State::complete || m_state == State::rejected) return m_state;
    m_pending.append(bytes);
    if (m_state == State::readingHead) readHead();
    if (m_state == State::readingBody) readBody();
    return m_state;
}

HttpResponseReader::State HttpResponseReader::finish()
{
    if (m_state == State::readingBody && m_framing == Framing::close)
        m_state = State::complete;
    else if (m_state != State::complete)
        reject();
    return m_state;
}

void HttpResponseReader::reject()
{
    m_state = State::rejected;
    m_pending.clear();
    m_body.clear();
}

void HttpResponseReader::readHead()
{
    // Only what arrived since the last look (with the three bytes before it) can complete the blank
    // line, so a head that trickles in byte by byte is not searched again from its start each time.
    const auto end = m_pending.find("\r\n\r\n", m_headSearched > 3 ? m_headSearched - 3 : 0);
    if (end == std::string::npos) {
        m_headSearched = m_pending.size();
        if (m_pending.size() >= maxHeadBytes) reject();
        return;
    }
    if (end + 4 > maxHeadBytes) return reject();
    const std::string head = m_pending.substr(0, end);
    m_pending.erase(0, end + 4);

    // "HTTP/1.1 200 OK"
    const auto lineEnd = head.find("\r\n");
    const std::string_view statusLine = std::string_view(head).substr(0, lineEnd);
    const auto firstSpace = statusLine.find(' ');
    if (!statusLine.starts_with("HTTP/") || firstSpace == std::string_view::npos) return reject();
    std::size_t status = 0;
    if (!parseDecimal(statusLine.substr(firstSpace + 1, 3), 999, status)) return reject();
    m_status = static_cast<int>(status);
    if (m_status != 200) return reject();

    bool hasLength = false;
    std::size_t length = 0;
    bool chunked = false;
    std::string_view rest =
        lineEnd == std::string::npos ? std::string_view{} : std::string_view(head).substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto next = rest.find("\r\n");
        const std::string_view line = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = asciiLower(trimAscii(line.substr(0, colon)));
        const std::string_view value = trimAscii(line.substr(colon + 1));
        if (name == "content-length") {
            // A declared body larger than we accept is abandoned before it arrives.
            if (!parseDecimal(value, m_maxBody, length)) return reject();
            hasLength = true;
        } else if (name == "transfer-encoding") {
            chunked = asciiLower(value).find("chunked") != std::string::npos;
        }
    }
    m_state = State::readingBody;
    if (chunked) {
        m_framing = Framing::chunked;
    } else if (hasLength) {
        m_framing = Framing::length;
        m_remaining = length;
    } else {
        m_framing = Framing::close;
    }
}

bool HttpResponseReader::appendBody(std::string_view bytes)
{
    if (m_body.size() + bytes.size() > m_maxBody) {
        reject();
        return false;
    }
    m_body.append(bytes);
    return true;
}

void HttpResponseReader::readBody()
{
    switch (m_framing) {
    case Framing::close:
        if (appendBody(m_pending)) m_pending.clear();
        return;
    case Framing::length: {
        const std::size_t take = std::min(m_remaining, m_pending.size());
        if (!appendBody(std::string_view(m_pending).substr(0, take))) return;
        m_pending.erase(0, take);
        m_remaining -= take;
        if (m_remaining == 0) m_state = State::complete;
        return;
    }
    case Framing::chunked:
        while (m_state == State::readingBody) {
            if (m_chunkStep == ChunkStep::size) {
                const auto end = m_pending.find("\r\n");
                if (end == std::string::npos) {
                    if (m_pending.size() >= maxChunkLineBytes) reject();
                    return;
                }
                if (end + 2 > maxChunkLineBytes) return reject();
                std::string_view line = std::string_view(m_pending).substr(0, end);
                line = trimAscii(line.substr(0, line.find(';')));
                if (!parseHex(line, m_maxBody, m_remaining)) return reject();
                m_pending.erase(0, end + 2);
                m_chunkStep = m_remaining == 0 ? ChunkStep::done : ChunkStep::data;
            } else if (m_chunkStep == ChunkStep::data) {
                const std::size_t take = std::min(m_remaining, m_pending.size());
                if (!appendBody(std::string_view(m_pending).substr(0, take))) return;
                m_pending.erase(0, take);
                m_remaining -= take;
                if (m_remaining > 0) return;
                m_chunkStep = ChunkStep::dataEnd;
            } else if (m_chunkStep == ChunkStep::dataEnd) {
                if (m_pending.size() < 2) return;
                if (m_pending.compare(0, 2, "\r\n") != 0) return reject();
                m_pending.erase(0, 2);
                m_chunkStep = ChunkStep::size;
            } else {
                // The last chunk; trailers, if any, are of no interest.
                m_state = State::complete;
            }
        }
        return;
    }
}

} // namespace zilofa
