/*
 * Checks the helpers that turn ASCII digits into Arabic-Indic ones and fill numbered placeholders.
 * Whole strings are compared, so the tests pin what must stay untouched as firmly as what is
 * replaced. Both std::string and QString forms are covered.
 */
#include <gtest/gtest.h>

#include "ui/arabic_numerals.h"

using namespace zilofa;

TEST(ArabicNumerals, ArDigitsReplacesOnlyAsciiDigits)
{
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"latin letters kept", "abc12", "abc\u0661\u0662"},
        {"all ten digits", "0123456789", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"},
        {"arabic text untouched", "\u063a\u0644\u0637 7", "\u063a\u0644\u0637 \u0667"},
        {"existing arabic-indic digits untouched", "\u0663-3", "\u0663-\u0663"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(arDigits(c.input), c.expected) << c.name;
    EXPECT_EQ(arDigits(QStringLiteral("x10")), QString::fromUtf8("x\u0661\u0660"));
}

TEST(ArabicNumerals, ArWritesIntegers)
{
    EXPECT_EQ(ar(0), "\u0660");
    EXPECT_EQ(ar(2024), "\u0662\u0660\u0662\u0664");
    EXPECT_EQ(ar(-5), "-\u0665");
}

TEST(ArabicNumerals, TrReplacesPlaceholdersInOrder)
{
    const std::string versus = "{0} \u0636\u062f {1}"; // "{0} vs {1}" as the board writes it
    EXPECT_EQ(tr(versus, {"A", "B"}), "A \u0636\u062f B");
    EXPECT_EQ(tr(versus, {"B", "A"}), "B \u0636\u062f A");
    // Arguments are written by type: the integer 3 becomes an Arabic-Indic digit, while a string
    // goes in as it stands.
    EXPECT_EQ(tr("{0} / {1}", {3, std::string("x")}), "\u0663 / x");
    EXPECT_EQ(tr("{0}{0}", {7}), "\u0667\u0667");
    // A floating-point argument keeps its ASCII digits and its point, unlike an integer.
    EXPECT_EQ(tr("{0}", {2.5}), "2.5");
    EXPECT_EQ(tr("{0}", {QStringLiteral("q")}), "q");
}

TEST(ArabicNumerals, TrLeavesWhatItDoesNotOwn)
{
    // Digits in the text itself, placeholders without an argument, and braces that are not placeholders.
    EXPECT_EQ(tr("10 {0}", {1}), "10 \u0661");
    // With one argument only {0} can be filled; {1} stays whole, and its ASCII 1 is not turned
    // into an Arabic-Indic digit.
    EXPECT_EQ(tr("{1} {0}", {1}), "{1} \u0661");
    EXPECT_EQ(tr("{x} {} {00} {0", {1}), "{x} {} {00} {0");
    // An argument that looks like a placeholder is not expanded again.
    EXPECT_EQ(tr("{0}-{1}", {"{1}", "b"}), "{1}-b");
    EXPECT_EQ(tr(QStringLiteral("{0}!"), {12}), QString::fromUtf8("\u0661\u0662!"));
}
