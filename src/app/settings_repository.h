#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/notifier.h"
#include "core/time.h"
#include "game/settings.h"
#include "platform/preferences.h"
#include "questions/bank.h"
#include "questions/bank_store.h"

namespace zilofa {

enum class SourceAccess {
    open,    // the source's questions are at hand
    loading, // not available (yet): no count, not enabled, not in the pool
};

// One line of the host's list of question sources: a category, or "file" for the imported bank.
struct QuestionSource {
    std::string id;
    std::string name;
    int count = 0;
    bool enabled = false;
    SourceAccess access = SourceAccess::open;
    bool operator==(const QuestionSource&) const = default;
};

// A one-shot message for the host settings screen; each new notice carries the previous serial + 1
// so the screen shows it exactly once.
struct SettingsNotice {
    std::string message;
    int serial = 0;
    bool operator==(const SettingsNotice&) const = default;
};

// What the cloud sync exchanges with this device.
struct SyncSettings {
    Json game;            // settingsToJson of the settings
    Millis gameUpdatedAt; // when they last changed
    bool operator==(const SyncSettings&) const = default;
};

struct SyncSnapshot {
    std::optional<SyncSettings> settings;
    ReadLedger ledger;
    std::optional<ImportedBank> bank;
    bool operator==(const SyncSnapshot&) const = default;
};

// Keeps the host's settings in the preference store and, ready for the host, the question sources
// and the pool they select. Every refresh replaces the whole cache and then bumps `revision`, which
// screens listen to, so a listener never sees a half-built cache.
class SettingsRepository {
public:
    using Clock = std::function<Millis()>;
    using PoolBySource = std::vector<std::pair<std::string, std::vector<Question>>>;

    static constexpr const char* fileSourceId = "file";

    SettingsRepository(Preferences& preferences, BankStore& store, QuestionBank& bank,
                       Clock clock = wallMillis);

    GameSettings load();
    void save(const GameSettings& settings);
    // False when the change was refused: the last enabled source cannot be switched off.
    bool toggleSource(const std::string& id);
    void clearBank();
    // Takes a question file the user chose. A file that does not parse changes nothing; the failure
    // carries the message to show.
    BankResult importBank(const std::string& text, const std::string& name);
    std::set<std::string> readQuestionIds() const { return m_store.readQuestionIds(); }
    std::set<std::string> readQuestionFingerprints() const { return m_store.readQuestionFingerprints(); }

    bool bigScreenAppHintHidden() const;
    void hideBigScreenAppHint();

    // The sync's view of this device, and the merged result it hands back.
    SyncSnapshot snapshot();
    void apply(const SyncSnapshot& snapshot);
    // Called after every local change (not while a snapshot is being applied).
    void setSyncHook(std::function<void()> hook) { m_syncHook = std::move(hook); }

    void refresh();

    const GameSettings& settings() const { return m_settings; }
    const std::vector<QuestionSource>& sources() const { return m_sources; }
    const std::vector<Question>& pool() const { return m_pool; }
    const PoolBySource& poolBySource() const { return m_poolBySource; }
    const std::map<std::string, std::string>& sourceOfQuestion() const { return m_sourceOfQuestion; }
    const std::set<std::string>& readIds() const { return m_readIds; }
    const std::set<std::string>& readTexts() const { return m_readTexts; }
    const Listenable<int>& revision() const { return m_revision; }
    bool isApplying() const { return m_applying; }

private:
    void migrate();
    void writeSettings(const GameSettings& settings);
    void reportChange();

    Preferences& m_preferences;
    BankStore& m_store;
    QuestionBank& m_bank;
    Clock m_clock;
    std::function<void()> m_syncHook;
    bool m_applying = false;

    GameSettings m_settings;
    std::vector<QuestionSource> m_sources;
    std::vector<Question> m_pool;
    PoolBySource m_poolBySource;
    std::map<std::string, std::string> m_sourceOfQuestion;
    std::set<std::string> m_readIds;
    std::set<std::string> m_readTexts;
    Listenable<int> m_revision{0};
};

} // namespace zilofa
