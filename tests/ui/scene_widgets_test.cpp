/*
 * Plays the scenes between rounds, and the final result, in virtual time and checks which scene is
 * up, when the board is back and which cues sounded when. Most tests build a GameState with the
 * helpers below, hand it to a RoundTransitions, then step the clock and look; the others drive
 * RoundResult or FinalResult directly. Where cue times are compared, the CueRecorder has to be
 * made before the scene, because it takes its zero time and its count of cues already started when
 * it is constructed. A game state moves the scenes on only through setState or a rebuild by
 * CatchUp.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "scene_test_support.h"
#include "support/game_fixtures.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_block.h"
#include "ui/show/catch_up.h"
#include "ui/show/final_result.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/round_transitions.h"
#include "ui/show/scene_kit.h"
#include "ui/show/scene_samples.h"
#include "ui/show/versus_clash.h"
#include "ui_test_support.h"

using namespace zilofa;
using zilofa::test::CueRecorder;
using zilofa::test::expectHeardAt;
using zilofa::test::UiTest;

namespace {

GameState firstFaceOff()
{
    return fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules());
}

// The scoreboard after the question at questionIndex, counted from zero. The award and team1's
// score are both 60, so the points just won account for the whole score.
GameState onScoreboard(int questionIndex)
{
    GameState s = firstFaceOff();
    s.currentQuestionIndex = questionIndex;
    s.phase = RoundPhase::scoreboard;
    s.lastAward = Award{TeamId::team1, 60, false};
    s.teams[TeamId::team1].score = 60;
    return s;
}

// Built on onScoreboard, so the 60 points and the last award carry over and only the phase
// differs. The index is that of the round about to open: 1 follows the scoreboard at 0.
GameState nextFaceOff(int questionIndex)
{
    GameState s = onScoreboard(questionIndex);
    s.phase = RoundPhase::faceOff;
    return s;
}

// Holds one director at a time together with what it touches: the feedback rig, the window it
// lives in, the board it shows and the reports it sends.
class SceneWidgets : public UiTest {
protected:
    // A director over the state, with the board as its content; reports are written down.
    RoundTransitions* director(const GameState* state, RoundTransitions::Options options = {})
    {
        board = new QWidget;
        board->setObjectName(QStringLiteral("board"));
        // Feedback and onScenes are always overwritten here, so a test can pass only the other
        // options, such as onContinue or phoneOverlay.
        options.feedback = &rig.scope;
        options.onScenes = [this](bool playing) { reports.push_back(playing); };
        auto* made = new RoundTransitions(state, board, std::move(options), &window);
        // Small: the frames are painted for real, and a test runs thousands of them.
        made->resize(480, 270);
        window.resize(480, 270);
        // Shown after the director became its child, so the director is shown with it. The tests'
        // isVisible() checks depend on this, since a widget counts as visible only when its
        // ancestors are shown too.
        window.show();
        return made;
    }

    // Declared before the window so that it is destroyed after it: the director is the window's
    // child and was given a pointer to rig.scope.
    fixtures::FeedbackRig rig;
    QWidget window;
    QWidget* board = nullptr;
    std::vector<bool> reports;
};

} // namespace

TEST_F(SceneWidgets, OpeningRevealsTheMultiplierThenTheClashThenTheBoard)
{
    CueRecorder recorder(clock, rig);
    const GameState state = firstFaceOff();
    RoundTransitions* d = director(&state);
    auto* opening = qobject_cast<RoundOpening*>(d->scene());
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->stage(), 0);
    EXPECT_FALSE(board->isVisible());

    // The reveal gives way to the clash at 5.2 s, so the looks at 5100 and 5300 ms fall on either
    // side of the change.
    recorder.run(5100);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(opening->stage(), 0);
    recorder.run(200);
    EXPECT_EQ(opening->stage(), 1) << "the clash follows the reveal";
    EXPECT_EQ(d->scene(), opening);
    recorder.run(1000);
    EXPECT_GT(scenePictureBytes(), 0u) << "the clash's words are kept while it plays";
    // Reaches 9000 ms in all, which is 3.8 s into the clash and past its last cue at 5.2 + 2.8 =
    // 8.0 s.
    recorder.run(2700);
    EXPECT_EQ(d->scene(), nullptr);
    EXPECT_TRUE(board->isVisible());
    // run() ends by delivering deferred deletes, so objects released with deleteLater are already
    // gone when the bytes are counted.
    EXPECT_EQ(scenePictureBytes(), 0u) << "a scene's pictures go with it";
    EXPECT_EQ(reports, (std::vector<bool>{true, false})) << "true through both scenes, false with the board";

    // The reveal's cues at their times, then the clash's from where it began.
    expectHeardAt(recorder.heard(), {{0.25, "whoosh"},
                                     {0.8, "reelSpin"},
                                     {2.2, "doubler1"},
                                     {4.05, "whoosh"},
                                     {5.2, "whoosh"},
                                     {5.2 + 0.35, "characterPop"},
                                     {5.2 + 0.45, "characterPop"},
                                     {5.2 + 1.0, "middleBlock"},
                                     {5.2 + 2.8, "whoosh"}});

    // Nothing more plays, and a later state of the same face-off leaves the board up.
    GameState buzzed = state;
    buzzed.buzzedPlayerId = "a1";
    d->setState(&buzzed);
    recorder.run(500);
    EXPECT_EQ(d->scene(), nullptr);
    // Nine is the length of the list above: the recorder keeps everything since its start, so one
    // extra cue would make it ten.
    EXPECT_EQ(recorder.heard().size(), 9u);
}

// With no change of multiplier the opening starts at stage 1 and never builds the reveal. The five
// cues are the clash's part of the full opening, here compared by name and order only.
TEST_F(SceneWidgets, SameMultiplierGoesStraightToTheClash)
{
    CueRecorder recorder(clock, rig);
    const GameState state = nextFaceOff(1); // x1 after x1
    RoundTransitions* d = director(&state);
    auto* opening = qobject_cast<RoundOpening*>(d->scene());
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->stage(), 1);
    EXPECT_EQ(opening->multiplierScene(), nullptr);
    recorder.run(3700);
    EXPECT_EQ(d->scene(), nullptr);
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{"whoosh", "characterPop", "characterPop", "middleBlock", "whoosh"}));
}

// The clash needs a player from each team. With team2 emptied the opening still exists right after
// construction, but it gives way to the board without a sound.
TEST_F(SceneWidgets, OpeningWithoutAPlayerOnOneSideEndsAfterAFrame)
{
    GameState state = nextFaceOff(1);
    std::erase_if(state.players, [](const Player& p) { return p.teamId == TeamId::team2; });
    RoundTransitions* d = director(&state);
    ASSERT_NE(qobject_cast<RoundOpening*>(d->scene()), nullptr);
    advance(kFramePeriodMs * 2);
    EXPECT_EQ(d->scene(), nullptr);
    EXPECT_TRUE(board->isVisible());
    // A lone false also shows that the director does not report true while it is being
    // constructed; that report would have come first in the list.
    EXPECT_EQ(reports, (std::vector<bool>{false})) << "shown and gone within the same frame";
    EXPECT_TRUE(rig.audio.started().empty());
}

TEST_F(SceneWidgets, ResultHoldsUntilTheHostMovesOnThenTheNextRoundOpens)
{
    CueRecorder recorder(clock, rig);
    int continued = 0;
    const GameState scoreboard = onScoreboard(0);
    RoundTransitions* d = director(&scoreboard, {.onContinue = [&] { ++continued; }});
    auto* result = qobject_cast<RoundResult*>(d->scene());
    ASSERT_NE(result, nullptr);
    // The two kinds of key number rounds differently: the result of index 0 is "result-1", while
    // the opening of index 1 further down is "opening-1-0".
    EXPECT_EQ(d->sceneKey(), QStringLiteral("result-1"));

    // A minute on the scoreboard: the scene holds at 4.7 s and plays nothing after its hold.
    recorder.run(60'000);
    EXPECT_DOUBLE_EQ(result->t(), kRoundResultHold);
    // Also serves as an index: the first cue heard after the hold will be at this position in the
    // list.
    const std::size_t heardAtHold = recorder.heard().size();
    EXPECT_EQ(recorder.heard().back().cue, "pointsUp");

    // The host's button, on the held result only.
    GameButton* next = result->continueButton();
    ASSERT_TRUE(next->isVisible());
    EXPECT_EQ(next->label(), QStringLiteral("الجولة الجاية"));
    QTest::mouseClick(next, Qt::LeftButton);
    // The click only calls onContinue. The scene stays where it is until a new state arrives,
    // which is why the test itself passes the next face-off to setState below.
    EXPECT_EQ(continued, 1);

    // A new state on the same scoreboard keeps the scene and its time.
    GameState again = scoreboard;
    again.players[0].connected = false;
    d->setState(&again);
    EXPECT_EQ(d->scene(), result);
    EXPECT_DOUBLE_EQ(result->t(), kRoundResultHold);

    // The next round: the result leaves (the closing whoosh at 4.75 s), then the round's opening.
    const GameState faceOff = nextFaceOff(1);
    d->setState(&faceOff);
    EXPECT_FALSE(next->isVisible());
    // The leaving takes more than 1040 ms and at most 1104, so these two steps close in on the
    // moment the opening replaces the result.
    recorder.run(1040);
    EXPECT_EQ(d->scene(), result) << "still leaving";
    recorder.run(64);
    ASSERT_NE(qobject_cast<RoundOpening*>(d->scene()), nullptr);
    EXPECT_EQ(d->sceneKey(), QStringLiteral("opening-1-0"));
    ASSERT_GT(recorder.heard().size(), heardAtHold);
    EXPECT_EQ(recorder.heard()[heardAtHold].cue, "whoosh");
    // The recorder's clock stood at 60,000 ms when the result was released. The closing whoosh
    // lies 4.75 - 4.7 = 0.05 s past the hold, hence 50 ms later, give or take two frames.
    EXPECT_NEAR(recorder.heard()[heardAtHold].at, 60'000 + 50, 2 * kFramePeriodMs);
    // No false between the result and the opening: going from one scene straight to the next does
    // not count as a pause in play.
    EXPECT_EQ(reports, std::vector<bool>{true}) << "a scene played all along";
}

// Drives RoundResult without a director. The second argument of setData releases the hold: with
// false the scene waits and done stays unset even after 5 s, and with true it plays out and calls
// back.
TEST_F(SceneWidgets, ResultCuesOnceEachAtTheirTimes)
{
    CueRecorder recorder(clock, rig);
    RoundResult result(&rig.scope);
    result.resize(480, 270);
    const RoundResultData data = scene_samples::roundResult(scene_samples::ResultSample::bigTeams);
    bool done = false;
    result.setData(data, false, [&] { done = true; });
    recorder.run(5000);
    EXPECT_FALSE(done);
    result.setData(data, true, [&] { done = true; });
    recorder.run(1100);
    EXPECT_TRUE(done);
    std::vector<std::pair<double, std::string>> expected;
    // The expected times come from the same schedule function, so this checks that the scene keeps
    // to its schedule, not that the schedule's figures are right.
    for (const TimedCue& c : roundResultCues(data)) expected.push_back({c.at, std::string(cueName(c.cue))});
    // The closing whoosh waited for the end of the hold.
    expected.back().first = 5.0 + 0.05;
    expectHeardAt(recorder.heard(), expected);
}

TEST_F(SceneWidgets, APhoneOverlayStandsInForTheScene)
{
    auto* overlay = new QWidget;
    const GameState state = nextFaceOff(1);
    RoundTransitions* d = director(&state, {.phoneOverlay = overlay});
    auto* opening = qobject_cast<RoundOpening*>(d->scene());
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(opening->isVisible());
    EXPECT_FALSE(board->isVisible());
    advance(1000);
    ASSERT_NE(opening->versusScene(), nullptr);
    EXPECT_GT(opening->versusScene()->t(), 0.9) << "the scene runs on unseen";
    EXPECT_FALSE(rig.audio.started().empty());
    // Brings the total to 3800 ms, beyond the 3700 by which the clash is over when it plays in
    // view; the overlay does not change its length.
    advance(2800);
    EXPECT_EQ(d->scene(), nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(board->isVisible());
}

TEST_F(SceneWidgets, CatchingUpSkipsTheOpeningAndHoldsTheResult)
{
    GameState state = firstFaceOff();
    RoundTransitions* current = nullptr;
    // The builder reads state by reference and stores its newest director in current. State
    // therefore has to be changed before setEpoch, and current read again after it.
    CatchUp catchUp(0, [&](QWidget* parent) {
        current = new RoundTransitions(&state, new QWidget, {.feedback = &rig.scope}, parent);
        return current;
    });
    catchUp.resize(480, 270);
    EXPECT_NE(qobject_cast<RoundOpening*>(current->scene()), nullptr) << "a first build plays the opening";

    // Back from the background in the middle of the opening: straight to the board.
    catchUp.setEpoch(1);
    EXPECT_EQ(current->scene(), nullptr);
    advance(100);
    EXPECT_EQ(current->scene(), nullptr);

    // Rebuilt on the scoreboard: the result shows at its hold at once, without replaying its cues.
    state = onScoreboard(0);
    // Emptied before the rebuild, so that any cue found afterwards was started by the caught-up
    // scene and not by the opening.
    rig.audio.log.clear();
    catchUp.setEpoch(2);
    auto* result = qobject_cast<RoundResult*>(current->scene());
    ASSERT_NE(result, nullptr);
    EXPECT_DOUBLE_EQ(result->t(), kRoundResultHold);
    advance(1000);
    EXPECT_TRUE(rig.audio.started().empty());
    const GameState faceOff = nextFaceOff(1);
    current->setState(&faceOff);
    // Long enough for the closing whoosh 50 ms after the release, yet far short of the second or
    // so the result takes to leave, so none of the next opening's cues can be counted.
    advance(200);
    ASSERT_EQ(rig.audio.started().size(), 1u);
    EXPECT_EQ(test::cueOfPath(rig.audio.started()[0]), "whoosh");
}

TEST_F(SceneWidgets, FinalResultPlaysEachPhaseCueOnce)
{
    CueRecorder recorder(clock, rig);
    const FinalResultData data = scene_samples::finalResult(scene_samples::FinalSample::win);
    int again = 0;
    int home = 0;
    FinalResult scene(
        data, &rig.scope, [&] { ++again; }, [&] { ++home; });
    scene.resize(215, 466);
    EXPECT_EQ(scene.objectName(), QStringLiteral("final-result"));
    ASSERT_NE(scene.againButton(), nullptr);
    EXPECT_EQ(scene.againButton()->objectName(), QStringLiteral("final-again"));
    EXPECT_EQ(scene.homeButton()->objectName(), QStringLiteral("final-home"));
    // isHidden() is used because the test never shows the scene: isVisible() would be false either
    // way and prove nothing.
    EXPECT_TRUE(scene.againButton()->isHidden()) << "the buttons belong to the summary";

    recorder.run(20'000);
    EXPECT_EQ(scene.moment().phase, FinalPhase::done);
    std::vector<std::pair<double, std::string>> expected;
    // The last round's cues are taken unchanged, closing whoosh included, because here the result
    // runs on without waiting for a host.
    for (const TimedCue& c : roundResultCues(data.lastRound()))
        expected.push_back({c.at, std::string(cueName(c.cue))});
    // The phases after the round result count from 5.75 s, so the cues fall due at 6.2, 10.4 and
    // 14.7 s, all well inside the 20 s run.
    expected.push_back({5.75 + 0.45, "stars"});
    expected.push_back({5.75 + 4.2 + 0.45, "stars"});
    expected.push_back({5.75 + 8.4 + 0.55, "finalScore"});
    expectHeardAt(recorder.heard(), expected);

    ASSERT_FALSE(scene.againButton()->isHidden());
    ASSERT_FALSE(scene.homeButton()->isHidden());
    QTest::mouseClick(scene.againButton(), Qt::LeftButton);
    QTest::mouseClick(scene.homeButton(), Qt::LeftButton);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(home, 1);
}

// The first build starts at the split phase, while the rebuild after setEpoch lands directly in
// the summary. Both actions are left empty, and without them the scene makes no again button.
TEST_F(SceneWidgets, FinalResultCaughtUpStartsInTheSummarySilently)
{
    const FinalResultData data = scene_samples::finalResult(scene_samples::FinalSample::win);
    FinalResult* scene = nullptr;
    CatchUp catchUp(0, [&](QWidget* parent) {
        scene = new FinalResult(data, &rig.scope, {}, {}, parent);
        return scene;
    });
    EXPECT_EQ(scene->moment().phase, FinalPhase::split);
    rig.audio.log.clear();
    catchUp.setEpoch(1);
    EXPECT_EQ(scene->moment().phase, FinalPhase::done);
    EXPECT_GE(scene->moment().p, 60);
    advance(3000);
    EXPECT_TRUE(rig.audio.started().empty());
    EXPECT_EQ(scene->againButton(), nullptr) << "the television passes no actions";
}
