/*
 * Turns game states, scene time and countdown seconds into calls on the feedback. Each component
 * remembers what it saw last and acts on the difference, so callers can report the same value
 * repeatedly. The feedback is looked up through the scope at each use and may be absent. The
 * components that leave something behind in a feedback, a running stream or a mute, also listen to
 * the scope and undo it when the instance changes.
 */
#include "feedback/game_cues.h"

#include <algorithm>

#include "game/changes.h"

namespace zilofa {

std::vector<Cue> cuesFor(const GameState* previous, const GameState& next, bool buzzCues)
{
    if (!previous) return {};
    const GameChanges changes = changesBetween(*previous, next);
    // Taken from the previous state, because the change that settles a steal may already have
    // moved the phase on.
    const bool inSteal = previous->phase == RoundPhase::steal;

    if (buzzCues && hasChange<BuzzedIn>(changes)) return {Cue::buzz};
    // Tested before strikes and reveals: the answer that wins a round can arrive in the same
    // change as the award, and the award decides the fuller set of cues.
    if (const AwardGiven* given = findChange<AwardGiven>(changes)) {
        if (given->afterSteal) {
            if (given->award.stolen) return {Cue::reveal, Cue::crowdCheer, Cue::crowdWow};
            return {Cue::wrong, Cue::crowdAww};
        }
        if (given->swept) return {Cue::reveal, Cue::crowdCheer, Cue::crowdWow};
        return {Cue::reveal};
    }
    if (hasChange<StrikeAdded>(changes) || hasChange<AnswerWrong>(changes)) {
        if (inSteal) return {Cue::wrong, Cue::crowdAww};
        return {Cue::wrong};
    }
    if (hasChange<AnswerRevealed>(changes)) {
        if (inSteal) return {Cue::reveal, Cue::crowdCheer, Cue::crowdWow};
        return {Cue::reveal};
    }
    if (next.matchStarted) return {};
    // A count, not a list of arrivals: one player leaving as another joins is no new face.
    if (next.players.size() > previous->players.size()) return {Cue::join};
    return {};
}

GameCues::GameCues(GameFeedbackScope* scope, GameCuesOptions options)
    : m_scope(scope)
    , m_options(options)
{}

void GameCues::onState(const GameState& next)
{
    GameFeedback* feedback = GameFeedbackScope::maybeOf(m_scope);
    if (feedback && m_previous && (!m_options.lobbyOnly || !next.matchStarted))
        feedback->playAll(cuesFor(&*m_previous, next, m_options.buzzCues));
    // Stored even when nothing was played, so feedback that appears later does not react to old
    // changes.
    m_previous = next;
}

TimedCues::TimedCues(GameFeedbackScope* scope, std::span<const TimedCue> cues)
    : m_scope(scope)
    , m_cues(cues.begin(), cues.end())
    , m_played(cues.size(), false)
{
    // Sorting makes a jump over several entries fire them in time order, and stability keeps
    // entries at the same moment in table order.
    std::stable_sort(m_cues.begin(), m_cues.end(),
                     [](const TimedCue& a, const TimedCue& b) { return a.at < b.at; });
}

void TimedCues::update(const std::string& identity, double t)
{
    if (!m_identity) {
        // With entries at 0, 1.5 and 3, a first update at 1.5 marks only the first as past; the
        // one at 1.5 still plays below.
        for (std::size_t i = 0; i < m_cues.size(); ++i) m_played[i] = m_cues[i].at < t;
    } else if (identity != *m_identity || t < m_t) {
        std::fill(m_played.begin(), m_played.end(), false);
    }
    m_identity = identity;
    m_t = t;

    GameFeedback* feedback = GameFeedbackScope::maybeOf(m_scope);
    for (std::size_t i = 0; i < m_cues.size(); ++i) {
        if (m_played[i] || m_cues[i].at > t) continue;
        // Marked even without feedback, so a cue missed in silence does not sound late.
        m_played[i] = true;
        if (feedback) feedback->play(m_cues[i].cue);
    }
}

CountdownCues::CountdownCues(GameFeedbackScope* scope, int window)
    : m_scope(scope)
    , m_window(window)
{
    // The stream belongs to the feedback that started it; when the scope lets that one go, so does
    // the stream.
    if (m_scope) {
        m_scopeChanges = m_scope->listen([this] {
            if (m_stream && m_streamFeedback) m_streamFeedback->stopStream(*m_stream);
            m_stream.reset();
            m_streamFeedback = nullptr;
        });
    }
}

CountdownCues::~CountdownCues()
{
    if (m_stream) endStream(m_paused);
}

void CountdownCues::update(int seconds, bool paused)
{
    if (m_seconds && *m_seconds == seconds && m_paused == paused) return;
    GameFeedback* feedback = GameFeedbackScope::maybeOf(m_scope);
    // Done on each changed update, well before the window, so that a loaded player is waiting when
    // the ticking starts.
    if (feedback) feedback->armClock();
    const bool inWindow = !paused && seconds >= 1 && seconds <= m_window;
    if (inWindow && !m_stream && feedback) {
        m_stream = feedback->startClock();
        m_streamFeedback = feedback;
    } else if (!inWindow && m_stream) {
        // Must run before m_seconds is overwritten, since endStream judges by the last count seen.
        endStream(paused);
    }
    m_seconds = seconds;
    m_paused = paused;
}

// Only a count that ran out from its last second lets the tick ring out.
void CountdownCues::endStream(bool paused)
{
    // Going from 1 to 0 rings out, while 2 to 0 or a pause at 1 is cut off.
    if (m_seconds == 1 && !paused)
        m_streamFeedback->finishStream(*m_stream);
    else
        m_streamFeedback->stopStream(*m_stream);
    m_stream.reset();
    m_streamFeedback = nullptr;
}

MutedFeedback::MutedFeedback(GameFeedbackScope* scope)
    : m_scope(scope)
{
    if (m_scope) {
        m_scopeChanges = m_scope->listen([this] {
            // The old instance gets its own setting back before the new one's setting is read and
            // overridden.
            restore();
            mute();
        });
    }
    mute();
}

MutedFeedback::~MutedFeedback()
{
    restore();
}

void MutedFeedback::mute()
{
    m_feedback = GameFeedbackScope::maybeOf(m_scope);
    if (!m_feedback) return;
    m_wasMuted = m_feedback->isMuted();
    m_feedback->setMuted(true);
}

void MutedFeedback::restore()
{
    if (m_feedback) m_feedback->setMuted(m_wasMuted);
    m_feedback = nullptr;
}

} // namespace zilofa
