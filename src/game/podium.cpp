#include "game/podium.h"

#include <algorithm>

namespace zilofa {

bool teamsCanPlay(const GameState& state)
{
    for (TeamId team : allTeams) {
        const auto members = state.playersOf(team);
        if (std::none_of(members.begin(), members.end(), [](const Player* p) { return p->connected; }))
            return false;
    }
    return true;
}

void PodiumRotation::note(const GameState& after, const GameChanges& changes)
{
    if (!after.matchStarted || after.phase != RoundPhase::faceOff) return;
    // The lobby already stands in the face-off phase, so the match's start is how its first face-off
    // begins; later ones begin with a new round or when the phase moves back to the face-off.
    const auto* moved = findChange<PhaseMoved>(changes);
    const bool begins = hasChange<MatchStarted>(changes) || hasChange<RoundStarted>(changes)
                        || (moved && moved->to == RoundPhase::faceOff);
    if (!begins) return;
    for (TeamId team : allTeams)
        if (const Player* p = after.podiumPlayer(team)) m_lastGame[p->id] = m_game;
}

void PodiumRotation::forget(const std::vector<const Player*>& players)
{
    for (const Player* p : players) m_lastGame.erase(p->id);
}

int PodiumRotation::lastPodium(const std::string& playerId) const
{
    const auto it = m_lastGame.find(playerId);
    return it == m_lastGame.end() ? -1 : it->second;
}

std::vector<std::string> PodiumRotation::seatOrder(const GameState& state) const
{
    std::vector<std::string> order;
    for (TeamId team : allTeams) {
        std::vector<const Player*> members = state.playersOf(team);
        std::stable_sort(members.begin(), members.end(), [&](const Player* a, const Player* b) {
            if (lastPodium(a->id) != lastPodium(b->id)) return lastPodium(a->id) < lastPodium(b->id);
            return a->seat < b->seat;
        });
        for (const Player* p : members) order.push_back(p->id);
    }
    return order;
}

} // namespace zilofa
