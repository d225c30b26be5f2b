/*
 * Turns the gateway's answers into what the screens read: an account, a busy flag and an error
 * text. An operation goes busy, hands the gateway a callback, and there updates the account and
 * the sync service before clearing busy, telling listeners and calling finished. The callbacks
 * hold a weak pointer to m_alive and return early once the controller is gone, so finished is not
 * called in that case. With no gateway, operations answer at once.
 */
#include "account/account_controller.h"

#include "core/log.h"

namespace zilofa {

AccountController::AccountController(AuthGateway* gateway, SyncService* sync)
    : m_gateway(gateway)
    , m_sync(sync)
{}

// Going busy clears the last error but going idle keeps it, so the text of a failed attempt stays
// until the next operation starts.
void AccountController::setBusy(bool busy)
{
    m_busy = busy;
    if (busy) m_error.reset();
    notifyListeners();
}

void AccountController::signedIn(Account account)
{
    m_account = std::move(account);
    if (m_sync) m_sync->syncNow(RemoteBankUse::adopt);
}

void AccountController::signedOutLocally()
{
    m_account.reset();
    if (m_sync) m_sync->reset();
}

void AccountController::start(std::function<void()> finished)
{
    if (!m_gateway) {
        if (finished) finished();
        return;
    }
    setBusy(true);
    const std::weak_ptr<bool> alive = m_alive;
    m_gateway->restoreSession([this, alive, finished](Outcome<std::optional<Account>> restored) {
        if (alive.expired()) return;
        // A failed restore is only logged: no error text is set, and finished still runs.
        if (const auto* failure = failureOf(restored))
            logDebug("session not restored: ", failure->message);
        else if (const auto& account = std::get<std::optional<Account>>(restored))
            signedIn(*account);
        setBusy(false);
        if (finished) finished();
    });
}

void AccountController::signIn(const std::string& email, const std::string& password,
                               std::function<void(bool)> finished)
{
    // An attempt made while another operation runs is refused with false, leaving that operation's
    // busy flag and the error text as they are.
    if (!m_gateway || m_busy) {
        if (finished) finished(false);
        return;
    }
    setBusy(true);
    const std::weak_ptr<bool> alive = m_alive;
    m_gateway->signIn(email, password, [this, alive, finished](Outcome<Account> result) {
        if (alive.expired()) return;
        const bool ok = !failureOf(result);
        if (ok) {
            signedIn(std::get<Account>(result));
        } else {
            logDebug("sign-in failed: ", failureOf(result)->message);
            m_error = signInFailedText;
        }
        m_busy = false;
        notifyListeners();
        if (finished) finished(ok);
    });
}

void AccountController::signUp(const std::string& email, const std::string& password,
                               std::function<void(bool)> finished)
{
    if (!m_gateway || m_busy) {
        if (finished) finished(false);
        return;
    }
    setBusy(true);
    const std::weak_ptr<bool> alive = m_alive;
    m_gateway->signUp(email, password, [this, alive, finished](Outcome<std::optional<Account>> result) {
        if (alive.expired()) return;
        bool ok = false;
        if (const auto* failure = failureOf(result)) {
            logDebug("sign-up failed: ", failure->message);
            m_error = signUpFailedText;
        } else if (const auto& account = std::get<std::optional<Account>>(result)) {
            signedIn(*account);
            ok = true;
        } else {
            // The service accepted the sign-up but gave no session, so the request to confirm
            // travels as the error text and finished gets false.
            m_error = confirmEmailText;
        }
        m_busy = false;
        notifyListeners();
        if (finished) finished(ok);
    });
}

void AccountController::signOut(Done finished)
{
    if (!m_gateway) {
        signedOutLocally();
        notifyListeners();
        if (finished) finished(std::nullopt);
        return;
    }
    setBusy(true);
    const std::weak_ptr<bool> alive = m_alive;
    m_gateway->signOut([this, alive, finished](std::optional<AccountFailure> failure) {
        if (alive.expired()) return;
        // The local account is cleared whether or not the gateway reports a failure; the failure
        // is only passed on to the caller.
        signedOutLocally();
        setBusy(false);
        if (finished) finished(failure);
    });
}

void AccountController::deleteAccount(std::function<void(bool)> finished)
{
    if (!m_gateway || !m_account) {
        if (finished) finished(false);
        return;
    }
    setBusy(true);
    const std::weak_ptr<bool> alive = m_alive;
    // Captures a bare this, so it may run only after the alive check in the callback below.
    const auto failed = [this, finished](const AccountFailure& failure) {
        logDebug("delete failed: ", failure.message);
        m_error = deleteFailedText;
        m_busy = false;
        notifyListeners();
        if (finished) finished(false);
    };
    m_gateway->deleteAccount([this, alive, failed, finished](std::optional<AccountFailure> failure) {
        if (alive.expired()) return;
        if (failure) return failed(*failure);
        // The gateway's deleteAccount leaves its own session in place, so this call drops it. The
        // account is cleared only in this second callback, which keeps it on screen when the
        // deletion fails.
        m_gateway->signOut([this, alive, failed, finished](std::optional<AccountFailure> signOutFailure) {
            if (alive.expired()) return;
            // The account is gone on the server; a sign-out that could not reach it changes nothing.
            if (signOutFailure) logDebug("sign-out after delete: ", signOutFailure->message);
            signedOutLocally();
            setBusy(false);
            if (finished) finished(true);
        });
    });
}

} // namespace zilofa
