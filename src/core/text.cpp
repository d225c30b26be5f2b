/*
 * Converts between UTF-8, code points and UTF-16 counts, and classifies and trims text. The
 * functions that read UTF-8 by character share one loop: decode at a byte offset, use the result,
 * then advance by the length the decoder reports. That length is at least 1 even for broken input,
 * so the loops end. Malformed bytes read as U+FFFD, which lets everything but the validity check
 * carry on past them.
 */
#include "core/text.h"

namespace zilofa {

namespace {

struct Decoded {
    char32_t codePoint;
    std::size_t length; // bytes consumed; 1 with U+FFFD for a malformed sequence
    bool valid;
};

// Needs i < s.size(), because the lead byte is read without a check.
Decoded decodeAt(std::string_view s, std::size_t i)
{
    // Plain char may be signed; without the cast a byte from 0x80 up could be negative and pass
    // for ASCII below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1, true};

    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {0xFFFD, 1, false};
    }
    // A sequence cut short by the end of the text consumes its lead byte alone; what follows is
    // decoded afresh.
    if (i + len > s.size()) return {0xFFFD, 1, false};
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. C1 81 gives 0x41,
    // below the two-byte minimum of 0x80, so it is not taken for "A".
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1, false};
    return {cp, len, true};
}

} // namespace

void appendUtf8(std::string& out, char32_t c)
{
    // Surrogates and out-of-range values have no UTF-8 form; replacing them keeps the output
    // valid.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string toCodePoints(std::string_view utf8)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeAt(utf8, i);
        out += d.codePoint;
        i += d.length;
    }
    return out;
}

std::string fromCodePoints(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) appendUtf8(out, c);
    return out;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeAt(utf8, i);
        // Code points from 0x10000 up need a surrogate pair.
        units += d.codePoint >= 0x10000 ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::string utf16Left(std::string_view utf8, std::size_t units)
{
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const Decoded d = decodeAt(utf8, i);
        const std::size_t width = d.codePoint >= 0x10000 ? 2 : 1;
        // With units = 2, "a" followed by an emoji stops here at 1 + 2 > 2 and returns "a".
        if (used + width > units) break;
        used += width;
        i += d.length;
    }
    return std::string(utf8.substr(0, i));
}

bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
           || c == 0x3000 || c == 0xFEFF;
}

namespace {

std::size_t firstNonSpace(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const Decoded d = decodeAt(s, i);
        if (!isWhiteSpace(d.codePoint)) break;
        i += d.length;
    }
    return i;
}

std::size_t endOfLastNonSpace(std::string_view s)
{
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeAt(s, i);
        i += d.length;
        // Inner spaces are overtaken by later text: "a b " sets end to 1, then to 3.
        if (!isWhiteSpace(d.codePoint)) end = i;
    }
    return end;
}

} // namespace

std::string trimmed(std::string_view utf8)
{
    const std::size_t begin = firstNonSpace(utf8);
    // For blank text end would be 0 and end - begin would wrap around.
    if (begin == utf8.size()) return {};
    const std::size_t end = endOfLastNonSpace(utf8);
    return std::string(utf8.substr(begin, end - begin));
}

std::string trimmedStart(std::string_view utf8)
{
    return std::string(utf8.substr(firstNonSpace(utf8)));
}

bool isBlank(std::string_view utf8)
{
    return firstNonSpace(utf8) == utf8.size();
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    // Bytes of multi-byte characters lie outside A to Z, so UTF-8 survives unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace zilofa
