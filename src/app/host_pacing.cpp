// The time-dependent side of the host: when each change is shown, the host's own delayed board, the
// answer clock, the grace after a time-up, the fair face-off buzzer and the wait for the last-chance
// scene.
#include <algorithm>
#include <vector>

#include "app/host_controller.h"
#include "game/last_chance.h"

namespace zilofa {

ShowDelayPlanner& HostController::delays()
{
    if (!m_delays) m_delays = std::make_unique<ShowDelayPlanner>(m_options.showDelay, maxShowDelay);
    return *m_delays;
}

ShowQueue& HostController::hostShow()
{
    if (!m_hostShow) {
        FrameLag* frames = m_options.frames;
        if (frames)
            m_hostShow = std::make_unique<ShowQueue>(
                m_scheduler, [frames] { return frames->lead(); }, [frames] { frames->shown(); });
        else
            m_hostShow = std::make_unique<ShowQueue>(m_scheduler);
    }
    return *m_hostShow;
}

// ---- the show moment and the host's own view ------------------------------------------------------

HostController::Moment HostController::showMoment(const GameState& s)
{
    if (!s.matchStarted || m_options.showDelay <= 0) return {};
    m_currentDelay = delays().next();
    const Millis now = m_scheduler.now();
    return {now + m_currentDelay, now};
}

void HostController::showOnHost(const GameState& before, const GameState& after, const Moment& moment)
{
    if (moment.at) {
        // The board holds the old picture until the change is due everywhere.
        if (!m_shown) m_shown = before;
        hostShow().add(*moment.at, [this, after] {
            m_shown = after;
            notify();
        });
    } else {
        // Back to the live state, but only once the changes scheduled before this one have been shown.
        hostShow().add(std::nullopt, [this] {
            if (!m_shown) return;
            m_shown.reset();
            notify();
        });
    }
}

void HostController::noteQuestionShown(const GameState& s)
{
    if (!s.matchStarted) return;
    const Question* q = s.currentQuestion();
    if (!q || q->id == m_lastShownQuestion) return;
    m_lastShownQuestion = q->id;
    if (m_options.onQuestionShown) m_options.onQuestionShown(q->id);
}

void HostController::clearPending()
{
    cancelRace();
    if (m_hostShow) m_hostShow->clear();
    cancelTimeUp();
    m_shown.reset();
    m_sceneTimer.cancel();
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
    const GameState before = state();
    if (before.gameOver) {
        stopClock();
        return;
    }
    if (before.answerSecondsLeft > 0 || before.choiceSecondsLeft > 0) m_engine.apply(Tick{});
    const GameState after = state();
    if (after != before) {
        if (after.answerTurn != before.answerTurn) {
            stopClock();
            startClock();
        }
        const Moment moment = showMoment(after);
        GameState countdownsBack = after;
        countdownsBack.answerSecondsLeft = before.answerSecondsLeft;
        countdownsBack.choiceSecondsLeft = before.choiceSecondsLeft;
        if (countdownsBack == before) {
            m_transport.broadcast(
                ClockUpdate{after.answerSecondsLeft, after.choiceSecondsLeft, moment.at, moment.s});
        } else {
            noteQuestionShown(after);
            notePodium(before, after);
            m_transport.broadcast(StateUpdate{forPlayers(after), moment.at, moment.s});
        }
        showOnHost(before, after, moment);
        notify();
    }
    if (before.answerSecondsLeft > 0 && after.answerSecondsLeft == 0) scheduleTimeUp(after.answerTurn);
}

// ---- time-up with grace ---------------------------------------------------------------------------

void HostController::scheduleTimeUp(int answerTurn)
{
    cancelTimeUp();
    const Millis delayUsed = m_options.showDelay <= 0 ? 0 : m_currentDelay;
    m_timeUp = PendingTimeUp{m_scheduler.now(), delayUsed, answerTurn};
    m_timeUpTimer = m_scheduler.after(delayUsed + timeUpGrace, [this] { settleTimeUp(); });
}

void HostController::settleTimeUp()
{
    const auto pending = std::exchange(m_timeUp, std::nullopt);
    if (pending) applyAndBroadcast(AnswerTimeUp{pending->answerTurn});
}

void HostController::cancelTimeUp()
{
    m_timeUpTimer.cancel();
    m_timeUp.reset();
}

// ---- presses --------------------------------------------------------------------------------------

Millis HostController::pressTime(std::optional<Millis> hostAt, Millis arrival) const
{
    return std::clamp(hostAt.value_or(arrival), arrival - pressTolerance, arrival);
}

std::string HostController::raceKey(const GameState& s) const
{
    const Question* q = s.currentQuestion();
    return std::to_string(s.currentQuestionIndex) + ":" + (q ? q->id : std::string());
}

void HostController::buzz(const std::string& playerId, std::optional<Millis> hostAt)
{
    const GameState& s = state();
    const Millis arrival = m_scheduler.now();
    if (s.phase == RoundPhase::faceOff && s.buzzState == BuzzState::open) {
        if (!s.isArmed(playerId)) return;
        const std::string key = raceKey(s);
        if (m_raceKey != key) cancelRace();
        m_raceKey = key;
        const Millis pressed = pressTime(hostAt, arrival);
        const auto known = m_race.find(playerId);
        if (known == m_race.end() || pressed < known->second.pressedAt) m_race[playerId] = {pressed, arrival};
        if (!m_raceTimer.isActive()) m_raceTimer = m_scheduler.after(raceWindow, [this] { settleRace(); });
        return;
    }
    if (m_timeUp && m_timeUp->answerTurn == s.answerTurn && s.answerSecondsLeft == 0) {
        // Pressed after the screens showed the clock at zero: too late.
        if (pressTime(hostAt, arrival) > m_timeUp->scheduledAt + m_timeUp->delayUsed) return;
    }
    applyAndBroadcast(Buzz{playerId});
}

void HostController::settleRace()
{
    m_raceTimer.cancel();
    if (m_raceKey != raceKey(state())) {
        m_race.clear();
        return;
    }
    struct Entry {
        std::string playerId;
        RacePress press;
    };
    std::vector<Entry> entries;
    for (const auto& [id, press] : m_race) entries.push_back({id, press});
    m_race.clear();
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.press.pressedAt != b.press.pressedAt) return a.press.pressedAt < b.press.pressedAt;
        return a.press.arrivedAt < b.press.arrivedAt;
    });
    // Whoever pressed first and can still buzz takes it; the engine ignores the others.
    for (const Entry& e : entries) {
        if (state().buzzedPlayerId) break;
        applyAndBroadcast(Buzz{e.playerId});
    }
}

void HostController::cancelRace()
{
    m_race.clear();
    m_raceKey.reset();
    m_raceTimer.cancel();
}

// ---- verdicts and the last-chance scene -----------------------------------------------------------

void HostController::judge(const GameEvent& verdict, std::optional<int> target)
{
    const GameState& s = state();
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
    const std::optional<LastChance> begun = state().lastChance;
    if (!begun) return;

    const bool lands = target.has_value();
    const Millis wait = (lastChanceMicros(lands) + 999) / 1000;
    const std::optional<Question> replacement = std::holds_alternative<JudgeWrong>(verdict)
                                                    ? std::get<JudgeWrong>(verdict).replacement
                                                    : std::nullopt;
    m_sceneTimer = m_scheduler.after(wait, [this, begun, target, replacement] {
        m_sceneTimer.cancel();
        if (state().lastChance != begun) return;
        if (target)
            applyAndBroadcast(JudgeCorrect{*target, begun->turn});
        else
            applyAndBroadcast(JudgeWrong{begun->turn, replacement});
    });
}

} // namespace zilofa
