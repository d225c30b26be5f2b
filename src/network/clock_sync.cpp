#include "network/clock_sync.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zilofa {

void ClockSync::reset()
{
    m_exchanges.clear();
    m_offset.reset();
}

ClockSync::Fit ClockSync::fit() const
{
    const Millis latest = m_exchanges.back().received;
    // With the offset drifting by `rate` ms per ms, each exchange bounds the offset at the latest one
    // to [low + rate * age, high + rate * age].
    const auto bounds = [&](double rate) {
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();
        for (const Exchange& e : m_exchanges) {
            const double drift = rate * static_cast<double>(latest - e.received);
            low = std::max(low, static_cast<double>(e.low) + drift);
            high = std::min(high, static_cast<double>(e.high) + drift);
        }
        return std::pair(low, high);
    };
    const auto room = [&](double rate) {
        const auto [low, high] = bounds(rate);
        return high - low;
    };

    // The room (the lowest upper bound less the highest lower bound) is concave in the rate, so a
    // ternary search finds the rate that leaves the most.
    const double limit = maxDriftPpm * 1e-6;
    double slower = -limit;
    double faster = limit;
    for (int i = 0; i < 60; ++i) {
        const double a = slower + (faster - slower) / 3;
        const double b = faster - (faster - slower) / 3;
        const double roomA = room(a);
        const double roomB = room(b);
        if (roomA < roomB)
            slower = a;
        else if (roomA > roomB)
            faster = b;
        else
            slower = a, faster = b;
    }
    const double best = (slower + faster) / 2;
    const double most = room(best);

    // Often a range of rates leaves about as much room (the same exchange bounds both sides), and the
    // search may end anywhere in it; its middle is the fair pick.
    const auto edgeToward = [&](double outside) {
        if (room(outside) >= most - nearlyAsMuchRoom) return outside;
        double inside = best;
        for (int i = 0; i < 50; ++i) {
            const double middle = (inside + outside) / 2;
            (room(middle) >= most - nearlyAsMuchRoom ? inside : outside) = middle;
        }
        return inside;
    };
    const double rate = (edgeToward(-limit) + edgeToward(limit)) / 2;
    const auto [low, high] = bounds(rate);
    return {high - low, (low + high) / 2};
}

bool ClockSync::onPong(Millis t, Millis now, Millis h)
{
    const Millis roundTrip = now - t;
    if (roundTrip < 0 || roundTrip > maxRoundTrip) return false;

    // The exchange's middle as a lone exchange has it, and a millisecond more each way for the three
    // clock readings being whole milliseconds.
    const Millis middle = h - (t + roundTrip / 2);
    const Millis reach = roundTrip - roundTrip / 2 + 1;

    // Exchanges from outside the window no longer count, nor any "after" this one (our clock went
    // back): they say nothing about the time since.
    std::erase_if(m_exchanges,
                  [now](const Exchange& e) { return e.received > now || now - e.received > window; });
    m_exchanges.push_back({now, middle - reach, middle + reach, roundTrip});
    if (m_exchanges.size() > maxExchanges) m_exchanges.pop_front();

    Fit line = fit();
    const bool stepped = line.room < 0;
    while (line.room < 0) {
        m_exchanges.pop_front();
        line = fit();
    }
    m_offset = static_cast<Millis>(std::floor(line.offset + 0.5));
    return stepped;
}

std::optional<Millis> ClockSync::bestRoundTrip() const
{
    if (m_exchanges.empty()) return std::nullopt;
    return std::min_element(m_exchanges.begin(), m_exchanges.end(),
                            [](const Exchange& a, const Exchange& b) { return a.roundTrip < b.roundTrip; })
        ->roundTrip;
}

} // namespace zilofa
