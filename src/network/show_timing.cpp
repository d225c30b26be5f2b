/*
 * Turns samples of how late clients can show a message into one delay for the host. ShowNeed
 * condenses samples and reports only notable moves; ShowDelayPlanner takes the largest reported
 * need, adds the margin and limits each fall.
 */
#include "network/show_timing.h"

#include <algorithm>
#include <vector>

namespace zilofa {

void ShowNeed::add(Millis ms)
{
    m_samples.push_back(std::max<Millis>(ms, 0));
    if (m_samples.size() > maxSamples) m_samples.pop_front();
}

std::optional<Millis> ShowNeed::value() const
{
    if (m_samples.empty()) return std::nullopt;
    if (m_samples.size() == 1) return m_samples.front();
    std::vector<Millis> sorted(m_samples.begin(), m_samples.end());
    std::sort(sorted.begin(), sorted.end());
    // Samples 100, 140 and 900 give 140; of two samples, the smaller counts.
    return sorted[sorted.size() - 2];
}

std::optional<Millis> ShowNeed::report()
{
    const auto current = value();
    if (!current) return std::nullopt;
    // After a report of 100, values from 81 to 119 stay unsent.
    if (m_reported && *current - *m_reported < reportStep && *m_reported - *current < reportStep)
        return std::nullopt;
    m_reported = current;
    return current;
}

void ShowNeed::clear()
{
    m_samples.clear();
    m_reported.reset();
}

ShowDelayPlanner::ShowDelayPlanner(Millis base, Millis maximum)
    : m_base(base)
    , m_maximum(maximum)
    , m_last(base)
{}

Millis ShowDelayPlanner::next()
{
    if (m_base <= 0) return 0;
    Millis need = 0;
    for (const auto& [id, ms] : m_needs) need = std::max(need, ms);
    const Millis ceiling = std::max(m_base, m_maximum);
    // Needs come from the network; capping first keeps an absurd report from overflowing.
    Millis target = std::max(std::min(need, ceiling) + margin, m_base);
    target = std::min(target, ceiling);
    // With base 100, maximum 1000 and a last result of 300, a need of 150 makes the target 210,
    // yet 280 is returned; later calls go on down to 210.
    if (target < m_last) target = std::max(target, m_last - stepDown);
    m_last = target;
    return target;
}

void ShowDelayPlanner::report(const std::string& clientId, Millis ms)
{
    m_needs[clientId] = ms;
}

void ShowDelayPlanner::forget(const std::string& clientId)
{
    m_needs.erase(clientId);
}

void ShowDelayPlanner::clear()
{
    m_needs.clear();
    m_last = m_base;
}

} // namespace zilofa
