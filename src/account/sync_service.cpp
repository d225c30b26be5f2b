/*
 * Carries out pull, merge, apply and push as one asynchronous run. startRun begins it, success and
 * failure alike end in runFinished, and that either starts the folded rerun or calls the waiting
 * callbacks. m_running keeps runs from overlapping, and m_generation lets answers to a run begun
 * before reset() be ignored.
 */
#include "account/sync_service.h"

#include <exception>

#include "core/log.h"

namespace zilofa {

SyncService::SyncService(SettingsRepository& repository, SyncRemote& remote, Scheduler& scheduler,
                         UserId userId)
    : m_repository(repository)
    , m_remote(remote)
    , m_scheduler(scheduler)
    , m_userId(std::move(userId))
{}

SyncService::~SyncService()
{
    *m_alive = false;
}

void SyncService::schedule()
{
    if (!m_userId()) return;
    m_timer = m_scheduler.after(debounce, [this] { syncNow(); });
}

void SyncService::syncNow(RemoteBankUse bankUse, std::function<void()> finished)
{
    if (finished) m_waiting.push_back(std::move(finished));
    if (m_running) {
        // Adopt wins over ignore when several asks fold together: once it is noted, a later ignore
        // does not overwrite it.
        if (!m_rerunWanted || bankUse == RemoteBankUse::adopt) m_rerunBankUse = bankUse;
        m_rerunWanted = true;
        return;
    }
    startRun(bankUse);
}

void SyncService::reset()
{
    m_timer.cancel();
    // Orphans the run in flight: its answers carry the old number and are dropped, so the waiting
    // callbacks are called here instead.
    ++m_generation;
    m_running = false;
    m_rerunWanted = false;
    setStatus(SyncStatus::idle);
    // The list is swapped out first, because a callback may call syncNow and add to m_waiting
    // during the loop.
    auto waiting = std::exchange(m_waiting, {});
    for (auto& done : waiting) done();
}

void SyncService::startRun(RemoteBankUse bankUse)
{
    const auto user = m_userId();
    if (!user) {
        runFinished();
        return;
    }
    m_running = true;
    setStatus(SyncStatus::syncing);
    const unsigned generation = m_generation;
    const std::weak_ptr<bool> alive = m_alive;
    // The alive test comes first, since m_generation may be read only while the service exists.
    const auto current = [this, alive, generation] { return !alive.expired() && generation == m_generation; };

    m_remote.pull(*user, [this, current, user, bankUse](Outcome<SyncSnapshot> pulled) {
        if (!current()) return;
        if (const auto* failure = failureOf(pulled)) return fail(failure->message);
        const auto& remote = std::get<SyncSnapshot>(pulled);
        RemoteWrites writes;
        try {
            // The snapshot is taken now, not when the pull began, so changes made meanwhile take
            // part in the merge.
            const SyncSnapshot merged = mergeSnapshots(m_repository.snapshot(), remote, bankUse);
            m_repository.apply(merged);
            writes = remoteWrites(remote, merged);
        } catch (const std::exception& e) {
            return fail(e.what());
        }
        if (writes.isEmpty()) {
            setStatus(SyncStatus::synced);
            return runFinished();
        }
        m_remote.push(*user, writes, [this, current](std::optional<AccountFailure> failure) {
            if (!current()) return;
            if (failure) return fail(failure->message);
            setStatus(SyncStatus::synced);
            runFinished();
        });
    });
}

void SyncService::fail(const std::string& why)
{
    logDebug("sync failed: ", why);
    setStatus(SyncStatus::failed);
    runFinished();
}

void SyncService::runFinished()
{
    m_running = false;
    if (m_rerunWanted) {
        m_rerunWanted = false;
        // m_waiting is left alone, so its callbacks wait for the rerun too.
        startRun(std::exchange(m_rerunBankUse, RemoteBankUse::ignore));
        return;
    }
    auto waiting = std::exchange(m_waiting, {});
    for (auto& done : waiting) done();
}

void SyncService::setStatus(SyncStatus status)
{
    if (m_status == status) return;
    m_status = status;
    notifyListeners();
}

} // namespace zilofa
