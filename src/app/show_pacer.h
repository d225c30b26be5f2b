#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/scheduler.h"
#include "game/models.h"
#include "network/frame_lag.h"
#include "network/show_queue.h"
#include "network/show_timing.h"

namespace zilofa {

// When each change of a match appears on the screens. Every change is due a little ahead on the
// host's clock (the lead the slowest screen needs), and the host's own board shows it at that moment
// too, so the host never sees a verdict before the players do.
class ShowPacer {
public:
    static constexpr Millis maxShowDelay = 1000;

    // When a change is shown: due at `at` on the host's clock, sent at `s`; both unset outside a match
    // (shown on arrival).
    struct Moment {
        std::optional<Millis> at;
        std::optional<Millis> s;
    };

    // `showDelay` is the least lead; 0 shows every change on arrival. `frames`, the host's own frame
    // lag, lets its board apply changes that much early. `shownChanged` is called whenever the host's
    // board picture changes.
    ShowPacer(Scheduler& scheduler, Millis showDelay, FrameLag* frames, std::function<void()> shownChanged);
    ~ShowPacer();

    // The moment for a change that leads to `after`.
    Moment momentFor(const GameState& after);
    // Schedules the host's board: it keeps showing `before` until `after` is due.
    void show(const GameState& before, const GameState& after, const Moment& moment);
    // The picture the host's board holds back, or nothing when it shows the live state.
    const std::optional<GameState>& held() const { return m_shown; }

    // The lead used for the latest change (0 when changes are shown on arrival).
    Millis currentDelay() const { return m_showDelay <= 0 ? 0 : m_currentDelay; }

    // What the clients tell of their own needs.
    void reportNeed(const std::string& clientId, Millis ms);
    void forget(const std::string& clientId);
    void forgetNeeds();

    // Drops every scheduled picture; the board shows the live state again.
    void clear();

private:
    ShowDelayPlanner& delays();
    ShowQueue& queue();

    Scheduler& m_scheduler;
    Millis m_showDelay;
    FrameLag* m_frames;
    std::function<void()> m_shownChanged;
    std::unique_ptr<ShowDelayPlanner> m_delays;
    std::unique_ptr<ShowQueue> m_queue;
    Millis m_currentDelay = 0;
    std::optional<GameState> m_shown;
};

} // namespace zilofa
