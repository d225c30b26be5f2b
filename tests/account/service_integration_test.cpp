// The account against a real PostgreSQL server loaded with deploy/schema.sql, behind a small stand-in
// for the service's REST and authentication endpoints that runs every request as the signed-in user,
// so that row-level security decides what each request may reach.

#include <QProcess>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

#include "account/account_services.h"
#include "account/auth_gateway.h"
#include "account/supabase_sync_remote.h"
#include "account_fakes.h"
#include "core/iso_time.h"
#include "core/log.h"
#include "platform/qt_scheduler.h"
#include "support/event_loop.h"

using namespace zilofa;
using namespace zilofa::fixtures;
namespace fs = std::filesystem;

namespace {

const std::string sourceDir = ZILOFA_SOURCE_DIR;
const std::string publicKey = "test-public-key";

// Looks through the Debian install folders from the newest version down and takes the first that
// holds both initdb and pg_ctl. An empty result makes start() skip the suite.
std::string postgresBin()
{
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        const std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl")) return dir;
    }
    return {};
}

// Runs a shell command and returns its standard output without trailing newlines and spaces. A
// non-zero exit puts "FAILED: " in front, so a broken query cannot pass for a value. Commands that
// end in "; echo $?" report their status as text instead, since the echo itself succeeds. Standard
// error is included only where the command redirects it.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        if (::pclose(pipe) != 0) return "FAILED: " + out;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The throw-away server and the stand-in, shared by every test of this file.
struct Backend {
    // Empty means the backend can be used. start() reports each problem here instead of failing,
    // and SetUp turns it into a skip.
    std::string skipReason;
    fs::path dir;
    // Stays 0 until start() has made the folder and picked a port, which tells stop() whether
    // there may be a server to shut down.
    int pgPort = 0;
    std::string asPostgres; // "runuser -u postgres --" when we are root: the server refuses to run as root
    std::unique_ptr<QProcess> standIn;
    int servicePort = 0;

    // Queries as the superuser, whom row-level security does not restrict, so the tests see what
    // is really stored. The flags leave bare values, such as "2500" for a count and "t" for true.
    // The query sits inside double quotes in a shell command, so it may use single quotes but no
    // double quotes, dollar signs or backticks.
    std::string psql(const std::string& query) const
    {
        return run("psql -h " + dir.string() + " -p " + std::to_string(pgPort)
                   + " -U postgres -d postgres -Atq -c \"" + query + "\" 2>&1");
    }

    void start()
    {
        qtApplication();
        const std::string bin = postgresBin();
        if (bin.empty()) {
            skipReason = "PostgreSQL server binaries not found (install the Debian package postgresql)";
            return;
        }
        // A successful import prints nothing, so the output is exactly "0"; an import error adds
        // its message and a different status.
        if (run("/usr/bin/python3 -c 'import psycopg2' 2>&1; echo $?") != "0") {
            skipReason = "python3-psycopg2 not installed (the service stand-in needs it)";
            return;
        }
        // The process id keeps runs at the same time apart. The folder holds the server's data,
        // its log and its Unix socket, which is why psql is given this path as its host.
        dir = fs::temp_directory_path() / ("zilofa-pg-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (::geteuid() == 0) {
            asPostgres = "runuser -u postgres -- ";
            // The server then runs as postgres and has to create its data and socket in this
            // folder.
            run("chown postgres " + dir.string());
        }
        pgPort = freeTcpPort();
        const std::string data = (dir / "data").string();
        if (run(asPostgres + bin + "/initdb -D " + data + " -A trust -U postgres >/dev/null 2>&1; echo $?")
                != "0"
            || run(asPostgres + bin + "/pg_ctl -D " + data + " -o \"-p " + std::to_string(pgPort) + " -k "
                   + dir.string() + " -c listen_addresses=127.0.0.1\" -w -l " + data
                   + ".log start >/dev/null 2>&1; echo $?")
                   != "0") {
            skipReason = "the throw-away PostgreSQL server did not start";
            return;
        }
        // ON_ERROR_STOP makes psql end with an error status at the first failing statement;
        // without it the load would run on and still report 0. The platform file is loaded before
        // the schema.
        const std::string load =
            run("PGOPTIONS='-c client_min_messages=warning' psql -h " + dir.string() + " -p "
                + std::to_string(pgPort) + " -U postgres -d postgres -q -v ON_ERROR_STOP=1 -f " + sourceDir
                + "/tests/account/service_platform.sql -f " + sourceDir + "/deploy/schema.sql 2>&1; echo $?");
        // Warnings may be printed before the status, so only the end of the output is compared.
        if (!load.ends_with("0")) {
            skipReason = "schema did not load: " + load;
            return;
        }
        standIn = std::make_unique<QProcess>();
        standIn->start("/usr/bin/python3",
                       {QString::fromStdString(sourceDir + "/tests/account/service_stand_in.py"), "--dsn",
                        QString::fromStdString("host=" + dir.string() + " port=" + std::to_string(pgPort)
                                               + " dbname=postgres user=postgres"),
                        "--key", QString::fromStdString(publicKey)});
        // Output can arrive in pieces, so this goes on until a whole line is there. The wait
        // returns false after ten seconds without output or when the process ends, which leaves
        // the loop.
        while (!standIn->canReadLine() && standIn->waitForReadyRead(10000)) {
        }
        if (!standIn->canReadLine()) {
            skipReason =
                "the service stand-in did not start: " + standIn->readAllStandardError().toStdString();
            return;
        }
        const QString line = QString::fromUtf8(standIn->readLine()).trimmed();
        // The port is what follows the first space of the line. Text that is not a number gives 0,
        // which the next line reports as a failed start.
        servicePort = line.section(QChar(' '), 1).toInt();
        if (servicePort == 0) skipReason = "the service stand-in said: " + line.toStdString();
    }

    void stop()
    {
        if (standIn) {
            standIn->kill();
            standIn->waitForFinished(5000);
            standIn.reset();
        }
        if (pgPort && !dir.empty()) {
            const std::string bin = postgresBin();
            run(asPostgres + bin + "/pg_ctl -D " + (dir / "data").string()
                + " -m fast -w stop >/dev/null 2>&1");
        }
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Reads servicePort at the time of the call, so it is of use only after start() has succeeded.
    AccountConfig config() const { return {"http://127.0.0.1:" + std::to_string(servicePort), publicKey}; }
};

// One instance serves the whole suite, and its rows stay from test to test. Each test therefore
// signs up with addresses of its own; reusing one would meet an existing user.
Backend& backend()
{
    static Backend instance;
    return instance;
}

// One phone: its own files, keyring and network client, signed in through the real gateway.
struct CloudDevice {
    // The name becomes part of the device's temporary folder, which is wiped on construction, so
    // two devices alive together need different names. The default config is evaluated for each
    // device, after the backend has its port.
    explicit CloudDevice(const std::string& name, AccountConfig config = backend().config())
        : device(name)
        , client(std::move(config))
    {}

    // The order of these members matters: each is built from references to those above it and is
    // destroyed before them.
    fakes::Device device;
    MemorySecretStore secrets;
    QtScheduler scheduler;
    ServiceClient client;
    SupabaseAuthGateway gateway{client, secrets, scheduler};
    // The remote fetches its token through the gateway, and a request for renewal becomes the flag
    // of accessToken. This lets a sync go on after the service has dropped an access token.
    SupabaseSyncRemote remote{client,
                              [this](SupabaseSyncRemote::TokenFreshness freshness, auto done) {
                                  gateway.accessToken(std::move(done),
                                                      freshness == SupabaseSyncRemote::TokenFreshness::renew);
                              },
                              scheduler};
    // Reads the controller, which is declared below and takes the sync's address itself, so this
    // may run only once the whole device is built.
    SyncService sync{device.repository, remote, scheduler, [this]() -> std::optional<std::string> {
                         if (!controller.account()) return std::nullopt;
                         return controller.account()->userId;
                     }};
    AccountController controller{&gateway, &sync};

    std::string userId() const { return controller.account() ? controller.account()->userId : std::string(); }

    // Waits for the account operation and the sync it started to settle.
    bool settle()
    {
        // Checks both, because a finished sign-in may leave its sync still running. Returns false
        // if they have not settled after 20 seconds.
        return spinUntil([this] { return !controller.busy() && !sync.isRunning(); }, 20000);
    }
    bool signUp(const std::string& email)
    {
        controller.signUp(email, "secret-123");
        return settle() && controller.account();
    }
    bool signIn(const std::string& email)
    {
        controller.signIn(email, "secret-123");
        return settle() && controller.account();
    }
    SyncStatus syncNow()
    {
        // Waits for the callback, which comes after a failed run too, and only then reads the
        // status.
        bool done = false;
        sync.syncNow(RemoteBankUse::ignore, [&] { done = true; });
        spinUntil([&] { return done; }, 20000);
        return sync.status();
    }
    void setAnswerSeconds(int seconds)
    {
        // Loads and saves the whole settings, so the other values stay as they are.
        GameSettings settings = device.repository.load();
        settings.answerSeconds = seconds;
        device.repository.save(settings);
    }
};

Question asked(const std::string& id, const std::string& text)
{
    Question question;
    question.id = id;
    question.text = text;
    return question;
}

// A bank with one question and two answers. Its hash is computed from this exact text, so the
// tests pass the same string to bankHash.
const std::string bankText =
    R"([{"id":"q1","text":"سؤال الملف","category":"know","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]}])";

void control(const std::string& path, const QByteArray& body = {})
{
    ServiceClient client(backend().config());
    bool done = false;
    client.send("POST", QString::fromStdString("/__control/" + path), body, {}, std::nullopt,
                [&](ServiceReply) { done = true; });
    spinUntil([&] { return done; });
}

std::vector<std::string> requestLog()
{
    ServiceClient client(backend().config());
    Json log;
    client.send("POST", "/__control/log", {}, {}, std::nullopt,
                [&](ServiceReply reply) { log = Json::parse(reply.body.toStdString()); });
    spinUntil([&] { return !log.is_null(); });
    std::vector<std::string> lines;
    for (const auto& line : log)
        if (!line.get<std::string>().starts_with("POST /__control/"))
            lines.push_back(line.get<std::string>());
    return lines;
}

// Compares only the start of the line, so pages or batches that differ in their query are counted
// together.
int countRequests(const std::string& prefix)
{
    int n = 0;
    for (const auto& line : requestLog()) n += line.starts_with(prefix);
    return n;
}

class ServiceIntegration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend().start(); }
    static void TearDownTestSuite() { backend().stop(); }
    void SetUp() override
    {
        if (!backend().skipReason.empty()) GTEST_SKIP() << backend().skipReason;
    }
    // Also runs after a test that failed or stopped early, so a failure mode it switched on does
    // not reach the next test.
    void TearDown() override { control("ok"); }

    // The last argument is an SQL expression for the select list. A user without a row gives an
    // empty string for a column but "0" for the default count.
    std::string rows(const std::string& table, const std::string& userId,
                     const std::string& what = "count(*)")
    {
        return backend().psql("select " + what + " from public." + table + " where user_id = '" + userId
                              + "'");
    }
    // Log lines are kept and shown only when a test fails.
    std::string logged;
    // Declared after the string it appends to, so the sink is removed before the string is
    // destroyed.
    ScopedLogSink keep{[this](LogLevel, std::string_view line) { (logged += line) += '\n'; }};
    ~ServiceIntegration() override
    {
        if (HasFailure()) std::fprintf(stderr, "log:\n%s", logged.c_str());
    }
};

TEST_F(ServiceIntegration, TwoDevicesOfOneUserShareSettingsLedgerAndBankBothWays)
{
    CloudDevice a("cloud-a");
    ASSERT_TRUE(a.signUp("host@zilofa.test"));
    const std::string user = a.userId();
    // Drops the requests of the sign-up and its sync, so that the count below covers only what
    // follows.
    control("clear-log");

    a.setAnswerSeconds(14);
    ReadLedger ledger;
    // An hour back, with entries one millisecond apart, so all 2,500 lie in the past and the later
    // reset covers them. The fingerprints run from fp-10000 to fp-12499.
    const Millis askedAt = wallMillis() - 3'600'000;
    for (int i = 0; i < 2500; ++i) ledger.asked.emplace("fp-" + std::to_string(10000 + i), askedAt + i);
    a.device.store.replaceReadLedger(ledger);
    a.device.store.restoreBank(bankText, "أسئلتي", bankHash(bankText));
    ASSERT_EQ(a.syncNow(), SyncStatus::synced);
    EXPECT_EQ(countRequests("POST /rest/v1/asked_questions"), 5) << "2,500 rows in batches of 500";

    EXPECT_EQ(rows("asked_questions", user), "2500");
    EXPECT_EQ(rows("profiles", user, "settings->'game'->>'answerSeconds'"), "14");
    EXPECT_EQ(rows("custom_banks", user, "hash || ' ' || name"), bankHash(bankText) + " أسئلتي");
    // Compares the stored time with the exact millisecond sent, so a loss of precision or a shift
    // of time zone on the way would show.
    EXPECT_EQ(backend().psql("select asked_at = '" + toIsoUtc(askedAt)
                             + "'::timestamptz from public.asked_questions where fingerprint = 'fp-10000'"),
              "t");

    // A second phone signs in: it takes the settings, the whole ledger (three pages) and the bank.
    control("clear-log");
    CloudDevice b("cloud-b");
    ASSERT_TRUE(b.signIn("host@zilofa.test"));
    EXPECT_EQ(b.sync.status(), SyncStatus::synced);
    // Pages hold 1,000 rows, so 2,500 rows take requests of 1,000, 1,000 and 500, and the short
    // page ends the reading.
    EXPECT_EQ(countRequests("GET /rest/v1/asked_questions"), 3);
    EXPECT_EQ(b.device.repository.load().answerSeconds, 14);
    EXPECT_EQ(b.device.store.readLedger().asked.size(), 2500u);
    ASSERT_TRUE(b.device.store.importedBank());
    EXPECT_EQ(b.device.store.importedBank()->hash, bankHash(bankText));

    // The newer change on B wins on A; A's older settings push nothing for settings.
    b.setAnswerSeconds(20);
    b.device.store.recordAsked(asked("n1", "سؤال جديد"), wallMillis());
    ASSERT_EQ(b.syncNow(), SyncStatus::synced);
    EXPECT_EQ(rows("profiles", user, "settings->'game'->>'answerSeconds'"), "20");
    EXPECT_EQ(rows("asked_questions", user), "2501");
    const std::string profileBefore = rows("profiles", user, "updated_at");
    ASSERT_EQ(a.syncNow(), SyncStatus::synced);
    EXPECT_EQ(a.device.repository.load().answerSeconds, 20);
    // The ledgers are merged: the 2,500 entries A already had and the one recorded on B.
    EXPECT_EQ(a.device.store.readLedger().asked.size(), 2501u);
    EXPECT_EQ(rows("profiles", user, "updated_at"), profileBefore);

    // A reset of the ledger on A deletes the account's rows up to it and reaches B.
    a.device.store.clearReadQuestions();
    ASSERT_EQ(a.syncNow(), SyncStatus::synced);
    EXPECT_EQ(rows("asked_questions", user), "0");
    // The reset time has to be stored in the account. To B, deleted rows alone would look like
    // entries not sent yet, and it would put them back.
    EXPECT_NE(rows("profiles", user, "settings->>'readResetAt'"), "");
    ASSERT_EQ(b.syncNow(), SyncStatus::synced);
    EXPECT_TRUE(b.device.store.readLedger().asked.empty());

    // B removes its bank: the account's goes too.
    b.device.repository.clearBank();
    ASSERT_EQ(b.syncNow(), SyncStatus::synced);
    EXPECT_EQ(rows("custom_banks", user), "0");
}

TEST_F(ServiceIntegration, ASecondUserSeesNothingOfTheFirstAndAForgedIdChangesNothing)
{
    CloudDevice first("cloud-first");
    ASSERT_TRUE(first.signUp("first@zilofa.test"));
    first.setAnswerSeconds(15);
    first.device.store.restoreBank(bankText, "الأول", bankHash(bankText));
    first.device.store.recordAsked(asked("x", "سؤال الأول"), wallMillis());
    ASSERT_EQ(first.syncNow(), SyncStatus::synced);
    const std::string victim = first.userId();

    CloudDevice second("cloud-second");
    ASSERT_TRUE(second.signUp("second@zilofa.test"));
    // The value of a fresh device, not the 15 saved by the first user.
    EXPECT_EQ(second.device.repository.load().answerSeconds, 10);
    EXPECT_FALSE(second.device.store.importedBank());

    std::optional<Outcome<SyncSnapshot>> pulled;
    // Asks for the first user's id with the second user's token. Row-level security filters reads
    // instead of refusing them, so the pull succeeds and brings an empty snapshot.
    second.remote.pull(victim, [&](Outcome<SyncSnapshot> result) { pulled = result; });
    ASSERT_TRUE(spinUntil([&] { return pulled.has_value(); }));
    ASSERT_FALSE(failureOf(*pulled));
    EXPECT_EQ(std::get<SyncSnapshot>(*pulled), SyncSnapshot{});

    const std::string profileBefore = rows("profiles", victim, "settings::text");
    RemoteWrites forged;
    forged.settings = profileJson(SyncSettings{Json{{"answerSeconds", 5}}, wallMillis()}, std::nullopt);
    forged.newAsked = {{"forged", wallMillis()}};
    forged.resetAt = wallMillis();
    forged.bankChanged = true;
    // The outer optional says whether the callback has run, the inner one whether the push failed.
    std::optional<std::optional<AccountFailure>> pushed;
    second.remote.push(victim, forged, [&](std::optional<AccountFailure> failure) { pushed = failure; });
    ASSERT_TRUE(spinUntil([&] { return pushed.has_value(); }));
    EXPECT_TRUE(pushed->has_value()) << "the profile upsert must be refused";
    // With settings in it, the push is refused at the profile. Without them it gets further: a
    // delete of rows the policy hides removes nothing and raises no error, and the insert of a row
    // under a foreign id is refused.
    forged.settings.reset();
    pushed.reset();
    second.remote.push(victim, forged, [&](std::optional<AccountFailure> failure) { pushed = failure; });
    ASSERT_TRUE(spinUntil([&] { return pushed.has_value(); }));
    EXPECT_TRUE(pushed->has_value()) << "the asked rows must be refused";

    EXPECT_EQ(rows("profiles", victim, "settings::text"), profileBefore);
    // The forged reset time lies after the victim's one entry, and the forged bank change carries
    // no bank, so either would have emptied its table had it taken effect.
    EXPECT_EQ(rows("asked_questions", victim), "1");
    EXPECT_EQ(rows("custom_banks", victim), "1");
}

TEST_F(ServiceIntegration, DeletingTheAccountRemovesItsRowsAndLeavesSyncIdle)
{
    CloudDevice phone("cloud-delete");
    ASSERT_TRUE(phone.signUp("leaving@zilofa.test"));
    phone.setAnswerSeconds(16);
    phone.device.store.restoreBank(bankText, "ملف", bankHash(bankText));
    phone.device.store.recordAsked(asked("d", "سؤال"), wallMillis());
    ASSERT_EQ(phone.syncNow(), SyncStatus::synced);
    // Kept now, because userId() gives an empty string once the account is gone.
    const std::string user = phone.userId();
    ASSERT_EQ(rows("profiles", user), "1");

    std::optional<bool> deleted;
    phone.controller.deleteAccount([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(spinUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_FALSE(phone.controller.account());
    EXPECT_EQ(phone.sync.status(), SyncStatus::idle);
    EXPECT_TRUE(phone.secrets.values().empty());
    for (const char* table : {"profiles", "asked_questions", "custom_banks"})
        EXPECT_EQ(rows(table, user), "0") << table;
    // The user itself must be gone as well, not only the rows that belong to it.
    EXPECT_EQ(backend().psql("select count(*) from auth.users where id = '" + user + "'"), "0");
    EXPECT_EQ(phone.device.repository.load().answerSeconds, 16) << "the phone keeps what it has";

    phone.setAnswerSeconds(17);
    // With nobody signed in, a saved change must not put a sync in waiting.
    EXPECT_FALSE(phone.sync.isScheduled());
}

// The exact requests of a pull and of a push that changes everything, in their order.
TEST_F(ServiceIntegration, PullAndPushSpeakTheServicesRestShapes)
{
    CloudDevice phone("cloud-shapes");
    ASSERT_TRUE(phone.signUp("shapes@zilofa.test"));
    const std::string user = phone.userId();
    phone.device.store.restoreBank(bankText, "ملف", bankHash(bankText));
    phone.device.store.recordAsked(asked("s", "سؤال"), wallMillis());
    // Gives the account a profile, an asked row and a bank, so that the next push has something to
    // change or delete in each table.
    ASSERT_EQ(phone.syncNow(), SyncStatus::synced);
    phone.setAnswerSeconds(12);
    phone.device.store.clearReadQuestions();
    // Stamped a second ahead of the clock. The delete takes rows up to and including the reset
    // time, so an entry from the same millisecond as the reset would not outlive it.
    phone.device.store.recordAsked(asked("t", "سؤال تالت"), wallMillis() + 1000);
    phone.device.repository.clearBank();
    phone.device.store.recordAsked(asked("u", "سؤال أخير"), wallMillis() + 2000);
    control("clear-log");
    ASSERT_EQ(phone.syncNow(), SyncStatus::synced);

    const std::string id = "user_id=eq." + user;
    const std::vector<std::string> log = requestLog();
    // Three reads make up the pull and four writes the push, with no request repeated.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "GET /rest/v1/profiles?select=settings&" + id + "&limit=1");
    EXPECT_EQ(log[1], "GET /rest/v1/asked_questions?select=fingerprint,asked_at&" + id
                          + "&order=fingerprint.desc&limit=1000&offset=0");
    EXPECT_EQ(log[2], "GET /rest/v1/custom_banks?select=hash,name,questions&" + id
                          + "&order=created_at.desc&limit=1");
    // The brackets hold the preferences sent with the request. For the profile, merge-duplicates
    // overwrites the user's existing row; for asked questions, ignore-duplicates leaves a row that
    // is already there untouched.
    EXPECT_EQ(log[3],
              "POST /rest/v1/profiles?on_conflict=user_id [resolution=merge-duplicates,return=minimal]");
    // The reset time differs from run to run, so only the fixed start and the UTC ending are
    // compared.
    EXPECT_TRUE(log[4].starts_with("DELETE /rest/v1/asked_questions?" + id + "&asked_at=lte.")) << log[4];
    EXPECT_TRUE(log[4].ends_with("Z [return=minimal]")) << log[4];
    EXPECT_EQ(log[5], "POST /rest/v1/asked_questions?on_conflict=user_id,fingerprint "
                      "[resolution=ignore-duplicates,return=minimal]");
    EXPECT_EQ(log[6], "DELETE /rest/v1/custom_banks?" + id + " [return=minimal]");
    EXPECT_EQ(rows("asked_questions", user), "1");
    EXPECT_EQ(rows("custom_banks", user), "0");
}

TEST_F(ServiceIntegration, AKeptSessionIsRestoredAtStartAndARevokedOneIsForgotten)
{
    std::string kept;
    std::string user;
    {
        CloudDevice first("cloud-first-run");
        ASSERT_TRUE(first.signUp("returning@zilofa.test"));
        user = first.userId();
        first.setAnswerSeconds(21);
        ASSERT_EQ(first.syncNow(), SyncStatus::synced);
        ASSERT_EQ(first.secrets.values().size(), 1u);
        // The stored session is all that is carried out of this block; the first device and its
        // files are gone at its end, as after closing the program.
        kept = first.secrets.values().begin()->second;
        EXPECT_EQ(kept.find("secret-123"), std::string::npos) << "the password is never kept";
        // The session belongs in the secret store and must not appear in the ordinary preferences.
        EXPECT_FALSE(first.device.preferences.getString(SupabaseAuthGateway::sessionKey));
    }

    // The next run of the program: the kept refresh token gives a new session, and the token turns over.
    CloudDevice next("cloud-next-run");
    // Has to be written before start(), which looks for a kept session.
    next.secrets.write(SupabaseAuthGateway::sessionKey, kept, [](auto) {});
    next.controller.start();
    ASSERT_TRUE(next.settle());
    ASSERT_TRUE(next.controller.account());
    EXPECT_EQ(next.controller.account()->userId, user);
    EXPECT_EQ(next.controller.account()->email, "returning@zilofa.test");
    EXPECT_EQ(next.sync.status(), SyncStatus::synced);
    EXPECT_EQ(next.device.repository.load().answerSeconds, 21);
    // Restoring the session replaced the stored refresh token, so the copy in `kept` is spent from
    // here on.
    EXPECT_NE(next.secrets.values().begin()->second, kept);

    // The old token was used up: a third start with it is refused, and the session is dropped.
    CloudDevice stale("cloud-stale-run");
    stale.secrets.write(SupabaseAuthGateway::sessionKey, kept, [](auto) {});
    stale.controller.start();
    ASSERT_TRUE(stale.settle());
    EXPECT_FALSE(stale.controller.account());
    // A refused token clears the kept session. A service that cannot be reached is treated
    // differently: the account then stays signed in.
    EXPECT_TRUE(stale.secrets.values().empty());
    EXPECT_EQ(stale.sync.status(), SyncStatus::idle);
}

// The program's wiring: local changes reach the account five seconds after the last one, and after
// signing out nothing is sent any more.
TEST_F(ServiceIntegration, TheProgramsWiringSyncsLocalChangesUntilSignOut)
{
    fakes::Device device("cloud-wired");
    // Only the delay before a sync runs on this clock; the requests are real and are answered
    // through the event loop. It starts at the present time, in line with the times taken from
    // wallMillis().
    ManualScheduler scheduler(wallMillis());
    auto secrets = std::make_unique<MemorySecretStore>();
    AccountServices services(device.repository, scheduler, backend().config(), std::move(secrets));
    AccountController& controller = services.controller();
    ASSERT_TRUE(controller.isAvailable());
    controller.signUp("wired@zilofa.test", "secret-123");
    // Waits for the first sync to finish as well, so that the change saved below is sent by a run
    // of its own.
    ASSERT_TRUE(spinUntil(
        [&] { return !controller.busy() && controller.syncService()->status() == SyncStatus::synced; }));
    const std::string user = controller.account()->userId;

    GameSettings settings = device.repository.load();
    settings.answerSeconds = 22;
    device.repository.save(settings);
    EXPECT_TRUE(controller.syncService()->isScheduled());
    // Moves the clock by exactly the delay, which starts the waiting run; its requests still take
    // real time, hence the wait. Had no run started, the wait would end at once and the row check
    // would find the old value.
    scheduler.advance(SyncService::debounce);
    ASSERT_TRUE(spinUntil([&] { return !controller.syncService()->isRunning(); }));
    EXPECT_EQ(rows("profiles", user, "settings->'game'->>'answerSeconds'"), "22");

    bool signedOut = false;
    controller.signOut([&](auto) { signedOut = true; });
    ASSERT_TRUE(spinUntil([&] { return signedOut; }));
    settings.answerSeconds = 23;
    device.repository.save(settings);
    EXPECT_FALSE(controller.syncService()->isScheduled());
    EXPECT_EQ(controller.syncService()->status(), SyncStatus::idle);
    // The 23 saved after the sign-out has not reached the account.
    EXPECT_EQ(rows("profiles", user, "settings->'game'->>'answerSeconds'"), "22");

    // Without a config there is still a controller to call; it only reports that accounts are not
    // available.
    AccountServices none(device.repository, scheduler, std::nullopt, std::make_unique<MemorySecretStore>());
    EXPECT_FALSE(none.controller().isAvailable());
}

TEST_F(ServiceIntegration, AFailingOrUnreachableServiceGivesTheTextsAndLosesNothing)
{
    CloudDevice phone("cloud-down");
    ASSERT_TRUE(phone.signUp("offline@zilofa.test"));
    const std::string user = phone.userId();

    // Requests now fail until "ok" is sent, which covers both the sync and the delete below.
    control("fail", "500");
    phone.setAnswerSeconds(18);
    EXPECT_EQ(phone.syncNow(), SyncStatus::failed);
    EXPECT_EQ(phone.device.repository.load().answerSeconds, 18);
    std::optional<bool> deleted;
    phone.controller.deleteAccount([&](bool ok) { deleted = ok; });
    ASSERT_TRUE(spinUntil([&] { return deleted.has_value(); }));
    EXPECT_FALSE(*deleted);
    EXPECT_EQ(phone.controller.error(), std::string(AccountController::deleteFailedText));
    // The account was not deleted, so the user stays signed in and can try again.
    EXPECT_TRUE(phone.controller.account());

    control("ok");
    // The service also forgot every access token meanwhile: the sync renews its token and goes on.
    control("expire-access");
    // Nothing was saved again since the failed sync, so the 18 that arrives is the change the
    // device kept through the outage.
    EXPECT_EQ(phone.syncNow(), SyncStatus::synced);
    EXPECT_EQ(rows("profiles", user, "settings->'game'->>'answerSeconds'"), "18");

    // A later start with nothing listening: the kept session still says who is signed in, syncs fail
    // and the device's settings stay.
    CloudDevice away("cloud-away",
                     AccountConfig{"http://127.0.0.1:" + std::to_string(freeTcpPort()), publicKey});
    // A session written by hand in the form the gateway keeps. The refresh token is made up, which
    // does not matter here because no service answers to judge it.
    away.secrets.write(
        SupabaseAuthGateway::sessionKey,
        Json{{"refresh_token", "r"}, {"user_id", user}, {"email", "offline@zilofa.test"}}.dump(),
        [](auto) {});
    // Saved before the start, so the sync that follows has a local change it could lose.
    away.setAnswerSeconds(19);
    away.controller.start();
    ASSERT_TRUE(away.settle());
    ASSERT_TRUE(away.controller.account());
    // The id can only come from the kept session, since no request was answered.
    EXPECT_EQ(away.controller.account()->userId, user);
    EXPECT_EQ(away.sync.status(), SyncStatus::failed);
    EXPECT_EQ(away.device.repository.load().answerSeconds, 19);
}

} // namespace
