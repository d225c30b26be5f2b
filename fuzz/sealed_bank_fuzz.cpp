// The sealed category banks, opened the way the program opens its bundled assets. The first byte picks
// what the rest is: a sealed asset as found (mostly damaged or forged), or a bank text that we seal
// ourselves and then damage at one place, so the fuzzer also reaches the parser through the seal.
#include <map>

#include "core/text.h"
#include "fuzz_check.h"
#include "questions/bank.h"
#include "questions/bank_seal.h"

using namespace zilofa;

namespace {

class OneAsset : public AssetSource {
public:
    explicit OneAsset(Bytes bytes)
        : m_bytes(std::move(bytes))
    {}
    std::optional<Bytes> read(std::string_view path) const override
    {
        if (path != "assets/questions/know.bin") return std::nullopt;
        return m_bytes;
    }

private:
    Bytes m_bytes;
};

// Loads the asset as the program does. The only failure it may report is BankLoadError.
bool loads(const Bytes& sealed)
{
    OneAsset assets(sealed);
    QuestionBank bank(assets, 1);
    try {
        const auto& questions = bank.load();
        FUZZ_CHECK(!questions.empty());
        return true;
    } catch (const BankLoadError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const Bytes rest(data + 1, data + size);

    if (mode % 2 == 0) {
        (void)loads(rest);
        return 0;
    }

    const std::string text(rest.begin(), rest.end());
    const SealKey key = questionSealKey();
    const Bytes sealed = sealQuestions(text, key);
    try {
        FUZZ_CHECK(openQuestionSeal(sealed, key) == text);
    } catch (const QuestionSealException&) {
        // Our own seal opens unless the text is not UTF-8.
        FUZZ_CHECK(!isValidUtf8(text));
    }
    const bool parses = std::holds_alternative<BankSuccess>(QuestionBank::parse(text));
    FUZZ_CHECK(loads(sealed) == (isValidUtf8(text) && parses));

    // Any one changed bit, in the nonce, the text or the tag, and the seal no longer opens.
    Bytes damaged = sealed;
    const std::size_t at = (static_cast<std::size_t>(mode) * 7919u + size) % damaged.size();
    damaged[at] ^= static_cast<unsigned char>(1u << ((mode >> 1) % 8));
    FUZZ_CHECK(!loads(damaged));
    bool opened = true;
    try {
        (void)openQuestionSeal(damaged, key);
    } catch (const QuestionSealException&) {
        opened = false;
    }
    FUZZ_CHECK(!opened);
    return 0;
}
