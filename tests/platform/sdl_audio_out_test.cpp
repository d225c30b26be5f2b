#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/manual_scheduler.h"
#include "feedback/game_feedback.h"
#include "platform/asset_store.h"
#include "platform/haptics.h"
#include "platform/sdl_audio_out.h"

using namespace zilofa;
namespace fs = std::filesystem;

// Each test runs in a process of its own (ctest runs them one by one), so each picks its SDL driver
// through the environment before the output opens.

namespace {

void putLe(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono WAV of `seconds` of a 440 Hz tone.
void writeTone(const fs::path& file, double seconds)
{
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    putLe(out, 36 + frames * 2, 4);
    out << "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 1, 2);
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out << "data";
    putLe(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        putLe(out, static_cast<std::uint16_t>(v), 2);
    }
}

struct Heard {
    double peakDbfs = -200;
    double seconds = 0; // from the first to the last sample above -60 dBFS
};

Heard listen(const fs::path& raw, int rate, int channels)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t samples = bytes.size() / 2;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(bytes.data());
    int peak = 0;
    std::size_t first = samples;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const int v = std::abs(static_cast<int>(pcm[i]));
        peak = std::max(peak, v);
        if (v > 33) { // -60 dBFS
            first = std::min(first, i);
            last = i;
        }
    }
    Heard h;
    if (peak > 0) h.peakDbfs = 20 * std::log10(peak / 32768.0);
    if (first < samples) h.seconds = static_cast<double>(last - first) / channels / rate;
    return h;
}

// Writes the raw mix as a WAV beside it, for a person to listen to.
void keepAsWav(const fs::path& raw, int rate, int channels)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::path wav = raw;
    wav.replace_extension(".wav");
    std::ofstream out(wav, std::ios::binary);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    out << "RIFF";
    putLe(out, 36 + size, 4);
    out << "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<std::uint32_t>(channels), 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out << "data";
    putLe(out, size, 4);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Waits, in real time, until the mixer has played everything. The disk driver runs without pauses,
// so this takes a few milliseconds; the limit only matters if the output hangs.
bool waitForQuiet(const SdlAudioOut& audio)
{
    for (int i = 0; i < 20000 && audio.playingCount() > 0; ++i) SDL_Delay(1);
    return audio.playingCount() == 0;
}

fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("zilofa-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "sounds");
    return dir;
}

bool soundFilesInTheTree()
{
    return fs::exists(fs::path(ZILOFA_SOURCE_DIR) / "assets" / "sounds" / "sfx_reveal.mp3");
}

} // namespace

TEST(SdlAudioOut, WithoutAnAudioDeviceItFallsBackToTheDummyDriver)
{
    // A driver that does not exist stands for a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const fs::path dir = freshFolder("fallback");
    writeTone(dir / "assets" / "sounds" / "tone.wav", 0.5);
    std::ofstream(dir / "assets" / "sounds" / "broken.mp3") << "not a sound at all";
    FolderAssetSource assets(dir);

    SdlAudioOut audio(assets);
    audio.useGameContext();
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driver(), "dummy");

    const auto tone = audio.player(AudioMode::lowLatency);
    ASSERT_TRUE(tone->load("sounds/tone.wav"));
    EXPECT_TRUE(tone->restart());
    EXPECT_EQ(audio.playingCount(), 1);
    tone->stop();
    EXPECT_EQ(audio.playingCount(), 0);

    const auto missing = audio.player(AudioMode::lowLatency);
    EXPECT_FALSE(missing->load("sounds/none.mp3"));
    EXPECT_FALSE(missing->restart());
    const auto broken = audio.player(AudioMode::media);
    EXPECT_FALSE(broken->load("sounds/broken.mp3"));
    EXPECT_FALSE(broken->restart());
    fs::remove_all(dir);
}

TEST(SdlAudioOut, OpensWhateverThisMachineHas)
{
    // On a machine with sound this is its device; on a server or in CI it is the dummy driver. Either
    // way the output opens and plays, without waiting on a device that is not there.
    unsetenv("SDL_AUDIODRIVER");
    const fs::path dir = freshFolder("machine");
    writeTone(dir / "assets" / "sounds" / "tone.wav", 0.2);
    FolderAssetSource assets(dir);
    SdlAudioOut audio(assets);
    audio.useGameContext();
    ASSERT_TRUE(audio.isOpen());
    std::printf("driver: %s\n", audio.driver().c_str());
    const auto tone = audio.player(AudioMode::lowLatency);
    ASSERT_TRUE(tone->load("sounds/tone.wav"));
    EXPECT_TRUE(tone->restart());
    fs::remove_all(dir);
}

TEST(SdlAudioOut, PlayersKeepTheirOwnChannels)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path dir = freshFolder("channels");
    writeTone(dir / "assets" / "sounds" / "tone.wav", 2.0);
    FolderAssetSource assets(dir);
    SdlAudioOut audio(assets);

    // More players than the mixer starts with, all sounding at once, several on the same file.
    std::vector<std::unique_ptr<CueAudio>> players;
    for (int i = 0; i < 40; ++i) {
        players.push_back(audio.player(AudioMode::lowLatency));
        ASSERT_TRUE(players.back()->load("sounds/tone.wav"));
        ASSERT_TRUE(players.back()->restart()) << i;
    }
    EXPECT_EQ(audio.playingCount(), 40);
    players[3]->restart(); // restarting cuts only itself off
    players[5]->stop();
    EXPECT_EQ(audio.playingCount(), 39);
    players[7]->dispose();
    EXPECT_EQ(audio.playingCount(), 38);
    // A let-go player's channel goes to the next one without touching the others.
    const auto late = audio.player(AudioMode::lowLatency);
    ASSERT_TRUE(late->load("sounds/tone.wav"));
    ASSERT_TRUE(late->restart());
    EXPECT_EQ(audio.playingCount(), 39);
    fs::remove_all(dir);
}

TEST(SdlAudioOut, PlayersOutlivingTheOutputGoQuiet)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path dir = freshFolder("outlive");
    writeTone(dir / "assets" / "sounds" / "tone.wav", 0.5);
    FolderAssetSource assets(dir);
    std::unique_ptr<CueAudio> player;
    {
        SdlAudioOut audio(assets);
        player = audio.player(AudioMode::lowLatency);
        ASSERT_TRUE(player->load("sounds/tone.wav"));
        ASSERT_TRUE(player->restart());
    }
    EXPECT_FALSE(player->restart());
    EXPECT_FALSE(player->load("sounds/tone.wav"));
    player->stop();
    player->dispose();
    fs::remove_all(dir);
}

// The length of a decoded sound in seconds, in the mixer's own format.
double decodedSeconds(const Bytes& bytes, int rate, int channels)
{
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) return 0;
    const double seconds = static_cast<double>(chunk->alen) / (2.0 * channels * rate);
    Mix_FreeChunk(chunk);
    return seconds;
}

// Every sound file of every cue, from the program's own resources, through the mixer into a file by
// SDL's disk driver: each must come out audible and about as long as it is.
TEST(SdlAudioOut, EveryCueIsHeardThroughTheMixer)
{
    if (!soundFilesInTheTree()) GTEST_SKIP() << "the sound files are not in assets/sounds yet";
    const fs::path out = fs::current_path() / "heard";
    fs::remove_all(out);
    fs::create_directories(out);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1); // as fast as the disk takes it, not in real time

    QtResourceAssetSource assets;
    for (Cue cue : allCues) {
        for (const std::string& path : cueSoundPaths(cue)) {
            const std::optional<Bytes> bytes = assets.read("assets/" + path);
            ASSERT_TRUE(bytes.has_value()) << path << " is not bundled";
            const fs::path raw = out / fs::path(path).filename().replace_extension(".raw");
            setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
            int rate = 0;
            int channels = 0;
            double length = 0;
            {
                SdlAudioOut audio(assets);
                audio.useGameContext();
                ASSERT_EQ(audio.driver(), "disk");
                Uint16 format = 0;
                ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
                ASSERT_EQ(format, AUDIO_S16SYS);
                length = decodedSeconds(*bytes, rate, channels);
                const auto player = audio.player(AudioMode::lowLatency);
                ASSERT_TRUE(player->load(path)) << path;
                ASSERT_TRUE(player->restart()) << path;
                ASSERT_TRUE(waitForQuiet(audio)) << path;
            }
            const Heard heard = listen(raw, rate, channels);
            EXPECT_GT(heard.peakDbfs, -20.0) << path;
            // Quiet ends fall under the threshold; a sound cut short or played twice would not.
            EXPECT_GT(heard.seconds, 0.4 * length) << path;
            EXPECT_LT(heard.seconds, length + 0.02) << path;
            keepAsWav(raw, rate, channels);
            fs::remove(raw);
            std::printf("%-32s %.2f s, heard %.2f s, peak %6.1f dBFS\n", path.c_str(), length, heard.seconds,
                        heard.peakDbfs);
        }
    }
}

// The feedback object over the real output: a cue and a clock stream reach the speakers. The disk
// driver runs in real time here, so a sound is still playing when the test looks.
TEST(SdlAudioOut, TheFeedbackPlaysThroughTheMixer)
{
    if (!soundFilesInTheTree()) GTEST_SKIP() << "the sound files are not in assets/sounds yet";
    const fs::path raw =
        fs::temp_directory_path() / ("zilofa-feedback-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);

    QtResourceAssetSource assets;
    ManualScheduler scheduler;
    DesktopHaptics haptics;
    int rate = 0;
    int channels = 0;
    {
        SdlAudioOut audio(assets);
        GameFeedback feedback(audio, haptics, scheduler);
        scheduler.flush();
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        feedback.play(Cue::reveal);
        EXPECT_EQ(audio.playingCount(), 1);
        ASSERT_TRUE(waitForQuiet(audio));
        const int clock = feedback.startClock();
        scheduler.flush();
        EXPECT_EQ(audio.playingCount(), 1);
        feedback.stopStream(clock);
        EXPECT_EQ(audio.playingCount(), 0);
    }
    const Heard heard = listen(raw, rate, channels);
    EXPECT_GT(heard.peakDbfs, -20.0);
    EXPECT_GT(heard.seconds, 1.0);
    fs::remove(raw);
}
