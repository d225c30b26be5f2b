#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "account/account_controller.h"
#include "account/sync_service.h"
#include "app/settings_repository.h"
#include "core/asset_source.h"
#include "core/manual_scheduler.h"

namespace zilofa::fakes {

// An account held in memory. With `holdAnswers` set, each pull and push waits in `pending` until the
// test lets it answer, so a run can be caught in flight.
class MemoryRemote final : public SyncRemote {
public:
    SyncSnapshot account;
    bool holdAnswers = false;
    std::optional<std::string> failWith;
    std::deque<std::function<void()>> pending;
    int pulls = 0;
    std::vector<RemoteWrites> pushes;

    void pull(const std::string&, std::function<void(Outcome<SyncSnapshot>)> done) override
    {
        ++pulls;
        answer([this, done] {
            if (failWith) return done(AccountFailure{*failWith});
            done(account);
        });
    }
    void push(const std::string&, const RemoteWrites& writes, Done done) override
    {
        pushes.push_back(writes);
        answer([this, writes, done] {
            if (failWith) return done(AccountFailure{*failWith});
            if (writes.settings) {
                const SyncProfile profile = profileFromJson(*writes.settings);
                account.settings = profile.settings;
                account.ledger.resetAt = profile.resetAt;
            }
            if (writes.resetAt)
                std::erase_if(account.ledger.asked, [&](auto& e) { return e.second <= *writes.resetAt; });
            for (const auto& entry : writes.newAsked) account.ledger.asked.insert(entry);
            if (writes.bankChanged) account.bank = writes.bank;
            done(std::nullopt);
        });
    }
    void releaseOne()
    {
        auto next = std::move(pending.front());
        pending.pop_front();
        next();
    }

private:
    void answer(std::function<void()> reply)
    {
        if (holdAnswers)
            pending.push_back(std::move(reply));
        else
            reply();
    }
};

// A device: in-memory preferences and a bank store in its own temporary folder, with no bundled
// categories (the sync never looks at them).
struct Device {
    explicit Device(const std::string& name)
        : folder(std::filesystem::temp_directory_path()
                 / ("zilofa-account-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "assets");
    }
    ~Device() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    MemoryPreferences preferences;
    BankStore store{folder};
    FolderAssetSource assets{folder};
    QuestionBank questions{assets, 1};
    SettingsRepository repository{preferences, store, questions};
};

} // namespace zilofa::fakes
