#pragma once

#include <QApplication>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/manual_scheduler.h"
#include "feedback/feedback_rig.h"
#include "feedback/game_feedback.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa::test {

// The name of the cue a sound file belongs to.
inline std::string cueOfPath(const std::string& path)
{
    for (Cue c : allCues) {
        const auto paths = cueSoundPaths(c);
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) return std::string(cueName(c));
    }
    return "?" + path;
}

// A cue as it sounded: when, in milliseconds of virtual time since the recording began, and which.
struct HeardCue {
    Millis at = 0;
    std::string cue;
    bool operator==(const HeardCue&) const = default;
};

// Runs the interface's frames on virtual time, one frame at a time, and writes down each cue the
// feedback starts with the frame it started in.
class CueRecorder {
public:
    CueRecorder(ManualScheduler& clock, fixtures::FeedbackRig& rig)
        : m_clock(clock)
        , m_rig(rig)
        , m_start(clock.monotonicNow())
        , m_seen(rig.audio.started().size())
    {}

    void run(Millis ms)
    {
        for (Millis done = 0; done < ms; done += kFramePeriodMs) {
            m_clock.advance(std::min(kFramePeriodMs, ms - done));
            QApplication::processEvents();
            collect();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const std::vector<HeardCue>& heard() const { return m_heard; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const HeardCue& h : m_heard) out.push_back(h.cue);
        return out;
    }

private:
    void collect()
    {
        const std::vector<std::string> started = m_rig.audio.started();
        for (std::size_t i = m_seen; i < started.size(); ++i)
            m_heard.push_back({m_clock.monotonicNow() - m_start, cueOfPath(started[i])});
        m_seen = started.size();
    }

    ManualScheduler& m_clock;
    fixtures::FeedbackRig& m_rig;
    Millis m_start;
    std::size_t m_seen;
    std::vector<HeardCue> m_heard;
};

// Each expected cue was heard once, in order, within a frame after its time (seconds from the start).
inline void expectHeardAt(const std::vector<HeardCue>& heard,
                          const std::vector<std::pair<double, std::string>>& expected, Millis offset = 0)
{
    ASSERT_EQ(heard.size(), expected.size()) << "cues heard: " << [&] {
        std::string all;
        for (const HeardCue& h : heard) all += " " + h.cue + "@" + std::to_string(h.at);
        return all;
    }();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Millis due = offset + static_cast<Millis>(expected[i].first * 1000 + 0.5);
        EXPECT_EQ(heard[i].cue, expected[i].second) << "cue " << i;
        EXPECT_GE(heard[i].at, due) << expected[i].second << " at " << expected[i].first;
        EXPECT_LE(heard[i].at, due + 2 * kFramePeriodMs) << expected[i].second << " at " << expected[i].first;
    }
}

} // namespace zilofa::test
