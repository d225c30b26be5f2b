// An imported question bank: a file the user picked, or one that sync brought from elsewhere.
#include "fuzz_check.h"
#include "questions/bank.h"

using namespace zilofa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const BankResult result = QuestionBank::parse(std::string(fuzz::asText(data, size)));
    if (const auto* failure = std::get_if<BankFailure>(&result)) {
        FUZZ_CHECK(!failure->message.empty());
        return 0;
    }
    // An accepted bank keeps what the game relies on: every round can be played and scored without
    // leaving the range of an int, however many rounds and whatever multiplier.
    const auto& questions = std::get<BankSuccess>(result).questions;
    FUZZ_CHECK(!questions.empty());
    for (const Question& q : questions) {
        FUZZ_CHECK(!q.id.empty());
        FUZZ_CHECK(q.answers.size() >= 2 && q.answers.size() <= 8);
        for (std::size_t i = 0; i < q.answers.size(); ++i) {
            FUZZ_CHECK(q.answers[i].points >= 1 && q.answers[i].points <= QuestionBank::maxPoints);
            if (i > 0) FUZZ_CHECK(q.answers[i - 1].points >= q.answers[i].points);
        }
        (void)questionFingerprint(q.text);
    }
    return 0;
}
