/*
 * Turns stored preferences into clamped game settings, and those settings into the list of
 * question sources and the pool a game draws from. Reading goes through load, while save and apply
 * share writeSettings and differ in the time they stamp and in whether the sync hook hears of it.
 * Local edits write to a store first, then rebuild the cache with refresh, then report the change.
 * The cached members are filled by refresh alone, so they are empty until it has run once.
 */
#include "app/settings_repository.h"

#include <algorithm>
#include <charconv>

#include "core/iso_time.h"
#include "core/log.h"
#include "core/text.h"

namespace zilofa {

namespace {

namespace key {
// These strings name values already on disk. Changing one makes load miss the saved value and fall
// back to its default.
constexpr const char* rounds = "rounds";
constexpr const char* multipliers = "multipliers";
constexpr const char* strikes = "strikes";
constexpr const char* answerSeconds = "answer_seconds";
constexpr const char* choiceSeconds = "choice_seconds";
constexpr const char* roomName = "room_name";
constexpr const char* minAnswers = "min_answers";
constexpr const char* maxAnswers = "max_answers";
constexpr const char* team1Name = "team_1_name";
constexpr const char* team2Name = "team_2_name";
constexpr const char* disabledSources = "disabled_sources";
constexpr const char* answersFilterV2 = "answers_filter_v2";
// Stamps the settings only; the read ledger and the imported bank carry no time from here.
constexpr const char* updatedAt = "settings_updated_at";
constexpr const char* bigScreenHintHidden = "big_screen_app_hint_hidden";
} // namespace key

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// Callers must drop the empties themselves.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

// The whole text must be a number: "12" gives 12, while "12x", an empty text or a value too large
// for int gives nothing.
std::optional<int> parseInt(const std::string& text)
{
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto [at, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || at != end || begin == end) return std::nullopt;
    return value;
}

// The inverse of split for the lists kept as one preference: 1, 2 and 3 become "1,2,3". An item
// must not contain a comma, or it would be read back as two.
std::string joined(const auto& items)
{
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ',';
        out += [&] {
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, int>)
                return std::to_string(item);
            else
                return std::string(item);
        }();
    }
    return out;
}

} // namespace

SettingsRepository::SettingsRepository(Preferences& preferences, BankStore& store, QuestionBank& bank,
                                       Clock clock)
    : m_preferences(preferences)
    , m_store(store)
    , m_bank(bank)
    , m_clock(std::move(clock))
{}

// A missing flag counts as not yet migrated, because an empty optional never equals true. Setting
// the flag last makes every later call return at once, which lets load and save both call this
// freely.
void SettingsRepository::migrate()
{
    // Older versions stored an answer-count filter that meant something else; reset it once.
    if (m_preferences.getBool(key::answersFilterV2) == true) return;
    m_preferences.remove(key::minAnswers);
    m_preferences.remove(key::maxAnswers);
    m_preferences.setBool(key::answersFilterV2, true);
}

GameSettings SettingsRepository::load()
{
    migrate();
    const GameSettings defaults;
    GameSettings s;
    s.rounds = m_preferences.getInt(key::rounds).value_or(defaults.rounds);
    // Pieces that are not numbers are skipped, so "1,x,3" gives 1 and 3. If nothing usable
    // remains, the default list is taken whole.
    std::vector<int> multipliers;
    for (const auto& piece : split(m_preferences.getString(key::multipliers).value_or(""), ','))
        if (const auto value = parseInt(trimmed(piece))) multipliers.push_back(*value);
    s.multipliers = multipliers.empty() ? defaults.multipliers : multipliers;
    s.strikesToSteal = m_preferences.getInt(key::strikes).value_or(defaults.strikesToSteal);
    s.answerSeconds = m_preferences.getInt(key::answerSeconds).value_or(defaults.answerSeconds);
    s.choiceSeconds = m_preferences.getInt(key::choiceSeconds).value_or(defaults.choiceSeconds);
    s.roomName = m_preferences.getString(key::roomName).value_or("");
    s.minAnswers = m_preferences.getInt(key::minAnswers).value_or(defaults.minAnswers);
    s.maxAnswers = m_preferences.getInt(key::maxAnswers).value_or(defaults.maxAnswers);
    s.teamNames = {{TeamId::team1, m_preferences.getString(key::team1Name).value_or("")},
                   {TeamId::team2, m_preferences.getString(key::team2Name).value_or("")}};
    for (const auto& piece : split(m_preferences.getString(key::disabledSources).value_or(""), ','))
        if (!piece.empty()) s.disabledSources.insert(piece);
    // The bank's name and count come from the bank store, not from preferences, which is why
    // writeSettings does not write them.
    s.bankName = m_store.bankName();
    s.bankQuestionCount = m_store.bankQuestionCount();
    // Clamping on the way out as well as in writeSettings covers values that reached the
    // preferences by another route.
    return s.clamped();
}

// Leaves the change time to the caller: save stamps the current time, apply the time carried by
// the snapshot.
void SettingsRepository::writeSettings(const GameSettings& settings)
{
    const GameSettings s = settings.clamped();
    m_preferences.setInt(key::rounds, s.rounds);
    m_preferences.setString(key::multipliers, joined(s.multipliers));
    m_preferences.setInt(key::strikes, s.strikesToSteal);
    m_preferences.setInt(key::answerSeconds, s.answerSeconds);
    m_preferences.setInt(key::choiceSeconds, s.choiceSeconds);
    m_preferences.setString(key::roomName, s.roomName);
    m_preferences.setInt(key::minAnswers, s.minAnswers);
    m_preferences.setInt(key::maxAnswers, s.maxAnswers);
    m_preferences.setString(key::team1Name, s.teamName(TeamId::team1));
    m_preferences.setString(key::team2Name, s.teamName(TeamId::team2));
    m_preferences.setString(key::disabledSources, joined(s.disabledSources));
}

void SettingsRepository::save(const GameSettings& settings)
{
    auto batch = m_preferences.batch();
    // Must come before the write. Otherwise the first load afterwards would run the migration and
    // remove the answer limits just saved.
    migrate();
    writeSettings(settings);
    m_preferences.setString(key::updatedAt, toIsoUtc(m_clock()));
    // Committed before refresh, which reads the settings back from the preferences.
    batch.commit();
    refresh();
    reportChange();
}

void SettingsRepository::reportChange()
{
    if (!m_applying && m_syncHook) m_syncHook();
}

// Builds everything in locals and moves it into the members at the end, so the old cache stays
// readable while banks are loading.
void SettingsRepository::refresh()
{
    const GameSettings settings = load();

    std::vector<QuestionSource> sources;
    std::map<std::string, std::vector<Question>> questionsOf;
    for (const auto& category : questionCategories) {
        const std::string id(category.id);
        try {
            const auto& questions = m_bank.loadCategory(id);
            // An empty category gets no line in the list, unlike one that fails to open, which is
            // listed with a count of 0.
            if (questions.empty()) continue;
            questionsOf[id] = questions;
            sources.push_back({id, std::string(category.name), static_cast<int>(questions.size()),
                               !settings.disabledSources.contains(id), SourceAccess::open});
        } catch (const BankLoadError& e) {
            // A bundled bank that does not open is a build fault; the category stays out of play.
            logWarning("question bank unavailable: ", e.what());
            sources.push_back({id, std::string(category.name), 0, false, SourceAccess::loading});
        }
    }
    if (const auto fileQuestions = m_store.fileQuestions()) {
        std::vector<Question> prefixed = *fileQuestions;
        // The prefix keeps imported ids apart from category ids in the shared pool: question "12"
        // becomes "file:12".
        for (auto& q : prefixed) q.id = std::string(fileSourceId) + ":" + q.id;
        sources.push_back({fileSourceId, settings.bankName.value_or("ملفك"),
                           static_cast<int>(prefixed.size()),
                           !settings.disabledSources.contains(fileSourceId), SourceAccess::open});
        questionsOf[fileSourceId] = std::move(prefixed);
    }
    // A game always has questions: with every source switched off, the first one plays anyway.
    const bool anyEnabled =
        std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s.enabled; });
    if (!anyEnabled) {
        // Only an open source qualifies, since a loading one has no questions to play. The change
        // is made in this list alone; the stored disabledSources stay as they were.
        const auto first = std::find_if(sources.begin(), sources.end(),
                                        [](const auto& s) { return s.access == SourceAccess::open; });
        if (first != sources.end()) first->enabled = true;
    }

    PoolBySource poolBySource;
    for (const auto& source : sources)
        if (source.enabled) poolBySource.emplace_back(source.id, std::move(questionsOf[source.id]));
    // Reached when no source is open. If this load fails too, the pool stays empty.
    if (poolBySource.empty()) {
        try {
            poolBySource.emplace_back("know", m_bank.load());
        } catch (const BankLoadError& e) {
            logWarning("question bank unavailable: ", e.what());
        }
    }
    std::vector<Question> pool;
    std::map<std::string, std::string> sourceOfQuestion;
    for (const auto& [sourceId, questions] : poolBySource) {
        pool.insert(pool.end(), questions.begin(), questions.end());
        // Should two sources share a question id, the later source in the list wins.
        for (const auto& q : questions) sourceOfQuestion[q.id] = sourceId;
    }

    m_settings = settings;
    m_sources = std::move(sources);
    m_poolBySource = std::move(poolBySource);
    m_pool = std::move(pool);
    m_sourceOfQuestion = std::move(sourceOfQuestion);
    m_readIds = m_store.readQuestionIds();
    m_readTexts = m_store.readQuestionFingerprints();
    // The count starts at 0 and grows with each refresh, so 0 means the cache was never filled;
    // toggleSource relies on that.
    m_revision.setValue(m_revision.value() + 1);
}

bool SettingsRepository::toggleSource(const std::string& id)
{
    if (m_revision.value() == 0) refresh();
    GameSettings settings = load();
    if (settings.disabledSources.contains(id)) {
        settings.disabledSources.erase(id);
    } else {
        // Switching on is always allowed; switching off needs another enabled source. With A on
        // and B off, toggling A returns false and saves nothing.
        const bool otherEnabled = std::any_of(m_sources.begin(), m_sources.end(),
                                              [&](const auto& s) { return s.id != id && s.enabled; });
        if (!otherEnabled) return false;
        settings.disabledSources.insert(id);
    }
    save(settings);
    return true;
}

void SettingsRepository::clearBank()
{
    m_store.clearBank();
    refresh();
    reportChange();
}

BankResult SettingsRepository::importBank(const std::string& text, const std::string& name)
{
    // The hash is stored with the bank so that apply can tell whether a synced bank is the one
    // already here.
    BankResult result = m_store.restoreBank(text, name, bankHash(text));
    if (std::holds_alternative<BankSuccess>(result)) {
        refresh();
        reportChange();
    }
    return result;
}

bool SettingsRepository::bigScreenAppHintHidden() const
{
    return m_preferences.getBool(key::bigScreenHintHidden).value_or(false);
}

void SettingsRepository::hideBigScreenAppHint()
{
    m_preferences.setBool(key::bigScreenHintHidden, true);
    // The flag is not among the cached values; refreshing bumps the revision so that listeners
    // look again. The sync hook is not called, as snapshot does not carry this flag.
    refresh();
}

SyncSnapshot SettingsRepository::snapshot()
{
    SyncSnapshot out;
    // Without a readable change time the settings are left out, so a device that never saved does
    // not offer its defaults as a choice.
    if (const auto stored = m_preferences.getString(key::updatedAt))
        if (const auto at = parseIsoTime(*stored)) out.settings = SyncSettings{settingsToJson(load()), *at};
    out.ledger = m_store.readLedger();
    out.bank = m_store.importedBank();
    return out;
}

// While m_applying is set, reportChange stays silent, so taking in a sync result does not set off
// another sync.
void SettingsRepository::apply(const SyncSnapshot& snapshot)
{
    m_applying = true;
    try {
        if (snapshot.settings) {
            const auto stored = m_preferences.getString(key::updatedAt);
            const auto storedAt = stored ? parseIsoTime(*stored) : std::nullopt;
            // Any difference in time counts, older or newer, because the snapshot is already the
            // merged result. A device with no stored time also differs and takes the settings.
            if (storedAt != snapshot.settings->gameUpdatedAt) {
                auto batch = m_preferences.batch();
                writeSettings(settingsFromJson(snapshot.settings->game, load()));
                // Keeps the snapshot's own time instead of the current one, so applying the same
                // snapshot again finds equal times and skips the write.
                m_preferences.setString(key::updatedAt, toIsoUtc(snapshot.settings->gameUpdatedAt));
                batch.commit();
            }
        }
        if (snapshot.bank) {
            const auto local = m_store.importedBank();
            // A bank with the same hash is not restored again, and a snapshot without a bank
            // leaves the local one in place.
            if (!local || local->hash != snapshot.bank->hash)
                m_store.restoreBank(snapshot.bank->text, snapshot.bank->name, snapshot.bank->hash);
        }
        m_store.replaceReadLedger(snapshot.ledger);
        refresh();
    } catch (...) {
        // Cleared on failure too, or later local changes would never reach the sync hook.
        m_applying = false;
        throw;
    }
    m_applying = false;
}

} // namespace zilofa
