/*
 * Wires the account objects in dependency order: client, gateway, remote, sync service, then the
 * controller over gateway and sync. A saved change in the repository reaches the sync service
 * through a hook, and the remote asks the gateway for its tokens. With a configuration the secret
 * store must not be null, since it is dereferenced.
 */
#include "account/account_services.h"

#include "account/auth_gateway.h"
#include "account/supabase_sync_remote.h"
#include "app/settings_repository.h"

namespace zilofa {

AccountServices::AccountServices(SettingsRepository& repository, Scheduler& scheduler,
                                 std::optional<AccountConfig> config, std::unique_ptr<SecretStore> secrets)
    : m_repository(repository)
    , m_secrets(std::move(secrets))
{
    if (!config) {
        m_controller = std::make_unique<AccountController>(nullptr, nullptr);
        return;
    }
    m_client = std::make_unique<ServiceClient>(*config);
    m_gateway = std::make_unique<SupabaseAuthGateway>(*m_client, *m_secrets, scheduler);
    m_remote = std::make_unique<SupabaseSyncRemote>(
        *m_client,
        [gateway = m_gateway.get()](SupabaseSyncRemote::TokenFreshness freshness, auto done) {
            gateway->accessToken(std::move(done), freshness == SupabaseSyncRemote::TokenFreshness::renew);
        },
        scheduler);
    m_sync = std::make_unique<SyncService>(repository, *m_remote, scheduler,
                                           [this]() -> std::optional<std::string> {
                                               // The controller is created after the sync service,
                                               // so the user id is looked up at call time and is
                                               // none until both controller and account exist.
                                               if (!m_controller || !m_controller->account())
                                                   return std::nullopt;
                                               return m_controller->account()->userId;
                                           });
    m_controller = std::make_unique<AccountController>(m_gateway.get(), m_sync.get());
    repository.setSyncHook([sync = m_sync.get()] { sync->schedule(); });
}

AccountServices::~AccountServices()
{
    // The hook holds a raw pointer to the sync service, so it is detached before the members are
    // destroyed.
    if (m_sync) m_repository.setSyncHook({});
}

} // namespace zilofa
