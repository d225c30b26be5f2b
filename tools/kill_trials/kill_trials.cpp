// Kill trials: a writer process saves the host's settings, notes asked questions in the read ledger
// and imports question banks, one numbered version after another, until it is killed (SIGKILL) at a
// random moment. Each trial then reads everything back with fresh objects, as the program would on
// its next start, and checks that every store holds a whole version: the one last completed, or the
// one being written when the kill came. Never a mixture of two versions, never garbage, never an
// older one. The next trial's writer goes on from what the last one left, leftovers and all.
//
//   kill_trials [TRIALS] [--seed N] [--keep]
//
// The writer reports through a pipe before and after each step, so the checker knows, for each store,
// which versions are allowed. Exit status 0 when every trial read back whole versions.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/settings_repository.h"
#include "platform/preferences.h"
#include "questions/bank.h"
#include "questions/bank_seal.h"
#include "questions/bank_store.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

enum Store : std::uint8_t { settingsStore, ledgerStore, bankStore, storeCount };
const char* const storeNames[storeCount] = {"settings", "read ledger", "imported bank"};

// One progress report of the writer: a step of `store` for `version` begins or has ended.
struct Progress {
    std::uint8_t store;
    std::uint8_t ended;
    std::uint32_t version;
};

// ---- the versions ---------------------------------------------------------------------------------

GameSettings settingsVersion(std::uint32_t v)
{
    GameSettings s;
    s.rounds = 4 + static_cast<int>(v % 3);
    s.answerSeconds = 5 + static_cast<int>(v % 50);
    s.roomName = "room " + std::to_string(v);
    s.teamNames = {{TeamId::team1, "one " + std::to_string(v)}, {TeamId::team2, "two " + std::to_string(v)}};
    return s;
}

Question askedQuestion(std::uint32_t v)
{
    Question q;
    q.id = "q" + std::to_string(v);
    q.text = "asked question " + std::to_string(v);
    return q;
}

constexpr Millis askedBase = 1'800'000'000'000;

std::string bankText(std::uint32_t v)
{
    const std::string n = std::to_string(v);
    return R"([{"id":"b)" + n + R"(-1","text":"bank )" + n
           + R"( first","answers":[{"text":"a","points":30},{"text":"b","points":20}]},{"id":"b)" + n
           + R"(-2","text":"bank )" + n + R"( second","answers":[{"text":"c","points":50},{"text":"d","points":5}]}])";
}

std::string bankName(std::uint32_t v)
{
    return "bank " + std::to_string(v);
}

// Every category the settings look at is this one small sealed bank.
class TinyAssets final : public AssetSource {
public:
    TinyAssets()
        : m_sealed(sealQuestions(bankText(0), questionSealKey()))
    {}
    std::optional<Bytes> read(std::string_view) const override { return m_sealed; }

private:
    Bytes m_sealed;
};

// ---- the writer -----------------------------------------------------------------------------------

[[noreturn]] void runWriter(const fs::path& dir, std::uint32_t from, int reportFd)
{
    TinyAssets assets;
    QuestionBank bank(assets, 1);
    FilePreferences preferences(dir / "preferences.json");
    BankStore store(dir);
    SettingsRepository settings(preferences, store, bank, [] { return askedBase; });
    const auto report = [reportFd](Store which, bool ended, std::uint32_t version) {
        const Progress p{which, static_cast<std::uint8_t>(ended), version};
        if (::write(reportFd, &p, sizeof p) != static_cast<ssize_t>(sizeof p)) std::_Exit(3);
    };
    // Bounded: a trial kills the writer long before this.
    for (std::uint32_t v = from; v < from + 100'000; ++v) {
        report(settingsStore, false, v);
        settings.save(settingsVersion(v));
        report(settingsStore, true, v);
        report(ledgerStore, false, v);
        store.recordAsked(askedQuestion(v), askedBase + v);
        report(ledgerStore, true, v);
        report(bankStore, false, v);
        const std::string text = bankText(v);
        store.restoreBank(text, bankName(v), bankHash(text));
        report(bankStore, true, v);
    }
    std::_Exit(0);
}

// ---- reading back ---------------------------------------------------------------------------------

// What a fresh start reads: the version each store holds, or why it is no whole version.
struct Reading {
    std::optional<std::uint32_t> version; // 0: nothing written yet
    std::string fault;
};

std::optional<std::uint32_t> numberAfter(const std::string& text, const std::string& prefix)
{
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string digits = text.substr(prefix.size());
    if (digits.empty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(digits));
}

Reading readSettings(const fs::path& dir)
{
    // Loading writes a one-time migration flag, so look for the file first.
    const bool written = fs::exists(dir / "preferences.json");
    TinyAssets assets;
    QuestionBank bank(assets, 1);
    FilePreferences preferences(dir / "preferences.json");
    BankStore store(dir);
    SettingsRepository repository(preferences, store, bank);
    const GameSettings s = repository.load();
    if (!written || s.roomName == GameSettings::defaultRoomName()) return {0, {}};
    const auto v = numberAfter(s.roomName, "room ");
    if (!v) return {std::nullopt, "room name \"" + s.roomName + "\" is no version's"};
    const GameSettings expected = settingsVersion(*v).clamped();
    if (s.teamNames != expected.teamNames || s.rounds != expected.rounds || s.answerSeconds != expected.answerSeconds)
        return {std::nullopt, "settings mix two versions (room name of " + std::to_string(*v) + ", team " +
                                  s.teamName(TeamId::team1) + ", rounds " + std::to_string(s.rounds) + ")"};
    return {v, {}};
}

// The ledger is the set of questions noted so far. It reads back as a version when every noted id has
// its fingerprint at its own moment and nothing else is there; which set is allowed is the caller's.
struct LedgerReading {
    std::optional<std::set<std::uint32_t>> asked;
    std::string fault;
};

LedgerReading readLedger(const fs::path& dir)
{
    const BankStore store(dir);
    const std::set<std::string> ids = store.readQuestionIds();
    const ReadLedger ledger = store.readLedger();
    std::set<std::uint32_t> asked;
    for (const std::string& id : ids) {
        const auto v = numberAfter(id, "q");
        if (!v) return {std::nullopt, "id \"" + id + "\" was never noted"};
        const auto at = ledger.asked.find(questionFingerprint(askedQuestion(*v).text));
        if (at == ledger.asked.end() || at->second != askedBase + *v)
            return {std::nullopt, "question " + std::to_string(*v) + " noted without its fingerprint and time"};
        asked.insert(*v);
    }
    if (ledger.asked.size() != ids.size())
        return {std::nullopt, std::to_string(ledger.asked.size()) + " fingerprints beside " + std::to_string(ids.size()) + " ids"};
    return {asked, {}};
}

Reading readBank(const fs::path& dir)
{
    const BankStore store(dir);
    const auto bank = store.importedBank();
    if (!bank) return {0, {}};
    const auto questions = store.fileQuestions();
    if (!questions || questions->empty()) return {std::nullopt, "bank text does not parse"};
    const std::string id = questions->front().id;
    const auto v = numberAfter(id.substr(0, id.find('-')), "b");
    if (!v || bank->text != bankText(*v)) return {std::nullopt, "bank text is no version's"};
    // From here on the text is a version's; what is wrong is what the meta says about it.
    if (bank->hash != bankHash(bank->text)) return {v, "hash of another bank beside bank " + std::to_string(*v)};
    if (bank->name != bankName(*v)) return {v, "bank " + std::to_string(*v) + " is named \"" + bank->name + "\""};
    if (store.bankQuestionCount() != 2 || store.bankName() != bankName(*v))
        return {v, "meta of bank " + std::to_string(*v) + " not whole"};
    return {v, {}};
}


} // namespace

int main(int argc, char** argv)
{
    int trials = 100;
    std::uint64_t seed = std::random_device{}();
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else
            trials = std::atoi(argv[i]);
    }
    char pattern[] = "/tmp/zilofa-kill-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path dir = pattern;
    std::mt19937_64 random(seed);
    std::printf("kill_trials: %d trials in %s, seed %llu\n", trials, dir.c_str(),
                static_cast<unsigned long long>(seed));

    // The version each store holds, as verified after the last trial; for the ledger, what it holds.
    std::uint32_t held[storeCount] = {0, 0, 0};
    std::set<std::uint32_t> heldAsked;
    int failures = 0;
    int killedInside[storeCount] = {0, 0, 0};
    int readNew[storeCount] = {0, 0, 0};
    std::uint64_t versionsWritten = 0;
    double aliveMs = 0;

    for (int trial = 1; trial <= trials; ++trial) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        const std::uint32_t from = *std::max_element(held, held + storeCount) + 1;
        std::fflush(stdout);
        const pid_t writer = ::fork();
        if (writer < 0) {
            // Never let a failed fork reach kill(): kill(-1, …) would signal every process we may.
            std::perror("fork");
            return 2;
        }
        if (writer == 0) {
            ::close(fds[0]);
            runWriter(dir, from, fds[1]);
        }
        ::close(fds[1]);
        // Mostly anywhere in the first few versions, sometimes right at the start.
        const int delayUs = std::uniform_int_distribution<int>(0, 9)(random) == 0
                                ? std::uniform_int_distribution<int>(0, 2'000)(random)
                                : std::uniform_int_distribution<int>(0, 60'000)(random);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        aliveMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        std::optional<std::uint32_t> begun[storeCount], ended[storeCount];
        Progress p{};
        while (::read(fds[0], &p, sizeof p) == static_cast<ssize_t>(sizeof p)) {
            if (p.store >= storeCount) continue;
            (p.ended ? ended : begun)[p.store] = p.version;
        }
        ::close(fds[0]);
        if (ended[bankStore]) versionsWritten += *ended[bankStore] - from + 1;

        for (int s = 0; s < storeCount; ++s) {
            const auto store = static_cast<Store>(s);
            // Allowed: the last version completed (or the one held before), and the one begun but not
            // completed when the kill came.
            const std::uint32_t old = ended[s].value_or(held[s]);
            const bool inside = begun[s] && (!ended[s] || *begun[s] > *ended[s]);
            killedInside[s] += inside;
            if (store == ledgerStore) {
                // The ledger holds what it held, plus every question this writer finished noting, plus
                // the one it was noting if that write made it.
                std::set<std::uint32_t> expected = heldAsked;
                if (ended[s])
                    for (std::uint32_t v = from; v <= *ended[s]; ++v) expected.insert(v);
                const LedgerReading r = readLedger(dir);
                std::set<std::uint32_t> withNew = expected;
                if (inside) withNew.insert(*begun[s]);
                if (!r.asked || (*r.asked != expected && *r.asked != withNew)) {
                    ++failures;
                    std::printf("trial %3d: read ledger: %s\n", trial,
                                r.fault.empty() ? "questions missing or noted twice" : r.fault.c_str());
                    continue;
                }
                if (inside && *r.asked == withNew) ++readNew[s];
                heldAsked = *r.asked;
                held[s] = heldAsked.empty() ? 0 : *heldAsked.rbegin();
                continue;
            }
            const Reading r = store == settingsStore ? readSettings(dir) : readBank(dir);
            const bool whole =
                r.fault.empty() && r.version && (*r.version == old || (inside && *r.version == *begun[s]));
            if (!whole) {
                ++failures;
                // Judge the next trials from what is there now, so one fault is reported once.
                if (r.version) held[s] = *r.version;
                std::printf("trial %3d: %s: %s (allowed %u%s)\n", trial, storeNames[s],
                            r.fault.empty() ? ("version " + std::to_string(*r.version)).c_str() : r.fault.c_str(),
                            old, inside ? (" or " + std::to_string(*begun[s])).c_str() : "");
                std::fflush(stdout);
                continue;
            }
            if (inside && *r.version == *begun[s]) ++readNew[s];
            held[s] = *r.version;
        }
    }

    std::printf("kill_trials: %d trials, %llu whole rounds of writes before the kills (%.1f ms alive on average)\n",
                trials, static_cast<unsigned long long>(versionsWritten), aliveMs / trials);
    for (int s = 0; s < storeCount; ++s)
        std::printf("  %-14s killed while writing it in %3d trials (read back the new version in %3d, the old in "
                    "%3d); last version %u\n",
                    storeNames[s], killedInside[s], readNew[s], killedInside[s] - readNew[s], held[s]);
    if (failures == 0)
        std::printf("kill_trials: every trial read back whole versions\n");
    else
        std::printf("kill_trials: %d stores read back no whole version\n", failures);
    if (failures == 0 && !keep) fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
