/*
 * Builds the objects behind the phone app in order of dependence and joins them with callbacks.
 * Preferences, bank store and question bank feed the settings repository; the host controller sits
 * on the transport and the beacon, and the player controller on the client and the search. The
 * host asks back through lambdas for a new game, the room's name and replacement questions, so it
 * gets the settings as they stand at that moment. Member order in the class matters, as later
 * members refer to earlier ones and are destroyed first.
 */
#include "ui/phone/phone_services.h"

#include <QDebug>

#include "app/host_controller.h"
#include "app/player_controller.h"
#include "app/room_search.h"
#include "app/settings_repository.h"
#include "avatar/avatar_web.h"
#include "game/settings.h"
#include "network/frame_lag.h"
#include "network/host_server.h"
#include "network/local_ip.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "platform/preferences.h"
#include "questions/bank.h"
#include "questions/bank_store.h"

namespace zilofa {

namespace {

std::optional<Json> announcementOf(const RoomBeacon* beacon)
{
    // The transport is made before the beacon, so the pointer can still be null; the probe then
    // has nothing to announce.
    return beacon ? beacon->info() : std::nullopt;
}

} // namespace

PhoneServices::PhoneServices(Scheduler& scheduler, const AssetSource& assets, GameFeedbackScope* feedback,
                             PhoneServicesOptions options)
    : m_scheduler(scheduler)
    , m_options(std::move(options))
{
    // Filled in here because localAddress() calls it unchecked and the player's options copy it
    // below.
    if (!m_options.localAddress) m_options.localAddress = [] { return wifiIPv4(); };
    // Needed with memory preferences too, as the bank store is given the same directory.
    std::filesystem::create_directories(m_options.dataDirectory);
    if (m_options.memoryPreferences)
        m_preferences = std::make_unique<MemoryPreferences>();
    else
        m_preferences = std::make_unique<FilePreferences>(m_options.dataDirectory / "preferences.json");
    m_store = std::make_unique<BankStore>(m_options.dataDirectory);
    m_bank = std::make_unique<QuestionBank>(assets);
    m_settings = std::make_unique<SettingsRepository>(*m_preferences, *m_store, *m_bank);
    m_settings->refresh();

    // The probe on the game server answers with the beacon's announcement while the room is advertised.
    m_transport = std::make_unique<NetworkHostTransport>([this] { return announcementOf(m_beacon.get()); },
                                                         m_options.port, m_options.listenAddress);
    m_transport->setWebExtras(avatarWebExtras());
    m_beacon = std::make_unique<RoomBeacon>(scheduler, m_options.beacon);

    HostOptions hostOptions;
    hostOptions.onQuestionShown = [this](const std::string& questionId) {
        // Only the id arrives, so the question is looked up in the current pool. One that has left
        // the pool is not recorded, and the return keeps a repeated id from being recorded twice.
        for (const Question& question : m_settings->pool())
            if (question.id == questionId) {
                m_store->recordAsked(question, wallMillis());
                return;
            }
    };
    m_host = std::make_unique<HostController>(
        scheduler, *m_transport, *m_beacon, [this] { return newGame(); },
        [this] { return m_settings->settings().roomName; },
        [this](const std::set<std::string>& exclude, const std::optional<std::string>& sameCategoryAs) {
            // sameCategoryAs is a question's id: it is mapped to its source, and that source's
            // questions become the preferred ones. An unknown id, or none, leaves prefer empty.
            std::vector<Question> prefer;
            if (sameCategoryAs) {
                const auto source = m_settings->sourceOfQuestion().find(*sameCategoryAs);
                if (source != m_settings->sourceOfQuestion().end())
                    for (const auto& [id, questions] : m_settings->poolBySource())
                        if (id == source->second) prefer = questions;
            }
            return m_bank->replacementFor(m_settings->pool(), exclude, prefer, m_settings->readIds(),
                                          m_settings->readTexts());
        },
        hostOptions);

    m_frames = std::make_unique<FrameLag>([&scheduler] { return scheduler.monotonicNow(); });
    m_client = std::make_unique<PlayerClient>(scheduler, *m_frames, QtClientSocket::factory());
    m_discovery = std::make_unique<RoomDiscovery>(scheduler, m_options.discovery);
    m_search = std::make_unique<DiscoverySearch>(*m_discovery);
    PlayerControllerOptions playerOptions;
    playerOptions.localAddress = m_options.localAddress;
    m_player = std::make_unique<PlayerController>(scheduler, *m_client, *m_search, playerOptions);

    m_scope = std::make_unique<AppScope>(AppScope{*m_host, *m_player, *m_settings, nullptr, feedback});
}

PhoneServices::~PhoneServices()
{
    // The player goes while its client and search still exist, then the host is disposed of while
    // the transport and beacon do; the members are destroyed only after this body.
    m_player.reset();
    m_host->dispose();
}

GameState PhoneServices::newGame()
{
    const GameSettings settings = m_settings->settings();
    std::vector<Question> pool = m_settings->pool();
    if (pool.empty()) {
        // Every source is still loading: the general bank keeps the game playable.
        try {
            pool = m_bank->load();
        } catch (const std::exception& error) {
            // The game is still built after a failed load, with an empty pool handed to
            // randomGame.
            qWarning() << "no questions:" << error.what();
        }
    }
    return newGameState(settings, m_bank->randomGame(static_cast<std::size_t>(settings.rounds), pool));
}

} // namespace zilofa
