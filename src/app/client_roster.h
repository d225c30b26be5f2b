#pragma once

#include <map>
#include <optional>
#include <string>

#include "game/models.h"

namespace zilofa {

// Which connection drives which player, and which one is the big screen. It decides who a joining
// phone is and whom a newcomer replaces; the host acts on its answers (tells the clients, applies the
// game events).
class ClientRoster {
public:
    // The player a client drives, if any.
    std::optional<std::string> playerOf(const std::string& clientId) const;
    // The connection that drives a player, if any.
    std::optional<std::string> clientOf(const std::string& playerId) const;

    // Who a joining client is in `state`: the player it already drives; the player it names, when
    // that seat is free or the client proves with the seat's secret that it held it; a disconnected
    // player of the same name; or nobody (a new player). `requestedId` is already cleared when it came
    // from another room.
    std::optional<std::string> seatFor(const GameState& state, const std::string& clientId,
                                       const std::string& name, const std::optional<std::string>& requestedId,
                                       const std::optional<std::string>& secret) const;

    // The seat's secret, made when first asked for: every state lists every player's id and name, so
    // only this proves that a phone is the one that held the seat.
    const std::string& secretOf(const std::string& playerId);

    // The client drives the player from now on. Returns the older connection of that player, which
    // must be turned away, if there was one.
    std::optional<std::string> bind(const std::string& clientId, const std::string& playerId);
    // Forgets the client and, if it was the player's current connection, the player's link to it.
    void unbind(const std::string& clientId);
    // The client went away: the player it drove, when that player has no newer connection (the player
    // has then left).
    std::optional<std::string> release(const std::string& clientId);
    // Forgets the player; returns the connection that drove it, if any.
    std::optional<std::string> releasePlayer(const std::string& playerId);
    // Forgets every player that is not in `state` any more.
    void keepPlayersOf(const GameState& state);

    // ---- the big screen ----
    enum class DisplayAdmission { admitted, replacesOlder, refused };
    // A display joins with its token: the first one is admitted; another is admitted in place of the
    // current one only with the same token.
    DisplayAdmission admitDisplay(const std::string& clientId, const std::optional<std::string>& token);
    const std::optional<std::string>& displayClient() const { return m_displayClient; }
    bool isDisplay(const std::string& clientId) const { return m_displayClient == clientId; }
    void dropDisplay() { m_displayClient.reset(); }

    void clear();

private:
    std::map<std::string, std::string> m_playerOfClient;
    std::map<std::string, std::string> m_clientOfPlayer;
    std::map<std::string, std::string> m_secretOf;
    std::optional<std::string> m_displayClient;
    std::optional<std::string> m_displayToken;
};

} // namespace zilofa
