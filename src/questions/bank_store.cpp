/*
 * Keeps the imported bank and the record of asked questions in three files: the bank text, its
 * meta and the ledger. Nothing is cached, so each reader goes back to disk, and recording a
 * question reads the whole ledger, alters it and writes it back. Bank readers start from the text
 * and take name, hash and count from the meta only when metaFor matches it to that text.
 * restoreBank writes the meta before the text, and metaFor relies on that order.
 */
#include "questions/bank_store.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <openssl/evp.h>

#include "core/atomic_file.h"
#include "core/iso_time.h"

namespace zilofa {

namespace {

std::optional<std::string> readText(const std::filesystem::path& file)
{
    const auto bytes = readFileBytes(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// A missing file and malformed JSON give the same empty result, so callers treat damage as
// absence.
std::optional<Json> readJson(const std::filesystem::path& file)
{
    const auto text = readText(file);
    if (!text) return std::nullopt;
    try {
        return Json::parse(*text);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Items that are not strings are dropped one by one: "a", 3, "b" gives a and b. A value that is no
// array gives an empty list.
std::vector<std::string> stringsOf(const Json& list)
{
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const Json& item : list)
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

} // namespace

std::string bankHash(const std::string& text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 unavailable");
    std::string hex;
    hex.reserve(size * 2);
    char byte[3];
    // Two digits per byte with the leading zero kept, so byte 10 becomes 0a and the 32-byte digest
    // gives 64 characters.
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

BankStore::BankStore(std::filesystem::path directory, Clock clock)
    : m_directory(std::move(directory))
    , m_clock(std::move(clock))
{}

std::optional<Json> BankStore::readMeta() const
{
    auto meta = readJson(m_directory / metaFile);
    if (!meta || !meta->is_object()) return std::nullopt;
    return meta;
}

std::optional<std::string> BankStore::readBankText() const
{
    return readText(m_directory / bankFile);
}

std::optional<Json> BankStore::metaFor(const std::string& text) const
{
    auto meta = readMeta();
    if (!meta) return std::nullopt;
    // The meta names the text it was written with (a meta from before it did describes whatever text
    // it sits beside). While a new bank is being written, the meta also keeps the entry of the bank it
    // replaces, so that whichever of the two texts a crash leaves is described by its own entry. A meta
    // that describes neither is ignored rather than lend another bank's name and hash.
    const std::string hash = bankHash(text);
    const auto describes = [&](const Json& entry) {
        if (!entry.contains("textHash")) return true;
        return entry["textHash"].is_string() && entry["textHash"].get<std::string>() == hash;
    };
    if (describes(*meta)) {
        // Callers get a flat entry. restoreBank stores this result as the next previous, so
        // without the erase old entries would nest deeper with repeated imports.
        meta->erase("previous");
        return meta;
    }
    // Unlike the main entry, a previous one must carry a textHash: describes accepts an entry
    // without one for any text, which here could match a foreign bank.
    if (const auto previous = meta->find("previous");
        previous != meta->end() && previous->is_object() && previous->contains("textHash") && describes(*previous))
        return *previous;
    return std::nullopt;
}

std::optional<ImportedBank> BankStore::importedBank() const
{
    auto text = readBankText();
    if (!text) return std::nullopt;
    const auto meta = metaFor(*text);
    const auto stringAt = [&](const char* key) -> std::optional<std::string> {
        if (!meta || !meta->contains(key) || !(*meta)[key].is_string()) return std::nullopt;
        return (*meta)[key].get<std::string>();
    };
    ImportedBank bank;
    bank.name = stringAt("name").value_or("أسئلتي");
    // The fallback hash is computed from the text, so this must run before the text is moved out
    // below.
    bank.hash = stringAt("hash").value_or(bankHash(*text));
    bank.text = std::move(*text);
    return bank;
}

std::optional<std::string> BankStore::bankName() const
{
    const auto text = readBankText();
    if (!text) return std::nullopt;
    const auto meta = metaFor(*text);
    if (!meta || !meta->contains("name") || !(*meta)["name"].is_string()) return std::nullopt;
    return (*meta)["name"].get<std::string>();
}

int BankStore::bankQuestionCount() const
{
    const auto text = readBankText();
    if (!text) return 0;
    const auto meta = metaFor(*text);
    if (!meta || !meta->contains("count") || !(*meta)["count"].is_number_integer()) return 0;
    // The count is the one stored at import, clamped to what an int holds: -3 becomes 0 and
    // 3000000000 becomes 2147483647.
    const auto count = (*meta)["count"].get<std::int64_t>();
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, INT32_MAX));
}

// Parses the stored text again rather than rely on the meta; a text that does not parse reads as
// no bank.
std::optional<std::vector<Question>> BankStore::fileQuestions() const
{
    const auto text = readBankText();
    if (!text) return std::nullopt;
    auto result = QuestionBank::parse(*text);
    if (auto* success = std::get_if<BankSuccess>(&result)) return std::move(success->questions);
    return std::nullopt;
}

BankResult BankStore::restoreBank(const std::string& text, const std::string& name, const std::string& hash)
{
    BankResult result = QuestionBank::parse(text);
    if (const auto* success = std::get_if<BankSuccess>(&result)) {
        std::filesystem::create_directories(m_directory);
        Json meta{{"name", name},
                  {"count", success->questions.size()},
                  {"hash", hash},
                  {"textHash", bankHash(text)}};
        // The meta goes first, keeping the entry of the bank it replaces: a crash between the two
        // writes leaves the old text beside a meta that still describes it, and after the second the
        // new text is described. Either way the bank reads back whole, name and hash with it.
        if (const auto oldText = readBankText()) {
            // Stamping the hash matters for an old meta that had none: metaFor takes a previous
            // entry only when it has a textHash.
            if (auto old = metaFor(*oldText)) {
                (*old)["textHash"] = bankHash(*oldText);
                meta["previous"] = std::move(*old);
            }
        }
        writeFileAtomically(m_directory / metaFile, meta.dump());
        writeFileAtomically(m_directory / bankFile, text);
    }
    return result;
}

// Removing the text before the meta means an interruption between the two leaves a meta with no
// text, which bank readers ignore. Removing a file that does not exist is no error.
void BankStore::clearBank()
{
    clearReadQuestions();
    std::filesystem::remove(m_directory / bankFile);
    std::filesystem::remove(m_directory / metaFile);
}

// Writes an empty ledger with the reset time instead of deleting the file, since replaceReadLedger
// compares that time to decide whether local ids survive.
void BankStore::clearReadQuestions()
{
    writeLedgerFile({{}, ReadLedger{{}, m_clock()}});
}

// Tells the ledger forms apart by shape: a bare array holds ids only, an object may hold asked
// with times, or texts without times. Writing stores the current form, so an older file is
// converted at the next change.
BankStore::LedgerFile BankStore::readLedgerFile() const
{
    const auto json = readJson(m_directory / ledgerFile);
    if (!json) return {};
    LedgerFile file;
    if (json->is_array()) {
        file.ids = stringsOf(*json);
        return file;
    }
    if (!json->is_object()) return {};
    if (json->contains("ids")) file.ids = stringsOf((*json)["ids"]);
    if (json->contains("asked") && (*json)["asked"].is_object()) {
        for (const auto& [fingerprint, time] : (*json)["asked"].items()) {
            if (!time.is_string()) continue;
            if (const auto at = parseIsoTime(time.get<std::string>())) file.ledger.asked[fingerprint] = *at;
        }
    } else if (json->contains("texts") && (*json)["texts"].is_array()) {
        for (const auto& fingerprint : stringsOf((*json)["texts"]))
            file.ledger.asked[fingerprint] = legacyAskedAt;
    }
    if (json->contains("resetAt") && (*json)["resetAt"].is_string())
        file.ledger.resetAt = parseIsoTime((*json)["resetAt"].get<std::string>());
    return file;
}

void BankStore::writeLedgerFile(const LedgerFile& file)
{
    Json asked = Json::object();
    for (const auto& [fingerprint, at] : file.ledger.asked) asked[fingerprint] = toIsoUtc(at);
    Json out = Json::object();
    out["v"] = 3;
    out["ids"] = file.ids;
    out["asked"] = std::move(asked);
    // A null reads back as no reset, since the reader accepts only a string.
    out["resetAt"] = file.ledger.resetAt ? Json(toIsoUtc(*file.ledger.resetAt)) : Json(nullptr);
    std::filesystem::create_directories(m_directory);
    writeFileAtomically(m_directory / ledgerFile, out.dump());
}

ReadLedger BankStore::readLedger() const
{
    return readLedgerFile().ledger;
}

// Fingerprints are replaced, not merged: a local one the incoming ledger lacks is gone afterwards.
// With a local reset at 100, an incoming 200 clears the ids, while 100 or none keeps them.
void BankStore::replaceReadLedger(const ReadLedger& incoming)
{
    LedgerFile local = readLedgerFile();
    const bool resetLater =
        incoming.resetAt && (!local.ledger.resetAt || *local.ledger.resetAt < *incoming.resetAt);
    if (resetLater) local.ids.clear();
    local.ledger = incoming;
    writeLedgerFile(local);
}

std::set<std::string> BankStore::readQuestionIds() const
{
    const auto ids = readLedgerFile().ids;
    return {ids.begin(), ids.end()};
}

std::set<std::string> BankStore::readQuestionFingerprints() const
{
    std::set<std::string> out;
    for (const auto& [fingerprint, at] : readLedger().asked) out.insert(fingerprint);
    return out;
}

void BankStore::recordAsked(const Question& question, Millis at)
{
    LedgerFile file = readLedgerFile();
    // An id is kept once, in order of first asking, while the fingerprint's time below is
    // overwritten at each new asking.
    if (std::find(file.ids.begin(), file.ids.end(), question.id) == file.ids.end())
        file.ids.push_back(question.id);
    file.ledger.asked[questionFingerprint(question.text)] = at;
    writeLedgerFile(file);
}

} // namespace zilofa
