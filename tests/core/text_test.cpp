/*
 * Pins the text helpers, which take UTF-8 strings but measure and cut them in UTF-16 units, trim
 * Unicode white space, and turn malformed bytes into replacement characters instead of failing.
 */
#include <gtest/gtest.h>

#include "core/text.h"

using namespace zilofa;

TEST(Text, Utf16LengthCountsSurrogatePairsAsTwo)
{
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("زيلوفا"), 6u);
    // One unit for each letter and two for the emoji, which lies above U+FFFF: 1 + 2 + 1 = 4,
    // although it is a single character.
    EXPECT_EQ(utf16Length("a\U0001F600b"), 4u);
}

TEST(Text, Utf16LeftCutsAtUnitsAndNeverSplitsACharacter)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t units;
        std::string expected;
    };
    // In the last row three units would take a, b and half of the emoji's pair, so the whole emoji
    // goes and the result is one unit shorter than allowed.
    const Case cases[] = {
        {"shorter", "abc", 18, "abc"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"arabic cut", "الفريق الأخضر", 6, "الفريق"},
        {"zero", "abc", 0, ""},
        {"emoji fits", "ab\U0001F600", 4, "ab\U0001F600"},
        {"emoji split dropped", "ab\U0001F600", 3, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16Left(c.text, c.units), c.expected) << c.name;
}

TEST(Text, TrimmingRemovesUnicodeWhiteSpaceOnly)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"ascii", "  سامي \t\n", "سامي"},
        {"no-break and ideographic", "\u00A0\u3000سامي\u2003", "سامي"},
        {"byte order mark", "\uFEFFname", "name"},
        {"inner kept", " أبو  علي ", "أبو  علي"},
        {"all space", " \u00A0 ", ""},
        {"tatweel is not space", "\u0640", "\u0640"},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << c.name;
    EXPECT_TRUE(isBlank("  \u00A0"));
    EXPECT_TRUE(isBlank(""));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_EQ(trimmedStart("  a b "), "a b ");
}

TEST(Text, MalformedUtf8IsReplacedNotFatal)
{
    const std::string bad = "a\xC3\x28z\xF0\x9F";
    EXPECT_FALSE(isValidUtf8(bad));
    EXPECT_TRUE(isValidUtf8("زيلوفا ✓"));
    // C3 needs a continuation byte and 28 is not one, so C3 alone is replaced and the bracket
    // survives. The sequence F0 9F breaks off at the end and gives one replacement for each byte.
    EXPECT_EQ(toCodePoints(bad), (std::u32string{U'a', 0xFFFD, U'(', U'z', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(fromCodePoints(toCodePoints("زيلوفا")), "زيلوفا");
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // an encoded surrogate
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // an overlong slash
}

TEST(Text, AsciiLowerLeavesOtherScriptsAlone)
{
    EXPECT_EQ(asciiLower("ABC زي xY9"), "abc زي xy9");
}
