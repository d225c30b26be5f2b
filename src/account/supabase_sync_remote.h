#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/service_client.h"
#include "account/sync_service.h"
#include "core/scheduler.h"

namespace zilofa {

// The account's copy in three tables of the service's database, over its REST layer: profiles (one
// row of settings per user), asked_questions (one row per asked question) and custom_banks (the
// newest row counts). Row-level security on the server keeps each user to their own rows; the user id
// in every filter and row only says which rows we mean.
class SupabaseSyncRemote final : public SyncRemote {
public:
    // Gives the signed-in user's access token; with TokenFreshness::renew, a new one even if the one
    // at hand has not expired by our clock (the service refused it).
    enum class TokenFreshness { current, renew };
    using TokenSource = std::function<void(TokenFreshness, std::function<void(Outcome<std::string>)>)>;
    static constexpr int pageSize = 1000;
    static constexpr int batchSize = 500;

    SupabaseSyncRemote(ServiceClient& client, TokenSource token, Scheduler& scheduler);
    ~SupabaseSyncRemote() override;

    void pull(const std::string& userId, std::function<void(Outcome<SyncSnapshot>)> done) override;
    void push(const std::string& userId, const RemoteWrites& writes, Done done) override;

private:
    struct PullState;
    struct PushState;
    void request(const QByteArray& method, const QString& path, const QByteArray& body,
                 const ServiceClient::Headers& headers, std::function<void(ServiceReply)> done,
                 TokenFreshness freshness = TokenFreshness::current);
    void pullAsked(std::shared_ptr<PullState> state, int offset);
    void pullBank(std::shared_ptr<PullState> state);
    void pushStep(std::shared_ptr<PushState> state);

    ServiceClient& m_client;
    TokenSource m_token;
    Scheduler& m_scheduler;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zilofa
