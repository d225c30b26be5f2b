#include "platform/sdl_audio_out.h"

#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

namespace zilofa {

namespace {

// Our sound files are 44.1 kHz, so the mixer never resamples them. 512 frames is about 12 ms a
// buffer: short enough that a buzz sounds with the press, long enough not to starve on a busy loop.
constexpr int sampleRate = 44100;
constexpr int bufferFrames = 512;
constexpr int firstChannels = 32;

using Chunk = std::shared_ptr<Mix_Chunk>;

} // namespace

struct SdlAudioOut::Device {
    explicit Device(const AssetSource& source)
        : assets(source)
    {}
    ~Device() { close(); }

    bool open()
    {
        if (attempted) return isOpen;
        attempted = true;
        // A Qt program handles its own signals; SDL must not take SIGINT and SIGTERM from it.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (tryOpen()) return true;
        // No usable output here: the dummy driver consumes the mix at real speed and drops it, so the
        // program behaves exactly as with speakers.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return opened;
    }

    bool tryOpen()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, bufferFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_Init(MIX_INIT_MP3);
        channelCount = Mix_AllocateChannels(firstChannels);
        for (int c = channelCount - 1; c >= 0; --c) freeChannels.push_back(c);
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        isOpen = true;
        return true;
    }

    void close()
    {
        if (!isOpen) return;
        isOpen = false;
        Mix_HaltChannel(-1);
        chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Each path is decoded once; players of the same file (the clock streams) share it.
    Chunk chunk(const std::string& path)
    {
        if (!open()) return nullptr;
        if (const auto it = chunks.find(path); it != chunks.end()) return it->second;
        const std::optional<Bytes> bytes = assets.read("assets/" + path);
        if (!bytes || bytes->empty()) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (!rw) return nullptr;
        Mix_Chunk* decoded = Mix_LoadWAV_RW(rw, 1);
        if (!decoded) return nullptr;
        Chunk shared(decoded, Mix_FreeChunk);
        chunks.emplace(path, shared);
        return shared;
    }

    int takeChannel()
    {
        if (!isOpen) return -1;
        if (freeChannels.empty()) {
            const int grown = Mix_AllocateChannels(channelCount * 2);
            for (int c = grown - 1; c >= channelCount; --c) freeChannels.push_back(c);
            channelCount = grown;
            if (freeChannels.empty()) return -1;
        }
        const int channel = freeChannels.back();
        freeChannels.pop_back();
        return channel;
    }

    void giveBack(int channel)
    {
        if (!isOpen) return;
        Mix_HaltChannel(channel);
        freeChannels.push_back(channel);
    }

    const AssetSource& assets;
    bool attempted = false;
    bool isOpen = false;
    std::string driver;
    int channelCount = 0;
    std::vector<int> freeChannels;
    std::map<std::string, Chunk> chunks;
};

namespace {

// A player owns a mixer channel from its first play until it is let go, so stopping or restarting it
// can never cut off another player's sound that happens to reuse the channel.
class SdlCueAudio final : public CueAudio {
public:
    explicit SdlCueAudio(std::shared_ptr<SdlAudioOut::Device> device)
        : m_device(std::move(device))
    {}
    ~SdlCueAudio() override { dispose(); }

    bool load(std::string_view path) override
    {
        if (!m_device) return false;
        m_chunk = m_device->chunk(std::string(path));
        return m_chunk != nullptr;
    }

    bool restart() override
    {
        if (!m_device || !m_chunk || !m_device->isOpen) return false;
        if (m_channel < 0) m_channel = m_device->takeChannel();
        if (m_channel < 0) return false;
        Mix_HaltChannel(m_channel);
        return Mix_PlayChannel(m_channel, m_chunk.get(), 0) == m_channel;
    }

    void stop() override
    {
        if (m_device && m_device->isOpen && m_channel >= 0) Mix_HaltChannel(m_channel);
    }

    void dispose() override
    {
        if (!m_device) return;
        if (m_channel >= 0) m_device->giveBack(m_channel);
        m_channel = -1;
        m_chunk.reset();
        m_device.reset();
    }

private:
    std::shared_ptr<SdlAudioOut::Device> m_device;
    Chunk m_chunk;
    int m_channel = -1;
};

} // namespace

SdlAudioOut::SdlAudioOut(const AssetSource& assets)
    : m_device(std::make_shared<Device>(assets))
{}

SdlAudioOut::~SdlAudioOut()
{
    m_device->close();
}

void SdlAudioOut::useGameContext()
{
    m_device->open();
}

std::unique_ptr<CueAudio> SdlAudioOut::player(AudioMode)
{
    // Both modes are the same here: every sound is decoded into memory ahead, which is as quick to
    // start as a sound can be.
    m_device->open();
    return std::make_unique<SdlCueAudio>(m_device);
}

bool SdlAudioOut::isOpen() const
{
    return m_device->isOpen;
}

std::string SdlAudioOut::driver() const
{
    return m_device->driver;
}

int SdlAudioOut::playingCount() const
{
    return m_device->isOpen ? Mix_Playing(-1) : 0;
}

} // namespace zilofa
