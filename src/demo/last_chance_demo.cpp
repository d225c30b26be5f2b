/*
 * Plays the last-chance scan on a real game engine in a loop. judge starts the scan and sets a
 * timer for its length; that timer applies the verdict and sets a second one, which calls reset to
 * begin again. A player's board also gets a third timer from reset that calls judge by itself,
 * while a host's board waits for taps. New engine states reach the page through present, which
 * masks them for a player.
 */
#include "demo/last_chance_demo.h"

#include "demo/demo_data.h"
#include "game/last_chance.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"

namespace zilofa {

GameState LastChanceDemo::startState()
{
    DemoStateOptions options;
    options.phase = RoundPhase::steal;
    options.revealed = 3;
    options.strikes = 3;
    GameState state = demoState(options);
    state.controllingTeam = TeamId::team1;
    // The constructor gives a player's page this same id, so the page is seen by the player whose
    // turn it is.
    state.turnPlayerId = "b1";
    // The wrong answer that opened the steal is still on the board's strike flash.
    state.wrongTicks += 1;
    return state;
}

// The engine gets its state in the initialiser list because the page is built from state() below,
// before reset() runs.
LastChanceDemo::LastChanceDemo(bool hostView, Scheduler& scheduler, GameFeedbackScope* feedback,
                               QWidget* parent)
    : QWidget(parent)
    , m_hostView(hostView)
    , m_scheduler(scheduler)
    , m_engine(startState())
{
    setObjectName(QStringLiteral("last-chance-demo"));
    const GameState& s = state();
    m_page = new SampleBoardPage(hostView ? s : s.maskedForPlayers(),
                                 hostView ? RowViewer::host : RowViewer::player,
                                 hostView ? std::nullopt : std::optional<std::string>("b1"), feedback, this);
    reset();
}

// Verdicts for an answer that is not hidden are ignored, as are those given outside the steal or
// during a scan.
void LastChanceDemo::judge(std::optional<int> answerIndex)
{
    const GameState& s = state();
    if (s.phase != RoundPhase::steal || isScanning()) return;
    if (answerIndex) {
        const auto hidden = s.hiddenAnswers();
        if (std::find(hidden.begin(), hidden.end(), *answerIndex) == hidden.end()) return;
    }
    // The turn is copied because s refers to the engine's own state, which apply may change. The
    // scan and its later verdict thus carry the same turn.
    const int turn = s.answerTurn;
    present(m_engine.apply(BeginLastChance{answerIndex, turn}));
    // The length depends on whether an answer was matched, and is turned from seconds into
    // milliseconds: 2.5 would become 2500.
    const auto length = static_cast<Millis>(lastChanceSeconds(answerIndex.has_value()) * 1000);
    m_verdict = m_scheduler.after(length, [this, answerIndex, turn] {
        if (answerIndex)
            present(m_engine.apply(JudgeCorrect{*answerIndex, turn}));
        else
            present(m_engine.apply(JudgeWrong{turn, std::nullopt}));
        // The judged board stays up for resetDelay, 2600 ms, before the round starts over.
        m_reset = m_scheduler.after(resetDelay, [this] { reset(); });
    });
}

// Also runs at the end of the constructor, where it attaches the host's taps or starts the
// player's first automatic round.
void LastChanceDemo::reset()
{
    m_verdict = {};
    m_reset = {};
    m_engine.setState(startState());
    present(state());
    if (m_hostView) return;
    // The flag starts false, so the first round is a miss and the next a hit. With five hidden
    // answers a hit takes index 5 / 2 = 2, the third. When none is hidden the round is a miss.
    m_auto = m_scheduler.after(autoJudgeDelay, [this] {
        const auto hidden = state().hiddenAnswers();
        const bool hit = m_nextHits && !hidden.empty();
        m_nextHits = !m_nextHits;
        judge(hit ? std::optional(hidden[hidden.size() / 2]) : std::nullopt);
    });
}

void LastChanceDemo::present(const GameState& s)
{
    m_page->setState(m_hostView ? s : s.maskedForPlayers());
    if (!m_hostView) return;
    // The board's own taps are the host's verdicts: an answer row, or its wrong button.
    m_page->boardSlots()->setTapAction([this](int index) { judge(index); });
    if (auto* wrong = m_page->findChild<BoardButton*>()) wrong->setAction([this] { judge(std::nullopt); });
}

// The page is in no layout, so it has to be fitted to the widget by hand.
void LastChanceDemo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
}

} // namespace zilofa
