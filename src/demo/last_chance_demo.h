#pragma once

#include <QWidget>
#include <optional>

#include "core/scheduler.h"
#include "game/engine.h"

namespace zilofa {

class GameFeedbackScope;
class SampleBoardPage;

// The last-chance scan on a sample board, over and over, for working on how it looks and sounds. The
// host's board takes a tap on a hidden answer (or "wrong") as the verdict; a player's board plays by
// itself, alternating a miss and a hit on the middle hidden answer.
class LastChanceDemo : public QWidget {
    Q_OBJECT
public:
    static constexpr Millis resetDelay = 2600;
    static constexpr Millis autoJudgeDelay = 900;

    LastChanceDemo(bool hostView, Scheduler& scheduler, GameFeedbackScope* feedback = nullptr,
                   QWidget* parent = nullptr);

    // A verdict: an answer index, or none for a wrong answer. Taken only in the steal while no scan
    // runs.
    void judge(std::optional<int> answerIndex);

    const GameState& state() const { return m_engine.state(); }
    bool isScanning() const { return state().lastChance.has_value(); }

    // The sample's starting point: the steal, after a wrong answer.
    static GameState startState();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reset();
    void present(const GameState& state);

    bool m_hostView;
    Scheduler& m_scheduler;
    GameEngine m_engine;
    SampleBoardPage* m_page = nullptr;
    bool m_nextHits = false;
    Timer m_verdict;
    Timer m_reset;
    Timer m_auto;
};

} // namespace zilofa
