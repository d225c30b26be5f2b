#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "game/models.h"
#include "network/ipv4.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "ui/phone/app_scope.h"

namespace zilofa {

class AssetSource;
class BankStore;
class FrameLag;
class NetworkHostTransport;
class PlayerClient;
class Preferences;
class QuestionBank;
class Scheduler;
class DiscoverySearch;

struct PhoneServicesOptions {
    // Where the preferences, the imported bank and the ledger of asked questions live.
    std::filesystem::path dataDirectory;
    // The game server's port and address; tests take any free port on loopback.
    int port = 47215;
    std::string listenAddress = "0.0.0.0";
    BeaconOptions beacon;
    DiscoveryOptions discovery;
    // This device's address on the local network, as the lobby shows it.
    std::function<std::optional<Ipv4>()> localAddress;
    // Preferences kept in memory only (tests): nothing is written to the data directory's settings.
    bool memoryPreferences = false;
};

// The real objects behind the phone app: the settings repository over the preferences and the question
// banks, the host's session over the game server and the room beacon, and the player's session over
// a client and the room discovery. The scheduler, assets and feedback must outlive them.
class PhoneServices {
public:
    PhoneServices(Scheduler& scheduler, const AssetSource& assets, GameFeedbackScope* feedback,
                  PhoneServicesOptions options);
    ~PhoneServices();
    PhoneServices(const PhoneServices&) = delete;
    PhoneServices& operator=(const PhoneServices&) = delete;

    AppScope& scope() { return *m_scope; }
    HostController& host() { return *m_host; }
    SettingsRepository& settings() { return *m_settings; }
    NetworkHostTransport& transport() { return *m_transport; }
    RoomBeacon& beacon() { return *m_beacon; }
    std::optional<Ipv4> localAddress() const { return m_options.localAddress(); }

private:
    GameState newGame();

    Scheduler& m_scheduler;
    PhoneServicesOptions m_options;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<BankStore> m_store;
    std::unique_ptr<QuestionBank> m_bank;
    std::unique_ptr<SettingsRepository> m_settings;
    std::unique_ptr<NetworkHostTransport> m_transport;
    std::unique_ptr<RoomBeacon> m_beacon;
    std::unique_ptr<HostController> m_host;
    std::unique_ptr<FrameLag> m_frames;
    std::unique_ptr<PlayerClient> m_client;
    std::unique_ptr<RoomDiscovery> m_discovery;
    std::unique_ptr<DiscoverySearch> m_search;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<AppScope> m_scope;
};

} // namespace zilofa
