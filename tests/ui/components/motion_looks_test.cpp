// The timed looks of the last-chance stage, the strike flash and the join sheet, moment by moment.

#include <gtest/gtest.h>

#include "game/last_chance.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/strike_flash.h"

using namespace zilofa;

// Asks the look functions for the values at a chosen moment and compares them with fixed numbers,
// so nothing is painted and no clock runs. The last-chance and join-sheet looks take seconds,
// while the strike flash functions and the vignette beat take a position from 0 to 1. Phases that
// follow each other are checked at their joint: the running board ends centred at scale 1.14 with
// the veil at 1, and the exit look starts from those same values, so a change to one end needs the
// other changed too.
TEST(LastChanceLook, WhileTheLightRuns)
{
    const double d = lastChanceSeconds(true);
    // At 0 s the look is already active but still neutral, so the stage can take over from the
    // page without a visible jump.
    const LastChanceLook start = lastChanceRunningLook(0, d);
    EXPECT_TRUE(start.active);
    EXPECT_DOUBLE_EQ(start.veil, 0);
    EXPECT_DOUBLE_EQ(start.vignette, 0);
    EXPECT_TRUE(start.board.isIdentity());

    EXPECT_DOUBLE_EQ(lastChanceRunningLook(0.3, d).veil, 1) << "the veil is in after 0.3 s";
    EXPECT_DOUBLE_EQ(lastChanceRunningLook(2, d).veil, 1);

    // The board's keyframes at their positions (fractions of the show).
    struct Case {
        double at;
        double x;
        double y;
        double scale;
    };
    // Shift and scale move at different times. From 0.58 to 0.75 the board goes from the centre to
    // (-2, 1) at an unchanged 1.1, from 0.9 to 0.96 only the scale grows, and the last row brings
    // the board back to the centre at 1.14 instead of 1.
    const Case cases[] = {{0.1, 0, 0, 1.03}, {0.58, 0, 0, 1.1},  {0.75, -2, 1, 1.1},
                          {0.9, 4, -3, 1.14}, {0.96, 4, -3, 1.15}, {1.0, 0, 0, 1.14}};
    for (const Case& c : cases) {
        // The table holds fractions but the look wants seconds, hence c.at * d; the 1e-9 tolerance
        // below absorbs the rounding this brings.
        const CssTf board = lastChanceRunningLook(c.at * d, d).board;
        EXPECT_NEAR(board.x, c.x, 1e-9) << c.at;
        EXPECT_NEAR(board.y, c.y, 1e-9) << c.at;
        EXPECT_NEAR(board.scaleX, c.scale, 1e-9) << c.at;
        // Both axes must scale alike, which is why the table needs just one scale column.
        EXPECT_DOUBLE_EQ(board.scaleX, board.scaleY);
        EXPECT_DOUBLE_EQ(board.opacity, 1);
    }
    // Long after the show the board stays at its last frame.
    EXPECT_NEAR(lastChanceRunningLook(3 * d, d).board.scaleX, 1.14, 1e-9);

    // The vignette beats: linear between its points.
    EXPECT_DOUBLE_EQ(lastChanceVignetteBeat(0.1), 0.9);
    EXPECT_DOUBLE_EQ(lastChanceVignetteBeat(0.125), 0.6);
    EXPECT_DOUBLE_EQ(lastChanceVignetteBeat(0.68), 1.0);
    EXPECT_DOUBLE_EQ(lastChanceVignetteBeat(1.0), 1.0);
    EXPECT_DOUBLE_EQ(lastChanceRunningLook(0.43 * d, d).vignette, 0.95);
}

TEST(LastChanceLook, WindingDown)
{
    const LastChanceLook start = lastChanceExitLook(0);
    EXPECT_TRUE(start.active);
    EXPECT_DOUBLE_EQ(start.veil, 1);
    EXPECT_DOUBLE_EQ(start.vignette, 1);
    EXPECT_DOUBLE_EQ(start.board.scaleX, 1.14);
    EXPECT_DOUBLE_EQ(start.board.x, 0);

    // Veil and vignette are gone at 0.3 s, before the board is back at scale 1, so the look has to
    // stay active until the slowest part ends; switching it off with the veil would make the board
    // snap.
    const LastChanceLook faded = lastChanceExitLook(0.3);
    EXPECT_TRUE(faded.active) << "the board is still shrinking";
    EXPECT_DOUBLE_EQ(faded.veil, 0);
    EXPECT_DOUBLE_EQ(faded.vignette, 0);
    EXPECT_GT(faded.board.scaleX, 1);
    EXPECT_LT(faded.board.scaleX, 1.14);

    EXPECT_FALSE(lastChanceExitLook(0.38).active) << "back in the page after 0.38 s";
    EXPECT_TRUE(lastChanceExitLook(0.38).board.isIdentity());
}

TEST(StrikeFlashLook, WhatTriggersIt)
{
    struct Case {
        const char* name;
        int strikesBefore, ticksBefore, strikes, ticks;
        bool flash;
    };
    // A flash needs a count that rises. Ticks going from 3 to 4 flash even with strikes still at
    // 0, whereas strikes falling from 3 to 0 do not, so testing for a mere difference would flash
    // at each new round.
    const Case cases[] = {
        {"a strike", 1, 1, 2, 2, true},
        {"a wrong answer without a strike (face-off, steal)", 0, 3, 0, 4, true},
        {"nothing changed", 2, 2, 2, 2, false},
        {"strikes back to zero at a new round", 3, 5, 0, 5, false},
        {"a new round resets both", 3, 5, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strikeFlashTriggered(c.strikesBefore, c.ticksBefore, c.strikes, c.ticks), c.flash) << c.name;
}

TEST(StrikeFlashLook, CardWordAndTintOverTheFlash)
{
    EXPECT_DOUBLE_EQ(strikeFlashTint(0), 0);
    EXPECT_DOUBLE_EQ(strikeFlashTint(0.14), 1);
    // This is a point of its own on the fade: a straight line from 1 at 0.14 to 0 at the end would
    // give only about 0.35 here.
    EXPECT_DOUBLE_EQ(strikeFlashTint(0.7), 0.6);
    EXPECT_DOUBLE_EQ(strikeFlashTint(1), 0);

    for (FlashSize size : {FlashSize::small, FlashSize::large}) {
        const bool large = size == FlashSize::large;
        const CssTf in = strikeFlashCard(0, size);
        EXPECT_DOUBLE_EQ(in.scaleX, 3.2);
        EXPECT_DOUBLE_EQ(in.rotation, -32);
        EXPECT_DOUBLE_EQ(in.opacity, 0);
        EXPECT_DOUBLE_EQ(strikeFlashCard(0.2, size).rotation, 5);
        // The shake swings left, right, left with shrinking steps. The small offsets are not a
        // fixed share of the large ones (10 of 18, then 6 of 10), so each size has to be checked
        // with its own numbers.
        EXPECT_DOUBLE_EQ(strikeFlashCard(0.44, size).x, large ? -18 : -10);
        EXPECT_DOUBLE_EQ(strikeFlashCard(0.5, size).x, large ? 16 : 9);
        EXPECT_DOUBLE_EQ(strikeFlashCard(0.56, size).x, large ? -10 : -6);
        EXPECT_TRUE(strikeFlashCard(0.7, size).isIdentity()) << "at rest between 0.62 and 0.84";
        EXPECT_DOUBLE_EQ(strikeFlashCard(1, size).scaleX, 0.55);
        EXPECT_DOUBLE_EQ(strikeFlashCard(1, size).opacity, 0);

        EXPECT_DOUBLE_EQ(strikeFlashWord(0.18, size).opacity, 0) << "the word waits for the card";
        EXPECT_DOUBLE_EQ(strikeFlashWord(0.18, size).y, large ? 50 : 30);
        EXPECT_DOUBLE_EQ(strikeFlashWord(0.32, size).scaleX, 1.08);
        EXPECT_TRUE(strikeFlashWord(0.6, size).isIdentity());
        EXPECT_DOUBLE_EQ(strikeFlashWord(1, size).y, large ? -18 : -10);
        EXPECT_DOUBLE_EQ(strikeFlashWord(1, size).opacity, 0);

        const StrikeFlashMetrics& m = strikeFlashMetrics(size);
        EXPECT_DOUBLE_EQ(m.cardSide, large ? 340 : 180);
        EXPECT_DOUBLE_EQ(m.wordSize, large ? 96 : 46);
    }
}

TEST(QrSheetLook, OpeningAndClosing)
{
    const QrSheetLook start = qrSheetLook(QrSheetPhase::opening, 0);
    EXPECT_DOUBLE_EQ(start.veil, 0);
    EXPECT_DOUBLE_EQ(start.drop, 1) << "the sheet starts below the screen";
    EXPECT_DOUBLE_EQ(start.block.opacity, 0);
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::opening, 0.25).veil, 1);
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::opening, 0.3).block.scaleX, 0.5) << "the block pops from 0.3 s";
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::opening, 0.3).block.rotation, -6);
    // Drop is 1 below the screen and 0 in place, so a negative value means the sheet went too far.
    // The lowest point is searched in 0.01 s steps because only its range matters: past 0, but by
    // less than a tenth.
    double lowest = 1;
    for (double s = 0; s <= 0.55; s += 0.01) lowest = std::min(lowest, qrSheetLook(QrSheetPhase::opening, s).drop);
    EXPECT_LT(lowest, 0) << "a small overshoot past its place";
    EXPECT_GT(lowest, -0.1);
    const QrSheetLook open = qrSheetLook(QrSheetPhase::opening, kQrSheetOpenSeconds);
    EXPECT_DOUBLE_EQ(open.drop, 0);
    EXPECT_TRUE(open.block.isIdentity());

    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::closing, 0.08).drop, 0) << "the sheet waits 80 ms";
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::closing, 0.25).block.opacity, 0);
    // The parts leave in turn: the veil is still full here, the block is gone by 0.25 s and the
    // veil by 0.5 s.
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::closing, 0.2).veil, 1);
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::closing, 0.5).veil, 0);
    EXPECT_DOUBLE_EQ(qrSheetLook(QrSheetPhase::closing, kQrSheetCloseSeconds).drop, 1);

    EXPECT_DOUBLE_EQ(qrBlockSide(932), 228);
    // The side does not grow in proportion: the share used here, 204 of 600, would give about 317
    // for 932 instead of 228.
    EXPECT_DOUBLE_EQ(qrBlockSide(600), 204);
}
