#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/json.h"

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

// A private copy of the shipped banks that a test spoils, then runs the checker on. The real banks
// change while editors work, so the tests look for the lines their own spoiling causes rather than
// for a clean run.
class SpoiltBanks {
public:
    SpoiltBanks() : m_dir(fs::temp_directory_path() / ("zilofa-check-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::copy(ZILOFA_CONTENT_DIR, m_dir);
    }
    ~SpoiltBanks() { fs::remove_all(m_dir); }
    SpoiltBanks(const SpoiltBanks&) = delete;
    SpoiltBanks& operator=(const SpoiltBanks&) = delete;

    Json load(const std::string& id) const { return Json::parse(slurp(m_dir / (id + ".json"))); }
    void save(const std::string& id, const Json& bank) const { std::ofstream(m_dir / (id + ".json")) << bank.dump(2); }
    void remove(const std::string& id) const { fs::remove(m_dir / (id + ".json")); }

    // Runs the checker; returns its exit status and everything it printed.
    std::pair<int, std::string> check() const
    {
        const fs::path log = m_dir / "log.txt";
        const std::string command =
            std::string(ZILOFA_CHECK_TOOL) + " " + m_dir.string() + " > " + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        return {status, slurp(log)};
    }

private:
    fs::path m_dir;
};

// A board of the given answers with a believable fall of points, so that only the answers matter.
Json answersOf(const std::vector<std::string>& texts)
{
    static const int points[] = {30, 21, 15, 11, 8, 6, 4, 3};
    Json answers = Json::array();
    for (std::size_t i = 0; i < texts.size(); ++i)
        answers.push_back({{"text", texts[i]}, {"text_en", "probe"}, {"points", points[i]}});
    return answers;
}

bool hasLine(const std::string& out, const std::string& line)
{
    return out.find(line) != std::string::npos;
}

} // namespace

// The content checker must notice breaches, not just pass on good banks.
TEST(CheckBanks, ReportsEveryKindOfBreach)
{
    SpoiltBanks banks;
    Json geo = banks.load("geo");
    Json know = banks.load("know");
    geo[0]["text"] = know[3]["text"];                            // the same question twice
    geo[1]["answers"][1]["points"] = 90;                         // points rise, total too high
    geo[2]["answers"][0]["text"] = "جواب من أربع كلمات";         // four words
    geo[3]["answers"][1]["text"] = geo[3]["answers"][0]["text"]; // repeated answer
    geo[4].erase("text_en");                                     // no gloss
    banks.save("geo", geo);
    banks.remove("home");

    const auto [status, out] = banks.check();
    EXPECT_NE(status, 0);
    for (const char* expected : {"same question as know", "points rise", "total", "longer than three words",
                                 "answer repeated", "no English gloss", "missing"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

// Boards that share more than half their answers are reported in pairs, within a bank and across
// banks, after the light normalisation players' spellings need; exactly half is allowed, and the
// smaller board decides what half is.
TEST(CheckBanks, ReportsBoardsThatShareMoreThanHalfTheirAnswers)
{
    SpoiltBanks banks;
    Json geo = banks.load("geo");
    Json know = banks.load("know");
    // Made-up answers no real board holds, so only these pairs can match.
    const std::string a1 = "أرض فحص", a2 = "فحص ٢", a3 = "فحص ٣", a4 = "فحص ٤", a5 = "فحص ٥", a6 = "فحص ٦";
    geo[5]["answers"] = answersOf({a1, a2, a3, a4, a5, a6});
    // Four of six, written with a bare alef, tatweel, a diacritic and spare spaces.
    geo[6]["answers"] = answersOf({" ارض فحص ", "فحـص ٢", "فحصٌ ٣", a4, "فحص غير ١", "فحص غير ٢"});
    // Exactly three of six against each of the two above: allowed.
    geo[7]["answers"] = answersOf({a1, a2, a3, "تجربة ١", "تجربة ٢", "تجربة ٣"});
    // Three of a five-answer board, in another bank: more than half of the smaller board.
    know[7]["answers"] = answersOf({a4, a5, a6, "عينة ١", "عينة ٢"});
    banks.save("geo", geo);
    banks.save("know", know);

    const std::string id5 = geo[5]["id"], id6 = geo[6]["id"], id7 = geo[7]["id"], idKnow = know[7]["id"];
    const auto [status, out] = banks.check();
    EXPECT_NE(status, 0);
    EXPECT_TRUE(hasLine(out, "overlap: " + id5 + " ~ " + id6 + " (4 of 6)")) << out;
    EXPECT_TRUE(hasLine(out, "overlap: " + idKnow + " ~ " + id5 + " (3 of 5)")) << out;
    for (const std::string& allowed : {id5 + " ~ " + id7, id6 + " ~ " + id7, idKnow + " ~ " + id6,
                                       idKnow + " ~ " + id7})
        EXPECT_FALSE(hasLine(out, allowed)) << allowed << "\n" << out;
}

// One opening word may start at most half of a bank's prompts.
TEST(CheckBanks, ReportsAnOpenerThatStartsMoreThanHalfABank)
{
    for (const bool pastHalf : {false, true}) {
        SpoiltBanks banks;
        Json geo = banks.load("geo");
        geo.erase(geo.begin() + static_cast<std::ptrdiff_t>(geo.size() / 2 * 2), geo.end()); // an even count
        const std::size_t count = geo.size();
        const std::size_t sameOpener = count / 2 + (pastHalf ? 1 : 0);
        for (std::size_t i = 0; i < count; ++i) {
            // The shared opener is spelled with and without its shadda; the rest open with words
            // of their own.
            const std::string first = i < sameOpener ? (i % 2 ? "كمّل" : "كمل") : "فاتحة" + std::to_string(i);
            geo[i]["text"] = first + " سؤال التجربة رقم " + std::to_string(i);
        }
        banks.save("geo", geo);

        const auto [status, out] = banks.check();
        const std::string line =
            "geo: opener \"كمل\" opens " + std::to_string(sameOpener) + " of " + std::to_string(count) + " ";
        EXPECT_EQ(hasLine(out, line), pastHalf) << sameOpener << " of " << count << "\n" << out;
        EXPECT_EQ(hasLine(out, "geo: opener"), pastHalf) << sameOpener << " of " << count << "\n" << out;
        if (pastHalf) {
            EXPECT_NE(status, 0);
        }
    }
}
