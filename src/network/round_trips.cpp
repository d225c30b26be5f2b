/*
 * Keeps a link's last 120 non-negative round trips and sums up their extremes.
 */
#include "network/round_trips.h"

#include <algorithm>

namespace zilofa {

void RoundTripLog::add(Millis roundTrip)
{
    if (roundTrip < 0) return;
    m_samples.push_back(roundTrip);
    if (m_samples.size() > capacity) m_samples.pop_front();
}

RoundTrips RoundTripLog::recent() const
{
    // On an empty range both iterators would be end(), which must not be dereferenced.
    if (m_samples.empty()) return {};
    const auto [fastest, slowest] = std::minmax_element(m_samples.begin(), m_samples.end());
    return {*fastest, *slowest, m_samples.size()};
}

} // namespace zilofa
