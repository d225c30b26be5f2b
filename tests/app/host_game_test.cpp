// The app's games for the host: picked from the settings' pool, stand-ins from the same source, and
// shown questions noted in the read ledger.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/host_game.h"
#include "questions/bank_seal.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

// A bank text of `count` questions with ids <prefix>1, <prefix>2 …
std::string bankText(const std::string& prefix, int count)
{
    // The ids are written here without a source mark: bankText("mine", 8) holds mine1 to mine8,
    // while the tests meet the imported ones in the pool as file:mine1 to file:mine8. The bundled
    // ones keep their plain ids, know1 to know4.
    Json questions = Json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string id = prefix + std::to_string(i);
        questions.push_back(Json{{"id", id},
                                 {"text", "سؤال " + id},
                                 {"category", prefix},
                                 {"answers", Json::array({Json{{"text", "أ"}, {"points", 30}},
                                                          Json{{"text", "ب"}, {"points", 20}}})}});
    }
    return questions.dump();
}

// Two sources: the bundled "know" category with four questions and an imported bank with eight.
class HostGame : public ::testing::Test {
protected:
    HostGame()
    {
        // The members below are already built when this body runs, so both sources are put in
        // place under a finished store and bank, and refresh() has to come last to take them up.
        // Clearing the folder first drops what an aborted run with the same process id left
        // behind.
        fs::remove_all(root);
        fs::create_directories(root / "assets/questions");
        const Bytes sealed = sealQuestions(bankText("know", 4), questionSealKey());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before refresh() can read the file.
        std::ofstream(root / "assets/questions/know.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
        const std::string mine = bankText("mine", 8);
        store.restoreBank(mine, "بنكي", bankHash(mine));
        repository.refresh();
    }
    ~HostGame() override { fs::remove_all(root); }

    std::set<std::string> idsOf(const std::vector<Question>& questions) const
    {
        std::set<std::string> ids;
        for (const Question& q : questions) ids.insert(q.id);
        return ids;
    }

    // The process id keeps test programs running side by side out of each other's folder. The
    // members below are built in this order and lean on the earlier ones: assets needs root, bank
    // needs assets, and repository needs both store and bank.
    fs::path root = fs::temp_directory_path() / ("zilofa-host-game-" + std::to_string(::getpid()));
    FolderAssetSource assets{root};
    QuestionBank bank{assets, 11};
    Millis now = 1'780'000'000'000;
    BankStore store{root / "data", [this] { return now; }};
    MemoryPreferences preferences;
    SettingsRepository repository{preferences, store, bank, [this] { return now; }};
};

TEST_F(HostGame, NewGameFollowsTheSettingsAndPlaysFreshQuestionsFirst)
{
    GameSettings settings = repository.load();
    settings.answerSeconds = 20;
    settings.teamNames[TeamId::team1] = "النمور";
    repository.save(settings);
    ASSERT_EQ(repository.pool().size(), 12u);

    // Everything but six questions was asked before.
    const std::set<std::string> fresh{"know1",      "know3",      "file:mine2",
                                      "file:mine5", "file:mine6", "file:mine8"};
    // Six of the twelve questions are noted as asked, which leaves exactly as many fresh ones as
    // the game has rounds. The refresh waits until the loop over the pool has ended.
    for (const Question& q : repository.pool())
        if (!fresh.contains(q.id)) store.recordAsked(q, now);
    repository.refresh();

    const GameState game = newGameFromSettings(repository, bank)();
    EXPECT_EQ(idsOf(game.questions), fresh);
    // The set above would swallow a question picked twice, so the length is checked as well.
    EXPECT_EQ(game.questions.size(), 6u);
    EXPECT_EQ(game.answerLimitSeconds(), 20);
    EXPECT_EQ(game.multipliers(), (std::vector<int>{1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(game.teams.at(TeamId::team1).name, "النمور");
    EXPECT_FALSE(game.matchStarted);
    EXPECT_TRUE(game.players.empty());
}

TEST_F(HostGame, StandInComesFromTheSameSourceAndIsNotYetAsked)
{
    // Made before know2 is noted as asked, so the expectations hold only if the function looks at
    // the repository when it is called.
    const auto replacementFor = replacementFromPool(repository, bank);
    std::set<std::string> exclude{"know1", "file:mine1", "file:mine2"};
    for (const Question& q : repository.pool())
        if (q.id == "know2") store.recordAsked(q, now);
    repository.refresh();

    // Repeated because one lucky pick would prove little. Of the four know questions, know1 is
    // excluded and know2 was asked, which leaves know3 and know4; of the eight imported ones, six
    // remain.
    for (int i = 0; i < 20; ++i) {
        const auto fromKnow = replacementFor(exclude, "know1");
        ASSERT_TRUE(fromKnow.has_value());
        EXPECT_TRUE(fromKnow->id == "know3" || fromKnow->id == "know4") << fromKnow->id;
        const auto fromMine = replacementFor(exclude, "file:mine1");
        ASSERT_TRUE(fromMine.has_value());
        EXPECT_TRUE(fromMine->id.starts_with("file:mine")) << fromMine->id;
        EXPECT_FALSE(exclude.contains(fromMine->id));
    }

    // With nothing left in the source, any unused question of the pool stands in.
    exclude = idsOf(repository.pool());
    // Eleven of the twelve ids are now excluded, among them the whole know source, so the search
    // must cross over to the other source. Excluding the twelfth too leaves nothing, and the
    // answer is empty.
    exclude.erase("file:mine7");
    EXPECT_EQ(replacementFor(exclude, "know1")->id, "file:mine7");
    exclude.insert("file:mine7");
    EXPECT_EQ(replacementFor(exclude, "know1"), std::nullopt);
}

TEST_F(HostGame, ShownQuestionsAreNotedAsAsked)
{
    const auto record = recordShownQuestions(repository, store, [this] { return now; });
    record("file:mine3");
    // An id that is not in the pool must leave no entry, so the ledger ends with one question, not
    // two.
    record("nobody");
    EXPECT_EQ(store.readQuestionIds(), std::set<std::string>{"file:mine3"});
    EXPECT_EQ(store.readLedger().asked.size(), 1u);
}

} // namespace
