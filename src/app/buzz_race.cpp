/*
 * Gathers the buzzer presses of one play moment and turns them into a finishing order. press()
 * opens or feeds the race and tells its caller when a settle() is due; settle() empties the race
 * whatever its outcome, so a late second call finds nothing.
 */
#include "app/buzz_race.h"

#include <algorithm>

namespace zilofa {

Millis BuzzRace::pressTime(std::optional<Millis> claimed, Millis arrival)
{
    // With arrival 1000, a claim of 300 counts as 500 and a claim of 1200 as 1000.
    return std::clamp(claimed.value_or(arrival), arrival - tolerance, arrival);
}

bool BuzzRace::press(const PlayMoment& moment, const std::string& playerId, std::optional<Millis> claimed,
                     Millis arrival)
{
    // Must be read before m_moment is overwritten below, or a change of moment would go unnoticed.
    const bool opens = m_presses.empty() || m_moment != moment;
    if (m_moment != moment) cancel();
    m_moment = moment;
    const Millis pressed = pressTime(claimed, arrival);
    const auto known = m_presses.find(playerId);
    if (known == m_presses.end() || pressed < known->second.pressedAt)
        m_presses[playerId] = {pressed, arrival};
    return opens;
}

std::vector<std::string> BuzzRace::settle(const PlayMoment& now)
{
    const auto presses = std::exchange(m_presses, {});
    const auto moment = std::exchange(m_moment, std::nullopt);
    // A cancelled race has no moment, which also differs from now.
    if (moment != now) return {};

    std::vector<std::pair<std::string, Press>> entries(presses.begin(), presses.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second.pressedAt != b.second.pressedAt) return a.second.pressedAt < b.second.pressedAt;
        return a.second.arrivedAt < b.second.arrivedAt;
    });
    std::vector<std::string> order;
    for (const auto& [id, press] : entries) order.push_back(id);
    return order;
}

void BuzzRace::cancel()
{
    m_presses.clear();
    m_moment.reset();
}

} // namespace zilofa
