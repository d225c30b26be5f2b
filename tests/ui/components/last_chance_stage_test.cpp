// The last-chance stage around a board: the shared timeline's frames, the lifted board, the veil, the
// cue, catching up and winding down.

#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "feedback/feedback_rig.h"
#include "ui/components/board_widgets.h"
#include "ui/components/component_samples.h"
#include "ui/components/last_chance_stage.h"
#include "ui/show/catch_up.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// A steal with three answers revealed and a pending last chance on answer 6 (or on nothing).
GameState pending(std::optional<int> target)
{
    GameState state = sampleGame({.revealed = 3, .phase = RoundPhase::steal, .strikes = 3});
    // The last chance is tied to the answer turn it was given in. An empty target stands for a
    // scan that runs out without landing.
    state.lastChance = LastChance{state.answerTurn, target};
    state.clockPaused = true;
    return state;
}

// Takes the state by value, so the caller's pending state stays as it was. Clearing lastChance is
// what ends the stage's run. The paused clock set by pending() is left alone.
GameState settled(GameState state)
{
    state.lastChance.reset();
    state.phase = RoundPhase::roundEnd;
    return state;
}

// Gives each test a shown 430 by 932 window, a feedback rig whose audio log tells whether the cue
// was played, and a record of the frames the stage hands out.
class StageTest : public test::UiTest {
protected:
    StageTest()
    {
        window.resize(430, 932);
        window.show();
    }

    // A page with a header above the box, so the box does not sit at the stage's corner.
    LastChanceStage* makeStage(const GameState& state, QWidget* parent)
    {
        // The test keeps its own pointer to the board because the stage moves it between parents.
        // It is set before the stage is built, so a frame handed out during construction already
        // finds it.
        auto* board = new BoardSlots;
        slotsView = board;
        auto* stage = new LastChanceStage(
            state, board,
            [this](const LastChanceFrame& frame) {
                // The stage passes each frame to this callback instead of setting it on the board
                // itself, so the frame has to be forwarded here. Without that, slotsView would
                // never show the light.
                frames.push_back(frame);
                slotsView->setLastChanceFrame(frame);
            },
            [](QWidget* box) {
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                // The box starts at (10, 120) in the page. A stage that placed the lifted board by
                // the box's own coordinates, without mapping them, would put it at (0, 0) and fail
                // the geometry check.
                column->setContentsMargins(10, 120, 10, 80);
                column->addWidget(box);
                return page;
            },
            &rig.scope, parent);
        stage->setGeometry(0, 0, 430, 932);
        stage->show();
        return stage;
    }

    // Looks for any of the cue's sound files among the sounds started so far. It covers the whole
    // log, so a test asking about one step must clear rig.audio.log first.
    bool cuePlayed() const
    {
        const auto paths = cueSoundPaths(Cue::lastChance);
        for (const std::string& started : rig.audio.started())
            if (std::find(paths.begin(), paths.end(), started) != paths.end()) return true;
        return false;
    }

    // Declared before the window and so destroyed after it: stages that are children of the window
    // were given a pointer to rig.scope and are deleted together with the window.
    fixtures::FeedbackRig rig;
    QWidget window;
    BoardSlots* slotsView = nullptr;
    std::vector<LastChanceFrame> frames;
};

} // namespace

TEST_F(StageTest, TheBoardFollowsTheSharedTimelineAndIsLiftedAboveAVeil)
{
    LastChanceStage* stage = makeStage(sampleGame({.revealed = 3, .phase = RoundPhase::steal}), &window);
    EXPECT_FALSE(stage->isActive());
    EXPECT_EQ(stage->board()->parentWidget(), stage->boardBox()) << "at rest the board sits in the page";
    // Measured in the stage's coordinates while the board is still at rest. Once lifted, the board
    // is a child of the stage, so its geometry can be compared with this directly.
    const QRect boxRect(stage->boardBox()->mapTo(stage, QPoint(0, 0)), stage->boardBox()->size());

    const GameState state = pending(6);
    stage->setState(state);
    EXPECT_TRUE(cuePlayed());
    EXPECT_EQ(stage->candidates(), state.hiddenAnswers());
    EXPECT_DOUBLE_EQ(stage->duration(), lastChanceSeconds(true));
    EXPECT_TRUE(stage->isLifted());
    EXPECT_EQ(stage->board()->parentWidget(), stage);
    EXPECT_EQ(stage->board()->geometry(), boxRect) << "drawn where the box is";
    // The lifted board takes no clicks while the scan runs. The exit has to switch this off again,
    // which the next test checks.
    EXPECT_TRUE(stage->board()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(stage->boardBox()->findChildren<BoardSlots*>().isEmpty()) << "the box stays empty";
    auto* layers = stage->findChild<QWidget*>(QStringLiteral("last-chance-layers"));
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->isVisible());
    EXPECT_TRUE(layers->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Every frame is the timeline's at the stage's time.
    frames.clear();
    advance(992);
    ASSERT_FALSE(frames.empty());
    // Compares with the pure timeline function at 0.992 s, so the stage's clock must count from
    // the setState call above and not from when the stage was built.
    EXPECT_EQ(stage->frame(), lastChanceAt(stage->candidates(), 6, 0.992));
    EXPECT_TRUE(stage->frame().lit.has_value());
    // The board holds the very frame the stage reports, which shows that the callback keeps the
    // two in step.
    EXPECT_EQ(slotsView->lastChanceFrame(), stage->frame());
    EXPECT_DOUBLE_EQ(stage->look().veil, 1);

    // 992 + 4800 = 5792 ms after the last chance began, late enough for the scan to have landed.
    advance(4800);
    EXPECT_EQ(stage->frame().lit, 6) << "the light lands on the stolen answer";
    EXPECT_TRUE(stage->frame().landedSeconds.has_value());
    EXPECT_NEAR(stage->look().board.scaleX, 1.14, 1e-9);
}

TEST_F(StageTest, WhenTheLastChanceEndsTheBoardShrinksBackAndReturnsToThePage)
{
    // Built with the last chance already pending, so the run starts in the constructor without any
    // setState call.
    LastChanceStage* stage = makeStage(pending(6), &window);
    advance(4800);
    stage->setState(settled(pending(6)));
    EXPECT_TRUE(stage->isActive()) << "the exit runs";
    // The light goes out at once, but the board still has its full 1.14 scale: the exit shrinks it
    // from there.
    EXPECT_EQ(stage->frame(), LastChanceFrame{}) << "no light once it is over";
    EXPECT_NEAR(stage->look().board.scaleX, 1.14, 1e-9);

    // 304 ms lies between the two ends of the exit: the veil is done at 0.3 s, the board only at
    // 0.38 s, so it is still lifted and larger than 1.
    advance(304);
    EXPECT_TRUE(stage->isLifted());
    EXPECT_DOUBLE_EQ(stage->look().veil, 0) << "veil and vignette are gone after 0.3 s";
    EXPECT_DOUBLE_EQ(stage->look().vignette, 0);
    EXPECT_GT(stage->look().board.scaleX, 1);

    // 304 + 96 = 400 ms, past the 0.38 s at which the board goes home.
    advance(96);
    EXPECT_FALSE(stage->isActive());
    EXPECT_FALSE(stage->isLifted());
    EXPECT_EQ(stage->board()->parentWidget(), stage->boardBox()) << "back in the page after 0.38 s";
    EXPECT_FALSE(stage->board()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(stage->board()->graphicsEffect(), nullptr);
    EXPECT_FALSE(stage->findChild<QWidget*>(QStringLiteral("last-chance-layers"))->isVisible());
}

TEST_F(StageTest, ANewTargetOrTurnStartsTheScanAgain)
{
    LastChanceStage* stage = makeStage(pending(6), &window);
    advance(2000);
    rig.audio.log.clear();
    // Only the target differs from the running last chance, 5 instead of 6; the answer turn is the
    // same. That alone has to restart the scan and play the cue.
    GameState again = pending(5);
    stage->setState(again);
    EXPECT_TRUE(cuePlayed());
    EXPECT_EQ(stage->frame(), LastChanceFrame{}) << "the lead-in again";
    // The same last chance in a later state changes nothing.
    rig.audio.log.clear();
    advance(400);
    const LastChanceFrame frame = stage->frame();
    // Changes a field outside lastChance. The stage must compare the last chance itself and not
    // the whole state, or every unrelated update would restart the scan.
    again.buzzedPlayerId = "p13";
    stage->setState(again);
    EXPECT_FALSE(cuePlayed());
    EXPECT_EQ(stage->frame(), frame);
}

TEST_F(StageTest, WithoutHiddenAnswersThereIsNoCue)
{
    GameState state = sampleGame({.revealed = 8, .phase = RoundPhase::steal});
    state.lastChance = LastChance{state.answerTurn, std::nullopt};
    LastChanceStage* stage = makeStage(state, &window);
    EXPECT_FALSE(cuePlayed());
    // Being active does not depend on having candidates: the lift happens, while the frame stays
    // empty for the whole run.
    EXPECT_TRUE(stage->isActive()) << "the stage still lifts the board for the verdict";
    advance(1000);
    EXPECT_EQ(stage->frame(), LastChanceFrame{});
}

TEST_F(StageTest, AStageRebuiltWhileCatchingUpShowsTheScanOverAndStaysQuiet)
{
    for (std::optional<int> target : {std::optional<int>(6), std::optional<int>()}) {
        LastChanceStage* stage = nullptr;
        // CatchUp calls this builder once at construction and again when the epoch changes, so the
        // stage pointer is replaced by the rebuild.
        CatchUp catchUp(0, [&](QWidget* parent) {
            stage = makeStage(pending(target), parent);
            return stage;
        });
        // The first build is an ordinary one; the rebuild after missed time catches up.
        stage = nullptr;
        rig.audio.log.clear();
        catchUp.setEpoch(1);
        // The pointer was cleared after the first build, so a non-null value proves that setEpoch
        // ran the builder again. The log was cleared too, since the first build may play the cue.
        ASSERT_NE(stage, nullptr);
        EXPECT_FALSE(cuePlayed()) << "no cue for a scan that is over";
        if (target) {
            EXPECT_EQ(stage->frame().lit, 6) << "already landed on the target";
            ASSERT_TRUE(stage->frame().landedSeconds.has_value());
            // The rebuilt stage starts 0.48 s after the landing with no time advanced in the test,
            // so it jumps to that point of the timeline instead of playing up to it.
            EXPECT_NEAR(*stage->frame().landedSeconds, 0.48, 1e-9);
        } else {
            EXPECT_EQ(stage->frame(), LastChanceFrame{}) << "ran out: nothing lit";
        }
        EXPECT_NEAR(stage->look().board.scaleX, 1.14, 1e-9);
    }
}
