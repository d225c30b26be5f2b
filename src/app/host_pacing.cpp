// The host's timers: the answer clock, the grace after a time-up, the window of the face-off race and
// the wait for the last-chance scene. When changes are shown is the ShowPacer's business.
#include <algorithm>
#include <vector>

#include "app/host_controller.h"
#include "game/last_chance.h"

namespace zilofa {

// Reports a question when its id differs from the last one reported, so repeated snapshots of the
// same question count once. Only the latest id is remembered: the sequence A, A, B, A reports A,
// B, A.
void HostController::noteQuestionShown(const GameState& s)
{
    if (!s.matchStarted) return;
    const Question* q = s.currentQuestion();
    if (!q || q->id == m_lastShownQuestion) return;
    m_lastShownQuestion = q->id;
    if (m_options.onQuestionShown) m_options.onQuestionShown(q->id);
}

// Drops everything that waits to happen to the current game, so no timer set for the old state
// acts on the next one. The answer clock is separate and keeps running.
void HostController::clearPending()
{
    cancelRace();
    m_pacer.clear();
    cancelTimeUp();
    m_sceneTimer.cancel();
}

// ---- silent clients -------------------------------------------------------------------------------

void HostController::heardFrom(const std::string& clientId)
{
    // A limit of zero or less turns the check off: no client is entered, so the watch never
    // starts.
    if (m_options.silenceLimit <= 0) return;
    m_lastHeard[clientId] = m_scheduler.monotonicNow();
    // One watch serves all clients. The first message starts it, and dropSilentClients() stops it
    // once no client is left.
    if (!m_silenceWatch.isActive())
        m_silenceWatch = m_scheduler.every(silenceCheckPeriod, [this] { dropSilentClients(); });
}

void HostController::dropSilentClients()
{
    const Millis now = m_scheduler.monotonicNow();
    // The ids are collected first so that no entry can be erased from m_lastHeard while it is
    // being iterated. With a limit of 15000 and a check every 5000, a client last heard at a check
    // is still kept at exactly 15000 and dropped at 20000.
    std::vector<std::string> silent;
    for (const auto& [id, at] : m_lastHeard)
        if (now - at > m_options.silenceLimit) silent.push_back(id);
    for (const std::string& id : silent) {
        // Gone now, whenever the transport gets to report the closed connection.
        m_transport.close(id);
        clientDisconnected(id);
    }
    if (m_lastHeard.empty()) m_silenceWatch.cancel();
}

// ---- the answer clock -----------------------------------------------------------------------------

void HostController::startClock()
{
    if (m_clock.isActive()) return;
    m_clock = m_scheduler.every(clockPeriod, [this] { tick(); });
}

void HostController::stopClock()
{
    m_clock.cancel();
}

void HostController::tick()
{
    // A copy, because the engine's state changes below and changesBetween() needs both sides.
    const GameState before = state();
    if (before.gameOver) {
        stopClock();
        return;
    }
    if (before.answerSecondsLeft > 0 || before.choiceSecondsLeft > 0) m_engine.apply(Tick{});
    const GameChanges changes = changesBetween(before, state());
    if (!changes.empty()) {
        // When the turn moves, the clock restarts so that the next tick comes a full period after
        // this moment.
        if (hasChange<AnswerTurnMoved>(changes)) {
            stopClock();
            startClock();
        }
        publishChange(before, changes);
    }
    const GameState& after = state();
    // Only the step from above zero to zero schedules the time-up; later ticks that find the clock
    // at zero do not schedule it again.
    if (before.answerSecondsLeft > 0 && after.answerSecondsLeft == 0) scheduleTimeUp(after.answerTurn);
}

// ---- time-up with grace ---------------------------------------------------------------------------

void HostController::scheduleTimeUp(int answerTurn)
{
    cancelTimeUp();
    // The delay is kept with the entry because buzz() needs the one in force when the clock ran
    // out. With a delay of 400 and zero reached at 10000, the screens show zero at 10400 and the
    // turn is settled at 10750. A press made by 10400 still counts if it arrives within the grace.
    const Millis delayUsed = m_pacer.currentDelay();
    m_timeUp = PendingTimeUp{m_scheduler.now(), delayUsed, answerTurn};
    m_timeUpTimer = m_scheduler.after(delayUsed + timeUpGrace, [this] { settleTimeUp(); });
}

void HostController::settleTimeUp()
{
    // The entry is taken out before the event is applied, so whatever runs during the broadcast
    // finds no time-up waiting.
    const auto pending = std::exchange(m_timeUp, std::nullopt);
    if (pending) applyAndBroadcast(AnswerTimeUp{pending->answerTurn});
}

void HostController::cancelTimeUp()
{
    m_timeUpTimer.cancel();
    m_timeUp.reset();
}

// ---- presses --------------------------------------------------------------------------------------

void HostController::buzz(const std::string& playerId, std::optional<Millis> hostAt)
{
    const GameState& s = state();
    const Millis arrival = m_scheduler.now();
    // An open face-off collects presses for raceWindow and settles them together, so a slower
    // network does not decide who was first. Any other press goes straight to the engine.
    if (s.phase == RoundPhase::faceOff && s.buzzState == BuzzState::open) {
        if (!s.isArmed(playerId)) return;
        if (m_race.press(PlayMoment::of(s), playerId, hostAt, arrival))
            m_raceTimer = m_scheduler.after(raceWindow, [this] { settleRace(); });
        return;
    }
    if (m_timeUp && m_timeUp->answerTurn == s.answerTurn && s.answerSecondsLeft == 0) {
        // Pressed after the screens showed the clock at zero: too late.
        if (BuzzRace::pressTime(hostAt, arrival) > m_timeUp->scheduledAt + m_timeUp->delayUsed) return;
    }
    applyAndBroadcast(Buzz{playerId});
}

void HostController::settleRace()
{
    m_raceTimer.cancel();
    // Whoever pressed first and can still buzz takes it; the engine ignores the others.
    for (const std::string& playerId : m_race.settle(PlayMoment::of(state()))) {
        // The state is read again on each pass because applying a press changes it; once one is
        // accepted, the rest are dropped.
        if (state().buzzedPlayerId) break;
        applyAndBroadcast(Buzz{playerId});
    }
}

void HostController::cancelRace()
{
    m_race.cancel();
    m_raceTimer.cancel();
}

// ---- verdicts and the last-chance scene -----------------------------------------------------------

void HostController::judge(const GameEvent& verdict, std::optional<int> target)
{
    const GameState& s = state();
    // A scene already under way ends in its own verdict, so further taps on the judging buttons
    // are ignored.
    if (s.lastChance) return;
    if (s.phase != RoundPhase::steal) {
        applyAndBroadcast(verdict);
        return;
    }
    std::optional<int> turn;
    if (const auto* correct = std::get_if<JudgeCorrect>(&verdict))
        turn = correct->answerTurn;
    else if (const auto* wrong = std::get_if<JudgeWrong>(&verdict))
        turn = wrong->answerTurn;
    applyAndBroadcast(BeginLastChance{target, turn});
    // The engine may not begin the scene; then no timer is set and the verdict is not applied.
    const std::optional<LastChance> begun = state().lastChance;
    if (!begun) return;

    const bool lands = target.has_value();
    // Rounds microseconds up to whole milliseconds, so the verdict cannot land before the scene
    // ends: 1500 becomes 2, not 1.
    const Millis wait = (lastChanceMicros(lands) + 999) / 1000;
    // Copied out because the verdict is only a reference and the timer fires after this call has
    // returned.
    const std::optional<Question> replacement = std::holds_alternative<JudgeWrong>(verdict)
                                                    ? std::get<JudgeWrong>(verdict).replacement
                                                    : std::nullopt;
    m_sceneTimer = m_scheduler.after(wait, [this, begun, target, replacement] {
        m_sceneTimer.cancel();
        // If the scene was ended or replaced meanwhile, its verdict no longer applies.
        if (state().lastChance != begun) return;
        if (target)
            applyAndBroadcast(JudgeCorrect{*target, begun->turn});
        else
            applyAndBroadcast(JudgeWrong{begun->turn, replacement});
    });
}

} // namespace zilofa
