#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/models.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The content checker must notice breaches, not just pass on good banks.
TEST(CheckBanks, ReportsEveryKindOfBreach)
{
    const fs::path dir = fs::temp_directory_path() / ("zilofa-check-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(ZILOFA_CONTENT_DIR, dir);

    Json geo = Json::parse(slurp(dir / "geo.json"));
    Json know = Json::parse(slurp(dir / "know.json"));
    geo[0]["text"] = know[3]["text"];                            // the same question twice
    geo[1]["answers"][1]["points"] = 90;                         // points rise, total too high
    geo[2]["answers"][0]["text"] = "جواب من أربع كلمات";         // four words
    geo[3]["answers"][1]["text"] = geo[3]["answers"][0]["text"]; // repeated answer
    geo[4].erase("text_en");                                     // no gloss
    std::ofstream(dir / "geo.json") << geo.dump(2);
    fs::remove(dir / "home.json");

    const fs::path log = dir / "log.txt";
    const std::string command =
        std::string(ZILOFA_CHECK_TOOL) + " " + dir.string() + " > " + log.string() + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string out = slurp(log);
    for (const char* expected : {"same question as know", "points rise", "total", "longer than three words",
                                 "answer repeated", "no English gloss", "missing"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    fs::remove_all(dir);
}
