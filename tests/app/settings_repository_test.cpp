/*
 * Runs the settings repository over real question files in a temporary folder, with preferences
 * held in memory and a clock fixed by the fixture. The tests write either through the repository
 * or straight into the preferences and the store. After a direct write they call load() or
 * refresh(), then check the settings, the sources and the pool that come out. Counters behind the
 * sync hook and the revision listener show which actions announce a change. The expected totals
 * rest on the fixture giving two questions to each category.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/settings_repository.h"
#include "core/iso_time.h"
#include "core/log.h"
#include "questions/bank_seal.h"
#include "questions/bank_texts.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

// Every category bundled with two small questions, a temporary data directory, and a repository
// over in-memory preferences.
// Counts how often the whole store is written.
class CountingPreferences final : public Preferences {
public:
    // Tests compare this count before and after an action, so writes made earlier do not matter.
    int writes = 0;

protected:
    // The JSON is dropped here; the tests still read values back, because Preferences itself keeps
    // them.
    void persist(const Json&) override { ++writes; }
};

// Members are initialised before the constructor body runs, so the bank, the store and the
// repository exist before the question files do. A test that needs sources or pool has to trigger
// a refresh itself.
class RepositoryTest : public ::testing::Test {
protected:
    RepositoryTest()
    {
        // A run that was killed may have left its folder behind under the same process id, so the
        // folder is emptied before it is filled.
        fs::remove_all(root);
        fs::create_directories(root / "assets/questions");
        for (const auto& category : questionCategories) {
            const std::string id(category.id);
            // For the category "geo" this gives the questions "geo1" and "geo2", each with answers
            // worth 30 and 20 points. Tests rely on this id pattern, for example "know2" and
            // "sci1".
            const std::string text =
                R"([{"id":")" + id + R"(1","text":"سؤال )" + id + R"(","category":")" + id
                + R"(","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]},{"id":")" + id
                + R"(2","text":"سؤال تاني )" + id + R"(","category":")" + id
                + R"(","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]}])";
            const Bytes sealed = sealQuestions(text, questionSealKey());
            // Binary mode keeps the sealed bytes unchanged. The stream is a temporary, so the file
            // is flushed and closed at the end of the statement, before any test reads it.
            std::ofstream(root / ("assets/questions/" + id + ".bin"), std::ios::binary)
                .write(reinterpret_cast<const char*>(sealed.data()),
                       static_cast<std::streamsize>(sealed.size()));
        }
    }
    ~RepositoryTest() override { fs::remove_all(root); }

    // Keeps the order of repository.sources(), so expected lists must name the ids in that order
    // and not in the order they were switched on.
    std::vector<std::string> enabledSources() const
    {
        std::vector<std::string> ids;
        for (const auto& s : repository.sources())
            if (s.enabled) ids.push_back(s.id);
        return ids;
    }

    // Declared first because the asset source and the store are initialised from it. The process
    // id keeps test processes running at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("zilofa-repository-" + std::to_string(::getpid()));
    FolderAssetSource assets{root};
    QuestionBank bank{assets, 7};
    Millis now = 1'780'000'000'000;
    // The clock reads the member through this at each call, so store and repository share one time
    // and a test could move it by assigning to now.
    BankStore store{root / "data", [this] { return now; }};
    CountingPreferences preferences;
    SettingsRepository repository{preferences, store, bank, [this] { return now; }};
};

// Its single question has the id "q1" and no category. In the pool it appears as "file:q1", which
// keeps it apart from bundled ids.
const std::string fileBank =
    R"([{"id":"q1","text":"سؤالي","answers":[{"text":"x","points":9},{"text":"y","points":3}]}])";

} // namespace

TEST_F(RepositoryTest, AFreshDeviceLoadsTheDefaults)
{
    const GameSettings s = repository.load();
    EXPECT_EQ(s.rounds, 6);
    EXPECT_EQ(s.multipliers, (std::vector<int>{1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(s.answerSeconds, 10);
    EXPECT_EQ(s.choiceSeconds, 12);
    EXPECT_EQ(s.roomName, "غرفة زيلوفا؟");
    EXPECT_EQ(s.teamName(TeamId::team1), "الفريق الأخضر");
    EXPECT_EQ(s.teamName(TeamId::team2), "الفريق الأزرق");
    EXPECT_EQ(s.bankName, std::nullopt);
    EXPECT_EQ(s, GameSettings{}.clamped());
}

TEST_F(RepositoryTest, StoredTextsAreReadTolerantly)
{
    struct Case {
        const char* name;
        std::string multipliers;
        std::vector<int> expected;
    };
    // The default has six rounds, so a list must yield six numbers to be used. "1,x,2" yields two
    // and ",,,"-like text yields none, and both fall back to the default list.
    const Case cases[] = {
        {"a non-number among 1 and 2 leaves a list of the wrong length", "1,x,2", {1, 1, 2, 2, 2, 3}},
        {"spaces around numbers", " 3 , 1,1,2 ,2, 2", {3, 1, 1, 2, 2, 2}},
        {"nothing usable", ",,", {1, 1, 2, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        preferences.setString("multipliers", c.multipliers);
        EXPECT_EQ(repository.load().multipliers, c.expected) << c.name;
    }
    // Empty pieces between and after commas are dropped and do not become a source with an empty
    // id.
    preferences.setString("disabled_sources", "geo,,sport,");
    preferences.setString("rounds", "8"); // wrong type: the default applies
    const GameSettings s = repository.load();
    EXPECT_EQ(s.disabledSources, (std::set<std::string>{"geo", "sport"}));
    EXPECT_EQ(s.rounds, 6);
}

TEST_F(RepositoryTest, TheAnswerFilterIsResetOnce)
{
    // These stand for values stored before the flag answers_filter_v2 exists. The first load
    // replaces 6 and 7 with 4 and 8 and sets the flag; later loads see the flag and leave the
    // stored values alone.
    preferences.setInt("min_answers", 6);
    preferences.setInt("max_answers", 7);
    GameSettings s = repository.load();
    EXPECT_EQ(s.minAnswers, 4);
    EXPECT_EQ(s.maxAnswers, 8);
    EXPECT_EQ(preferences.getBool("answers_filter_v2"), true);

    s.minAnswers = 5;
    repository.save(s);
    EXPECT_EQ(repository.load().minAnswers, 5) << "values saved after the migration stay";
}

TEST_F(RepositoryTest, SavingWritesEveryKeyAndRefreshes)
{
    int syncs = 0;
    repository.setSyncHook([&] { ++syncs; });
    int revisions = 0;
    Subscription sub = repository.revision().listen([&] { ++revisions; });

    // Seven rounds bring a list of seven multipliers, stored below as "1,1,1,2,2,2,3".
    GameSettings s = GameSettings{}.withRounds(7);
    s.roomName = "  سهرة  ";
    // The ids are given out of order on purpose: the set sorts them, so the stored text is
    // "geo,sport" whatever order they were added in.
    s.disabledSources = {"sport", "geo"};
    const int writesBefore = preferences.writes;
    repository.save(s);
    EXPECT_EQ(preferences.writes, writesBefore + 1) << "one write for the whole save";

    EXPECT_EQ(preferences.getInt("rounds"), 7);
    EXPECT_EQ(preferences.getString("multipliers"), "1,1,1,2,2,2,3");
    EXPECT_EQ(preferences.getString("room_name"), "سهرة");
    EXPECT_EQ(preferences.getString("team_1_name"), "الفريق الأخضر") << "a default name is stored as text";
    EXPECT_EQ(preferences.getString("disabled_sources"), "geo,sport");
    EXPECT_EQ(preferences.getString("settings_updated_at"), toIsoUtc(now));
    EXPECT_EQ(repository.settings().rounds, 7);
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(revisions, 1);
    // Compared with the clamped form because s still carries the spaces around the room name,
    // while the stored text is trimmed.
    EXPECT_EQ(repository.load(), s.clamped());
}

TEST_F(RepositoryTest, SourcesAndPool)
{
    // This goes straight to the store and the next line straight to the preferences, so refresh()
    // is needed before sources and pool reflect them.
    store.restoreBank(fileBank, "بنكي", "h");
    preferences.setString("disabled_sources", "sci,geo");
    repository.refresh();

    ASSERT_EQ(repository.sources().size(), 15u);
    EXPECT_EQ(repository.sources().front(),
              (QuestionSource{"know", "معلومات عامة", 2, true, SourceAccess::open}));
    EXPECT_FALSE(repository.sources()[1].enabled);
    EXPECT_EQ(repository.sources().back(), (QuestionSource{"file", "بنكي", 1, true, SourceAccess::open}));
    // 14 bundled categories and the file make 15 sources. With sci and geo off, 12 categories give
    // 24 questions and the file adds one, so the pool holds 25.
    EXPECT_EQ(repository.pool().size(), 12u * 2 + 1);
    EXPECT_EQ(repository.pool().back().id, "file:q1");
    EXPECT_EQ(repository.sourceOfQuestion().at("file:q1"), "file");
    EXPECT_EQ(repository.sourceOfQuestion().at("know2"), "know");
    EXPECT_FALSE(repository.sourceOfQuestion().contains("sci1"));
    EXPECT_EQ(repository.poolBySource().front().first, "know");

    // Without a name the imported bank is "ملفك".
    fs::remove(store.directory() / BankStore::metaFile);
    repository.refresh();
    EXPECT_EQ(repository.sources().back().name, "ملفك");
}

TEST_F(RepositoryTest, TheLastEnabledSourceCannotBeSwitchedOff)
{
    // The text ends with a comma, which is harmless because empty pieces are skipped when it is
    // read.
    std::string allButHome;
    for (const auto& c : questionCategories)
        if (c.id != "home") allButHome += std::string(c.id) + ",";
    preferences.setString("disabled_sources", allButHome);
    repository.refresh();
    EXPECT_EQ(enabledSources(), std::vector<std::string>{"home"});

    // False means the switch was refused and nothing changed. Once geo is on as well, home is no
    // longer the last one and can be switched off.
    EXPECT_FALSE(repository.toggleSource("home"));
    EXPECT_EQ(enabledSources(), std::vector<std::string>{"home"});
    EXPECT_TRUE(repository.toggleSource("geo"));
    EXPECT_EQ(enabledSources(), (std::vector<std::string>{"geo", "home"}));
    EXPECT_TRUE(repository.toggleSource("home"));
    EXPECT_EQ(enabledSources(), std::vector<std::string>{"geo"});
}

TEST_F(RepositoryTest, WithEverySourceDisabledTheFirstStillPlays)
{
    // Stored preferences can name every source, a state toggleSource() refuses to create. The
    // first source is then kept on, so the pool has its two questions and is not empty.
    std::string all = "file";
    for (const auto& c : questionCategories) all += "," + std::string(c.id);
    preferences.setString("disabled_sources", all);
    repository.refresh();
    EXPECT_EQ(enabledSources(), std::vector<std::string>{"know"});
    EXPECT_EQ(repository.pool().size(), 2u);
}

TEST_F(RepositoryTest, ABrokenBundledBankStaysOutOfPlay)
{
    // Overwrites the sealed file from the fixture before the first refresh, so the bank meets
    // unreadable content for this one category.
    std::ofstream(root / "assets/questions/geo.bin", std::ios::binary) << "broken";
    std::vector<std::string> warnings;
    {
        // The inner block ends the sink's life before the assertions, so the lambda collects
        // warnings from the refresh alone.
        const ScopedLogSink log([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::warning) warnings.emplace_back(line);
        });
        repository.refresh();
    }
    const auto& geo = repository.sources()[2];
    // geo is not in the disabled list, yet it shows as off with zero questions. The other 13
    // categories still give 26.
    EXPECT_EQ(geo, (QuestionSource{"geo", "جغرافيا", 0, false, SourceAccess::loading}));
    EXPECT_EQ(repository.pool().size(), 13u * 2);
    ASSERT_EQ(warnings.size(), 1u) << "the broken bank is reported once, for the developer";
    EXPECT_TRUE(warnings[0].starts_with("question bank unavailable: ")) << warnings[0];
    EXPECT_NE(warnings[0].find("geo"), std::string::npos) << warnings[0];
}

TEST_F(RepositoryTest, ClearingTheBankAndTheHint)
{
    int syncs = 0;
    repository.setSyncHook([&] { ++syncs; });
    // Restoring through the store does not reach the sync hook, so the single sync counted below
    // comes from clearBank().
    store.restoreBank(fileBank, "بنكي", "h");
    repository.clearBank();
    EXPECT_EQ(repository.sources().back().id, "home");
    EXPECT_EQ(repository.load().bankName, std::nullopt);
    EXPECT_EQ(syncs, 1);

    EXPECT_FALSE(repository.bigScreenAppHintHidden());
    repository.hideBigScreenAppHint();
    EXPECT_TRUE(repository.bigScreenAppHintHidden());
}

TEST_F(RepositoryTest, ImportingAFileReplacesTheBankOnlyWhenItParses)
{
    int syncs = 0;
    repository.setSyncHook([&] { ++syncs; });
    // An empty array is valid JSON but holds no questions, so it fails with its own message and
    // neither the store nor the hook is touched.
    const BankResult bad = repository.importBank("[]", "فاضي");
    ASSERT_TRUE(std::holds_alternative<BankFailure>(bad));
    EXPECT_EQ(std::get<BankFailure>(bad).message, bank_texts::empty);
    EXPECT_EQ(syncs, 0);
    EXPECT_FALSE(store.importedBank());

    ASSERT_TRUE(std::holds_alternative<BankSuccess>(repository.importBank(fileBank, "بنكي")));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(repository.sources().back().id, "file");
    EXPECT_EQ(repository.load().bankName, "بنكي");
    EXPECT_EQ(store.importedBank()->hash, bankHash(fileBank));

    ASSERT_TRUE(std::holds_alternative<BankFailure>(repository.importBank("{", "مكسور")));
    EXPECT_EQ(repository.load().bankName, "بنكي") << "a bad file keeps the previous one";
    EXPECT_EQ(syncs, 1);
}

TEST_F(RepositoryTest, SnapshotAndApplyForTheSync)
{
    EXPECT_EQ(repository.snapshot().settings, std::nullopt) << "no settings until they were saved once";

    int syncs = 0;
    repository.setSyncHook([&] { ++syncs; });
    GameSettings remote = GameSettings{}.withRounds(9);
    remote.roomName = "من السحابة";
    // One minute before now, so the check on gameUpdatedAt further down can tell the remote time
    // from the local clock. Stamping now while applying would make old remote settings look newer
    // than they are.
    const Millis remoteAt = now - 60'000;
    SyncSnapshot incoming;
    incoming.settings = SyncSettings{settingsToJson(remote), remoteAt};
    incoming.ledger = ReadLedger{{{"f", remoteAt}}, std::nullopt};
    incoming.bank = ImportedBank{bankHash(fileBank), "بنكي", fileBank};

    repository.apply(incoming);
    EXPECT_EQ(syncs, 0) << "applying a snapshot schedules no further sync";
    EXPECT_FALSE(repository.isApplying());
    EXPECT_EQ(repository.settings().rounds, 9);
    EXPECT_EQ(repository.settings().roomName, "من السحابة");
    EXPECT_EQ(repository.readTexts(), std::set<std::string>{"f"});
    EXPECT_EQ(repository.sources().back().id, "file");

    const SyncSnapshot mine = repository.snapshot();
    ASSERT_TRUE(mine.settings.has_value());
    EXPECT_EQ(mine.settings->gameUpdatedAt, remoteAt);
    // Game settings survive the trip through preferences: what was applied as JSON, loaded and
    // turned into JSON again is what the snapshot offers.
    EXPECT_EQ(mine.settings->game, settingsToJson(repository.load()));
    EXPECT_EQ(mine.bank, incoming.bank);
    EXPECT_EQ(mine.ledger, incoming.ledger);

    // A bad bank in a snapshot leaves the applying flag clear and the old bank in place.
    SyncSnapshot broken = incoming;
    // The hash differs from the stored one, so the bank counts as a new one, and "[]" is the text
    // that importBank() rejects for having no questions.
    broken.bank = ImportedBank{"other", "x", "[]"};
    repository.apply(broken);
    EXPECT_EQ(store.importedBank()->text, fileBank);
}
