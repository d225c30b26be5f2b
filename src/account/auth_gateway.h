#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/account_controller.h"
#include "account/secret_store.h"
#include "account/service_client.h"
#include "core/scheduler.h"

namespace zilofa {

// E-mail and password accounts over the service's authentication REST API, and its server functions.
// The refresh token is the only thing kept between runs, in the secret store (with the user's id and
// address, so that an offline start still knows who is signed in). Access tokens live in memory and
// are renewed with the refresh token shortly before they expire.
class SupabaseAuthGateway final : public AuthGateway {
public:
    static constexpr const char* sessionKey = "account-session";
    using TokenDone = std::function<void(Outcome<std::string>)>;

    SupabaseAuthGateway(ServiceClient& client, SecretStore& secrets, Scheduler& scheduler);
    ~SupabaseAuthGateway() override;

    void restoreSession(std::function<void(Outcome<std::optional<Account>>)> done) override;
    void signIn(const std::string& email, const std::string& password,
                std::function<void(Outcome<Account>)> done) override;
    void signUp(const std::string& email, const std::string& password,
                std::function<void(Outcome<std::optional<Account>>)> done) override;
    void signOut(Done done) override;
    void deleteAccount(Done done) override;

    // A valid access token for the signed-in user, renewed first when it is about to expire, or always
    // when `renew` is set.
    void accessToken(TokenDone done, bool renew = false);
    std::optional<Account> account() const;

private:
    struct Session {
        Account account;
        std::string refreshToken;
        std::optional<std::string> accessToken;
        Millis expiresAt = 0; // wall clock
    };
    // Reads a token answer ({access_token, refresh_token, expires_in, user}) into the session and
    // keeps the refresh token; `done` hears of the account or the failure.
    void takeSession(const ServiceReply& reply, std::function<void(Outcome<Account>)> done);
    void refresh(TokenDone done);

    ServiceClient& m_client;
    SecretStore& m_secrets;
    Scheduler& m_scheduler;
    std::optional<Session> m_session;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zilofa
