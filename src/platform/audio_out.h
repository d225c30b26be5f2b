#pragma once

#include <memory>
#include <string_view>

namespace zilofa {

// How a player is tuned: short effects that must start at once, or a longer sound (the ticking
// clock) that may take a moment to start.
enum class AudioMode { lowLatency, media };

// One loaded sound. Every call reports failure by its result and never throws: a sound that cannot
// load or play is skipped by its caller, which may try the same player again later.
class CueAudio {
public:
    virtual ~CueAudio() = default;

    // Reads and decodes the sound at an asset path ("sounds/sfx_reveal.mp3"). It stays loaded after it
    // ends, so it can be played again.
    virtual bool load(std::string_view path) = 0;
    // Stops the sound if it is playing, then plays it from the start.
    virtual bool restart() = 0;
    virtual void stop() = 0;
    // Stops the sound and lets the player go; nothing may be called on it afterwards.
    virtual void dispose() = 0;
};

// The program's sound output, the source of its players.
class AudioOut {
public:
    virtual ~AudioOut() = default;

    // Sets up the shared output the game's sounds go to: they mix with whatever else the machine plays
    // and take nothing away from it. Safe to call again; a failure leaves the output silent.
    virtual void useGameContext() = 0;
    virtual std::unique_ptr<CueAudio> player(AudioMode mode) = 0;
};

} // namespace zilofa
