/*
 * Follows bundled banks along their whole path: a sealing program turns JSON into a .bin under
 * assets/questions, an asset source reads it from a root folder, and the bank opens it by category
 * id. One test uses the banks the build sealed; the other seals a fixture in a temporary folder,
 * then provokes refusals by the tool and the loader.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "questions/bank.h"
#include "questions/bank_seal.h"

using namespace zilofa;
namespace fs = std::filesystem;

// The build seals every bank source into ZILOFA_TEST_ASSET_ROOT/assets/questions.
TEST(SealedBanks, EveryCategoryOpensAndAGameCanBePicked)
{
    FolderAssetSource assets(ZILOFA_TEST_ASSET_ROOT);
    QuestionBank bank(assets, 42);
    std::vector<Question> pool;
    for (const auto& category : questionCategories) {
        const auto& questions = bank.loadCategory(category.id);
        EXPECT_GE(questions.size(), 50u) << category.id;
        for (const auto& q : questions) EXPECT_EQ(q.category, category.id);
        pool.insert(pool.end(), questions.begin(), questions.end());
        // Equal addresses show that the second call returned the stored list and did not build
        // another.
        EXPECT_EQ(&bank.loadCategory(category.id), &questions) << "served from memory the second time";
    }
    // Loading without a category gives the very same stored list as "know".
    EXPECT_EQ(&bank.load(), &bank.loadCategory("know"));

    const auto game = bank.randomGame(10, pool);
    ASSERT_EQ(game.size(), 10u);
    std::set<std::string> ids;
    for (const auto& q : game) ids.insert(q.id);
    EXPECT_EQ(ids.size(), 10u);
}

TEST(SealedBanks, AFixtureRoundTripsThroughTheSealingProgram)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("zilofa-seal-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets/questions");
    const fs::path source = root / "mini.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(source)
        << R"([{"id":"m1","text":"اذكر لون","category":"mini","answers":[{"text":"أحمر","points":50},{"text":"أزرق","points":30}]}])";

    const std::string seal = std::string(ZILOFA_SEAL_TOOL) + " " + source.string() + " "
                             + (root / "assets/questions/mini.bin").string();
    ASSERT_EQ(std::system(seal.c_str()), 0);

    FolderAssetSource assets(root);
    QuestionBank bank(assets);
    const auto& questions = bank.loadCategory("mini");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].answers[0].text, "أحمر");

    // A broken source is refused by the tool, and a missing or foreign asset by the loader.
    std::ofstream(root / "bad.json") << "[]";
    const std::string refuse = std::string(ZILOFA_SEAL_TOOL) + " " + (root / "bad.json").string() + " "
                               + (root / "assets/questions/bad.bin").string() + " 2>/dev/null";
    EXPECT_NE(std::system(refuse.c_str()), 0);
    // The refused bank must leave no output behind; the load below depends on that to find the
    // asset missing.
    EXPECT_FALSE(fs::exists(root / "assets/questions/bad.bin"));
    try {
        bank.loadCategory("bad");
        ADD_FAILURE() << "loaded a missing bank";
    } catch (const BankLoadError& e) {
        EXPECT_EQ(std::string(e.what()), "bundled bad invalid: asset missing");
    }
    // This asset exists, so loading gets past the missing-file case and fails at the seal.
    std::ofstream(root / "assets/questions/foreign.bin", std::ios::binary) << std::string(40, 'x');
    try {
        bank.loadCategory("foreign");
        ADD_FAILURE() << "loaded a foreign bank";
    } catch (const BankLoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "bundled foreign invalid: QuestionSealException: seal does not match");
    }
    fs::remove_all(root);
}
