/*
 * Checks how changes in a game and the passing of scene time turn into sounds and vibrations. The
 * cuesFor tests compare pairs of states and look at the returned cues alone; the later tests drive
 * GameCues, TimedCues, CountdownCues and MutedFeedback through a FeedbackRig and read what its
 * recorders caught. Most states come from replaying the scripted game, so an index into that list
 * means a fixed moment of it, and a change to the script moves both the indexes and the expected
 * cues. Time is virtual: delayed sounds and vibrations happen only when a test advances the
 * scheduler.
 */
#include <algorithm>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "feedback/game_cues.h"
#include "feedback_rig.h"
#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using fixtures::FeedbackRig;

namespace {

// Writes a list of cues as one row of the expected text, parted by spaces. Silence becomes "-" so
// that an event without cues still has a visible row of its own.
std::string names(const std::vector<Cue>& cues)
{
    if (cues.empty()) return "-";
    std::string out;
    for (Cue c : cues) {
        if (!out.empty()) out += " ";
        out += cueName(c);
    }
    return out;
}

// Splits the expected text into one row per event. The raw string starts directly after its
// opening bracket and ends without a line break, so row 0 belongs to event 0 and no empty row is
// added.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The cues of each event of the scripted game (tests/support/game_fixtures.cpp), on the television
// (buzz cues on). Round 1: a face-off and a sweep; round 2: a face-off restart and a passed board with
// strikes; round 3: strikes out through a time-up and a won steal; round 4: a failed steal; then two
// more sweeps.
constexpr const char* scriptedGameCues = R"(buzz
reveal
-
reveal
reveal
reveal
reveal crowdCheer crowdWow
-
-
buzz
wrong
wrong
buzz
reveal
reveal
-
wrong
reveal
wrong
reveal crowdCheer crowdWow
-
-
buzz
reveal
-
wrong
reveal
wrong
-
-
-
-
-
-
-
-
-
-
wrong
-
reveal crowdCheer crowdWow
-
-
buzz
reveal
reveal
-
reveal
wrong
wrong
wrong
-
wrong crowdAww
-
-
buzz
reveal
-
reveal
reveal
wrong
reveal
reveal crowdCheer crowdWow
-
-
buzz
reveal
reveal
-
reveal
reveal crowdCheer crowdWow
-)";

// Every state the scripted game passes through, from the started match to game over.
std::vector<GameState> scriptedStates()
{
    const fixtures::Driver scripted = fixtures::scriptedGame();
    // The replay starts from the same questions and rules as the script, or its events would not
    // fit. The list has one state more than there are events: states[i] is before event i and
    // states[i + 1] after it.
    fixtures::Driver replay(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    std::vector<GameState> states{replay.state()};
    for (const GameEvent& e : scripted.log()) states.push_back(replay.apply(e));
    return states;
}

// Works on its own copy, so calls can be nested to hide several answers while the state passed in
// stays as it was. The answer is counted from 0 within the current question.
GameState unrevealed(GameState s, int answer)
{
    s.questions[static_cast<std::size_t>(s.currentQuestionIndex)]
        .answers[static_cast<std::size_t>(answer)]
        .revealed = false;
    return s;
}

} // namespace

TEST(CuesFor, EveryEventOfTheScriptedGame)
{
    const std::vector<GameState> states = scriptedStates();
    const std::vector<std::string> expected = lines(scriptedGameCues);
    // Stops the test if the table and the script have different lengths. The loop would otherwise
    // read past the end of the expected rows.
    ASSERT_EQ(expected.size(), states.size() - 1);
    for (std::size_t i = 0; i + 1 < states.size(); ++i) {
        EXPECT_EQ(names(cuesFor(&states[i], states[i + 1], true)), expected[i]) << "event " << i;
        // Phones get masked states and hear the same story.
        const GameState before = states[i].maskedForPlayers();
        EXPECT_EQ(names(cuesFor(&before, states[i + 1].maskedForPlayers(), true)), expected[i])
            << "masked " << i;
        // Without buzz cues a buzz is silent and nothing else changes.
        EXPECT_EQ(names(cuesFor(&states[i], states[i + 1], false)), expected[i] == "buzz" ? "-" : expected[i])
            << "no buzz cues, event " << i;
    }
}

TEST(CuesFor, TheFirstMatchingRowWins)
{
    const std::vector<GameState> s = scriptedStates();
    // s[0] the started match, s[1] a1 buzzed; s[6] round 1 one answer short of the sweep, s[7] swept;
    // s[40] round 3's steal under its last chance. The rules clear the buzz as they take an answer, so a
    // buzz arrives with a reveal only when a screen sees two steps at once: made here by hand.
    const GameState beforeSweep = s[6];
    const GameState swept = s[7];
    const GameState steal = s[40];
    // With two answers hidden both before and after, the award arrives on a board that is not
    // fully open, and that takes the crowd away.
    const GameState hiddenBefore = unrevealed(unrevealed(beforeSweep, 0), 1);

    // Changed by hand so that the steal has a wrong answer or a reveal while its award has not
    // come yet. The crowd has to react to the answer itself and not wait for the verdict.
    GameState stealWrong = steal;
    stealWrong.wrongTicks += 1;
    GameState stealReveal = steal;
    stealReveal.questions[2].answers[4].revealed = true;
    GameState buzzAndReveal = s[1];
    buzzAndReveal.questions[0].answers[2].revealed = true;
    GameState newcomer = s[0];
    newcomer.players.push_back(Player{"c1", "c1", TeamId::team1, 4, true, {}});

    // The next state is held by value, since several rows make theirs on the spot. The previous
    // one is a pointer because having none is a case of its own.
    struct Case {
        const char* name;
        const GameState* previous;
        GameState next;
        bool buzzCues;
        std::string expected;
    };
    const Case cases[] = {
        {"no previous state", nullptr, s[1], true, "-"},
        {"a buzz and a reveal in one snapshot: only the buzz", &s[0], buzzAndReveal, true, "buzz"},
        {"the same snapshot without buzz cues", &s[0], buzzAndReveal, false, "reveal"},
        {"a swept board", &beforeSweep, swept, true, "reveal crowdCheer crowdWow"},
        {"a new award with answers still hidden", &hiddenBefore, unrevealed(unrevealed(swept, 0), 1), true,
         "reveal"},
        {"an award to the team not in control", &beforeSweep,
         [&] {
             // The same swept board, but the points go to the other team. The crowd cheers only
             // for the team in control, so the reveal is all that is left.
             GameState next = swept;
             next.lastAward->teamId = TeamId::team2;
             return next;
         }(),
         true, "reveal"},
        {"a wrong answer in the steal without a verdict yet", &steal, stealWrong, true, "wrong crowdAww"},
        {"a reveal in the steal without a verdict yet", &steal, stealReveal, true,
         "reveal crowdCheer crowdWow"},
        {"a new player during the match", &s[0], newcomer, true, "-"},
        {"nothing changed", &s[5], s[5], true, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(cuesFor(c.previous, c.next, c.buzzCues)), c.expected) << c.name;
}

TEST(CuesFor, AnAwardWhenTheFaceOffFoundEveryAnswerIsNoSweep)
{
    // Both answers come out in the face-off; the board is empty when team 2 chooses to play, so the
    // pot is awarded at once, but nobody swept a board in play.
    fixtures::Driver d(fixtures::startedGame({fixtures::question("q", {30, 20})}));
    d.buzz("a1");
    // The lower answer comes first, which leaves the face-off open for the second team to answer
    // with the higher one. Both answers are then out before anyone chooses.
    d.correct(1);
    d.correct(0);
    const GameState before = d.state();
    ASSERT_EQ(before.phase, RoundPhase::playOrPass);
    const GameState after = d.choose(true);
    ASSERT_TRUE(after.lastAward.has_value());
    // This step opens no answer, so the one reveal cue comes from the award itself.
    EXPECT_EQ(names(cuesFor(&before, after, true)), "reveal");
}

TEST(CuesFor, TheLobbyJoinsCountHeads)
{
    const GameState empty = fixtures::lobby(fixtures::sixQuestions());
    const GameState two = fixtures::withPlayers(empty, {{"a", TeamId::team1}, {"b", TeamId::team2}});
    // One player leaves and another joins before the cues are asked for, so the state goes from
    // two heads to two.
    GameState swapped = nextState(nextState(two, PlayerLeft{"a"}), PlayerJoined{"c", "c", TeamId::team1, {}});

    struct Case {
        const char* name;
        GameState before;
        GameState after;
        std::string expected;
    };
    // A join is heard when the number of players grows. Going from 0 to 2 in one step is still a
    // single cue, while a new name, a move or a swap leaves the number at 2 and is silent.
    const Case cases[] = {
        {"a join", empty, nextState(empty, PlayerJoined{"a", "a", TeamId::team1, {}}), "join"},
        {"two joins at once", empty, two, "join"},
        {"a rejoin with a new name", two, nextState(two, PlayerJoined{"a", "علي", TeamId::team1, {}}), "-"},
        {"a move to the other team", two, nextState(two, PlayerMoved{"a", TeamId::team2}), "-"},
        {"a departure", two, nextState(two, PlayerLeft{"b"}), "-"},
        {"one leaves as another joins", two, swapped, "-"},
        {"the match starts", two, nextState(two, StartGame{}), "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(names(cuesFor(&c.before, c.after, false)), c.expected) << c.name;
}

TEST(GameCues, PlaysEachNewStatesCuesAfterTheFirst)
{
    FeedbackRig rig;
    // GameCues remembers the last state it was given and compares the next one with it. The first
    // state has nothing to be compared with and plays nothing.
    GameCues cues(&rig.scope, {.buzzCues = true});
    const std::vector<GameState> s = scriptedStates();

    cues.onState(s[1]); // joining in the middle of a face-off: nothing to replay
    EXPECT_TRUE(rig.audio.started().empty());
    cues.onState(s[2]);
    EXPECT_EQ(rig.audio.started(), std::vector<std::string>{"sounds/sfx_reveal.mp3"});

    // The sweep plays three sounds and vibrates once, for the reveal.
    rig.audio.log.clear();
    cues.onState(s[6]);
    // Lets everything from the jump to s[6] finish. Both records are cleared after that, so what
    // follows belongs to the sweep alone.
    rig.scheduler.advance(1000);
    rig.haptics.pulses.clear();
    rig.audio.log.clear();
    cues.onState(s[7]);
    rig.scheduler.advance(1000);
    const auto started = rig.audio.started();
    // The sweep's sounds do not all start together, so they are counted after a second has passed.
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0], "sounds/sfx_reveal.mp3");
    EXPECT_EQ(started[2], "sounds/sfx_crowdWow.mp3");
    ASSERT_EQ(rig.haptics.pulses.size(), 1u);
    EXPECT_EQ(rig.haptics.pulses[0].second, Impact::light);
}

TEST(GameCues, LobbyOnlyPlaysJoinsUntilTheMatchStarts)
{
    FeedbackRig rig;
    // With lobbyOnly set, a head count that grows is heard and the match is not. This lets a lobby
    // screen and a game screen watch the same states without playing a cue twice.
    GameCues cues(&rig.scope, {.buzzCues = true, .lobbyOnly = true});
    const GameState empty = fixtures::lobby(fixtures::sixQuestions());
    const GameState one = fixtures::withPlayers(empty, {{"a1", TeamId::team1}});
    cues.onState(empty);
    cues.onState(one);
    EXPECT_EQ(rig.audio.started(), std::vector<std::string>{"sounds/sfx_join.mp3"});

    const std::vector<GameState> s = scriptedStates();
    // The whole scripted game follows the lobby's states, so this also covers the step from the
    // lobby to a started match. The count stays at the one join.
    for (const GameState& state : s) cues.onState(state);
    EXPECT_EQ(rig.audio.started().size(), 1u) << "the match's cues belong to other screens";
}

// There are two ways to have no feedback: a scope that holds none, and no scope at all. The test
// passes by running every state through both without a crash.
TEST(GameCues, WithoutAFeedbackNothingHappens)
{
    GameFeedbackScope empty;
    GameCues inEmptyScope(&empty, {.buzzCues = true});
    GameCues withoutScope(nullptr, {.buzzCues = true});
    for (const GameState& state : scriptedStates()) {
        inEmptyScope.onState(state);
        withoutScope.onState(state);
    }
}

namespace {

// A scene's table like the phones' play-or-pass screen, and two later cues.
constexpr TimedCue sceneCues[] = {
    {1.2, Cue::pointsUp},
    {0, Cue::whoosh},
    {0.58, Cue::middleBlock},
    {2.0, Cue::stars},
};

// The cues started so far, by name.
std::string playedNames(const FeedbackRig& rig)
{
    std::string out;
    for (const std::string& path : rig.audio.started()) {
        for (Cue c : allCues) {
            // A cue can have several sound files, so a played path is looked for among the files
            // of each cue. That makes the result independent of which variant was drawn.
            const auto paths = cueSoundPaths(c);
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) continue;
            if (!out.empty()) out += " ";
            out += cueName(c);
        }
    }
    return out.empty() ? "-" : out;
}

} // namespace

TEST(TimedCues, EachEntryFiresOnceAsTheSceneTimePassesIt)
{
    // Expectations add up from row to row, so a cue that fired a second time would show as a
    // repeated name.
    struct Frame {
        double t;
        const char* expected; // everything played so far
    };
    const Frame frames[] = {
        {0.0, "whoosh"},
        {0.3, "whoosh"},
        {0.58, "whoosh middleBlock"},
        {0.6, "whoosh middleBlock"},
        {1.5, "whoosh middleBlock pointsUp"},
        {1.9, "whoosh middleBlock pointsUp"},
        {2.5, "whoosh middleBlock pointsUp stars"},
        {9.0, "whoosh middleBlock pointsUp stars"},
    };
    FeedbackRig rig;
    TimedCues cues(&rig.scope, sceneCues);
    for (const Frame& f : frames) {
        // The first argument names the scene, and the table keeps its place for as long as that
        // name stays the same. An entry fires on the first frame at or after its time: the middle
        // block, at 0.58, is silent at 0.3 and played by the frame at 0.58.
        cues.update("round-1", f.t);
        EXPECT_EQ(playedNames(rig), f.expected) << "t = " << f.t;
    }
    // Scene cues vibrate where theirs has a pattern: the middle block and the stars.
    rig.scheduler.advance(1000);
    // Four cues were played but two pulses recorded, so the other two cues have no vibration.
    ASSERT_EQ(rig.haptics.pulses.size(), 2u);
    EXPECT_EQ(rig.haptics.pulses[0].second, Impact::medium);
    EXPECT_EQ(rig.haptics.pulses[1].second, Impact::light);
}

TEST(TimedCues, JoiningLateSkipsThePastButNotTheMoment)
{
    struct Case {
        double firstT;
        double laterT;
        const char* expected;
    };
    // Entries earlier than the first frame are dropped. Starting at 1.0 skips the whoosh at 0 and
    // the middle block at 0.58; the frame at 2.2 then plays the two entries at 1.2 and 2.0.
    // Starting at 5.0 leaves nothing to play.
    const Case cases[] = {
        {0.3, 0.3, "-"},
        {0.58, 0.58, "middleBlock"}, // a cue exactly at the first frame is not past yet
        {1.0, 2.2, "pointsUp stars"},
        {5.0, 6.0, "-"},
    };
    for (const Case& c : cases) {
        FeedbackRig rig;
        TimedCues cues(&rig.scope, sceneCues);
        cues.update("round-1", c.firstT);
        cues.update("round-1", c.laterT);
        EXPECT_EQ(playedNames(rig), c.expected) << c.firstT;
    }
}

// The table lists the entry at 1.2 first, yet the cues come out sorted by time. The first frame
// plays the whoosh and the jump to 2.4 plays the other three, so the frame at 2.5 has nothing
// left.
TEST(TimedCues, ACatchUpJumpFiresEverythingItPassedInTimeOrder)
{
    FeedbackRig rig;
    TimedCues cues(&rig.scope, sceneCues);
    cues.update("round-1", 0);
    cues.update("round-1", 2.4);
    EXPECT_EQ(playedNames(rig), "whoosh middleBlock pointsUp stars");
    cues.update("round-1", 2.5);
    EXPECT_EQ(rig.audio.started().size(), 4u);
}

TEST(TimedCues, ANewSceneOrTimeGoingBackStartsTheTableOver)
{
    FeedbackRig rig;
    TimedCues cues(&rig.scope, sceneCues);
    // As the first frame of all, this one skips the whoosh at 0. The skipping happens just once: a
    // scene that starts later on the same object begins from the top of its table.
    cues.update("round-1", 0.58);
    EXPECT_EQ(playedNames(rig), "middleBlock");

    rig.audio.log.clear();
    cues.update("round-2", 0.7); // another scene at the same time plays its past at once
    EXPECT_EQ(playedNames(rig), "whoosh middleBlock");

    rig.audio.log.clear();
    // 1.3 passes the entry at 1.2. Going back to 0.2 starts the table again and plays the whoosh a
    // second time, and 0.7 then repeats the middle block, while the points cue waits for 1.2 once
    // more.
    cues.update("round-2", 1.3);
    cues.update("round-2", 0.2); // rewound
    EXPECT_EQ(playedNames(rig), "pointsUp whoosh");
    cues.update("round-2", 0.7);
    EXPECT_EQ(playedNames(rig), "pointsUp whoosh middleBlock");
}

// Without a scope the updates still run past all four entries, and there is no feedback to call.
TEST(TimedCues, WithoutAFeedbackTheTableStillAdvances)
{
    FeedbackRig rig;
    TimedCues cues(nullptr, sceneCues);
    cues.update("round-1", 0);
    cues.update("round-1", 3);
    EXPECT_TRUE(rig.audio.started().empty());
}

namespace {

// What the clock players did, in a viewer's words: "start 0", "stop 0", "let go 1".
std::string clockStory(const FeedbackRig& rig)
{
    using Call = fixtures::RecordingAudioOut::Call;
    // Clock players are numbered by their place in this list instead of their own ids, so a story
    // reads the same however many cue players exist.
    const auto clocks = rig.clockPlayers();
    std::string out;
    for (const auto& e : rig.audio.log) {
        const auto at = std::find(clocks.begin(), clocks.end(), e.player);
        // Loading is left out because a clock is loaded ahead of need, which is not something a
        // player would hear.
        if (at == clocks.end() || e.call == Call::load) continue;
        const char* word = e.call == Call::restart ? "start" : e.call == Call::stop ? "stop" : "let go";
        if (!out.empty()) out += ", ";
        out += std::string(word) + " " + std::to_string(at - clocks.begin());
    }
    return out.empty() ? "-" : out;
}

} // namespace

// A tick starts when the count is at 3 or below and runs by itself from there. What the test pins
// down is when it may ring out: after 1 has turned to 0, or when the countdown goes away at 1. A
// pause, a jump or a new count cuts it off.
TEST(CountdownCues, TheClockTicksOnlyInTheLastThreeSeconds)
{
    struct Step {
        int seconds;
        bool paused;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // When true, the story is read after the countdown has been destroyed, because its
        // destructor decides whether the tick is cut off.
        bool goAway;
        std::string story; // of the clock players, after the last step
        std::size_t sounding;
    };
    const Case cases[] = {
        {"a countdown that runs out rings out after 1",
         {{5, false}, {4, false}, {3, false}, {2, false}, {1, false}, {0, false}},
         false,
         "start 0",
         1},
        {"an answer at 2 stops it at once",
         {{4, false}, {3, false}, {2, false}, {10, false}},
         false,
         "start 0, stop 0, let go 0",
         0},
        {"the time running to 0 from 2 is a jump",
         {{3, false}, {2, false}, {0, false}},
         false,
         "start 0, stop 0, let go 0",
         0},
        {"a pause at 2 stops it; the resume at 2 starts another",
         {{3, false}, {2, false}, {2, true}, {2, false}},
         false,
         "start 0, stop 0, let go 0, start 1",
         1},
        {"a pause at 1 is no ring-out",
         {{2, false}, {1, false}, {1, true}},
         false,
         "start 0, stop 0, let go 0",
         0},
        {"a count that starts inside the window", {{2, false}, {1, false}}, false, "start 0", 1},
        {"outside the window nothing sounds",
         {{10, false}, {9, false}, {4, false}, {0, false}},
         false,
         "-",
         0},
        {"paused in the window nothing sounds", {{3, true}, {2, true}}, false, "-", 0},
        {"going away at 1 lets the tick ring out", {{3, false}, {1, false}}, true, "start 0", 1},
        {"going away at 2 cuts it off", {{3, false}, {2, false}}, true, "start 0, stop 0, let go 0", 0},
    };
    for (const Case& c : cases) {
        FeedbackRig rig;
        {
            CountdownCues countdown(&rig.scope);
            for (const Step& s : c.steps) {
                countdown.update(s.seconds, s.paused);
                // Each step lasts one second of virtual time, like the count it stands for.
                rig.scheduler.advance(1000);
            }
            if (!c.goAway) {
                // Read while the countdown still lives, so that nothing its destructor does can
                // get into the story.
                EXPECT_EQ(clockStory(rig), c.story) << c.name;
                EXPECT_EQ(rig.audio.sounding().size(), c.sounding) << c.name;
            }
        }
        if (c.goAway) {
            EXPECT_EQ(clockStory(rig), c.story) << c.name;
            EXPECT_EQ(rig.audio.sounding().size(), c.sounding) << c.name;
        }
    }
}

TEST(CountdownCues, ArmsAClockAheadAndIgnoresFramesThatChangeNothing)
{
    FeedbackRig rig;
    CountdownCues countdown(&rig.scope);
    // 8 is outside the ticking window, but a clock player is made already. Starting it at 3 then
    // does not have to wait for loading.
    countdown.update(8, false);
    EXPECT_EQ(rig.clockPlayers().size(), 1u) << "a clock is loading before the window is reached";
    countdown.update(3, false);
    countdown.update(3, false);
    countdown.update(3, false);
    rig.scheduler.advance(1000);
    EXPECT_EQ(clockStory(rig), "start 0");
    // One player is ticking and the second is loaded for the next start. The two repeated frames
    // at 3 added neither a start nor a player.
    EXPECT_EQ(rig.clockPlayers().size(), 2u);
}

TEST(CountdownCues, ANewFeedbackInTheScopeEndsTheOldOnesStream)
{
    FeedbackRig rig;
    CountdownCues countdown(&rig.scope);
    countdown.update(3, false);
    rig.scheduler.advance(1000);
    ASSERT_EQ(rig.audio.sounding().size(), 1u);

    // The new feedback uses the same recorder, so a tick left over from the old one would still be
    // listed as sounding.
    rig.scope.setFeedback(std::make_unique<GameFeedback>(rig.audio, rig.haptics, rig.scheduler));
    rig.scheduler.flush();
    EXPECT_TRUE(rig.audio.sounding().empty());
    // The count is already inside the window at 2, so the new feedback must start a clock in the
    // middle of the count.
    countdown.update(2, false);
    countdown.update(1, false);
    rig.scheduler.advance(1000);
    EXPECT_EQ(rig.audio.sounding().size(), 1u) << "the new feedback ticks the rest of the count";
}

TEST(CountdownCues, WhileMutedTheCountGoesOnSilently)
{
    FeedbackRig rig;
    rig.feedback().setMuted(true);
    CountdownCues countdown(&rig.scope);
    for (int s : {3, 2, 1, 0}) {
        countdown.update(s, false);
        rig.scheduler.advance(1000);
    }
    EXPECT_TRUE(rig.audio.started().empty());
    // Stream ids go up by one with each start, so getting 2 shows that the silent count from 3 to
    // 0 used one stream and not one for every second.
    EXPECT_EQ(rig.feedback().startClock(), 2) << "the countdown's stream took id 1";
}

// The mute lasts as long as the object does. Its destructor brings back the setting it found and
// does not simply unmute, which is what makes nesting work.
TEST(MutedFeedback, MutesWhileItLivesAndPutsTheSettingBack)
{
    FeedbackRig rig;
    {
        MutedFeedback muted(&rig.scope);
        EXPECT_TRUE(rig.feedback().isMuted());
        rig.feedback().play(Cue::reveal);
        // A cue marked as the player's own is let through the mute, so the buzz is heard while the
        // reveal is not.
        rig.feedback().play(Cue::buzz, {.own = true});
        EXPECT_EQ(rig.audio.started(), std::vector<std::string>{"sounds/sfx_buzz.mp3"});
        {
            MutedFeedback nested(&rig.scope);
        }
        EXPECT_TRUE(rig.feedback().isMuted()) << "the inner one puts back what it found";
    }
    EXPECT_FALSE(rig.feedback().isMuted());

    rig.feedback().setMuted(true);
    {
        MutedFeedback muted(&rig.scope);
    }
    EXPECT_TRUE(rig.feedback().isMuted()) << "a feedback muted before stays muted";
}

TEST(MutedFeedback, FollowsTheScopeToANewFeedback)
{
    FeedbackRig rig;
    MutedFeedback muted(&rig.scope);

    // Seen from the feedback that goes away, while it still exists: it got its setting back.
    GameFeedback* goingAway = rig.scope.feedback();
    std::optional<bool> mutedAsItWent;
    // The callback runs inside setFeedback while the old feedback still exists, which is the one
    // moment when its setting can be read. The pointer must not be used once setFeedback has
    // returned.
    const auto probe = rig.scope.listen([&] { mutedAsItWent = goingAway->isMuted(); });

    rig.scope.setFeedback(std::make_unique<GameFeedback>(rig.audio, rig.haptics, rig.scheduler));
    EXPECT_EQ(mutedAsItWent, false);
    EXPECT_TRUE(rig.feedback().isMuted());

    // The pointer is moved to the feedback now in the scope and the old answer is cleared. Without
    // that, the next check could pass on the result of the first change.
    goingAway = rig.scope.feedback();
    mutedAsItWent.reset();
    rig.scope.setFeedback(nullptr);
    EXPECT_EQ(mutedAsItWent, false);

    // A scope without a feedback, or no scope, leaves nothing to mute, and making and destroying
    // the object must still work.
    MutedFeedback withoutFeedback(&rig.scope);
    MutedFeedback withoutScope(nullptr);
}
