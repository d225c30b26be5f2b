/*
 * Test doubles for sound and vibration that keep a record in place of any output. The sound output
 * hands out players that hold just a number and a reference back to it; their calls all go through
 * one helper, which appends to a shared log and finds the player's state in a shared list. Tests
 * read both directly or through the filters. The vibration double stores each impact with the
 * scheduler's time.
 */
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/scheduler.h"
#include "platform/audio_out.h"
#include "platform/haptics.h"

namespace zilofa::fixtures {

// A silent sound output that writes down what its players were asked to do.
class RecordingAudioOut final : public AudioOut {
public:
    enum class Call { load, restart, stop, dispose };
    struct Entry {
        Call call;
        int player; // in the order the players were made, from 0
        // For a load, the path asked for; for other calls, the path the player was last given,
        // empty if none.
        std::string path;
        bool operator==(const Entry&) const = default;
    };
    struct PlayerState {
        AudioMode mode = AudioMode::lowLatency;
        std::string path;
        bool loaded = false;
        bool playing = false;
        bool disposed = false;
    };

    void useGameContext() override
    {
        contextCalls += 1;
        // Once true it stays true: a later call, made when players exist, cannot undo an earlier
        // one made in time.
        contextBeforeFirstPlayer = contextBeforeFirstPlayer || players.empty();
    }
    std::unique_ptr<CueAudio> player(AudioMode mode) override
    {
        players.push_back(PlayerState{mode, {}, false, false, false});
        // The number is the index of the state just added. Disposed players keep their entry, so
        // numbers are not reused.
        return std::make_unique<Player>(*this, static_cast<int>(players.size() - 1));
    }

    // The paths of every sound started, in order.
    std::vector<std::string> started() const
    {
        std::vector<std::string> out;
        // A restart refused because nothing was loaded is listed too, since it is logged before
        // that check.
        for (const Entry& e : log)
            if (e.call == Call::restart) out.push_back(e.path);
        return out;
    }
    std::vector<Entry> callsOf(Call call) const
    {
        std::vector<Entry> out;
        for (const Entry& e : log)
            if (e.call == call) out.push_back(e);
        return out;
    }
    std::vector<int> playersIn(AudioMode mode) const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < players.size(); ++i)
            if (players[i].mode == mode) out.push_back(static_cast<int>(i));
        return out;
    }
    // Players still sounding (started and neither stopped nor let go).
    std::vector<int> sounding() const
    {
        // A player destroyed without stop or dispose still counts, as its state outlives it.
        std::vector<int> out;
        for (std::size_t i = 0; i < players.size(); ++i)
            if (players[i].playing) out.push_back(static_cast<int>(i));
        return out;
    }

    std::vector<Entry> log;
    std::deque<PlayerState> players;
    std::set<std::string> failingPaths; // loading these fails
    int contextCalls = 0;
    bool contextBeforeFirstPlayer = false;

private:
    class Player final : public CueAudio {
    public:
        Player(RecordingAudioOut& out, int id)
            : m_out(out)
            , m_id(id)
        {}
        bool load(std::string_view path) override
        {
            PlayerState& s = use(Call::load, path);
            s.path = std::string(path);
            // The path is kept even when loading fails, so a restart after that is logged under
            // the failed path.
            s.loaded = !m_out.failingPaths.contains(s.path);
            return s.loaded;
        }
        bool restart() override
        {
            PlayerState& s = use(Call::restart, {});
            // The expectation marks the test failed but does not end it, so the call goes on and
            // returns false.
            EXPECT_TRUE(s.loaded) << "player " << m_id << " started before it loaded";
            s.playing = s.loaded;
            return s.loaded;
        }
        void stop() override { use(Call::stop, {}).playing = false; }
        void dispose() override
        {
            PlayerState& s = use(Call::dispose, {});
            s.playing = false;
            s.disposed = true;
        }

    private:
        PlayerState& use(Call call, std::string_view path)
        {
            PlayerState& s = m_out.players[static_cast<std::size_t>(m_id)];
            EXPECT_FALSE(s.disposed) << "player " << m_id << " used after it was let go";
            // Logged before the caller changes the state. After load("a") on player 0, a restart
            // passes no path and is logged as {restart, 0, "a"}.
            m_out.log.push_back({call, m_id, path.empty() ? s.path : std::string(path)});
            return s;
        }

        // Must still exist whenever a player is called, because each call writes to it.
        RecordingAudioOut& m_out;
        int m_id;
    };
};

// Vibration impacts with the virtual time they were given at.
class RecordingHaptics final : public Haptics {
public:
    explicit RecordingHaptics(const Scheduler& scheduler)
        : m_scheduler(scheduler)
    {}
    void impact(Impact strength) override { pulses.emplace_back(m_scheduler.now(), strength); }

    std::vector<std::pair<Millis, Impact>> pulses;

private:
    const Scheduler& m_scheduler;
};

} // namespace zilofa::fixtures
