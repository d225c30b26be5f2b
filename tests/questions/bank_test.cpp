/*
 * Checks how question banks are parsed from JSON text, how question texts are reduced to
 * comparable fingerprints, and how questions are drawn for a game. The parse tests go mostly
 * through two helpers that unpack the result variant: one turns it into a string that a table can
 * compare, the other hands back the questions and records a test failure if the text was refused.
 * The picking tests build their pools in memory and take their randomness from a seed given to the
 * bank, so a run can be repeated.
 */
#include <random>

#include <gtest/gtest.h>

#include "questions/bank.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::question;

namespace {

// A success comes back as the word "parsed", so a case that should have failed shows up as an
// ordinary string mismatch against its expected message.
std::string failureOf(const std::string& text)
{
    const auto result = QuestionBank::parse(text);
    if (const auto* failure = std::get_if<BankFailure>(&result)) return failure->message;
    return "parsed";
}

// ADD_FAILURE marks the test failed but lets it run on with an empty list, so a caller must assert
// the size before it indexes the result.
std::vector<Question> parsed(const std::string& text)
{
    auto result = QuestionBank::parse(text);
    if (auto* success = std::get_if<BankSuccess>(&result)) return success->questions;
    ADD_FAILURE() << "did not parse: " << std::get<BankFailure>(result).message;
    return {};
}

// One question with the given extra keys and two good answers.
std::string one(const std::string& extra)
{
    // `extra` lands after the closing bracket of the answers, still inside the question object, so
    // it has to start with a comma: `,"id":3` gives {"text":…,"answers":[…],"id":3}.
    return R"([{"text":"سؤال","answers":[{"text":"أ","points":10},{"text":"ب","points":5}])" + extra + "}]";
}

} // namespace

TEST(BankParse, FaultsGiveTheirMessages)
{
    // Faults of syntax or type carry this prefix; faults of content come without it and, where
    // they concern a question, count from 1.
    const std::string notJson = "الملف مش JSON صالح: ";
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Some rows also pin the order of the checks. The blank question has no answers either, yet
    // its text is reported; the blank answer has 0 points, yet its missing text is reported. In
    // the last row the error names question 2, which shows that question 1 got through with
    // exactly 1000 points.
    const Case cases[] = {
        {"empty array", "[]", "الملف فاضي — ما في ولا سؤال"},
        {"empty object", "{}", notJson + "bank root must be a list of questions"},
        {"entry not an object", "[1]", notJson + "question must be an object"},
        {"missing text", R"([{"answers":[]}])", notJson + "question text must be a string"},
        {"numeric id", one(R"(,"id":3)"), notJson + "question id must be a string"},
        {"list category", one(R"(,"category":[])"), notJson + "question category must be a string"},
        {"isreaded not boolean", one(R"(,"isreaded":"yes")"),
         notJson + "question isreaded must be a boolean"},
        {"isRead not boolean", one(R"(,"isRead":1)"), notJson + "question isRead must be a boolean"},
        {"answers not a list", R"([{"text":"س","answers":{}}])", notJson + "question answers must be a list"},
        {"answer not an object", R"([{"text":"س","answers":["a"]}])", notJson + "answer must be an object"},
        {"answer text missing", R"([{"text":"س","answers":[{"points":1}]}])",
         notJson + "answer text must be a string"},
        {"fractional points", R"([{"text":"س","answers":[{"text":"a","points":12.5}]}])",
         notJson + "answer points must be an integer"},
        {"huge points", R"([{"text":"س","answers":[{"text":"a","points":99999999999}]}])",
         notJson + "answer points must be an integer"},
        {"types are checked before content", R"([{"text":" ","answers":[]},{"text":5}])",
         notJson + "question text must be a string"},
        {"blank text",
         R"([{"text":"س","answers":[{"text":"a","points":1},{"text":"b","points":1}]},{"text":"  ","answers":[]}])",
         "السؤال رقم 2 بدون نص"},
        {"one answer", R"([{"text":"س","answers":[{"text":"a","points":1}]}])",
         "السؤال رقم 1 لازم يكون فيه 2 أجوبة عالأقل"},
        {"nine answers",
         R"([{"text":"س","answers":[{"text":"a","points":1},{"text":"a","points":1},{"text":"a","points":1},)"
         R"({"text":"a","points":1},{"text":"a","points":1},{"text":"a","points":1},{"text":"a","points":1},)"
         R"({"text":"a","points":1},{"text":"a","points":1}]}])",
         "السؤال رقم 1 فيه أجوبة أكتر من 8"},
        {"blank answer", R"([{"text":"س","answers":[{"text":"a","points":1},{"text":"\t","points":0}]}])",
         "بالسؤال رقم 1 في جواب بدون نص"},
        {"zero points", R"([{"text":"س","answers":[{"text":"a","points":0},{"text":"b","points":1}]}])",
         "بالسؤال رقم 1 في جواب نقاطه صفر أو أقل"},
        {"negative points", R"([{"text":"س","answers":[{"text":"a","points":4},{"text":"b","points":-1}]}])",
         "بالسؤال رقم 1 في جواب نقاطه صفر أو أقل"},
        // Two billion fits the integer but would overflow a score once multiplied.
        {"absurd points",
         R"([{"text":"س","answers":[{"text":"a","points":2000000000},{"text":"b","points":1}]}])",
         "بالسؤال رقم 1 في جواب نقاطه أكتر من 1000"},
        {"the most points allowed",
         R"([{"text":"س","answers":[{"text":"a","points":1000},{"text":"b","points":1}]},{"text":"","answers":[]}])",
         "السؤال رقم 2 بدون نص"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.text), c.message) << c.name;

    // Syntax errors and broken text carry the parser's own message after the prefix.
    for (const std::string& broken :
         {std::string(""), std::string("[{"), std::string("[\"\xff\"]"), std::string("nul")}) {
        // The inputs are an empty text, an unclosed list, a byte that can't occur in UTF-8 inside
        // otherwise sound JSON, and a cut-off literal.
        const std::string message = failureOf(broken);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(message.rfind(notJson, 0), 0u) << message;
        EXPECT_GT(message.size(), notJson.size()) << message;
        // The JSON library opens its exception texts with a bracketed tag of this form, which must
        // not reach the message.
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
}

TEST(BankParse, QuestionsAreBuiltAndNormalised)
{
    // The first question has blank fields, both read flags and an unknown key; the second brings
    // its own values; the third leaves out what is optional or sets it to null.
    const auto questions = parsed(R"([
        {"id":"  ","text":"  اذكر شي  ","text_en":" Name it ","category":"","isreaded":false,"isRead":true,
         "extra":{"ignored":true},
         "answers":[{"text":"a","points":10},{"text":" b ","points":40,"text_en":" B "},
                    {"text":"c","points":40},{"text":"d","points":5}]},
        {"id":"own","text":"t","category":" sport ","isRead":true,"answers":[{"text":"x","points":2},{"text":"y","points":3}]},
        {"text":"t","isreaded":null,"answers":[{"text":"x","points":2},{"text":"y","points":3}]}
    ])");
    ASSERT_EQ(questions.size(), 3u);
    const Question& q = questions[0];
    // A blank id is replaced by "q" and the question's place in the file, counted from 1. The
    // third question below therefore becomes q3, although the second kept its own id.
    EXPECT_EQ(q.id, "q1");
    EXPECT_EQ(q.text, "اذكر شي");
    EXPECT_EQ(q.textEn, "Name it");
    EXPECT_EQ(q.category, "عام");
    EXPECT_FALSE(q.isRead) << "isreaded wins over isRead";
    std::vector<std::pair<std::string, int>> answers;
    for (const auto& a : q.answers) answers.emplace_back(a.text, a.points);
    // Answers are sorted by falling points, and equal points keep the file's order: 10, 40, 40, 5
    // becomes b 40, c 40, a 10, d 5. The indexes below refer to this sorted order.
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"b", 40}, {"c", 40}, {"a", 10}, {"d", 5}}));
    EXPECT_EQ(q.answers[0].textEn, "B");
    EXPECT_EQ(q.answers[1].textEn, std::nullopt);
    EXPECT_FALSE(q.answers[0].revealed);

    EXPECT_EQ(questions[1].id, "own");
    EXPECT_EQ(questions[1].category, "sport");
    EXPECT_TRUE(questions[1].isRead);
    EXPECT_EQ(questions[2].id, "q3");
    // A null isreaded counts as absent, whereas a string there is refused as a type fault.
    EXPECT_FALSE(questions[2].isRead);
}

TEST(BankFingerprint, SpellingVariantsMeetAndDifferentQuestionsDoNot)
{
    const std::string base = questionFingerprint("اذكر اكلة بيحبها الاطفال");
    // Even the plain spelling changes, as its ta marbuta becomes ha, so a fingerprint is for
    // comparing and is not the text to show.
    EXPECT_EQ(base, "اذكر اكله بيحبها الاطفال");
    const std::string same[] = {
        "اذكر أكلة بيحبها الأطفال؟",      // hamzas, ta marbuta, question mark
        "  اذْكُرْ أكلة بيحبّها الأطفال !! ", // diacritics, shadda, punctuation, spaces
        "اذكر إكلة بيحبها الأطفـــال",    // another alef, tatweel
        "اذكر آكلة بيحبها الاطفال\n",
    };
    for (const auto& text : same) EXPECT_EQ(questionFingerprint(text), base) << text;
    // Alef maksura and ya at the end of a word are folded together.
    EXPECT_EQ(questionFingerprint("شو بتحكي على"), questionFingerprint("شو بتحكي علي"));
    // Latin letters are lowered and punctuation dropped, but the Arabic-Indic digit stays as it is
    // and doesn't become 3.
    EXPECT_EQ(questionFingerprint("Name A THING, 2 ٣!"), "name a thing 2 ٣");
    EXPECT_NE(questionFingerprint("اذكر أكلة بيحبها الكبار"), base);
    EXPECT_EQ(questionFingerprint("؟!"), "");
}

TEST(BankPicking, RandomGamePrefersUnreadQuestions)
{
    // Four of the fourteen are unread, so a game of six has to take those four first and fill the
    // last two places with read ones.
    std::vector<Question> pool;
    for (int i = 0; i < 14; ++i) {
        Question q = question("q" + std::to_string(i), {5, 1});
        q.isRead = i % 7 >= 2; // q0, q1, q7, q8 unread
        pool.push_back(q);
    }
    FolderAssetSource noAssets("/nonexistent");
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        QuestionBank bank(noAssets, seed);
        const auto game = bank.randomGame(6, pool);
        ASSERT_EQ(game.size(), 6u);
        std::set<std::string> firstFour, ids;
        // Collected as a set because the order among the unread questions depends on the seed.
        for (std::size_t i = 0; i < 4; ++i) firstFour.insert(game[i].id);
        for (const auto& q : game) ids.insert(q.id);
        EXPECT_EQ(firstFour, (std::set<std::string>{"q0", "q1", "q7", "q8"}));
        EXPECT_EQ(ids.size(), 6u) << "no question twice";
        EXPECT_TRUE(game[4].isRead && game[5].isRead);
    }
    QuestionBank bank(noAssets, 9);
    EXPECT_EQ(bank.randomGame(20, pool).size(), 14u) << "a small pool gives what it has";
    EXPECT_TRUE(bank.randomGame(3, {}).empty());

    // Different seeds shuffle differently.
    QuestionBank a(noAssets, 1), b(noAssets, 2);
    // All 14 are asked for, so just the order can differ. With the unread ones in front there are
    // still 4! × 10! = 87,091,200 orders, which makes a chance match very unlikely.
    std::vector<std::string> orderA, orderB;
    for (const auto& q : a.randomGame(14, pool)) orderA.push_back(q.id);
    for (const auto& q : b.randomGame(14, pool)) orderB.push_back(q.id);
    EXPECT_NE(orderA, orderB);
}

TEST(BankPicking, ReplacementTriesPreferredUnreadFirst)
{
    Question p1 = question("p1", {5, 1}), p2 = question("p2", {5, 1});
    Question o1 = question("o1", {5, 1}), o2 = question("o2", {5, 1});
    p1.text = "سؤال مقروء";
    const std::vector<Question> prefer{p1, p2};
    const std::vector<Question> pool{p1, p2, o1, o2};
    FolderAssetSource noAssets("/nonexistent");
    QuestionBank bank(noAssets, 5);
    // p1 counts as read through its text alone: the diacritic and question mark vanish in the
    // fingerprint, and its id is in none of the readIds below.
    const std::set<std::string> readTexts{questionFingerprint("سؤالٌ مقروء؟")};

    struct Case {
        const char* name;
        std::set<std::string> exclude;
        std::set<std::string> readIds;
        std::set<std::string> allowed;
    };
    // The rows step down the order of choice: unread preferred, unread from the pool, read
    // preferred, then whatever is left. In the third row p1 is read by text and the others by id,
    // so the choice falls back to p1 or p2.
    const Case cases[] = {
        {"unread preferred", {}, {}, {"p2"}},
        {"unread from the pool", {}, {"p2"}, {"o1", "o2"}},
        {"read preferred when nothing is unread", {}, {"p2", "o1", "o2"}, {"p1", "p2"}},
        {"anything not excluded", {"p1", "p2"}, {"o1", "o2"}, {"o1", "o2"}},
    };
    // The pick is random, so a single draw could hit an allowed id by luck; ten draws make a wrong
    // candidate likely to show.
    for (const auto& c : cases)
        for (int i = 0; i < 10; ++i) {
            const auto q = bank.replacementFor(pool, c.exclude, prefer, c.readIds, readTexts);
            ASSERT_TRUE(q.has_value()) << c.name;
            EXPECT_TRUE(c.allowed.contains(q->id)) << c.name << ": " << q->id;
        }
    // Having been read is overlooked when nothing else is left, but an exclusion is not: with all
    // four excluded there is no replacement.
    EXPECT_EQ(bank.replacementFor(pool, {"p1", "p2", "o1", "o2"}, prefer), std::nullopt);

    // Without a preference the choice is uniform over the pool.
    std::set<std::string> seen;
    // With an even choice, the chance that a given question is missed in 60 draws is (3/4)^60,
    // about 3 in 100 million.
    for (int i = 0; i < 60; ++i) seen.insert(bank.replacementFor(pool, {})->id);
    EXPECT_EQ(seen, (std::set<std::string>{"p1", "p2", "o1", "o2"}));
}

// Whatever the file holds, parsing gives a success or a failure message, never a crash or an
// exception: random cuts and byte changes of a good bank, and JSON of other shapes.
TEST(BankParse, AnyTextGivesAResult)
{
    const std::string good =
        R"([{"id":"a","text":"اذكر شي","text_en":"x","category":"c","isRead":false,)"
        R"("answers":[{"text":"أ","points":30,"text_en":"a"},{"text":"ب","points":20}]}])";
    // The fixed seed and plain modulus give the same edits on each run, so a failing text can be
    // reproduced.
    std::mt19937 random(7);
    // Besides JSON's own punctuation this holds a lone UTF-8 lead byte, a byte UTF-8 never uses,
    // and a zero byte, which std::string keeps as ordinary content.
    const char noise[] = {'[', ']', '{', '}', '"', ':', ',', '0', '-', 'x', '\xd8', '\xff', '\0', ' '};
    int successes = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        // The empty check keeps the modulus below from dividing by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text.erase(at, 1 + random() % 8); break;
            case 1: text[at] = noise[random() % sizeof noise]; break;
            default: text.insert(at, 1, noise[random() % sizeof noise]); break;
            }
        }
        // Declared outside the macro, which runs its statement in a scope of its own, so that the
        // result can be examined afterwards.
        BankResult result;
        ASSERT_NO_THROW(result = QuestionBank::parse(text)) << text;
        if (const auto* failure = std::get_if<BankFailure>(&result))
            EXPECT_FALSE(failure->message.empty());
        else
            ++successes;
    }
    // Without this the loop would also pass if every edited text were refused. Turning the "x" of
    // text_en into "0", for instance, leaves a valid bank.
    EXPECT_GT(successes, 0) << "some edits (inside strings) keep the bank valid";
    for (const char* other :
         {"null", "true", "3", "\"text\"", "[[]]", "[{}]", "[null]", R"([{"text":"a","answers":null}])"})
        EXPECT_TRUE(std::holds_alternative<BankFailure>(QuestionBank::parse(other))) << other;
}
