#pragma once

#include <memory>
#include <optional>

#include "account/account_config.h"
#include "account/account_controller.h"
#include "account/secret_store.h"

namespace zilofa {

class Scheduler;
class SettingsRepository;
class ServiceClient;
class SupabaseAuthGateway;
class SupabaseSyncRemote;

// Everything the account needs, built once at start and owned together: with a configuration, the
// service client, the gateway over the secret store, the REST remote and the sync service (attached to
// the repository's change reports); without one, a controller that says the account is not available.
class AccountServices {
public:
    AccountServices(SettingsRepository& repository, Scheduler& scheduler, std::optional<AccountConfig> config,
                    std::unique_ptr<SecretStore> secrets);
    ~AccountServices();
    AccountServices(const AccountServices&) = delete;
    AccountServices& operator=(const AccountServices&) = delete;

    AccountController& controller() { return *m_controller; }

private:
    SettingsRepository& m_repository;
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<ServiceClient> m_client;
    std::unique_ptr<SupabaseAuthGateway> m_gateway;
    std::unique_ptr<SupabaseSyncRemote> m_remote;
    std::unique_ptr<SyncService> m_sync;
    std::unique_ptr<AccountController> m_controller;
};

} // namespace zilofa
