/*
 * Turns the text of a link into a checked address and port. The URI is first split into scheme,
 * host, port and query; the scheme then decides whether address and port come from the query
 * parameters or from the authority. Both routes end in the same IPv4 and port checks, so a link
 * that passes has a usable form whichever way it was written. Failures travel up as empty
 * optionals, without a reason.
 */
#include "network/join_link.h"

#include <map>

#include "core/text.h"

namespace zilofa {

namespace {

// The parts of a URI that a join link needs, split as a generic URI parser would
// (scheme ":" ["//" authority] path ["?" query] ["#" fragment]).
struct UriParts {
    std::string scheme; // lower case
    std::string host;   // lower case; empty without an authority
    std::optional<std::string> port;
    std::string query;
};

// A scheme starts with a letter; digits, "+", "-" and "." are allowed only after it.
bool isSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::optional<UriParts> splitUri(std::string_view uri)
{
    const auto colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i)
        if (!isSchemeChar(uri[i], i == 0)) return std::nullopt;

    UriParts parts;
    parts.scheme = asciiLower(uri.substr(0, colon));
    std::string_view rest = uri.substr(colon + 1);
    // The fragment goes first, so that a "?" behind the "#" is not taken for the start of a query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // Without "//" there is no authority: host and port stay empty, though the query has already
    // been kept.
    if (rest.substr(0, 2) != "//") return parts;

    std::string_view authority = rest.substr(2);
    // Query and fragment are already cut off, so only a slash can still end the authority.
    if (const auto slash = authority.find('/'); slash != std::string_view::npos)
        authority = authority.substr(0, slash);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 literal: kept whole so that it fails the IPv4 check.
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(0, close + 1));
        authority = authority.substr(close + 1);
        // After the closing bracket only a port may follow.
        if (!authority.empty() && authority.front() != ':') return std::nullopt;
        if (!authority.empty()) parts.port = std::string(authority.substr(1));
    } else if (const auto portColon = authority.find(':'); portColon != std::string_view::npos) {
        parts.host = asciiLower(authority.substr(0, portColon));
        parts.port = std::string(authority.substr(portColon + 1));
    } else {
        parts.host = asciiLower(authority);
    }
    if (parts.port && parts.port->empty()) parts.port.reset();
    return parts;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding of one query component: "+" is a space and "%XX" a byte.
std::optional<std::string> decodeComponent(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%41" decodes to "A", while a trailing "%4"
            // fails the component.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Query parameters; a key given twice keeps its last value.
std::optional<std::map<std::string, std::string>> queryParameters(std::string_view query)
{
    std::map<std::string, std::string> parameters;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Moves on before the pair is looked at, so the skip of an empty pair, as in "h=1&&p=2",
        // cannot loop forever.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its key or
        // value. A pair without "=" is a key with an empty value.
        auto key = decodeComponent(pair.substr(0, equals));
        auto value =
            decodeComponent(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1));
        // One badly encoded pair refuses the whole query, even when its key is not one the link
        // needs.
        if (!key || !value) return std::nullopt;
        parameters[*key] = *value;
    }
    return parameters;
}

// A port written in decimal digits, or none. Anything with another character is not a number.
std::optional<int> portNumber(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the value stays small however long the text is. Leading
        // zeros are accepted: "0080" is 80.
        if (value > 65535) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

Ipv4 JoinLink::host() const
{
    // Parsed anew on each call, because the link stores its address as text.
    return Ipv4::parse(address).value_or(Ipv4{});
}

std::optional<JoinLink> JoinLink::fromUri(std::string_view uri)
{
    const auto parts = splitUri(uri);
    if (!parts) return std::nullopt;

    std::string address;
    std::optional<int> port;
    if (parts->scheme == "zilofa") {
        if (parts->host != "join") return std::nullopt;
        const auto parameters = queryParameters(parts->query);
        if (!parameters) return std::nullopt;
        const auto h = parameters->find("h");
        const auto p = parameters->find("p");
        if (h == parameters->end() || p == parameters->end()) return std::nullopt;
        address = h->second;
        port = portNumber(p->second);
    } else if (parts->scheme == "http") {
        // No default port is assumed for http. The path and query of such a link are not looked
        // at.
        if (!parts->port) return std::nullopt;
        address = parts->host;
        port = portNumber(*parts->port);
    } else {
        return std::nullopt;
    }

    const auto ip = Ipv4::parse(address);
    if (!port || !ip) return std::nullopt;
    return JoinLink{.address = ip->toString(), .port = *port};
}

} // namespace zilofa
