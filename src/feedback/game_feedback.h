#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "platform/audio_out.h"
#include "platform/haptics.h"

namespace zilofa {

enum class Cue {
    reveal,
    wrong,
    buzz,
    clock,
    crowdCheer,
    crowdWow,
    crowdAww,
    whoosh,
    characterPop,
    middleBlock,
    pointsUp,
    lastChance,
    stars,
    finalScore,
    reelSpin,
    doubler1,
    doubler2,
    doubler3,
    join,
    kicked,
    teamSwitch,
};

inline constexpr std::size_t cueCount = 21;

// Every cue, in the order above.
extern const std::array<Cue, cueCount> allCues;

std::string_view cueName(Cue cue);
// The asset paths of the cue's sound files, in file order: "sounds/sfx_reveal.mp3" for a cue with one
// file, "sounds/sfx_whoosh_1.mp3", "sounds/sfx_whoosh_2.mp3" … for a cue with several.
std::vector<std::string> cueSoundPaths(Cue cue);
// The cue's vibration as (wait, pulse) pairs in milliseconds; empty for a cue that does not vibrate.
std::span<const int> vibrationPattern(Cue cue);
// A pulse of 100 ms or more is a heavy impact, one below 50 ms a light one, anything between medium.
Impact impactFor(int pulseMs);

// Draws a whole number uniformly from 0 to n - 1.
using RandomIndex = std::function<int(int n)>;

struct PlayOptions {
    // A cue the user caused on this device (his own buzz): it sounds even while the feedback is muted.
    bool own = false;
    bool vibrate = true;
};

// Every sound and vibration of the program goes through this one object. It loads each cue's sound
// files once, plays a cue with a different file than last time where it has several, runs the ticking
// clock of a timer's last seconds as streams that can be cut off or allowed to ring out, and can be
// muted. Loading runs a file at a time on the scheduler so that starting up never holds a frame; a
// cue played before its file was reached loads it on the spot.
class GameFeedback {
public:
    GameFeedback(AudioOut& audio, Haptics& haptics, Scheduler& scheduler, RandomIndex random = {});
    ~GameFeedback();
    GameFeedback(const GameFeedback&) = delete;
    GameFeedback& operator=(const GameFeedback&) = delete;

    void play(Cue cue, PlayOptions options = {});
    // Plays each cue in order; only the first one vibrates.
    void playAll(std::span<const Cue> cues);

    // Starts a clock sound and returns its stream id (ids count up from 1, also while muted, when
    // nothing sounds). The sound starts on the next turn of the loop, unless the stream is stopped
    // before that.
    int startClock();
    // Cuts the stream's sound off at once.
    void stopStream(int id);
    // Lets the stream's sound play to its end; the player is let go at the next startClock or
    // stopClocks.
    void finishStream(int id);
    // Has a clock player loading ahead of the next startClock, so that it starts without a wait.
    void armClock();
    // Stops every stream, including those that were allowed to finish.
    void stopClocks();

    bool isMuted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }

private:
    struct Voice;
    using VoicePtr = std::shared_ptr<Voice>;

    VoicePtr newVoice(AudioMode mode, std::string path);
    bool ready(Voice& voice);
    void loadNext();
    std::size_t pickVariant(Cue cue);
    void vibrate(Cue cue);
    void disposeSpentClocks();
    void pruneTimers();

    AudioOut& m_audio;
    Haptics& m_haptics;
    Scheduler& m_scheduler;
    RandomIndex m_random;

    std::array<std::vector<VoicePtr>, cueCount> m_variants;
    std::array<std::optional<std::size_t>, cueCount> m_lastPick;
    std::vector<std::weak_ptr<Voice>> m_loadQueue;
    std::size_t m_loadNext = 0;
    Timer m_loading;

    int m_nextClockId = 1;
    std::map<int, VoicePtr> m_clockStreams;
    VoicePtr m_armedClock;
    std::vector<VoicePtr> m_spentClocks;
    std::vector<Timer> m_clockStarts;

    std::vector<Timer> m_pulses;
    bool m_muted = false;
};

// Holds the program's one GameFeedback. The program's entry makes it and hands it to the screens; the
// cue components take it (or nothing, where a screen runs without sound) and look the feedback up
// each time they need it, so the scope must outlive them. Listeners hear only when the feedback
// instance changes.
class GameFeedbackScope : public ChangeNotifier {
public:
    GameFeedbackScope() = default;
    explicit GameFeedbackScope(std::unique_ptr<GameFeedback> feedback);

    GameFeedback* feedback() const { return m_feedback.get(); }
    // The old feedback is destroyed only after the listeners have heard of the change, so they can
    // still undo what they did to it.
    void setFeedback(std::unique_ptr<GameFeedback> feedback);

    // The scope's feedback, or nothing when there is no scope.
    static GameFeedback* maybeOf(const GameFeedbackScope* scope);

private:
    std::unique_ptr<GameFeedback> m_feedback;
};

} // namespace zilofa
