#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/asset_source.h"
#include "game/models.h"
#include "questions/categories.h"

namespace zilofa {

struct BankSuccess {
    std::vector<Question> questions;
    bool operator==(const BankSuccess&) const = default;
};

struct BankFailure {
    std::string message; // shown to the user as it is
    bool operator==(const BankFailure&) const = default;
};

using BankResult = std::variant<BankSuccess, BankFailure>;

// A bundled bank that cannot be opened or parsed: the build shipped something broken.
class BankLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The normalised form of a question text, used to recognise a question already played whatever its
// id: no diacritics or tatweel, one form of alef, ya and ta marbuta, no punctuation, single spaces,
// lower case.
std::string questionFingerprint(const std::string& text);

// Reads question banks, checks them and picks a game's questions.
class QuestionBank {
public:
    // The most an answer may be worth. Scores add up answers times the round's multiplier over a
    // whole game, so a file may not bring numbers that make them overflow.
    static constexpr int maxPoints = 1000;

    // The generator only shuffles and picks questions; tests pass a fixed seed.
    explicit QuestionBank(const AssetSource& assets, std::uint64_t seed = std::random_device{}());

    // Checks a bank text in the order users see faults: the first one found is the message.
    static BankResult parse(const std::string& text);

    // The category's bundled bank, read and opened once, then served from memory. Throws
    // BankLoadError when the asset is missing, damaged or does not parse.
    const std::vector<Question>& loadCategory(std::string_view categoryId);
    // The general-knowledge bank, the game's fallback.
    const std::vector<Question>& load();

    // Unread questions first, in random order; then read ones to make up the count.
    std::vector<Question> randomGame(std::size_t count, const std::vector<Question>& pool);

    // A question to stand in for a failed one: an unread one of `prefer`, else an unread one of the
    // pool, else any of `prefer`, else any of the pool; never one whose id is in `exclude`.
    std::optional<Question> replacementFor(const std::vector<Question>& pool,
                                           const std::set<std::string>& exclude,
                                           const std::vector<Question>& prefer = {},
                                           const std::set<std::string>& readIds = {},
                                           const std::set<std::string>& readTexts = {});

private:
    const AssetSource& m_assets;
    std::mt19937_64 m_random;
    std::map<std::string, std::vector<Question>, std::less<>> m_cache;
};

} // namespace zilofa
