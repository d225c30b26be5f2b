#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/time.h"
#include "questions/bank.h"

namespace zilofa {

// The user's own bank as received: its text exactly, its name and its hash.
struct ImportedBank {
    std::string hash;
    std::string name;
    std::string text;
    bool operator==(const ImportedBank&) const = default;
};

// Which questions this user was already asked, by fingerprint, and when the ledger was last reset.
// This is the part that follows the user across devices.
struct ReadLedger {
    std::map<std::string, Millis> asked;
    std::optional<Millis> resetAt;
    bool operator==(const ReadLedger&) const = default;
};

// Lower-case hexadecimal SHA-256 of the text's bytes.
std::string bankHash(const std::string& text);

// The user's imported bank and the read ledger, as files in the program's private data directory.
// Readers never fail on a damaged file (they fall back to nothing); writers replace whole files
// atomically and let file-system errors through.
class BankStore {
public:
    using Clock = std::function<Millis()>;

    static constexpr const char* bankFile = "host_bank.json";
    static constexpr const char* metaFile = "bank_meta.json";
    static constexpr const char* ledgerFile = "read_ids.json";
    // Fingerprints recorded by the oldest ledger form count as asked at this moment.
    static constexpr Millis legacyAskedAt = 1767225600000; // 2026-01-01T00:00:00Z

    explicit BankStore(std::filesystem::path directory, Clock clock = wallMillis);

    std::optional<ImportedBank> importedBank() const;
    std::optional<std::string> bankName() const;
    int bankQuestionCount() const;
    std::optional<std::vector<Question>> fileQuestions() const;
    // Keeps the bank only when it parses; a bad bank leaves the old one in place.
    BankResult restoreBank(const std::string& text, const std::string& name, const std::string& hash);
    void clearBank();
    void clearReadQuestions();

    ReadLedger readLedger() const;
    // Takes a ledger from another device. Local ids survive unless the incoming ledger was reset
    // later than the local one.
    void replaceReadLedger(const ReadLedger& incoming);
    std::set<std::string> readQuestionIds() const;
    std::set<std::string> readQuestionFingerprints() const;
    // Notes that a question was asked: its id, and its text's fingerprint with the time.
    void recordAsked(const Question& question, Millis at);

    const std::filesystem::path& directory() const { return m_directory; }

private:
    struct LedgerFile {
        std::vector<std::string> ids;
        ReadLedger ledger;
    };
    LedgerFile readLedgerFile() const;
    void writeLedgerFile(const LedgerFile& file);
    std::optional<Json> readMeta() const;
    // The meta, when it describes this bank text (not a bank replaced since).
    std::optional<Json> metaFor(const std::string& text) const;
    std::optional<std::string> readBankText() const;

    std::filesystem::path m_directory;
    Clock m_clock;
};

} // namespace zilofa
