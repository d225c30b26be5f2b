#pragma once

#include <memory>
#include <string>

#include "core/asset_source.h"
#include "platform/audio_out.h"

namespace zilofa {

// The program's sound output through SDL2_mixer: every sound is decoded once into memory (MP3 from
// the asset bytes) and mixed on its own channel with a short buffer, so a cue starts within a few
// milliseconds and a cue restarted cuts only itself off. Where no audio device opens (a server, CI)
// it falls back to SDL's "dummy" driver and everything plays into silence; if even that fails, the
// players load nothing and play nothing.
//
// One SdlAudioOut per process: SDL_mixer is a single global output. Players may outlive it; they go
// quiet when it closes.
class SdlAudioOut final : public AudioOut {
public:
    // Sound paths are asset paths under "assets/" ("sounds/sfx_reveal.mp3" is the asset
    // "assets/sounds/sfx_reveal.mp3"). `assets` must outlive this object.
    explicit SdlAudioOut(const AssetSource& assets);
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    // Opens the device the first time; later calls keep what the first one found.
    void useGameContext() override;
    std::unique_ptr<CueAudio> player(AudioMode mode) override;

    bool isOpen() const;
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk" …), empty when none opened.
    std::string driver() const;
    // How many sounds are playing right now, for tools and tests that wait until all is quiet.
    int playingCount() const;

    struct Device;

private:
    std::shared_ptr<Device> m_device;
};

} // namespace zilofa
