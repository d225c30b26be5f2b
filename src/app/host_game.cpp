/*
 * Builds three callbacks over the host's settings, question bank and store: one makes a fresh
 * game, one finds a substitute question and one records what was shown. Each returned callback
 * holds its collaborators by reference and reads them when called, so a later call sees the pool
 * and settings of that moment.
 */
#include "app/host_game.h"

#include <exception>

#include "core/log.h"

namespace zilofa {

namespace {

// Matches by id or by text fingerprint, so a question that returns under another id is still
// recognised by its wording.
bool wasAsked(const Question& q, const SettingsRepository& repository)
{
    return repository.readIds().contains(q.id)
           || repository.readTexts().contains(questionFingerprint(q.text));
}

} // namespace

HostController::NewGame newGameFromSettings(SettingsRepository& repository, QuestionBank& bank)
{
    return [&repository, &bank] {
        const GameSettings& settings = repository.settings();
        std::vector<Question> pool = repository.pool();
        // The pool is a local copy, so these marks reach the game being built and leave the
        // repository's questions alone.
        for (Question& q : pool)
            if (wasAsked(q, repository)) q.isRead = true;
        const auto rounds = static_cast<std::size_t>(settings.clamped().rounds);
        return newGameState(settings, bank.randomGame(rounds, pool));
    };
}

HostController::ReplacementFor replacementFromPool(SettingsRepository& repository, QuestionBank& bank)
{
    return [&repository, &bank](const std::set<std::string>& exclude,
                                const std::optional<std::string>& sameCategoryAs) -> std::optional<Question> {
        std::vector<Question> prefer;
        if (sameCategoryAs) {
            const auto& sources = repository.sourceOfQuestion();
            // An id without a known source leaves prefer empty, and the bank then chooses with no
            // preference.
            if (const auto source = sources.find(*sameCategoryAs); source != sources.end()) {
                for (const auto& [id, questions] : repository.poolBySource())
                    if (id == source->second) prefer = questions;
            }
        }
        return bank.replacementFor(repository.pool(), exclude, prefer, repository.readIds(),
                                   repository.readTexts());
    };
}

std::function<void(const std::string&)> recordShownQuestions(SettingsRepository& repository, BankStore& store,
                                                             std::function<Millis()> clock)
{
    return [&repository, &store, clock = std::move(clock)](const std::string& questionId) {
        for (const Question& q : repository.pool()) {
            // A question that is no longer in the pool when it is shown is not recorded.
            if (q.id != questionId) continue;
            try {
                store.recordAsked(q, clock());
            } catch (const std::exception& e) {
                // Losing one ledger entry only makes the question come back sooner.
                logWarning("recording an asked question failed: ", e.what());
            }
            return;
        }
    };
}

} // namespace zilofa
