/*
 * Exercises GameFeedback, its cue table and GameFeedbackScope with recording fakes for audio and
 * haptics instead of real devices. Time moves only when a test flushes or advances the manual
 * scheduler, so the usual shape is to act, run the scheduler, then read the recorded calls and
 * pulses. Checks placed before the scheduler runs show what happens inside the call itself; checks
 * after it show what was left to the loop. Some tests build the scheduler, fakes and feedback by
 * hand, while others take them ready-made from FeedbackRig. The table tests come first because
 * later tests reuse the same paths, patterns and strengths.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "feedback/game_feedback.h"
#include "feedback_rig.h"

using namespace zilofa;
using fixtures::FeedbackRig;
using fixtures::RecordingAudioOut;
using Call = RecordingAudioOut::Call;

namespace {

// Takes a bare file name, so path("sfx_wrong") gives "sounds/sfx_wrong.mp3". A name built as a
// std::string has to be passed through c_str().
std::string path(const char* file)
{
    return std::string("sounds/") + file + ".mp3";
}

} // namespace

TEST(CueTable, NamesFilesAndVibrations)
{
    const std::vector<std::string_view> names = {
        "reveal",   "wrong",        "buzz",        "clock",    "crowdCheer", "crowdWow", "crowdAww",
        "whoosh",   "characterPop", "middleBlock", "pointsUp", "lastChance", "stars",    "finalScore",
        "reelSpin", "doubler1",     "doubler2",    "doubler3", "join",       "kicked",   "teamSwitch"};
    // Must be an ASSERT: with a longer cue list, names[i] below would read past the end.
    ASSERT_EQ(allCues.size(), names.size());
    std::set<std::string> paths;
    for (std::size_t i = 0; i < allCues.size(); ++i) {
        // Each cue's enum value has to equal its place in allCues, so a cue that is added or moved
        // needs the same change in the enum, the list and the names above.
        EXPECT_EQ(static_cast<std::size_t>(allCues[i]), i);
        EXPECT_EQ(cueName(allCues[i]), names[i]);
        for (const std::string& p : cueSoundPaths(allCues[i])) paths.insert(p);
    }
    // The set drops duplicates, so a path shared by two cues would lower the count. 21 cues give
    // 28 files: whoosh, crowdCheer and crowdAww have one extra each and characterPop has four.
    EXPECT_EQ(paths.size(), 28u) << "every file has its own path";

    EXPECT_EQ(cueSoundPaths(Cue::reveal), std::vector{path("sfx_reveal")});
    EXPECT_EQ(cueSoundPaths(Cue::doubler2), std::vector{path("sfx_doubler2")});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(cueSoundPaths(Cue::whoosh), (std::vector{path("sfx_whoosh_1"), path("sfx_whoosh_2")}));
    EXPECT_EQ(cueSoundPaths(Cue::characterPop).size(), 5u);
    EXPECT_EQ(cueSoundPaths(Cue::characterPop).back(), path("sfx_characterPop_5"));
    EXPECT_EQ(cueSoundPaths(Cue::crowdCheer).size(), 2u);
    EXPECT_EQ(cueSoundPaths(Cue::crowdAww).size(), 2u);

    // Copies the pattern into a vector of int so that it can be compared with a plain list.
    // Entries alternate between a wait and a pulse, in milliseconds, starting with a wait.
    const auto pattern = [](Cue c) {
        const auto p = vibrationPattern(c);
        return std::vector<int>(p.begin(), p.end());
    };
    EXPECT_EQ(pattern(Cue::wrong), (std::vector{0, 70, 70, 130}));
    EXPECT_EQ(pattern(Cue::finalScore), (std::vector{0, 60, 60, 60, 60, 140}));
    EXPECT_EQ(pattern(Cue::teamSwitch), (std::vector{0, 20}));
    EXPECT_TRUE(pattern(Cue::clock).empty());
    EXPECT_TRUE(pattern(Cue::crowdCheer).empty());
    // Counts over all cues, so a pattern gained or lost by a cue not named above is noticed too.
    int vibrating = 0;
    for (Cue c : allCues) vibrating += vibrationPattern(c).empty() ? 0 : 1;
    EXPECT_EQ(vibrating, 8);
}

TEST(CueTable, PulseLengthsMakeThreeStrengths)
{
    // The pairs 49/50 and 99/100 sit on either side of the two limits: a pulse below 50 ms is
    // light, below 100 ms medium, and from 100 ms heavy.
    const std::pair<int, Impact> cases[] = {{18, Impact::light},  {49, Impact::light},  {50, Impact::medium},
                                            {99, Impact::medium}, {100, Impact::heavy}, {140, Impact::heavy}};
    for (const auto& [ms, strength] : cases) EXPECT_EQ(impactFor(ms), strength) << ms;
}

TEST(GameFeedback, PreloadsEveryFileOnePerLoopTurnAfterSettingTheAudioContext)
{
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    // Declared last so that it is destroyed first, while the audio, haptics and scheduler it was
    // built on still exist.
    GameFeedback feedback(audio, haptics, scheduler);

    EXPECT_EQ(audio.contextCalls, 1);
    EXPECT_TRUE(audio.contextBeforeFirstPlayer);
    // The constructor makes one player per file straight away; only the loading waits for the
    // loop.
    ASSERT_EQ(audio.players.size(), 28u);
    EXPECT_EQ(audio.playersIn(AudioMode::lowLatency).size(), 28u);
    EXPECT_TRUE(audio.log.empty()) << "nothing is decoded while the program starts up";

    // Each turn of the loop loads one file, so frames can be drawn in between.
    scheduler.flush();
    // Loading follows table order: cue by cue, and within a cue file by file.
    std::vector<std::string> expected;
    for (Cue c : allCues)
        for (const std::string& p : cueSoundPaths(c)) expected.push_back(p);
    std::vector<std::string> loaded;
    for (const auto& e : audio.callsOf(Call::load)) loaded.push_back(e.path);
    EXPECT_EQ(loaded, expected);
    // Once the last file is loaded, preloading must not queue another turn.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(GameFeedback, ACuePlayedBeforeItsFileWasReachedLoadsItThenAndOnlyOnce)
{
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    GameFeedback feedback(audio, haptics, scheduler);

    // teamSwitch is the last cue, so its file is the last of players 0 to 27 and preloading has
    // not come near it. With no flush before the check, both the load and the restart must happen
    // inside play.
    feedback.play(Cue::teamSwitch);
    EXPECT_EQ(audio.log,
              (std::vector<RecordingAudioOut::Entry>{{Call::load, 27, path("sfx_teamSwitch")},
                                                     {Call::restart, 27, path("sfx_teamSwitch")}}));
    scheduler.flush();
    // The flush loads the other 27 files and passes over the one already loaded: 1 + 27 = 28.
    EXPECT_EQ(audio.callsOf(Call::load).size(), 28u);
}

TEST(GameFeedback, ASoundThatFailsIsSkippedAndTriedAgainOnTheSamePlayer)
{
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    // Set before the flush, so the preload attempt for this file fails as well.
    audio.failingPaths = {path("sfx_wrong")};
    GameFeedback feedback(audio, haptics, scheduler);
    scheduler.flush();
    // Drops the preload entries, so the loads counted below come from play alone.
    audio.log.clear();

    feedback.play(Cue::wrong);
    EXPECT_TRUE(audio.started().empty());
    // Long enough for the whole pattern, whose second pulse comes 140 ms after the first.
    scheduler.advance(1000);
    EXPECT_EQ(haptics.pulses.size(), 2u) << "the vibration does not depend on the sound";

    audio.failingPaths.clear();
    feedback.play(Cue::wrong);
    const auto loads = audio.callsOf(Call::load);
    // One load from the play that failed and one from the play that worked.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].player, loads[1].player);
    EXPECT_EQ(audio.started(), std::vector{path("sfx_wrong")});

    feedback.play(Cue::wrong);
    EXPECT_EQ(audio.callsOf(Call::load).size(), 2u) << "a loaded sound is not loaded again";
    EXPECT_EQ(audio.started().size(), 2u);
}

TEST(GameFeedback, WhooshAlternatesBetweenItsTwoFiles)
{
    // The real random source: with two files there is only one other to go to.
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    GameFeedback feedback(audio, haptics, scheduler);
    for (int i = 0; i < 12; ++i) feedback.play(Cue::whoosh);
    const auto started = audio.started();
    ASSERT_EQ(started.size(), 12u);
    for (std::size_t i = 1; i < started.size(); ++i) {
        EXPECT_NE(started[i], started[i - 1]) << i;
        // Which file comes first is left to chance, so later picks are compared with the first two
        // rather than with fixed names: even places match the first, odd places the second.
        EXPECT_EQ(started[i], started[i % 2]) << i;
    }
}

TEST(GameFeedback, CharacterPopNeverRepeatsThePreviousFile)
{
    // Whatever the source draws, the same file never comes twice in a row.
    FeedbackRig rig;
    // One value is used per pick, so the twelve plays need twelve draws.
    rig.draws = {0, 0, 0, 0, 0, 3, 3, 3, 1, 2, 0, 3};
    for (int i = 0; i < 12; ++i) rig.feedback().play(Cue::characterPop);
    const auto started = rig.audio.started();
    ASSERT_EQ(started.size(), 12u);
    for (std::size_t i = 1; i < started.size(); ++i) EXPECT_NE(started[i], started[i - 1]) << i;

    // The first pick draws from all five, the later ones from the four others, stepping over the last
    // pick: 0 → file 1; then 0 → 2 (1 is skipped), 0 → 1, 0 → 2, 0 → 1, 3 → 5, 3 → 4, 3 → 5, 1 → 2 …
    EXPECT_EQ(rig.drawRanges, (std::vector{5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    // A draw below the last pick's index is used as it is; one at or above it moves up by one. The
    // last three picks follow the same way: after file 2, draw 2 gives 4; after 4, draw 0 gives 1;
    // after 1, draw 3 gives 5.
    const std::vector<int> files = {1, 2, 1, 2, 1, 5, 4, 5, 2, 4, 1, 5};
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(started[i], path(("sfx_characterPop_" + std::to_string(files[i])).c_str())) << i;
}

TEST(GameFeedback, CharacterPopWithTheRealSourceVisitsEveryFileWithoutRepeats)
{
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    GameFeedback feedback(audio, haptics, scheduler);
    // Enough plays that, with roughly even draws, missing one of the five files is practically
    // impossible, so the random source does not make this test flaky.
    for (int i = 0; i < 200; ++i) feedback.play(Cue::characterPop);
    const auto started = audio.started();
    for (std::size_t i = 1; i < started.size(); ++i) ASSERT_NE(started[i], started[i - 1]) << i;
    EXPECT_EQ(std::set(started.begin(), started.end()).size(), 5u);
}

TEST(GameFeedback, VibrationPatternsRunOnTheSchedulerWithTheirStrengths)
{
    FeedbackRig rig;
    // Pulses are recorded with absolute scheduler times, so expectations are offsets from the time
    // just before the play.
    const Millis t0 = rig.scheduler.now();
    const auto at = [&](Millis ms, Impact s) { return std::pair(t0 + ms, s); };

    rig.feedback().play(Cue::wrong);
    EXPECT_TRUE(rig.haptics.pulses.empty()) << "the pattern's waits run on the loop";
    rig.scheduler.advance(1000);
    // From {0, 70, 70, 130}: no wait, a 70 ms pulse (medium), a 70 ms wait, then a 130 ms pulse
    // (heavy) starting at 70 + 70 = 140.
    EXPECT_EQ(rig.haptics.pulses, (std::vector{at(0, Impact::medium), at(140, Impact::heavy)}));

    rig.haptics.pulses.clear();
    const Millis t1 = rig.scheduler.now();
    rig.feedback().play(Cue::finalScore);
    // Neither this cue nor kicked with vibration turned off may add a pulse or cut short the
    // finalScore pattern already under way.
    rig.feedback().play(Cue::whoosh);
    rig.feedback().play(Cue::kicked, {.vibrate = false});
    rig.scheduler.advance(1000);
    EXPECT_EQ(rig.haptics.pulses,
              (std::vector{std::pair(t1, Impact::medium), std::pair(t1 + 120, Impact::medium),
                           std::pair(t1 + 240, Impact::heavy)}));
}

TEST(GameFeedback, PlayAllPlaysInOrderAndVibratesForTheFirstOnly)
{
    FeedbackRig rig;
    // wrong would give a medium and a heavy pulse, so the single light one found below can only
    // belong to reveal.
    const Cue cues[] = {Cue::reveal, Cue::wrong, Cue::crowdWow};
    rig.feedback().playAll(cues);
    EXPECT_EQ(rig.audio.started(),
              (std::vector{path("sfx_reveal"), path("sfx_wrong"), path("sfx_crowdWow")}));
    rig.scheduler.advance(1000);
    ASSERT_EQ(rig.haptics.pulses.size(), 1u);
    EXPECT_EQ(rig.haptics.pulses[0].second, Impact::light);

    // A first cue without a vibration leaves the rest silent to the touch as well.
    rig.haptics.pulses.clear();
    // wrong does have a pattern, so the silence shows that the choice goes by position and does
    // not move on to the first cue that could vibrate.
    const Cue steal[] = {Cue::crowdAww, Cue::wrong};
    rig.feedback().playAll(steal);
    rig.scheduler.advance(1000);
    EXPECT_TRUE(rig.haptics.pulses.empty());
}

TEST(GameFeedback, MutedPlaysNothingButOwnCues)
{
    FeedbackRig rig;
    rig.feedback().setMuted(true);
    EXPECT_TRUE(rig.feedback().isMuted());
    rig.feedback().play(Cue::reveal);
    const Cue cues[] = {Cue::wrong, Cue::crowdAww};
    rig.feedback().playAll(cues);
    rig.scheduler.advance(1000);
    EXPECT_TRUE(rig.audio.started().empty());
    EXPECT_TRUE(rig.haptics.pulses.empty());

    // An own cue gets through the mute with both its sound and its vibration.
    rig.feedback().play(Cue::buzz, {.own = true});
    rig.scheduler.advance(1000);
    EXPECT_EQ(rig.audio.started(), std::vector{path("sfx_buzz")});
    EXPECT_EQ(rig.haptics.pulses.size(), 1u);

    rig.feedback().setMuted(false);
    rig.feedback().play(Cue::reveal);
    // The buzz plus this reveal: cues dropped while muted are not played late once the mute is
    // lifted.
    EXPECT_EQ(rig.audio.started().size(), 2u);
}

TEST(GameFeedback, WhileMutedStartClockStillCountsIdsAndNothingSounds)
{
    FeedbackRig rig;
    rig.feedback().setMuted(true);
    // Taken beforehand to show that a muted startClock makes no new player.
    const std::size_t players = rig.audio.players.size();
    const int a = rig.feedback().startClock();
    const int b = rig.feedback().startClock();
    const int c = rig.feedback().startClock();
    rig.scheduler.advance(5000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_TRUE(rig.audio.started().empty());
    EXPECT_EQ(rig.audio.players.size(), players);

    rig.feedback().setMuted(false);
    // Numbering carries on from the muted calls, so an id handed out while muted is not given to a
    // later stream.
    EXPECT_EQ(rig.feedback().startClock(), 4);
    rig.scheduler.flush();
    // Exactly one clock sounds; the three started under the mute stay silent after it ends.
    EXPECT_EQ(rig.audio.started(), std::vector{path("sfx_clock")});
}

TEST(GameFeedback, AClockStartsOnTheNextTurnOnAnArmedPlayerAndArmsTheNext)
{
    FeedbackRig rig;
    rig.feedback().armClock();
    rig.feedback().armClock();
    ASSERT_EQ(rig.clockPlayers().size(), 1u) << "arming twice makes one player";
    const int armed = rig.clockPlayers()[0];

    const int id = rig.feedback().startClock();
    EXPECT_TRUE(rig.audio.started().empty()) << "the sound starts on the loop's next turn";
    rig.scheduler.flush();
    // The stream takes over the player armed earlier instead of making a fresh one.
    EXPECT_EQ(rig.audio.sounding(), std::vector{armed});
    EXPECT_EQ(rig.audio.players[static_cast<std::size_t>(armed)].path, path("sfx_clock"));
    // The next stream's player is already loading.
    ASSERT_EQ(rig.clockPlayers().size(), 2u);
    EXPECT_TRUE(rig.audio.players[static_cast<std::size_t>(rig.clockPlayers()[1])].loaded);

    rig.feedback().stopStream(id);
    EXPECT_TRUE(rig.audio.sounding().empty());
    EXPECT_TRUE(rig.audio.players[static_cast<std::size_t>(armed)].disposed);
    rig.feedback().stopStream(id); // again: nothing left to stop
}

TEST(GameFeedback, AStreamEndedBeforeItStartedNeverSounds)
{
    FeedbackRig rig;
    // The id goes straight into stopStream with no loop turn in between, so the start is still
    // pending when it is called off. The next line does the same with finishStream, which must
    // also cancel a start that has not happened yet.
    rig.feedback().stopStream(rig.feedback().startClock());
    rig.feedback().finishStream(rig.feedback().startClock());
    rig.scheduler.advance(5000);
    EXPECT_TRUE(rig.audio.started().empty());
    // Each loop turn still arms a player for the next countdown.
    EXPECT_EQ(rig.clockPlayers().size(), 3u);
}

TEST(GameFeedback, AFinishedStreamRingsOutUntilTheNextStart)
{
    FeedbackRig rig;
    const int first = rig.feedback().startClock();
    rig.scheduler.flush();
    // at() throws if nothing is sounding, where plain indexing would read past the end.
    const int firstPlayer = rig.audio.sounding().at(0);
    rig.feedback().finishStream(first);
    EXPECT_EQ(rig.audio.sounding(), std::vector{firstPlayer}) << "finishing does not cut the sound";
    EXPECT_TRUE(rig.audio.callsOf(Call::stop).empty());

    rig.feedback().startClock();
    // Checked before the flush: startClock itself disposes of the ringing player, without waiting
    // for the loop turn that starts the new sound.
    EXPECT_TRUE(rig.audio.players[static_cast<std::size_t>(firstPlayer)].disposed);
    rig.scheduler.flush();
    ASSERT_EQ(rig.audio.sounding().size(), 1u);
    EXPECT_NE(rig.audio.sounding()[0], firstPlayer);
}

TEST(GameFeedback, StopClocksCutsOffRunningAndRingingStreams)
{
    FeedbackRig rig;
    const int a = rig.feedback().startClock();
    const int b = rig.feedback().startClock();
    rig.scheduler.flush();
    ASSERT_EQ(rig.audio.sounding().size(), 2u);
    // Leaves one stream ringing out and the other still running, the two states stopClocks has to
    // cover.
    rig.feedback().finishStream(a);
    rig.feedback().stopClocks();
    EXPECT_TRUE(rig.audio.sounding().empty());
    EXPECT_EQ(rig.audio.callsOf(Call::stop).size(), 2u);
    // One disposal for each of the two streams, so a player armed for a later countdown is left
    // alone.
    EXPECT_EQ(rig.audio.callsOf(Call::dispose).size(), 2u);
    rig.feedback().stopStream(b); // already gone
    rig.feedback().finishStream(b);
    EXPECT_EQ(rig.audio.callsOf(Call::dispose).size(), 2u);
}

TEST(GameFeedbackScope, TellsListenersOnlyWhenTheFeedbackChanges)
{
    ManualScheduler scheduler;
    RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics(scheduler);
    // Declared after the fakes, so the feedback it owns is destroyed before the objects that
    // feedback uses.
    GameFeedbackScope scope;
    EXPECT_EQ(GameFeedbackScope::maybeOf(nullptr), nullptr);
    EXPECT_EQ(GameFeedbackScope::maybeOf(&scope), nullptr);

    int heard = 0;
    GameFeedback* during = nullptr;
    const auto sub = scope.listen([&] {
        ++heard;
        // Reading the scope from inside the callback proves that the new feedback is already in
        // place when listeners are told.
        during = scope.feedback();
    });
    // Going from null to null is no change, so the listener stays quiet.
    scope.setFeedback(nullptr);
    EXPECT_EQ(heard, 0);

    auto first = std::make_unique<GameFeedback>(audio, haptics, scheduler);
    // Taken before the move, because the unique_ptr is empty afterwards.
    GameFeedback* firstPtr = first.get();
    scope.setFeedback(std::move(first));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(GameFeedbackScope::maybeOf(&scope), firstPtr);
    EXPECT_EQ(during, firstPtr);

    scope.setFeedback(std::make_unique<GameFeedback>(audio, haptics, scheduler));
    EXPECT_EQ(heard, 2);
    // Only the addresses are compared; firstPtr must not be dereferenced here. They cannot
    // coincide by reuse, since the second object was created while the scope still owned the
    // first.
    EXPECT_NE(scope.feedback(), firstPtr);
}
