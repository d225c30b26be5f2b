#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/scheduler.h"
#include "network/frame_lag.h"
#include "network/player_client.h"

namespace zilofa::fixtures {

// A phone or the big screen as a test drives it: a real PlayerClient, and the presses a person would
// make on it. Presses carry the moment they were made on this client's clock; the client adds the
// host's time as it does for real presses.
class Bot {
public:
    Bot(Scheduler& scheduler, FrameLag& frames, ClientSocketFactory sockets, std::string name,
        ClientRole role = ClientRole::player)
        : m_scheduler(scheduler)
        , m_name(std::move(name))
        , m_role(role)
        , m_client(std::make_unique<PlayerClient>(scheduler, frames, std::move(sockets)))
    {}

    // A display joins with its token in place of a player id.
    void join(const std::string& address, int port, std::optional<TeamId> team = std::nullopt,
              std::optional<std::string> playerIdOrToken = std::nullopt, ConnectDone done = {})
    {
        m_client->connect(
            address, m_name, port,
            ConnectOptions{}.withRole(m_role).withTeamId(team).withPlayerId(std::move(playerIdOrToken)),
            std::move(done));
    }

    PlayerClient& client() { return *m_client; }
    const std::string& name() const { return m_name; }
    std::string id() const { return m_client->playerId().value().value_or(""); }

    void buzz(std::optional<Millis> pressedAt = std::nullopt)
    {
        m_client->send(BuzzMessage{id(), pressedAt.value_or(m_scheduler.now()), std::nullopt});
    }
    void choose(bool play) { m_client->send(ChooseMessage{id(), play}); }
    void changeTeam(TeamId team) { m_client->send(ChangeTeamMessage{id(), team}); }
    void teamBuzz(TeamId team, std::optional<Millis> pressedAt = std::nullopt)
    {
        m_client->send(TeamBuzzMessage{team, pressedAt.value_or(m_scheduler.now()), std::nullopt});
    }
    void teamChoose(TeamId team, bool play) { m_client->send(TeamChooseMessage{team, play}); }

private:
    Scheduler& m_scheduler;
    std::string m_name;
    ClientRole m_role;
    std::unique_ptr<PlayerClient> m_client;
};

} // namespace zilofa::fixtures
