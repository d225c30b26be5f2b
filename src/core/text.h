#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zilofa {

// Text is UTF-8 everywhere below the screens. Where the game counts characters it counts UTF-16 code
// units, as the phones' text fields do; these helpers do that counting on UTF-8 strings.

// Decodes UTF-8 into code points. Malformed sequences become U+FFFD, one per bad byte.
std::u32string toCodePoints(std::string_view utf8);
std::string fromCodePoints(std::u32string_view codePoints);
void appendUtf8(std::string& out, char32_t codePoint);

bool isValidUtf8(std::string_view text);

// Number of UTF-16 code units the text takes.
std::size_t utf16Length(std::string_view utf8);

// The longest prefix that fits in `units` UTF-16 code units. A character outside the basic plane that
// would be split by the cut is dropped whole, since UTF-8 cannot hold half of it.
std::string utf16Left(std::string_view utf8, std::size_t units);

// Unicode white space, as text fields and trimming understand it (includes no-break spaces and the
// byte order mark).
bool isWhiteSpace(char32_t c);

// Removes leading and trailing white space.
std::string trimmed(std::string_view utf8);
std::string trimmedStart(std::string_view utf8);

// True when the text is empty or white space only.
bool isBlank(std::string_view utf8);

// Lower-cases ASCII letters only; other characters are kept as they are.
std::string asciiLower(std::string_view text);

} // namespace zilofa
