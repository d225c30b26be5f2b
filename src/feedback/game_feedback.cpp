/*
 * Plays cue sounds, times their vibrations and manages the ticking clock's players. Players made
 * in the constructor are reused for ordinary cues, while each clock stream gets a player of its
 * own that moves from armed to streaming and is then either stopped or kept as spent until it can
 * be disposed. New players join a load queue worked through on the scheduler, and whoever needs
 * one sooner loads it through ready(). Muting blocks new sounds but does not stop those already
 * playing.
 */
#include "feedback/game_feedback.h"

#include <algorithm>
#include <random>
#include <utility>

namespace zilofa {

namespace {

struct CueInfo {
    Cue cue;
    std::string_view name;
    int files;
    std::span<const int> vibration;
};

constexpr int revealPulse[] = {0, 28};
constexpr int wrongPulses[] = {0, 70, 70, 130};
constexpr int buzzPulse[] = {0, 18};
constexpr int middleBlockPulse[] = {0, 90};
constexpr int starsPulse[] = {0, 40};
constexpr int finalScorePulses[] = {0, 60, 60, 60, 60, 140};
constexpr int kickedPulse[] = {0, 100};
constexpr int teamSwitchPulse[] = {0, 20};

// Indexed directly by the enum's value, so the rows must keep the enum's order; the two assertions
// below stop the build when a row is missing or misplaced.
constexpr CueInfo cueTable[] = {
    {Cue::reveal, "reveal", 1, revealPulse},
    {Cue::wrong, "wrong", 1, wrongPulses},
    {Cue::buzz, "buzz", 1, buzzPulse},
    {Cue::clock, "clock", 1, {}},
    {Cue::crowdCheer, "crowdCheer", 2, {}},
    {Cue::crowdWow, "crowdWow", 1, {}},
    {Cue::crowdAww, "crowdAww", 2, {}},
    {Cue::whoosh, "whoosh", 2, {}},
    {Cue::characterPop, "characterPop", 5, {}},
    {Cue::middleBlock, "middleBlock", 1, middleBlockPulse},
    {Cue::pointsUp, "pointsUp", 1, {}},
    {Cue::lastChance, "lastChance", 1, {}},
    {Cue::stars, "stars", 1, starsPulse},
    {Cue::finalScore, "finalScore", 1, finalScorePulses},
    {Cue::reelSpin, "reelSpin", 1, {}},
    {Cue::doubler1, "doubler1", 1, {}},
    {Cue::doubler2, "doubler2", 1, {}},
    {Cue::doubler3, "doubler3", 1, {}},
    {Cue::join, "join", 1, {}},
    {Cue::kicked, "kicked", 1, kickedPulse},
    {Cue::teamSwitch, "teamSwitch", 1, teamSwitchPulse},
};
static_assert(std::size(cueTable) == cueCount);

constexpr bool tableFollowsTheEnum()
{
    for (std::size_t i = 0; i < cueCount; ++i)
        if (static_cast<std::size_t>(cueTable[i].cue) != i) return false;
    return true;
}
static_assert(tableFollowsTheEnum());

constexpr std::size_t indexOf(Cue cue)
{
    return static_cast<std::size_t>(cue);
}

const CueInfo& infoOf(Cue cue)
{
    return cueTable[indexOf(cue)];
}

RandomIndex defaultRandom()
{
    // A std::function must be copyable, so the engine is shared: copies draw on from one sequence
    // instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

} // namespace

const std::array<Cue, cueCount> allCues = [] {
    std::array<Cue, cueCount> cues{};
    for (std::size_t i = 0; i < cueCount; ++i) cues[i] = cueTable[i].cue;
    return cues;
}();

std::string_view cueName(Cue cue)
{
    return infoOf(cue).name;
}

std::vector<std::string> cueSoundPaths(Cue cue)
{
    const CueInfo& info = infoOf(cue);
    const std::string stem = "sounds/sfx_" + std::string(info.name);
    // A single file carries no number; only cues with several are counted, starting from 1.
    if (info.files == 1) return {stem + ".mp3"};
    std::vector<std::string> paths;
    for (int n = 1; n <= info.files; ++n) paths.push_back(stem + "_" + std::to_string(n) + ".mp3");
    return paths;
}

std::span<const int> vibrationPattern(Cue cue)
{
    return infoOf(cue).vibration;
}

Impact impactFor(int pulseMs)
{
    if (pulseMs >= 100) return Impact::heavy;
    if (pulseMs < 50) return Impact::light;
    return Impact::medium;
}

// One player and the state of its loading. A voice that failed to load is tried again the next time
// it is needed.
struct GameFeedback::Voice {
    std::unique_ptr<CueAudio> audio;
    std::string path;
    bool loaded = false;
    bool disposed = false;

    void dispose()
    {
        // Makes disposal safe to repeat, so the audio player is told only once.
        if (disposed) return;
        disposed = true;
        audio->dispose();
    }
};

GameFeedback::GameFeedback(AudioOut& audio, Haptics& haptics, Scheduler& scheduler, RandomIndex random)
    : m_audio(audio)
    , m_haptics(haptics)
    , m_scheduler(scheduler)
    , m_random(random ? std::move(random) : defaultRandom())
{
    m_audio.useGameContext();
    // Queues the voices in enum order, which is also the order they load in.
    for (Cue cue : allCues) {
        for (std::string& path : cueSoundPaths(cue))
            m_variants[indexOf(cue)].push_back(newVoice(AudioMode::lowLatency, std::move(path)));
    }
}

GameFeedback::~GameFeedback() = default;

GameFeedback::VoicePtr GameFeedback::newVoice(AudioMode mode, std::string path)
{
    auto voice = std::make_shared<Voice>();
    voice->audio = m_audio.player(mode);
    voice->path = std::move(path);
    // The queue holds only weak references, so a voice dropped before its turn is not kept alive
    // for loading.
    m_loadQueue.push_back(voice);
    if (!m_loading.isActive()) m_loading = m_scheduler.after(0, [this] { loadNext(); });
    return voice;
}

// Loads the next voice still waiting, then leaves the loop to draw a frame before the one after it.
void GameFeedback::loadNext()
{
    while (m_loadNext < m_loadQueue.size()) {
        const VoicePtr voice = m_loadQueue[m_loadNext++].lock();
        // Voices that are gone, disposed or already loaded on demand cost no turn; the loop goes
        // on to the next that needs work.
        if (!voice || voice->loaded || voice->disposed) continue;
        ready(*voice);
        break;
    }
    if (m_loadNext < m_loadQueue.size()) {
        m_loading = m_scheduler.after(0, [this] { loadNext(); });
    } else {
        // Emptied only once it is worked through, so that the index stays valid while voices are
        // added during loading.
        m_loadQueue.clear();
        m_loadNext = 0;
    }
}

bool GameFeedback::ready(Voice& voice)
{
    if (voice.disposed) return false;
    // A failed load leaves the flag false, so the next call tries again, while a loaded voice
    // returns at once.
    if (!voice.loaded) voice.loaded = voice.audio->load(voice.path);
    return voice.loaded;
}

std::size_t GameFeedback::pickVariant(Cue cue)
{
    const int n = static_cast<int>(m_variants[indexOf(cue)].size());
    std::optional<std::size_t>& last = m_lastPick[indexOf(cue)];
    if (n <= 1) {
        last = 0;
        return 0;
    }
    // Drawing from one value fewer and stepping over the last pick never repeats it and keeps the
    // other files equally likely.
    const int range = last ? n - 1 : n;
    // The clamp keeps a supplied random source from leading outside the files. With five files and
    // last pick 2, the draw is 0 to 3: 0 and 1 stand, 2 and 3 become 3 and 4.
    int pick = std::clamp(m_random(range), 0, range - 1);
    if (last && pick >= static_cast<int>(*last)) ++pick;
    last = static_cast<std::size_t>(pick);
    return *last;
}

void GameFeedback::play(Cue cue, PlayOptions options)
{
    // Returns before the vibration too, so a muted cue that is not the user's own does nothing at
    // all.
    if (m_muted && !options.own) return;
    if (!m_variants[indexOf(cue)].empty()) {
        Voice& voice = *m_variants[indexOf(cue)][pickVariant(cue)];
        // A sound that cannot load is skipped, but the vibration below still happens.
        if (ready(voice)) voice.audio->restart();
    }
    if (options.vibrate) vibrate(cue);
}

void GameFeedback::playAll(std::span<const Cue> cues)
{
    // The own flag stays false here, so a muted feedback drops the whole list.
    for (std::size_t i = 0; i < cues.size(); ++i) play(cues[i], {.vibrate = i == 0});
}

// The pattern alternates waits and pulses; each pulse is timed from the moment the cue plays.
void GameFeedback::vibrate(Cue cue)
{
    const std::span<const int> pattern = vibrationPattern(cue);
    if (pattern.empty()) return;
    // Pulses stay in the list after firing; clearing out finished ones here keeps it from growing
    // with each cue.
    pruneTimers();
    Millis at = 0;
    // For {0, 70, 70, 130} the first pulse fires at 0 ms as a medium impact and the second at 0 +
    // 70 + 70 = 140 ms as a heavy one. A wait without a pulse after it would be ignored.
    for (std::size_t i = 0; i + 1 < pattern.size(); i += 2) {
        at += pattern[i];
        const Impact strength = impactFor(pattern[i + 1]);
        m_pulses.push_back(m_scheduler.after(at, [this, strength] { m_haptics.impact(strength); }));
        at += pattern[i + 1];
    }
}

void GameFeedback::pruneTimers()
{
    std::erase_if(m_pulses, [](const Timer& t) { return !t.isActive(); });
    std::erase_if(m_clockStarts, [](const Timer& t) { return !t.isActive(); });
}

int GameFeedback::startClock()
{
    const int id = m_nextClockId++;
    // The id is still used up but registered nowhere, so stopping or finishing it later does
    // nothing.
    if (m_muted) return id;
    disposeSpentClocks();
    // Takes the armed player over and leaves the slot empty, so two streams never share one;
    // without an armed player a new one is made.
    VoicePtr clock = std::exchange(m_armedClock, nullptr);
    if (!clock) clock = newVoice(AudioMode::media, cueSoundPaths(Cue::clock).front());
    m_clockStreams[id] = clock;
    pruneTimers();
    // A stream stopped before this step is no longer registered under its id and never sounds.
    m_clockStarts.push_back(m_scheduler.after(0, [this, id, weak = std::weak_ptr<Voice>(clock)] {
        if (const VoicePtr voice = weak.lock(); voice && ready(*voice)) {
            // Looked up again after loading, because only a stream still registered with this very
            // voice may sound.
            const auto it = m_clockStreams.find(id);
            if (it != m_clockStreams.end() && it->second == voice) voice->audio->restart();
        }
        // Prepares the next player whether or not this one sounded.
        armClock();
    }));
    return id;
}

void GameFeedback::stopStream(int id)
{
    const auto it = m_clockStreams.find(id);
    if (it == m_clockStreams.end()) return;
    // Moved out before the entry is erased, so the voice survives to be stopped and disposed.
    const VoicePtr voice = std::move(it->second);
    m_clockStreams.erase(it);
    voice->audio->stop();
    voice->dispose();
}

void GameFeedback::finishStream(int id)
{
    const auto it = m_clockStreams.find(id);
    if (it == m_clockStreams.end()) return;
    // Keeps the player alive without stopping it, as disposing it now would not let the sound end
    // by itself.
    m_spentClocks.push_back(std::move(it->second));
    m_clockStreams.erase(it);
}

void GameFeedback::armClock()
{
    if (!m_armedClock) m_armedClock = newVoice(AudioMode::media, cueSoundPaths(Cue::clock).front());
}

void GameFeedback::stopClocks()
{
    // Empties the map first, so starts still waiting on the scheduler find no stream and stay
    // silent.
    const auto streams = std::exchange(m_clockStreams, {});
    for (const auto& [id, voice] : streams) {
        voice->audio->stop();
        voice->dispose();
    }
    for (const VoicePtr& voice : m_spentClocks) voice->audio->stop();
    disposeSpentClocks();
}

void GameFeedback::disposeSpentClocks()
{
    for (const VoicePtr& voice : m_spentClocks) voice->dispose();
    m_spentClocks.clear();
}

GameFeedbackScope::GameFeedbackScope(std::unique_ptr<GameFeedback> feedback)
    : m_feedback(std::move(feedback))
{}

void GameFeedbackScope::setFeedback(std::unique_ptr<GameFeedback> feedback)
{
    if (feedback == m_feedback) return;
    // The old instance lives to the end of this function, while listeners asking the scope already
    // get the new one.
    const std::unique_ptr<GameFeedback> old = std::exchange(m_feedback, std::move(feedback));
    notifyListeners();
}

GameFeedback* GameFeedbackScope::maybeOf(const GameFeedbackScope* scope)
{
    return scope ? scope->feedback() : nullptr;
}

} // namespace zilofa
