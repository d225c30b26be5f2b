/*
 * Checks the sealing of bank text: the round trip, the 28 bytes it adds, and the message given for
 * each kind of refusal.
 */
#include <gtest/gtest.h>

#include "questions/bank_seal.h"

using namespace zilofa;

namespace {

// Returns the refusal's message, or "opened" when nothing is thrown, so a seal that opens
// unexpectedly shows up as a mismatch.
std::string sealFailure(const Bytes& bytes, const SealKey& key = questionSealKey())
{
    try {
        openQuestionSeal(bytes, key);
    } catch (const QuestionSealException& e) {
        EXPECT_EQ(std::string(e.what()), "QuestionSealException: " + e.message());
        return e.message();
    }
    return "opened";
}

} // namespace

TEST(BankSeal, SealedTextOpensWithTheProgramKeyOnly)
{
    const std::string text = R"([{"text":"اذكر شي","answers":[]}])";
    const Bytes sealed = sealQuestions(text, questionSealKey());
    EXPECT_EQ(sealed.size(), text.size() + 28);
    EXPECT_EQ(openQuestionSeal(sealed), text);
    EXPECT_NE(sealQuestions(text, questionSealKey()), sealed) << "a fresh nonce every time";
    EXPECT_EQ(openQuestionSeal(sealQuestions("", questionSealKey())), "") << "28 bytes: an empty bank text";

    SealKey other = questionSealKey();
    // A single flipped bit makes a different key.
    other[7] ^= 0x01;
    EXPECT_EQ(sealFailure(sealQuestions("", other)), "seal does not match") << "a foreign 28-byte asset";
    EXPECT_EQ(sealFailure(sealed, other), "seal does not match");
    EXPECT_EQ(sealFailure(Bytes(27, 0)), "too short");
    EXPECT_EQ(sealFailure({}), "too short");

    // The first byte, the thirteenth and the last: one changed bit in any of them must be refused.
    for (std::size_t at : {std::size_t{0}, std::size_t{12}, sealed.size() - 1}) {
        Bytes tampered = sealed;
        tampered[at] ^= 0x40;
        EXPECT_EQ(sealFailure(tampered), "seal does not match") << "byte " << at;
    }
    // C3 starts a two-byte UTF-8 sequence and 28 cannot continue it. The seal itself matches, so
    // the refusal comes from the text check.
    EXPECT_EQ(sealFailure(sealQuestions("\xC3\x28", questionSealKey())), "bank text is not valid UTF-8");
}
