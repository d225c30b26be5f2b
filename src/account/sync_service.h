#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/account_types.h"
#include "account/sync_model.h"
#include "app/settings_repository.h"
#include "core/notifier.h"
#include "core/scheduler.h"

namespace zilofa {

enum class SyncStatus { idle, syncing, synced, failed };

// Where the account's copy lives. Both calls answer exactly once, on the event loop.
class SyncRemote {
public:
    virtual ~SyncRemote() = default;
    virtual void pull(const std::string& userId, std::function<void(Outcome<SyncSnapshot>)> done) = 0;
    virtual void push(const std::string& userId, const RemoteWrites& writes, Done done) = 0;
};

// Keeps the device and the account in step: a few seconds after every local change it pulls the
// account's copy, merges, applies the merge here and pushes back only what the account lacks. One run
// at a time; asks during a run fold into one more run after it.
class SyncService : public ChangeNotifier {
public:
    using UserId = std::function<std::optional<std::string>()>;
    static constexpr Millis debounce = 5000;

    SyncService(SettingsRepository& repository, SyncRemote& remote, Scheduler& scheduler, UserId userId);
    ~SyncService() override;
    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    SyncStatus status() const { return m_status; }
    bool isRunning() const { return m_running; }
    bool isScheduled() const { return m_timer.isActive(); }

    void schedule();
    // `finished` is called once the run this call joined (and a folded rerun, if any) is over.
    void syncNow(RemoteBankUse bankUse = RemoteBankUse::ignore, std::function<void()> finished = {});
    void reset();

private:
    void startRun(RemoteBankUse bankUse);
    void runFinished();
    void fail(const std::string& why);
    void setStatus(SyncStatus status);

    SettingsRepository& m_repository;
    SyncRemote& m_remote;
    Scheduler& m_scheduler;
    UserId m_userId;
    Timer m_timer;
    SyncStatus m_status = SyncStatus::idle;
    bool m_running = false;
    bool m_rerunWanted = false;
    RemoteBankUse m_rerunBankUse = RemoteBankUse::ignore;
    // Bumped by reset(): a run that began before it must not touch the device or the status after.
    unsigned m_generation = 0;
    std::vector<std::function<void()>> m_waiting;
    // Cleared when the service goes, so answers that arrive later find nothing to call.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zilofa
