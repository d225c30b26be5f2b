/*
 * Turns sealed question assets into checked questions and draws from them at random. loadCategory
 * reads an asset, opens its seal and gives the text to parse, which checks the types of the whole
 * bank first, then the content of each question before building it. The later helpers therefore
 * read required fields without checking them again. One faulty question refuses the whole bank.
 * The draws share one generator, so their results depend on the seed and on the order of calls.
 */
#include "questions/bank.h"

#include <algorithm>
#include <functional>

#include "core/text.h"
#include "questions/bank_seal.h"
#include "questions/bank_texts.h"

namespace zilofa {

namespace {

constexpr std::size_t minAnswers = 2;
constexpr std::size_t maxAnswers = 8;

// A fault found while checking the types of a bank; its message is shown after the "not JSON" prefix.
struct TypeFault {
    std::string message;
};

bool present(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// The pointer leads into the object itself, so it is good only while that object lives unchanged.
// A null value counts as absent, as in present.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool isIntPoints(const Json& value)
{
    // Unsigned numbers are compared as unsigned, since one beyond the signed 64-bit range would
    // turn negative if read as signed. 2147483647 passes and 2147483648 does not; 5.0 is refused
    // below, because it parses as a float.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (!value.is_number_integer()) return false;
    const auto v = value.get<std::int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

void checkTypes(const Json& root)
{
    // Stops at the first fault. Text, answers and points are required, while id, category and the
    // read flags may be missing or null. The "text_en" fields are not checked here: trimmedString
    // treats one of the wrong type as absent.
    if (!root.is_array()) throw TypeFault{"bank root must be a list of questions"};
    for (const Json& q : root) {
        if (!q.is_object()) throw TypeFault{"question must be an object"};
        if (!q.contains("text") || !q["text"].is_string()) throw TypeFault{"question text must be a string"};
        if (present(q, "id") && !q["id"].is_string()) throw TypeFault{"question id must be a string"};
        if (present(q, "category") && !q["category"].is_string())
            throw TypeFault{"question category must be a string"};
        for (const char* key : {"isreaded", "isRead"})
            if (present(q, key) && !q[key].is_boolean())
                throw TypeFault{"question " + std::string(key) + " must be a boolean"};
        if (!q.contains("answers") || !q["answers"].is_array())
            throw TypeFault{"question answers must be a list"};
        for (const Json& a : q["answers"]) {
            if (!a.is_object()) throw TypeFault{"answer must be an object"};
            if (!a.contains("text") || !a["text"].is_string())
                throw TypeFault{"answer text must be a string"};
            if (!a.contains("points") || !isIntPoints(a["points"]))
                throw TypeFault{"answer points must be an integer"};
        }
    }
}

std::optional<std::string> trimmedString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return trimmed(value->get<std::string>());
}

Question buildQuestion(const Json& q, std::size_t position)
{
    Question question;
    const auto id = member(q, "id") ? std::optional(q["id"].get<std::string>()) : std::nullopt;
    // A missing or blank id is replaced by the one-based position, so the third question becomes
    // "q3". Such an id changes when questions are moved within the bank.
    question.id = id && !isBlank(*id) ? *id : "q" + std::to_string(position);
    question.text = trimmed(q["text"].get<std::string>());
    question.textEn = trimmedString(q, "text_en");
    const auto category = trimmedString(q, "category");
    question.category = category && !category->empty() ? *category : "عام";
    // If both spellings are present, "isreaded" wins; "isRead" is looked at only when the first is
    // missing or null.
    if (const Json* flag = member(q, "isreaded"))
        question.isRead = flag->get<bool>();
    else if (const Json* legacy = member(q, "isRead"))
        question.isRead = legacy->get<bool>();
    for (const Json& a : q["answers"]) {
        Answer answer;
        answer.text = trimmed(a["text"].get<std::string>());
        answer.textEn = trimmedString(a, "text_en");
        // checkTypes has already held the value to the range of int, so narrowing it loses
        // nothing.
        answer.points = static_cast<int>(a["points"].get<std::int64_t>());
        question.answers.push_back(std::move(answer));
    }
    // Highest points first, with ties left in bank order: 10, 30, 10 becomes 30, 10, 10 and the
    // two tens keep their places relative to each other.
    std::stable_sort(question.answers.begin(), question.answers.end(),
                     [](const Answer& x, const Answer& y) { return x.points > y.points; });
    return question;
}

std::optional<std::string> contentFault(const Json& q, std::size_t position)
{
    using namespace bank_texts;
    const std::string n = std::to_string(position);
    if (isBlank(q["text"].get<std::string>())) return noTextA + n + noTextB;
    const Json& answers = q["answers"];
    if (answers.size() < minAnswers) return fewA + n + fewB + std::to_string(minAnswers) + fewC;
    if (answers.size() > maxAnswers) return manyA + n + manyB + std::to_string(maxAnswers);
    for (const Json& a : answers) {
        if (isBlank(a["text"].get<std::string>())) return answerNoTextA + n + answerNoTextB;
        if (a["points"].get<std::int64_t>() <= 0) return answerZeroA + n + answerZeroB;
        if (a["points"].get<std::int64_t>() > QuestionBank::maxPoints)
            return answerHugeA + n + answerHugeB + std::to_string(QuestionBank::maxPoints);
    }
    return std::nullopt;
}

// The parser library's messages start with a bracketed kind ("[json.exception.parse_error.101] ");
// users see the message alone.
std::string plainMessage(const std::string& what)
{
    if (!what.empty() && what.front() == '[') {
        const auto end = what.find("] ");
        if (end != std::string::npos) return what.substr(end + 2);
    }
    return what;
}

bool isUnread(const Question& q, const std::set<std::string>& readIds, const std::set<std::string>& readTexts)
{
    // A question counts as read by its own flag, its id or its wording. readTexts must hold
    // results of questionFingerprint, not raw texts, or the last test finds no match.
    return !q.isRead && !readIds.contains(q.id) && !readTexts.contains(questionFingerprint(q.text));
}

} // namespace

std::string questionFingerprint(const std::string& text)
{
    std::u32string out;
    for (char32_t c : toCodePoints(text)) {
        // Vowel marks and the stretching stroke are dropped rather than turned into spaces, so a
        // vowelled word gives the same fingerprint as the bare one. The lines below fold letter
        // variants that writers often interchange.
        if ((c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640) continue;
        if (c == U'أ' || c == U'إ' || c == U'آ' || c == U'ٱ') c = U'ا';
        if (c == U'ى') c = U'ي';
        if (c == U'ة') c = U'ه';
        // Everything else, punctuation included, becomes a space: "Who's 1st?" ends up as "who s
        // 1st". Arabic and Western digits both stay as they are, so the same number written in
        // each gives different fingerprints.
        const bool kept = (c >= 0x0621 && c <= 0x064A) || (c >= 0x0660 && c <= 0x0669) || c == U' '
                          || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        out += kept ? c : U' ';
    }
    // Collapse runs of white space (everything is a plain space by now), trim, lower-case.
    std::u32string collapsed;
    for (char32_t c : out) {
        if (c == U' ' && (collapsed.empty() || collapsed.back() == U' ')) continue;
        collapsed += c;
    }
    // The loop leaves at most one space at the end, so removing a single character is enough.
    if (!collapsed.empty() && collapsed.back() == U' ') collapsed.pop_back();
    return asciiLower(fromCodePoints(collapsed));
}

BankResult QuestionBank::parse(const std::string& text)
{
    Json root;
    try {
        root = Json::parse(text);
        checkTypes(root);
    } catch (const Json::exception& e) {
        return BankFailure{bank_texts::notJson + plainMessage(e.what())};
    } catch (const TypeFault& fault) {
        return BankFailure{bank_texts::notJson + fault.message};
    }
    if (root.empty()) return BankFailure{bank_texts::empty};

    std::vector<Question> questions;
    questions.reserve(root.size());
    for (std::size_t i = 0; i < root.size(); ++i) {
        // Checked before building, and the first fault discards the questions built so far.
        // Positions in messages and in made-up ids both count from 1.
        if (auto fault = contentFault(root[i], i + 1)) return BankFailure{*fault};
        questions.push_back(buildQuestion(root[i], i + 1));
    }
    return BankSuccess{std::move(questions)};
}

QuestionBank::QuestionBank(const AssetSource& assets, std::uint64_t seed)
    : m_assets(assets)
    , m_random(seed)
{}

const std::vector<Question>& QuestionBank::loadCategory(std::string_view categoryId)
{
    if (const auto cached = m_cache.find(categoryId); cached != m_cache.end()) return cached->second;
    const std::string id(categoryId);
    const auto fail = [&](const std::string& message) -> BankLoadError {
        return BankLoadError("bundled " + id + " invalid: " + message);
    };
    const auto bytes = m_assets.read("assets/questions/" + id + ".bin");
    if (!bytes) throw fail("asset missing");
    std::string text;
    try {
        text = openQuestionSeal(*bytes);
    } catch (const QuestionSealException& e) {
        throw fail(e.what());
    }
    auto result = parse(text);
    if (const auto* failure = std::get_if<BankFailure>(&result)) throw fail(failure->message);
    // Only a successful load reaches the cache; after a failure the next call reads the asset
    // again.
    return m_cache.emplace(id, std::move(std::get<BankSuccess>(result).questions)).first->second;
}

const std::vector<Question>& QuestionBank::load()
{
    return loadCategory("know");
}

std::vector<Question> QuestionBank::randomGame(std::size_t count, const std::vector<Question>& pool)
{
    std::vector<Question> picked;
    for (const auto& q : pool)
        if (!q.isRead) picked.push_back(q);
    std::shuffle(picked.begin(), picked.end(), m_random);
    if (picked.size() > count) picked.resize(count);
    // Too few unread questions: all of them are already picked, so the rest holds only read ones.
    // With a count of 10 and 7 unread, up to 3 read ones are added; a small pool can still give
    // fewer than 10.
    if (picked.size() < count) {
        std::set<std::string> kept;
        for (const auto& q : picked) kept.insert(q.id);
        std::vector<Question> rest;
        for (const auto& q : pool)
            if (!kept.contains(q.id)) rest.push_back(q);
        std::shuffle(rest.begin(), rest.end(), m_random);
        for (auto& q : rest) {
            if (picked.size() == count) break;
            picked.push_back(std::move(q));
        }
    }
    return picked;
}

std::optional<Question> QuestionBank::replacementFor(const std::vector<Question>& pool,
                                                     const std::set<std::string>& exclude,
                                                     const std::vector<Question>& prefer,
                                                     const std::set<std::string>& readIds,
                                                     const std::set<std::string>& readTexts)
{
    const auto pick = [&](const std::vector<Question>& list, bool unreadOnly) -> std::optional<Question> {
        std::vector<const Question*> candidates;
        for (const auto& q : list)
            if (!exclude.contains(q.id) && (!unreadOnly || isUnread(q, readIds, readTexts)))
                candidates.push_back(&q);
        // This must come before the distribution, where size() - 1 would wrap around for an empty
        // list.
        if (candidates.empty()) return std::nullopt;
        std::uniform_int_distribution<std::size_t> index(0, candidates.size() - 1);
        return *candidates[index(m_random)];
    };
    // Being unread matters more than being preferred: an unread question from the pool is taken
    // before a read one from prefer. The excluded ids hold in all four rounds, so the result is
    // empty when they cover both lists.
    if (auto q = pick(prefer, true)) return q;
    if (auto q = pick(pool, true)) return q;
    if (auto q = pick(prefer, false)) return q;
    return pick(pool, false);
}

} // namespace zilofa
