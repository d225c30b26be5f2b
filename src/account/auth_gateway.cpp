/*
 * Keeps one signed-in session in memory and its refresh token in the secret store, and talks to
 * the service's authentication endpoints. Sign-in, sign-up and refresh answers that carry a
 * session pass through takeSession, which checks them, replaces m_session and writes the kept
 * copy. Requests that need a token ask accessToken, which reuses the current one or goes through
 * refresh. At start, restoreSession rebuilds the session from the kept copy and refreshes it.
 * Callbacks check m_alive first and drop their answer once the gateway is destroyed.
 */
#include "account/auth_gateway.h"

#include "core/json.h"
#include "core/log.h"

namespace zilofa {

namespace {

// Renew this long before the service's expiry, so a request never starts with a token about to lapse.
constexpr Millis renewMargin = 60'000;

QByteArray credentialsBody(const std::string& email, const std::string& password)
{
    return QByteArray::fromStdString(Json{{"email", email}, {"password", password}}.dump());
}

// Only a string id is required. A missing, empty or non-string email leaves the account without
// one.
std::optional<Account> accountFromUser(const Json& user)
{
    if (!user.is_object() || !user.contains("id") || !user["id"].is_string()) return std::nullopt;
    Account account{user["id"].get<std::string>(), std::nullopt};
    if (user.contains("email") && user["email"].is_string() && !user["email"].get<std::string>().empty())
        account.email = user["email"].get<std::string>();
    return account;
}

// Malformed text gives a discarded value instead of an exception; it is not an object, so the
// callers' is_object checks turn it down.
Json parseBody(const QByteArray& body)
{
    return Json::parse(body.toStdString(), nullptr, false);
}

} // namespace

SupabaseAuthGateway::SupabaseAuthGateway(ServiceClient& client, SecretStore& secrets, Scheduler& scheduler)
    : m_client(client)
    , m_secrets(secrets)
    , m_scheduler(scheduler)
{}

SupabaseAuthGateway::~SupabaseAuthGateway()
{
    *m_alive = false;
}

std::optional<Account> SupabaseAuthGateway::account() const
{
    return m_session ? std::optional(m_session->account) : std::nullopt;
}

// Checks the whole answer before touching m_session, so a failed or incomplete reply leaves the
// earlier session as it was. On success done runs only after the secret store has answered.
void SupabaseAuthGateway::takeSession(const ServiceReply& reply, std::function<void(Outcome<Account>)> done)
{
    if (!reply.ok()) return done(reply.failure());
    const Json json = parseBody(reply.body);
    // The is_object test must come first, because value() throws on anything but an object.
    const auto account = json.is_object() ? accountFromUser(json.value("user", Json())) : std::nullopt;
    if (!account || !json.contains("access_token") || !json["access_token"].is_string()
        || !json.contains("refresh_token") || !json["refresh_token"].is_string())
        return done(AccountFailure{"token answer without a session"});

    Session session;
    session.account = *account;
    session.accessToken = json["access_token"].get<std::string>();
    session.refreshToken = json["refresh_token"].get<std::string>();
    // The service counts in seconds and the scheduler in milliseconds: the default of 3600 becomes
    // 3,600,000.
    const Millis lifetime = json.value("expires_in", 3600) * Millis(1000);
    session.expiresAt = m_scheduler.now() + lifetime;
    m_session = session;

    // The access token is not kept, only what a later start needs: the refresh token to get a new
    // one, and the user id and email to show the account before the service answers.
    Json kept{{"refresh_token", session.refreshToken}, {"user_id", account->userId}};
    if (account->email) kept["email"] = *account->email;
    const std::weak_ptr<bool> alive = m_alive;
    m_secrets.write(sessionKey, kept.dump(),
                    [alive, account = *account, done](std::optional<AccountFailure> failure) {
                        if (alive.expired()) return;
                        // Without the keyring the session still works for this run; it is only not kept for
                        // the next.
                        if (failure) logWarning("session not kept: ", failure->message);
                        done(account);
                    });
}

// A store that cannot be read is reported as a failure, while nothing kept, or text without a
// string refresh token and user id, counts as no session.
void SupabaseAuthGateway::restoreSession(std::function<void(Outcome<std::optional<Account>>)> done)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_secrets.read(sessionKey, [this, alive, done](Outcome<std::optional<std::string>> read) {
        if (alive.expired()) return;
        if (const auto* failure = failureOf(read)) return done(*failure);
        const auto& text = std::get<std::optional<std::string>>(read);
        if (!text) return done(std::optional<Account>());
        const Json kept = Json::parse(*text, nullptr, false);
        if (!kept.is_object() || !kept.value("refresh_token", Json()).is_string()
            || !kept.value("user_id", Json()).is_string())
            return done(std::optional<Account>());

        Session session;
        session.account.userId = kept["user_id"].get<std::string>();
        if (kept.value("email", Json()).is_string()) session.account.email = kept["email"].get<std::string>();
        session.refreshToken = kept["refresh_token"].get<std::string>();
        // The session has no access token yet, so accessToken would refresh rather than reuse. It
        // must be set before refresh, which reads the refresh token from it.
        m_session = session;
        // Renew now: a revoked session is dropped at once, and an offline start keeps the account
        // (its syncs fail until the service answers again).
        refresh([this, alive, done](Outcome<std::string> token) {
            if (alive.expired()) return;
            // A failed refresh means signed out only if it also dropped the session, as a 4xx
            // status does; after other failures the kept account is still reported.
            if (failureOf(token) && !m_session) return done(std::optional<Account>());
            done(account());
        });
    });
}

// Trades the refresh token for a new session and answers with its access token. What a failure
// does to the session depends on the status.
void SupabaseAuthGateway::refresh(TokenDone done)
{
    if (!m_session) return done(AccountFailure{"not signed in"});
    const std::weak_ptr<bool> alive = m_alive;
    const QByteArray body =
        QByteArray::fromStdString(Json{{"refresh_token", m_session->refreshToken}}.dump());
    m_client.send("POST", "/auth/v1/token?grant_type=refresh_token", body, {}, std::nullopt,
                  [this, alive, done](ServiceReply reply) {
                      if (alive.expired()) return;
                      if (reply.status >= 400 && reply.status < 500) {
                          // The service no longer knows this session: forget it here too.
                          m_session.reset();
                          m_secrets.remove(sessionKey, [](std::optional<AccountFailure>) {});
                          return done(reply.failure());
                      }
                      // Failures outside 400 to 499 also come here; takeSession passes them on and
                      // leaves m_session alone, so a later call can try again with the same
                      // refresh token.
                      takeSession(reply, [this, done](Outcome<Account> taken) {
                          if (const auto* failure = failureOf(taken)) return done(*failure);
                          done(*m_session->accessToken);
                      });
                  });
}

// Reuses the held token while more than renewMargin of its life is left, unless renew forces a new
// one. A token taken at 0 with a lifetime of 3,600,000 ms is reused up to 3,539,999; at 3,540,000
// the sum equals the expiry and refresh runs.
void SupabaseAuthGateway::accessToken(TokenDone done, bool renew)
{
    if (!m_session) return done(AccountFailure{"not signed in"});
    if (!renew && m_session->accessToken && m_scheduler.now() + renewMargin < m_session->expiresAt)
        return done(*m_session->accessToken);
    refresh(std::move(done));
}

void SupabaseAuthGateway::signIn(const std::string& email, const std::string& password,
                                 std::function<void(Outcome<Account>)> done)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_client.send("POST", "/auth/v1/token?grant_type=password", credentialsBody(email, password), {},
                  std::nullopt, [this, alive, done](ServiceReply reply) {
                      if (alive.expired()) return;
                      takeSession(reply, done);
                  });
}

void SupabaseAuthGateway::signUp(const std::string& email, const std::string& password,
                                 std::function<void(Outcome<std::optional<Account>>)> done)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_client.send("POST", "/auth/v1/signup", credentialsBody(email, password), {}, std::nullopt,
                  [this, alive, done](ServiceReply reply) {
                      if (alive.expired()) return;
                      if (!reply.ok()) return done(reply.failure());
                      const Json json = parseBody(reply.body);
                      // Without a session in the answer the service waits for the address to be confirmed.
                      if (!json.is_object() || !json.contains("access_token"))
                          return done(std::optional<Account>());
                      // Only wraps the account as an optional, since an empty optional already
                      // means that confirmation is pending.
                      takeSession(reply, [done](Outcome<Account> taken) {
                          if (const auto* failure = failureOf(taken)) return done(*failure);
                          done(std::optional(std::get<Account>(taken)));
                      });
                  });
}

void SupabaseAuthGateway::signOut(Done done)
{
    // The token is copied before the session is reset, because the logout request still needs it.
    // Resetting first makes accessToken answer "not signed in" while the removal is running.
    const auto token = m_session ? m_session->accessToken : std::nullopt;
    m_session.reset();
    const std::weak_ptr<bool> alive = m_alive;
    m_secrets.remove(sessionKey, [this, alive, token, done](std::optional<AccountFailure> removed) {
        if (alive.expired()) return;
        // Without an access token, as after a start whose refresh failed, no logout is sent and
        // the result of the removal is the answer.
        if (!token) return done(removed);
        m_client.send("POST", "/auth/v1/logout", {}, {}, token, [alive, removed, done](ServiceReply reply) {
            if (alive.expired()) return;
            // A failed removal outranks the logout's result, since the kept session may still be
            // on the device.
            if (removed) return done(removed);
            done(reply.ok() ? std::nullopt : std::optional(reply.failure()));
        });
    });
}

// Goes through accessToken, so a token near its expiry is refreshed before the request. The
// session and the kept copy stay after a successful deletion; the caller has to follow with
// signOut.
void SupabaseAuthGateway::deleteAccount(Done done)
{
    const std::weak_ptr<bool> alive = m_alive;
    accessToken([this, alive, done](Outcome<std::string> token) {
        if (alive.expired()) return;
        if (const auto* failure = failureOf(token)) return done(*failure);
        m_client.send("POST", "/functions/v1/delete-account", "{}", {}, std::get<std::string>(token),
                      [alive, done](ServiceReply reply) {
                          if (alive.expired()) return;
                          done(reply.ok() ? std::nullopt : std::optional(reply.failure()));
                      });
    });
}

} // namespace zilofa
