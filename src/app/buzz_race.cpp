#include "app/buzz_race.h"

#include <algorithm>

namespace zilofa {

Millis BuzzRace::pressTime(std::optional<Millis> claimed, Millis arrival, Millis allowance)
{
    return std::clamp(claimed.value_or(arrival), arrival - std::max<Millis>(allowance, 0), arrival);
}

Millis BuzzRace::allowanceFor(const std::optional<RoundTrips>& link)
{
    if (!link) return tolerance;
    if (link->count == 0) return margin;
    // The longest trip one way is the slowest round trip less its way back, which is rarely much
    // shorter than half the fastest round trip. An honest press is also off by its client's clock
    // error, at most half the fastest round trip the other way, so on a steady link the two halves
    // meet: the press seems early by half a round trip, and so may a forged one, plus the margin. The
    // slowest moment of a jittery link in the last minutes is likely not its slowest: a quarter of
    // the spread more covers what has not been seen yet.
    const Millis longestTrip = link->slowest - link->fastest / 2;
    const Millis unseen = (link->slowest - link->fastest) / 4;
    return std::clamp(longestTrip + unseen + margin, margin, tolerance);
}

void BuzzRace::opens(const PlayMoment& moment, Millis shownAt)
{
    m_opening = Opening{moment, shownAt};
}

bool BuzzRace::press(const PlayMoment& moment, const std::string& playerId, std::optional<Millis> claimed,
                     Millis arrival, Millis allowance)
{
    Millis pressed = pressTime(claimed, arrival, allowance);
    if (m_opening && m_opening->moment == moment) {
        if (pressed < m_opening->shownAt - earlyScreen) return false;
        pressed = std::max(pressed, m_opening->shownAt);
    }

    const bool opened = m_presses.empty() || m_moment != moment;
    if (m_moment != moment) cancel();
    m_moment = moment;
    const auto known = m_presses.find(playerId);
    if (known == m_presses.end() || pressed < known->second.pressedAt)
        m_presses[playerId] = {pressed, arrival};
    return opened;
}

std::vector<std::string> BuzzRace::settle(const PlayMoment& now)
{
    const auto presses = std::exchange(m_presses, {});
    const auto moment = std::exchange(m_moment, std::nullopt);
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
