#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/time.h"

namespace zilofa {

// A client's need: how long after the host produced a message this client could show it. The host
// plans its lead from the needs its clients report.
class ShowNeed {
public:
    static constexpr std::size_t maxSamples = 20;
    // Smaller changes than this are not worth a message to the host.
    static constexpr Millis reportStep = 20;

    void add(Millis ms);
    // The second largest recent sample (one outlier is ignored); the only one when there is one.
    std::optional<Millis> value() const;
    // The value to send to the host, when it moved far enough from the last one sent.
    std::optional<Millis> report();
    // Forgets the samples and the last report (on every connect).
    void clear();

private:
    std::deque<Millis> m_samples;
    std::optional<Millis> m_reported;
};

// The host's lead for the next scheduled change: enough for its slowest client, never less than its
// base delay nor more than the maximum. It rises at once but falls slowly, so one quick client
// leaving does not make the next changes arrive late elsewhere.
class ShowDelayPlanner {
public:
    static constexpr Millis margin = 60;
    static constexpr Millis stepDown = 20;

    ShowDelayPlanner(Millis base, Millis maximum);

    Millis next();
    void report(const std::string& clientId, Millis ms);
    void forget(const std::string& clientId);
    void clear();

    Millis base() const { return m_base; }
    Millis maximum() const { return m_maximum; }

private:
    Millis m_base;
    Millis m_maximum;
    std::map<std::string, Millis> m_needs;
    Millis m_last;
};

} // namespace zilofa
