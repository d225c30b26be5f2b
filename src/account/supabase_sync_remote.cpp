/*
 * Reads and writes the account's copy as REST calls chained one after another, with progress held
 * in a shared state object that the callbacks keep alive. A pull goes through the profile, the
 * asked rows page by page, then the bank, filling one snapshot that is handed over only at the
 * end. A push walks numbered steps, skipping those with nothing to write. Both go through request,
 * which fetches a token for each call and drops answers that arrive after the object is gone. The
 * first failed call ends the chain with its failure.
 */
#include "account/supabase_sync_remote.h"

#include <QUrl>

#include "core/iso_time.h"
#include "core/json.h"

namespace zilofa {

namespace {

// A filter value as it goes into the query: percent-encoded, so "+" or "&" in a value cannot change
// the query's meaning.
QString value(const std::string& text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(text)));
}

QString eqUser(const std::string& userId)
{
    return "user_id=eq." + value(userId);
}

QByteArray encode(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Parses without exceptions: broken JSON gives a discarded value, which is not an array, so it
// ends as nullopt just like an object would.
std::optional<Json> rowsOf(const ServiceReply& reply)
{
    Json rows = Json::parse(reply.body.toStdString(), nullptr, false);
    if (!rows.is_array()) return std::nullopt;
    return rows;
}

const ServiceClient::Headers minimal{{"Prefer", "return=minimal"}};

} // namespace

struct SupabaseSyncRemote::PullState {
    std::string userId;
    SyncSnapshot snapshot;
    std::function<void(Outcome<SyncSnapshot>)> done;
};

struct SupabaseSyncRemote::PushState {
    std::string userId;
    RemoteWrites writes;
    Done done;
    int step = 0;
    std::vector<std::pair<std::string, Millis>> asked; // newAsked in order, for batching
    std::size_t askedSent = 0;
};

SupabaseSyncRemote::SupabaseSyncRemote(ServiceClient& client, TokenSource token, Scheduler& scheduler)
    : m_client(client)
    , m_token(std::move(token))
    , m_scheduler(scheduler)
{}

SupabaseSyncRemote::~SupabaseSyncRemote()
{
    *m_alive = false;
}

void SupabaseSyncRemote::request(const QByteArray& method, const QString& path, const QByteArray& body,
                                 const ServiceClient::Headers& headers,
                                 std::function<void(ServiceReply)> done, TokenFreshness freshness)
{
    // A weak pointer, so the pending callbacks do not keep m_alive up; it expires with this
    // object, and each callback tests it before touching a member.
    const std::weak_ptr<bool> alive = m_alive;
    m_token(
        freshness, [this, alive, method, path, body, headers, done, freshness](Outcome<std::string> token) {
            if (alive.expired()) return;
            // No token means no request: the reason travels as a status 0 reply, so callers handle
            // it like a lost connection.
            if (const auto* failure = failureOf(token)) {
                ServiceReply reply;
                reply.transportError = failure->message;
                return done(reply);
            }
            m_client.send(method, "/rest/v1/" + path, body, headers, std::get<std::string>(token),
                          [this, alive, method, path, body, headers, done, freshness](ServiceReply reply) {
                              if (alive.expired()) return;
                              // A token the service no longer takes (our clock ran slow, or it was revoked
                              // and renewed elsewhere): renew it and try once more.
                              if (reply.status == 401 && freshness == TokenFreshness::current)
                                  return request(method, path, body, headers, done, TokenFreshness::renew);
                              // A 401 to the retry lands here too, because freshness is then
                              // renew, so there is at most one repeat.
                              done(std::move(reply));
                          });
        });
}

void SupabaseSyncRemote::pull(const std::string& userId, std::function<void(Outcome<SyncSnapshot>)> done)
{
    auto state = std::make_shared<PullState>(PullState{userId, {}, std::move(done)});
    request("GET", "profiles?select=settings&" + eqUser(userId) + "&limit=1", {}, {},
            [this, state](ServiceReply reply) {
                if (!reply.ok()) return state->done(reply.failure());
                const auto rows = rowsOf(reply);
                if (!rows) return state->done(AccountFailure{"profiles: not a list"});
                if (!rows->empty() && (*rows)[0].is_object()) {
                    const SyncProfile profile = profileFromJson((*rows)[0].value("settings", Json()));
                    state->snapshot.settings = profile.settings;
                    state->snapshot.ledger.resetAt = profile.resetAt;
                }
                pullAsked(state, 0);
            });
}

// Fetches one page and calls itself for the next. With 2300 rows and a pageSize of 1000 the
// offsets are 0, 1000 and 2000, and the 300 rows of the last page end it; exactly 2000 rows take a
// third, empty page. The fixed order by fingerprint gives the offsets a stable meaning from page
// to page.
void SupabaseSyncRemote::pullAsked(std::shared_ptr<PullState> state, int offset)
{
    const QString path = "asked_questions?select=fingerprint,asked_at&" + eqUser(state->userId)
                         + "&order=fingerprint.desc&limit=" + QString::number(pageSize)
                         + "&offset=" + QString::number(offset);
    request("GET", path, {}, {}, [this, state, offset](ServiceReply reply) {
        if (!reply.ok()) return state->done(reply.failure());
        const auto rows = rowsOf(reply);
        if (!rows) return state->done(AccountFailure{"asked_questions: not a list"});
        for (const auto& row : *rows) {
            // value() gives null for a missing field, so absent and wrongly typed both skip the
            // row instead of throwing or failing the pull.
            if (!row.is_object() || !row.value("fingerprint", Json()).is_string()
                || !row.value("asked_at", Json()).is_string())
                continue;
            if (const auto at = parseIsoTime(row["asked_at"].get<std::string>()))
                state->snapshot.ledger.asked.emplace(row["fingerprint"].get<std::string>(), *at);
        }
        // Counts the rows received, skipped ones included; counting the entries kept could end the
        // paging early.
        if (static_cast<int>(rows->size()) < pageSize) return pullBank(state);
        pullAsked(state, offset + pageSize);
    });
}

void SupabaseSyncRemote::pullBank(std::shared_ptr<PullState> state)
{
    request("GET",
            "custom_banks?select=hash,name,questions&" + eqUser(state->userId)
                + "&order=created_at.desc&limit=1",
            {}, {}, [state](ServiceReply reply) {
                if (!reply.ok()) return state->done(reply.failure());
                const auto rows = rowsOf(reply);
                if (!rows) return state->done(AccountFailure{"custom_banks: not a list"});
                if (!rows->empty()) {
                    const Json& row = (*rows)[0];
                    // The stored questions are JSON and ImportedBank holds text, hence dump(); the
                    // hash is taken from the row, not computed again from that text.
                    if (row.is_object() && row.value("hash", Json()).is_string() && row.contains("questions"))
                        state->snapshot.bank = ImportedBank{row["hash"].get<std::string>(),
                                                            row.value("name", Json()).is_string()
                                                                ? row["name"].get<std::string>()
                                                                : std::string(),
                                                            row["questions"].dump()};
                }
                state->done(state->snapshot);
            });
}

void SupabaseSyncRemote::push(const std::string& userId, const RemoteWrites& writes, Done done)
{
    auto state = std::make_shared<PushState>();
    state->userId = userId;
    state->writes = writes;
    state->done = std::move(done);
    state->asked.assign(writes.newAsked.begin(), writes.newAsked.end());
    pushStep(state);
}

// The steps in their fixed order: the profile, the ledger's reset, the new asked rows in batches, the
// bank. Each step that has nothing to do passes straight to the next.
void SupabaseSyncRemote::pushStep(std::shared_ptr<PushState> state)
{
    const auto next = [this, state](ServiceReply reply) {
        if (!reply.ok()) return state->done(reply.failure());
        pushStep(state);
    };
    const RemoteWrites& writes = state->writes;
    const std::string& user = state->userId;

    // The step moves on before the work, so both next and a skipped case land on the following
    // one.
    switch (state->step++) {
    case 0:
        if (!writes.settings) return pushStep(state);
        // merge-duplicates with on_conflict makes this an upsert: the user's row is updated if
        // there, created if not.
        return request("POST", "profiles?on_conflict=user_id",
                       encode(Json::array({Json{{"user_id", user},
                                                {"settings", *writes.settings},
                                                {"updated_at", toIsoUtc(m_scheduler.now())}}})),
                       {{"Prefer", "resolution=merge-duplicates,return=minimal"}}, next);
    case 1:
        if (!writes.resetAt) return pushStep(state);
        // lte includes a row asked exactly at the reset, matching mergeSnapshots, which drops
        // entries with a time <= resetAt.
        return request(
            "DELETE", "asked_questions?" + eqUser(user) + "&asked_at=lte." + value(toIsoUtc(*writes.resetAt)),
            {}, minimal, next);
    case 2: {
        if (state->askedSent >= state->asked.size()) return pushStep(state);
        Json rows = Json::array();
        // With 1200 entries and a batchSize of 500 the batches hold 500, 500 and 200; on the
        // fourth visit askedSent is 1200 and the step passes on.
        const std::size_t end = std::min(state->asked.size(), state->askedSent + batchSize);
        for (std::size_t i = state->askedSent; i < end; ++i)
            rows.push_back(Json{{"user_id", user},
                                {"fingerprint", state->asked[i].first},
                                {"asked_at", toIsoUtc(state->asked[i].second)}});
        state->askedSent = end;
        --state->step; // come back here until every batch is sent
        // ignore-duplicates leaves rows the account already has as they are, with their times, so
        // sending a batch again changes nothing.
        return request("POST", "asked_questions?on_conflict=user_id,fingerprint", encode(rows),
                       {{"Prefer", "resolution=ignore-duplicates,return=minimal"}}, next);
    }
    case 3:
        if (!writes.bankChanged) return pushStep(state);
        // All of the user's banks go first, whether the merged bank replaces them or there is none
        // any more.
        return request("DELETE", "custom_banks?" + eqUser(user), {}, minimal, next);
    case 4: {
        if (!writes.bankChanged || !writes.bank) return pushStep(state);
        // Parsed so that questions is stored as JSON rather than as one quoted string.
        const Json questions = Json::parse(writes.bank->text, nullptr, false);
        if (questions.is_discarded()) return state->done(AccountFailure{"bank text is not JSON"});
        return request("POST", "custom_banks",
                       encode(Json::array({Json{{"user_id", user},
                                                {"hash", writes.bank->hash},
                                                {"name", writes.bank->name},
                                                {"questions", questions}}})),
                       minimal, next);
    }
    default: state->done(std::nullopt);
    }
}

} // namespace zilofa
