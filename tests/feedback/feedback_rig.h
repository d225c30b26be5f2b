#pragma once

#include <deque>
#include <memory>

#include "core/manual_scheduler.h"
#include "feedback/game_feedback.h"
#include "support/recording_audio.h"

namespace zilofa::fixtures {

// One feedback in its scope over virtual time, a silent recording output and recorded vibrations.
// Variant draws come from `draws` while it has any, and are the lowest value after that.
struct FeedbackRig {
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    RecordingHaptics haptics{scheduler};
    std::deque<int> draws;
    std::vector<int> drawRanges; // the n of every draw asked for
    GameFeedbackScope scope;

    FeedbackRig()
    {
        scope.setFeedback(std::make_unique<GameFeedback>(audio, haptics, scheduler, [this](int n) {
            drawRanges.push_back(n);
            if (draws.empty()) return 0;
            const int d = draws.front();
            draws.pop_front();
            return d;
        }));
        // Let the preloading run, then forget it: tests look at what happens afterwards.
        scheduler.flush();
        audio.log.clear();
    }

    GameFeedback& feedback() { return *scope.feedback(); }

    // The clock players (every other player is a cue's).
    std::vector<int> clockPlayers() const { return audio.playersIn(AudioMode::media); }
};

} // namespace zilofa::fixtures
