#pragma once

#include <functional>
#include <optional>
#include <string>

#include "account/account_types.h"
#include "account/sync_service.h"
#include "core/notifier.h"

namespace zilofa {

struct Account {
    std::string userId;
    std::optional<std::string> email;
    bool operator==(const Account&) const = default;
};

// The backend's authentication and its server functions, as the account needs them. Every call
// answers exactly once, on the event loop.
class AuthGateway {
public:
    virtual ~AuthGateway() = default;
    // The session this device kept from an earlier run, or none.
    virtual void restoreSession(std::function<void(Outcome<std::optional<Account>>)> done) = 0;
    virtual void signIn(const std::string& email, const std::string& password,
                        std::function<void(Outcome<Account>)> done) = 0;
    // A new account; none when the service wants the address confirmed before the first sign-in.
    virtual void signUp(const std::string& email, const std::string& password,
                        std::function<void(Outcome<std::optional<Account>>)> done) = 0;
    // Drops the kept session even when the service cannot be told.
    virtual void signOut(Done done) = 0;
    // Runs the server function that deletes the signed-in user and everything kept for them.
    virtual void deleteAccount(Done done) = 0;
};

// The account as the screens see it. With no gateway (no service configured for this build) the
// account is simply not available and nothing else changes.
class AccountController : public ChangeNotifier {
public:
    static constexpr const char* deleteFailedText =
        "ما قدرنا نحذف الحساب هلق — تأكد من الإنترنت وجرّب كمان مرة";
    static constexpr const char* signInFailedText = "ما قدرنا نفوت — تأكد من البريد وكلمة السر وجرّب كمان مرة";
    static constexpr const char* signUpFailedText =
        "ما قدرنا نعمل الحساب — تأكد من البريد وكلمة السر (٦ أحرف عالأقل)";
    static constexpr const char* confirmEmailText = "بعتنالك رسالة عالبريد — أكّد حسابك منها وبعدين فوت";

    // Either may be null: no gateway means no account on this build; no sync service means nothing syncs.
    AccountController(AuthGateway* gateway, SyncService* sync);

    bool isAvailable() const { return m_gateway != nullptr; }
    const std::optional<Account>& account() const { return m_account; }
    bool busy() const { return m_busy; }
    const std::optional<std::string>& error() const { return m_error; }
    SyncService* syncService() const { return m_sync; }

    // Restores the kept session, if any, and syncs it (taking the account's bank when this device has none).
    void start(std::function<void()> finished = {});
    void signIn(const std::string& email, const std::string& password,
                std::function<void(bool)> finished = {});
    void signUp(const std::string& email, const std::string& password,
                std::function<void(bool)> finished = {});
    void signOut(Done finished = {});
    void deleteAccount(std::function<void(bool)> finished = {});

private:
    void setBusy(bool busy);
    void signedIn(Account account);
    void signedOutLocally();

    AuthGateway* m_gateway;
    SyncService* m_sync;
    std::optional<Account> m_account;
    bool m_busy = false;
    std::optional<std::string> m_error;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~AccountController() override { *m_alive = false; }
};

} // namespace zilofa
