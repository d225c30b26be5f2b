/*
 * Keeps two maps, client to player and player to client, that mirror each other, plus a secret per
 * player and the one display. A join runs through seatFor(), which changes nothing, and then
 * bind(), which may hand back an older connection to be closed. Because bind() has by then
 * unlinked that connection, its later release() yields no player and nobody is reported as having
 * left.
 */
#include "app/client_roster.h"

#include "core/secure_random.h"

namespace zilofa {

std::optional<std::string> ClientRoster::playerOf(const std::string& clientId) const
{
    const auto it = m_playerOfClient.find(clientId);
    if (it == m_playerOfClient.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ClientRoster::clientOf(const std::string& playerId) const
{
    const auto it = m_clientOfPlayer.find(playerId);
    if (it == m_clientOfPlayer.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ClientRoster::seatFor(const GameState& state, const std::string& clientId,
                                                 const std::string& name,
                                                 const std::optional<std::string>& requestedId,
                                                 const std::optional<std::string>& secret) const
{
    // A link to a player who is no longer in the state does not count, and the search goes on.
    if (const auto current = playerOf(clientId); current && state.player(*current)) return current;
    if (requestedId) {
        const auto known = m_secretOf.find(*requestedId);
        const bool proven = secret && known != m_secretOf.end() && known->second == *secret;
        // The secret matters when another connection holds the seat; a seat without a connection
        // needs none.
        if (const Player* p = state.player(*requestedId); p && (!clientOf(p->id) || proven)) return p->id;
    }
    for (const Player& p : state.players)
        if (!p.connected && p.name == name) return p.id;
    return std::nullopt;
}

std::optional<std::string> ClientRoster::bind(const std::string& clientId, const std::string& playerId)
{
    // This connection may have driven another player before (one that is gone now).
    if (const auto previous = playerOf(clientId); previous && *previous != playerId) unbind(clientId);
    const std::optional<std::string> older = clientOf(playerId);
    m_playerOfClient[clientId] = playerId;
    m_clientOfPlayer[playerId] = clientId;
    // The player's entry already points to the new client, so just the older client's own entry is
    // left to remove. Binding the same pair again returns nothing.
    if (older && *older != clientId) {
        m_playerOfClient.erase(*older);
        return older;
    }
    return std::nullopt;
}

void ClientRoster::unbind(const std::string& clientId)
{
    const auto player = playerOf(clientId);
    m_playerOfClient.erase(clientId);
    // The player may have moved to a newer connection, and that link must survive.
    if (player && clientOf(*player) == clientId) m_clientOfPlayer.erase(*player);
}

std::optional<std::string> ClientRoster::release(const std::string& clientId)
{
    const auto player = playerOf(clientId);
    if (!player) return std::nullopt;
    m_playerOfClient.erase(clientId);
    // A player who already plays on a newer connection stays.
    if (clientOf(*player) != clientId) return std::nullopt;
    m_clientOfPlayer.erase(*player);
    return player;
}

std::optional<std::string> ClientRoster::releasePlayer(const std::string& playerId)
{
    const auto client = clientOf(playerId);
    if (!client) return std::nullopt;
    // The secret stays until keepPlayersOf() or clear() drops it.
    m_clientOfPlayer.erase(playerId);
    m_playerOfClient.erase(*client);
    return client;
}

const std::string& ClientRoster::secretOf(const std::string& playerId)
{
    // The lookup creates an empty entry for an unknown player, which the next line fills; later
    // calls return the same secret.
    auto& secret = m_secretOf[playerId];
    if (secret.empty()) secret = secureRandomHex(32);
    return secret;
}

void ClientRoster::keepPlayersOf(const GameState& state)
{
    std::erase_if(m_secretOf, [&](const auto& entry) { return !state.player(entry.first); });
    std::erase_if(m_clientOfPlayer, [&](const auto& entry) { return !state.player(entry.first); });
    std::erase_if(m_playerOfClient, [&](const auto& entry) { return !state.player(entry.second); });
}

ClientRoster::DisplayAdmission ClientRoster::admitDisplay(const std::string& clientId,
                                                          const std::optional<std::string>& token)
{
    const std::optional<std::string> older = m_displayClient;
    const bool replaces = older && *older != clientId;
    // A missing token is refused explicitly, because two missing tokens would otherwise compare as
    // equal.
    if (replaces && (!token || token != m_displayToken)) return DisplayAdmission::refused;
    m_displayClient = clientId;
    // The token outlives dropDisplay(), but without a current display it is not consulted, so the
    // next display is admitted with any token.
    m_displayToken = token;
    return replaces ? DisplayAdmission::replacesOlder : DisplayAdmission::admitted;
}

void ClientRoster::clear()
{
    m_playerOfClient.clear();
    m_clientOfPlayer.clear();
    m_secretOf.clear();
    m_displayClient.reset();
    m_displayToken.reset();
}

} // namespace zilofa
