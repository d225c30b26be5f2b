// Checks the program's own question banks against the house rules for content, with the program's
// own parser: every category present with enough questions, 5 to 8 answers of at most three words,
// points falling from a first answer of at least 20 to a total of 70 to 100, English glosses, no
// repeated answer within a question and no question twice across all banks. A board that shares
// more than half of its answers with another board anywhere is a breach too (the game would feel like
// a rerun), and so is a bank where one opening word starts more than half of the prompts (a room
// tires of hearing the same first word). Prints a table per category, the openers of every bank, and
// exits non-zero on any breach.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <variant>
#include <vector>

#include "core/asset_source.h"
#include "core/text.h"
#include "questions/bank.h"
#include "questions/categories.h"

namespace {

using namespace zilofa;

constexpr std::size_t minQuestions = 100;

std::size_t wordCount(const std::string& text)
{
    std::istringstream words(text);
    std::size_t n = 0;
    for (std::string w; words >> w;) ++n;
    return n;
}

// The first word of a prompt, in the normalised form so that spellings with and without hamza or
// shadda count as one opener.
std::string opener(const std::string& text)
{
    const std::string plain = questionFingerprint(text);
    return plain.substr(0, plain.find(' '));
}

// A board as the overlap check sees it: its answers normalised, sorted and without repeats.
struct Board {
    std::string id;
    std::string category;
    std::vector<std::string> answers;
};

struct Tally {
    std::size_t questions = 0;
    std::size_t answers = 0;
    int minTotal = 1000;
    int maxTotal = 0;
    std::size_t breaches = 0;
    std::map<std::string, std::size_t> openers;
};

class Checker {
public:
    void breach(const std::string& where, const std::string& what) { breach(*m_current, where, what); }

    void breach(Tally& tally, const std::string& where, const std::string& what)
    {
        std::cerr << "  " << where << ": " << what << "\n";
        ++tally.breaches;
    }

    void checkCategory(const std::filesystem::path& folder, std::string_view id)
    {
        Tally& tally = m_tallies[std::string(id)];
        m_current = &tally;
        const auto file = folder / (std::string(id) + ".json");
        const auto bytes = readFileBytes(file);
        if (!bytes) return breach(file.string(), "missing");
        const std::string text(bytes->begin(), bytes->end());

        const auto parsed = QuestionBank::parse(text);
        if (const auto* failure = std::get_if<BankFailure>(&parsed))
            return breach(file.string(), failure->message);
        const Json raw = Json::parse(text); // parsed above, so this cannot fail

        for (std::size_t i = 0; i < raw.size(); ++i)
            checkQuestion(id, raw[i], std::get<BankSuccess>(parsed).questions[i]);
        tally.questions = raw.size();
        if (tally.questions < minQuestions)
            breach(std::string(id), std::to_string(tally.questions) + " questions, fewer than "
                                        + std::to_string(minQuestions));
        checkOpeners(id, tally);
    }

    // Compares every board with every later one, across banks and within each. "Half" is measured
    // against the smaller board, so a five-answer board inside an eight-answer one counts. The breach
    // goes to the bank of the later board, the one whose editor changes it.
    void checkOverlaps()
    {
        for (std::size_t a = 0; a < m_boards.size(); ++a) {
            for (std::size_t b = a + 1; b < m_boards.size(); ++b) {
                const Board& first = m_boards[a];
                const Board& second = m_boards[b];
                const std::size_t smaller = std::min(first.answers.size(), second.answers.size());
                std::vector<std::string> shared;
                std::set_intersection(first.answers.begin(), first.answers.end(), second.answers.begin(),
                                      second.answers.end(), std::back_inserter(shared));
                if (shared.size() * 2 <= smaller) continue;
                breach(m_tallies[second.category], "overlap",
                       first.id + " ~ " + second.id + " (" + std::to_string(shared.size()) + " of "
                           + std::to_string(smaller) + ")");
            }
        }
    }

    int report() const
    {
        std::size_t questions = 0, breaches = 0;
        std::printf("%-8s %9s %8s %12s %9s\n", "category", "questions", "answers", "total points",
                    "breaches");
        for (const auto& category : questionCategories) {
            const Tally& t = m_tallies.at(std::string(category.id));
            std::printf("%-8.*s %9zu %8zu %5d to %-4d %9zu\n", static_cast<int>(category.id.size()),
                        category.id.data(), t.questions, t.answers, t.questions ? t.minTotal : 0, t.maxTotal,
                        t.breaches);
            questions += t.questions;
            breaches += t.breaches;
        }
        std::printf("%-8s %9zu %8s %12s %9zu\n", "all", questions, "", "", breaches);

        std::printf("\nopeners (share of each bank's prompts, most common first)\n");
        for (const auto& category : questionCategories) {
            const Tally& t = m_tallies.at(std::string(category.id));
            std::vector<std::pair<std::size_t, std::string>> ranked;
            for (const auto& [word, count] : t.openers) ranked.emplace_back(count, word);
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            std::string line;
            for (const auto& [count, word] : ranked)
                line += "  " + word + " " + std::to_string(percent(count, t.questions)) + "% ("
                        + std::to_string(count) + ")";
            std::printf("%-8.*s%s\n", static_cast<int>(category.id.size()), category.id.data(), line.c_str());
        }
        return breaches == 0 ? 0 : 1;
    }

private:
    static std::size_t percent(std::size_t part, std::size_t whole)
    {
        return whole == 0 ? 0 : (part * 100 + whole / 2) / whole;
    }

    // More than half is a breach; exactly half is allowed.
    void checkOpeners(std::string_view id, Tally& tally)
    {
        for (const auto& [word, count] : tally.openers) {
            if (count * 2 <= tally.questions) continue;
            breach(tally, std::string(id),
                   "opener \"" + word + "\" opens " + std::to_string(count) + " of "
                       + std::to_string(tally.questions) + " prompts ("
                       + std::to_string(percent(count, tally.questions)) + "%), more than half");
        }
    }

    void checkQuestion(std::string_view categoryId, const Json& raw, const Question& q)
    {
        const std::string where = std::string(categoryId) + " " + q.id;
        if (q.category != categoryId) breach(where, "category is \"" + q.category + "\"");
        if (!m_ids.insert(q.id).second) breach(where, "id used twice");
        if (!q.textEn || q.textEn->empty()) breach(where, "no English gloss");
        const std::string fingerprint = questionFingerprint(q.text);
        if (const auto [it, fresh] = m_fingerprints.emplace(fingerprint, where); !fresh)
            breach(where, "same question as " + it->second);

        const Json& answers = raw["answers"];
        if (answers.size() < 5 || answers.size() > 8)
            breach(where, std::to_string(answers.size()) + " answers");
        ++m_current->openers[opener(q.text)];

        int total = 0, previous = INT32_MAX;
        std::set<std::string> texts;
        for (const Json& a : answers) {
            const int points = a["points"].get<int>();
            const std::string text = trimmed(a["text"].get<std::string>());
            if (points > previous) breach(where, "points rise at \"" + text + "\"");
            previous = points;
            total += points;
            if (wordCount(text) > 3) breach(where, "answer longer than three words: " + text);
            if (!texts.insert(questionFingerprint(text)).second) breach(where, "answer repeated: " + text);
            if (!a.contains("text_en") || !a["text_en"].is_string()
                || isBlank(a["text_en"].get<std::string>()))
                breach(where, "answer without English gloss: " + text);
        }
        m_boards.push_back({q.id, std::string(categoryId), {texts.begin(), texts.end()}});
        if (!answers.empty() && answers[0]["points"].get<int>() < 20)
            breach(where, "first answer below 20 points");
        if (total < 70 || total > 100) breach(where, "total " + std::to_string(total) + " points");

        Tally& t = *m_current;
        t.answers += answers.size();
        t.minTotal = std::min(t.minTotal, total);
        t.maxTotal = std::max(t.maxTotal, total);
    }

    std::map<std::string, Tally> m_tallies;
    Tally* m_current = nullptr;
    std::set<std::string> m_ids;
    std::map<std::string, std::string> m_fingerprints;
    std::vector<Board> m_boards;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zilofa_check_banks <folder of <category>.json sources>\n";
        return 2;
    }
    Checker checker;
    for (const auto& category : questionCategories) checker.checkCategory(argv[1], category.id);
    checker.checkOverlaps();
    return checker.report();
}
