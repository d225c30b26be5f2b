#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/notifier.h"
#include "feedback/game_feedback.h"
#include "game/models.h"

namespace zilofa {

// The cues a change of game state calls for, loudest story first: a new buzz, then how the round was
// won, a wrong answer, a revealed answer, and before the match a player joining. Only the first that
// applies plays. Without a previous state there is nothing to react to.
std::vector<Cue> cuesFor(const GameState* previous, const GameState& next, bool buzzCues);

struct GameCuesOptions {
    // The buzz cue sounds where the whole room hears it (the television), not on every phone.
    bool buzzCues = false;
    // Only the lobby's joins: the host's lobby uses the same component but leaves the match's cues
    // to the screens that show it.
    bool lobbyOnly = false;
};

// Plays the cues of each new state the screen shows, remembering the one before. The first state
// plays nothing: a screen that opens in the middle of a game does not replay how it got there.
class GameCues {
public:
    explicit GameCues(GameFeedbackScope* scope, GameCuesOptions options = {});

    void onState(const GameState& next);

private:
    GameFeedbackScope* m_scope;
    GameCuesOptions m_options;
    std::optional<GameState> m_previous;
};

// A scene's cue at a moment of its own time, in seconds.
struct TimedCue {
    double at = 0;
    Cue cue = Cue::whoosh;
};

// Fires a scene's cue table as the scene's time passes each entry, each entry once. A screen that
// joins a scene late does not replay its past; a new scene (another identity) or time running
// backwards starts the table over; a jump forward fires everything it passed over.
class TimedCues {
public:
    TimedCues(GameFeedbackScope* scope, std::span<const TimedCue> cues);

    void update(const std::string& identity, double t);

private:
    GameFeedbackScope* m_scope;
    std::vector<TimedCue> m_cues;
    std::vector<bool> m_played;
    std::optional<std::string> m_identity;
    double m_t = 0;
};

inline constexpr int countdownWindow = 3;

// Ticks the clock through a timer's last seconds: one clock stream starts when the count enters the
// window and ends when it leaves. A count that runs out lets the last tick ring out; an answer, a
// pause or a jump cuts it off at once. Going away decides the same way.
class CountdownCues {
public:
    explicit CountdownCues(GameFeedbackScope* scope, int window = countdownWindow);
    ~CountdownCues();
    CountdownCues(const CountdownCues&) = delete;
    CountdownCues& operator=(const CountdownCues&) = delete;

    void update(int seconds, bool paused);

private:
    void endStream(bool paused);

    GameFeedbackScope* m_scope;
    int m_window;
    std::optional<int> m_seconds;
    bool m_paused = false;
    GameFeedback* m_streamFeedback = nullptr;
    std::optional<int> m_stream;
    Subscription m_scopeChanges;
};

// Mutes the scope's feedback for as long as it lives and then puts the earlier setting back. A
// player's phone keeps one during a match on the big screen, where the television plays the game's
// sounds and the phone only the player's own buzz.
class MutedFeedback {
public:
    explicit MutedFeedback(GameFeedbackScope* scope);
    ~MutedFeedback();
    MutedFeedback(const MutedFeedback&) = delete;
    MutedFeedback& operator=(const MutedFeedback&) = delete;

private:
    void mute();
    void restore();

    GameFeedbackScope* m_scope;
    GameFeedback* m_feedback = nullptr;
    bool m_wasMuted = false;
    Subscription m_scopeChanges;
};

} // namespace zilofa
