/*
 * Tests the store that keeps an imported question bank, its meta and the ledger of asked questions
 * as files in one folder, along with the ISO time functions and the bank hash. The fixture owns a
 * fresh folder, a clock that stands still and a store over both. Tests call the store, then read
 * or overwrite its files directly to play the part of older formats, damage and crashes. Reads
 * must follow the files as they stand at that moment, so one store object serves before and after
 * an overwrite.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/iso_time.h"
#include "questions/bank_store.h"

using namespace zilofa;
namespace fs = std::filesystem;

namespace {

// Two questions with two answers each. Only the first carries an id; the second is expected to get
// q2 from its position.
const std::string goodBank =
    R"([{"id":"q1","text":"اذكر شي","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]},
{"text":"سؤال تاني","answers":[{"text":"ج","points":10},{"text":"د","points":5}]}])";

// The running test's name is part of the path, so tests in one process do not share a folder, and
// leftovers under the same name are removed first.
fs::path freshDirectory()
{
    const fs::path dir = fs::temp_directory_path()
                         / ("zilofa-bank-store-" + std::to_string(::getpid()) + "-"
                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class BankStoreTest : public ::testing::Test {
protected:
    ~BankStoreTest() override { fs::remove_all(dir); }

    void write(const char* name, const std::string& content)
    {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string read(const char* name)
    {
        const auto bytes = readFileBytes(dir / name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    // Dereferences without a check, so pass only text that parseIsoTime accepts.
    Millis iso(const char* text) { return *parseIsoTime(text); }

    // Keep this order: members are initialised from top to bottom, and the store needs dir. Its
    // clock reads now at each call, so a test that changes now moves the store's time.
    fs::path dir = freshDirectory();
    Millis now = 1'780'000'000'000;
    BankStore store{dir, [this] { return now; }};
};

} // namespace

TEST(IsoTime, ReadsTheFormsWeMeetAndWritesUtc)
{
    struct Case {
        const char* text;
        std::optional<Millis> millis;
    };
    // The rows with 1767225600000 are one instant in different notations: 03:00 at +03:00 and
    // 22:30 the day before at -01:30 are both midnight UTC. A missing zone counts as UTC and a
    // missing time as midnight. Digits past the milliseconds are cut, so .123456 gives 123. The
    // last five rows must be refused, among them a day that does not exist and hour 24.
    const Case cases[] = {
        {"2026-01-01T00:00:00Z", 1767225600000},
        {"2026-01-01T00:00:00.000Z", 1767225600000},
        {"2026-01-01T03:00:00+03:00", 1767225600000},
        {"2025-12-31T22:30:00-01:30", 1767225600000},
        {"2026-01-01T00:00:00.123456Z", 1767225600123},
        {"2026-01-01 00:00:00", 1767225600000},
        {"2026-01-01", 1767225600000},
        {"1969-12-31T23:59:59.999Z", -1},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01T00:00:00Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIsoTime(c.text), c.millis) << c.text;
    EXPECT_EQ(toIsoUtc(1767225600123), "2026-01-01T00:00:00.123Z");
    EXPECT_EQ(toIsoUtc(-1), "1969-12-31T23:59:59.999Z");
}

// Absent files must read as absence, not as an error: nullopt, zero or an empty set, depending on
// the call.
TEST_F(BankStoreTest, NoBankYet)
{
    EXPECT_EQ(store.importedBank(), std::nullopt);
    EXPECT_EQ(store.bankName(), std::nullopt);
    EXPECT_EQ(store.bankQuestionCount(), 0);
    EXPECT_EQ(store.fileQuestions(), std::nullopt);
    EXPECT_TRUE(store.readQuestionIds().empty());
    EXPECT_EQ(store.readLedger(), ReadLedger{});
}

TEST_F(BankStoreTest, RestoringKeepsOnlyBanksThatParse)
{
    const auto result = store.restoreBank(goodBank, "بنكي", "abc");
    ASSERT_TRUE(std::holds_alternative<BankSuccess>(result));
    EXPECT_EQ(store.importedBank(), (ImportedBank{"abc", "بنكي", goodBank}));
    EXPECT_EQ(store.bankName(), "بنكي");
    EXPECT_EQ(store.bankQuestionCount(), 2);
    ASSERT_TRUE(store.fileQuestions().has_value());
    EXPECT_EQ(store.fileQuestions()->at(1).id, "q2");

    const std::string meta = read(BankStore::metaFile);
    // Valid JSON, but without a question, so the import is refused and neither file may change.
    const auto bad = store.restoreBank("[]", "other", "x");
    EXPECT_EQ(std::get<BankFailure>(bad).message, "الملف فاضي — ما في ولا سؤال");
    EXPECT_EQ(read(BankStore::bankFile), goodBank) << "the old bank stays";
    EXPECT_EQ(read(BankStore::metaFile), meta);
}

TEST_F(BankStoreTest, DamagedMetaFallsBack)
{
    store.restoreBank(goodBank, "n", "h");
    struct Case {
        const char* name;
        std::string meta;
        std::string expectedName;
        std::optional<std::string> bankName;
        int count;
    };
    // Fields are judged one by one: without a hash, the name and count still come from the meta
    // and the hash is computed from the text. With nothing usable, importedBank gives a fallback
    // name, while bankName gives nullopt and the count is 0.
    const Case cases[] = {
        {"no hash", R"({"name":"n","count":2})", "n", "n", 2},
        {"not JSON", "{nope", "أسئلتي", std::nullopt, 0},
        {"not an object", "[1,2]", "أسئلتي", std::nullopt, 0},
        {"wrong types", R"({"name":5,"count":"2","hash":false})", "أسئلتي", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        write(BankStore::metaFile, c.meta);
        const auto bank = store.importedBank();
        ASSERT_TRUE(bank.has_value()) << c.name;
        EXPECT_EQ(bank->name, c.expectedName) << c.name;
        EXPECT_EQ(bank->hash, bankHash(goodBank)) << c.name << ": the hash a new device computes";
        EXPECT_EQ(store.bankName(), c.bankName) << c.name;
        EXPECT_EQ(store.bankQuestionCount(), c.count) << c.name;
    }
    fs::remove(dir / BankStore::metaFile);
    EXPECT_EQ(store.importedBank()->name, "أسئلتي");

    write(BankStore::bankFile, "not a bank");
    EXPECT_EQ(store.fileQuestions(), std::nullopt) << "a damaged bank gives no questions";
    // Pins bankHash to SHA-256 in lowercase hex, with the well-known digest of "abc".
    EXPECT_EQ(bankHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(BankStoreTest, TheThreeLedgerFormsAreRead)
{
    struct Case {
        const char* name;
        std::string file;
        std::set<std::string> ids;
        ReadLedger ledger;
    };
    // Entries of the wrong type are skipped singly: the 7 among the ids, the 3 among the texts, f2
    // and f3 among the times. A bare array gives ids but no ledger entries, and texts without
    // times get legacyAskedAt. In the current form 10:00 at +02:00 reads as 08:00 UTC, and its
    // texts are ignored.
    const Case cases[] = {
        {"bare array", R"(["q1", 7, "q2"])", {"q1", "q2"}, {}},
        {"texts without times",
         R"({"ids":["q9"],"texts":["اذكر شي", 3]})",
         {"q9"},
         {{{"اذكر شي", BankStore::legacyAskedAt}}, std::nullopt}},
        {"current form",
         R"({"v":3,"ids":["a"],"asked":{"f1":"2026-03-01T10:00:00+02:00","f2":"garbage","f3":4},"texts":["ignored"],"resetAt":"2026-02-01T00:00:00Z"})",
         {"a"},
         {{{"f1", iso("2026-03-01T08:00:00Z")}}, iso("2026-02-01T00:00:00Z")}},
        {"damaged", "{\"ids\":[", {}, {}},
        {"wrong shape", "42", {}, {}},
    };
    for (const auto& c : cases) {
        write(BankStore::ledgerFile, c.file);
        EXPECT_EQ(store.readQuestionIds(), c.ids) << c.name;
        EXPECT_EQ(store.readLedger(), c.ledger) << c.name;
    }
}

TEST_F(BankStoreTest, RecordingAndWritingUseTheCurrentForm)
{
    store.recordAsked(Question{"q1", "اذكر أكلة؟", {}, {}, "food", false}, iso("2026-05-01T12:00:00Z"));
    // The same question a day later: the id stays single and the later time replaces the earlier
    // one.
    store.recordAsked(Question{"q1", "اذكر أكلة؟", {}, {}, "food", false}, iso("2026-05-02T12:00:00Z"));
    // Times are kept under the normalised text, not the id: the question mark is dropped, أ
    // becomes ا and ة becomes ه.
    EXPECT_EQ(read(BankStore::ledgerFile),
              R"({"v":3,"ids":["q1"],"asked":{"اذكر اكله":"2026-05-02T12:00:00.000Z"},"resetAt":null})");
    EXPECT_EQ(store.readQuestionFingerprints(), std::set<std::string>{"اذكر اكله"});
}

TEST_F(BankStoreTest, ResetsDecideWhetherLocalIdsSurvive)
{
    const Millis reset = now;
    const ReadLedger incomingAsked{{{"f", iso("2026-01-05T00:00:00Z")}}, std::nullopt};
    struct Case {
        const char* name;
        std::optional<Millis> localReset;
        std::optional<Millis> incomingReset;
        bool idsKept;
    };
    // The incoming ledger replaces the local one in every row; only the fate of the ids differs.
    // They are dropped when the incoming reset is later than the local one, or when there is no
    // local one. An equal reset, an earlier one or none at all keeps them.
    const Case cases[] = {
        {"incoming without reset", std::nullopt, std::nullopt, true},
        {"incoming reset, none here", std::nullopt, reset, false},
        {"incoming reset later", reset - 1000, reset, false},
        {"incoming reset earlier", reset, reset - 1000, true},
        {"same reset", reset, reset, true},
    };
    for (const auto& c : cases) {
        // A bare array has no reset time, so this also wipes the reset left by the previous row.
        write(BankStore::ledgerFile, "[\"q1\",\"q2\"]");
        if (c.localReset) {
            ReadLedger local{{}, c.localReset};
            // Give the local ledger its reset time, then its ids.
            store.replaceReadLedger(local);
            // The ids must be recorded after the replacement, because a reset arriving where there
            // was none drops the ids written above.
            store.recordAsked(Question{"q1", "x", {}, {}, "c", false}, now);
            store.recordAsked(Question{"q2", "y", {}, {}, "c", false}, now);
        }
        ReadLedger incoming = incomingAsked;
        incoming.resetAt = c.incomingReset;
        store.replaceReadLedger(incoming);
        const std::set<std::string> expectedIds =
            c.idsKept ? std::set<std::string>{"q1", "q2"} : std::set<std::string>{};
        EXPECT_EQ(store.readQuestionIds(), expectedIds) << c.name;
        EXPECT_EQ(store.readLedger(), incoming) << c.name;
    }

    // After clearing, the ids are empty whatever arrives.
    store.clearReadQuestions();
    // Clearing stamps the ledger with the clock's time as its reset.
    EXPECT_EQ(store.readLedger(), (ReadLedger{{}, now}));
    store.replaceReadLedger({{}, now - 5000});
    EXPECT_TRUE(store.readQuestionIds().empty());
}

TEST_F(BankStoreTest, ClearingTheBankResetsTheLedgerFirst)
{
    store.restoreBank(goodBank, "n", "h");
    store.recordAsked(Question{"q1", "x", {}, {}, "c", false}, now - 10);
    // One call removes the bank and its meta and also starts the ledger over, so the question
    // asked 10 ms earlier is forgotten too.
    store.clearBank();
    EXPECT_FALSE(fs::exists(dir / BankStore::bankFile));
    EXPECT_FALSE(fs::exists(dir / BankStore::metaFile));
    EXPECT_EQ(store.readLedger(), (ReadLedger{{}, now}));
    EXPECT_TRUE(store.readQuestionIds().empty());
    store.clearBank(); // nothing left to delete is fine
}

TEST_F(BankStoreTest, AnInterruptedWriteLeavesThePreviousFile)
{
    store.restoreBank(goodBank, "n", "h");
    // A crash after the temporary file was written but before the rename.
    std::ofstream(atomicTemporaryOf(dir / BankStore::bankFile)) << "[{\"text\":\"half";
    EXPECT_EQ(store.importedBank()->text, goodBank);
    EXPECT_EQ(store.fileQuestions()->size(), 2u);
    // The next write goes through normally.
    ASSERT_TRUE(std::holds_alternative<BankSuccess>(store.restoreBank(goodBank + " ", "n2", "h2")));
    EXPECT_EQ(store.importedBank()->name, "n2");
    EXPECT_FALSE(fs::exists(atomicTemporaryOf(dir / BankStore::bankFile)));
}

TEST_F(BankStoreTest, WriteFailuresReachTheCaller)
{
    // Creating the store must not create its folder, or the write below would meet a directory at
    // that path. With a plain file there instead, the folder cannot be made and the ledger write
    // throws.
    BankStore blocked(dir / BankStore::bankFile / "sub"); // a directory under a file cannot exist
    write(BankStore::bankFile, goodBank);
    EXPECT_THROW(blocked.clearReadQuestions(), fs::filesystem_error);
}

// A meta describes two banks, the new one and the one it replaces, and reads pick the entry that
// fits the text on disk. With the new meta beside goodBank, the old name, hash and count of 2 come
// back, not "new" and 1.
TEST_F(BankStoreTest, ACrashBetweenTheNewMetaAndItsBankLeavesTheOldBankWhole)
{
    store.restoreBank(goodBank, "old", "old-hash");
    const std::string newBank =
        R"([{"text":"جديد","answers":[{"text":"a","points":9},{"text":"b","points":4}]}])";
    ASSERT_TRUE(std::holds_alternative<BankSuccess>(store.restoreBank(newBank, "new", "new-hash")));
    // Checks the three reads together, since they must agree on one entry. ASSERT_TRUE leaves only
    // the lambda, so the test goes on after a missing bank.
    const auto described = [&](const std::string& text, const char* name, const char* hash, int count) {
        const auto bank = store.importedBank();
        ASSERT_TRUE(bank.has_value());
        EXPECT_EQ(bank->text, text);
        EXPECT_EQ(bank->name, name);
        EXPECT_EQ(bank->hash, hash);
        EXPECT_EQ(store.bankName(), name);
        EXPECT_EQ(store.bankQuestionCount(), count);
    };
    described(newBank, "new", "new-hash", 1);

    // The meta reached the disk; the process died before the new text did.
    write(BankStore::bankFile, goodBank);
    described(goodBank, "old", "old-hash", 2);

    // The next import replaces both, and its meta keeps only the bank it replaces.
    const std::string third = goodBank + "\n";
    // The bank on disk is goodBank again, so its entry is the one carried over and newBank's is
    // dropped.
    store.restoreBank(third, "third", "third-hash");
    write(BankStore::bankFile, newBank);
    EXPECT_EQ(store.importedBank()->name, "أسئلتي") << "an entry two imports old is gone";
    write(BankStore::bankFile, goodBank);
    described(goodBank, "old", "old-hash", 2);
    write(BankStore::bankFile, third);
    described(third, "third", "third-hash", 2);
}

// The opposite order of a crash. The old meta has no entry for the new text, so the hash is
// computed from that text, the name falls back and the count is 0.
TEST_F(BankStoreTest, ACrashBetweenTheBankAndItsMetaNeverPairsTheNewTextWithTheOldMeta)
{
    store.restoreBank(goodBank, "old", "old-hash");
    const std::string oldMeta = read(BankStore::metaFile);
    // The new bank reached the disk; the process died before its meta did.
    const std::string newBank =
        R"([{"text":"جديد","answers":[{"text":"a","points":9},{"text":"b","points":4}]}])";
    write(BankStore::bankFile, newBank);
    ASSERT_EQ(read(BankStore::metaFile), oldMeta);

    const auto bank = store.importedBank();
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(bank->text, newBank);
    EXPECT_EQ(bank->hash, bankHash(newBank)) << "never the old bank's hash";
    EXPECT_EQ(bank->name, "أسئلتي");
    EXPECT_EQ(store.bankName(), std::nullopt);
    EXPECT_EQ(store.bankQuestionCount(), 0) << "as with a damaged meta, not the old bank's count";

    // A meta written before it named its text still describes the bank it sits beside.
    write(BankStore::metaFile, R"({"name":"قديم","count":2,"hash":"h"})");
    write(BankStore::bankFile, goodBank);
    // Such a meta gives nothing to compare the text with, so its hash is returned as written, not
    // computed.
    EXPECT_EQ(store.importedBank()->hash, "h");
    EXPECT_EQ(store.bankName(), "قديم");
}
