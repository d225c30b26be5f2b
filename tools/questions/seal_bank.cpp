// Seals a question bank source (content/questions/<id>.json) into the asset the program ships
// (assets/questions/<id>.bin). The source must parse as a bank, so a broken file fails the build
// instead of the game.
#include <fstream>
#include <iostream>
#include <variant>

#include "core/asset_source.h"
#include "questions/bank.h"
#include "questions/bank_seal.h"

int main(int argc, char** argv)
{
    using namespace zilofa;
    if (argc != 3) {
        std::cerr << "usage: zilofa_seal_bank <bank.json> <sealed.bin>\n";
        return 2;
    }
    const auto bytes = readFileBytes(argv[1]);
    if (!bytes) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    const std::string text(bytes->begin(), bytes->end());
    const auto result = QuestionBank::parse(text);
    if (const auto* failure = std::get_if<BankFailure>(&result)) {
        std::cerr << argv[1] << ": " << failure->message << "\n";
        return 1;
    }
    const Bytes sealed = sealQuestions(text, questionSealKey());
    if (openQuestionSeal(sealed) != text) {
        std::cerr << argv[1] << ": sealed bank does not open\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
