// The board's geometry and motion as plain functions: the slot layout, the reveal stagger, the flip,
// the last-chance scales, the timer and the strike chips.

#include <array>

#include <gtest/gtest.h>

#include "ui/arabic_numerals.h"
#include "ui/components/board_geometry.h"
#include "ui/theme.h"

using namespace zilofa;

namespace {

const QRectF kBox(0, 0, 400, 700);

} // namespace

TEST(SlotLayout, AlwaysEightSlotsAndTheFirstColumnHoldsTheLargerHalf)
{
    struct Case {
        int answers;
        int columns;
        int count;
        int firstColumn;
    };
    // The slot count is the answer count but at least 8, so 0 answers still give 8 slots and 11
    // give 11. In two columns the first takes the rounded-up half, as with 9 slots split 5 and 4;
    // in one column it takes them all.
    const Case cases[] = {
        {1, 1, 8, 8}, {3, 1, 8, 8},  {5, 1, 8, 8}, {8, 1, 8, 8},   {1, 2, 8, 4},   {5, 2, 8, 4},
        {7, 2, 8, 4}, {8, 2, 8, 4}, {9, 2, 9, 5}, {11, 2, 11, 6}, {11, 1, 11, 11}, {0, 2, 8, 4},
    };
    for (const Case& c : cases) {
        const auto rects = slotLayout(c.answers, c.columns, kBox, Qt::RightToLeft);
        // Asserted, not expected: the lines below index rects and would read past its end if slots
        // were missing.
        ASSERT_EQ(static_cast<int>(rects.size()), c.count) << c.answers << " answers, " << c.columns;
        EXPECT_EQ(firstColumnSlots(c.count, c.columns), c.firstColumn);
        // The first column's slots stand in one column at the start (right) side, top to bottom.
        for (int i = 1; i < c.firstColumn; ++i) {
            EXPECT_DOUBLE_EQ(rects[i].x(), rects[0].x());
            EXPECT_GT(rects[i].top(), rects[i - 1].bottom());
        }
        if (c.columns == 2) {
            // Slots are numbered down the first column and then down the second, so the index
            // equal to the first column's count is the second column's top slot.
            const QRectF& second = rects[static_cast<std::size_t>(c.firstColumn)];
            EXPECT_LT(second.right(), rects[0].left()) << "the second column is to the left";
            EXPECT_DOUBLE_EQ(rects[0].left() - second.right(), 22) << "22 between the columns";
            EXPECT_DOUBLE_EQ(second.top(), rects[0].top()) << "the second column starts at the top";
        }
    }
}

TEST(SlotLayout, GapsHeightsAndDirection)
{
    // One column: 8 between rows, rows capped at 64 and the block centred in the box.
    const auto one = slotLayout(5, 1, kBox, Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(one[1].top() - one[0].bottom(), 8);
    EXPECT_DOUBLE_EQ(one[0].height(), 64);
    EXPECT_DOUBLE_EQ(one[0].width(), 400);
    // Eight rows and seven gaps use 512 + 56 = 568, so the block starts at (700 - 568) / 2 = 66,
    // although only five answers were asked for.
    EXPECT_DOUBLE_EQ(one[0].top(), (700 - 8 * 64 - 7 * 8) / 2.0);

    // Two columns: 14 between rows, rows fill a short box.
    const QRectF shortBox(10, 20, 622, 300);
    const auto two = slotLayout(8, 2, shortBox, Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(two[1].top() - two[0].bottom(), 14);
    // 258 shared by four rows is 64.5, a little over the 64 that caps a single column, so that cap
    // must not be applied here. The width is (622 - 22) / 2 = 300.
    EXPECT_DOUBLE_EQ(two[0].height(), (300 - 3 * 14) / 4.0);
    EXPECT_DOUBLE_EQ(two[0].top(), 20);
    EXPECT_DOUBLE_EQ(two[0].width(), 300);
    EXPECT_DOUBLE_EQ(two[0].right(), shortBox.right());

    // Left to right the first column moves to the left.
    const auto ltr = slotLayout(8, 2, shortBox, Qt::LeftToRight);
    EXPECT_DOUBLE_EQ(ltr[0].left(), shortBox.left());
    EXPECT_DOUBLE_EQ(ltr[4].right(), shortBox.right());
}

TEST(RevealStagger, NewlyRevealedFlipInIndexOrderAHundredAndTwentyMillisecondsApart)
{
    const std::vector<bool> before{true, false, false, false, false, false};
    const std::vector<bool> after{true, false, true, true, false, true};
    // The delay follows a row's rank among the newly revealed, not its index: rows 2, 3 and 5 get
    // 0, 0.12 and 0.24, and hidden row 4 costs no time. Row 0 was open before and gets no entry.
    const auto delays = revealDelays(before, after);
    ASSERT_EQ(delays.size(), 3u);
    EXPECT_DOUBLE_EQ(delays.at(2), 0.0);
    EXPECT_DOUBLE_EQ(delays.at(3), 0.12);
    EXPECT_DOUBLE_EQ(delays.at(5), 0.24);
    EXPECT_TRUE(revealDelays(after, after).empty()) << "nothing new, nothing flips";
}

TEST(Flip, DownFromMinusNinetyPastTwelveToRest)
{
    // Before its start a flip has no angle at all, so a caller has to check the optional before
    // dereferencing it. From 0 on there is a value, and it stays at 0 once the flip is over.
    EXPECT_EQ(flipAngle(-0.01), std::nullopt) << "still waiting for its turn";
    EXPECT_DOUBLE_EQ(*flipAngle(0), -90);
    EXPECT_DOUBLE_EQ(*flipAngle(0.6 * kFlipSeconds), 12);
    EXPECT_DOUBLE_EQ(*flipAngle(kFlipSeconds), 0);
    EXPECT_DOUBLE_EQ(*flipAngle(3), 0);
    EXPECT_LT(*flipAngle(0.1), 0);
}

TEST(LastChanceRows, LitRowsGrowAndBounceOnceLanded)
{
    EXPECT_DOUBLE_EQ(answerRowScale(ScanMark::none, std::nullopt), 1);
    EXPECT_DOUBLE_EQ(answerRowScale(ScanMark::trail, std::nullopt), 1);
    EXPECT_DOUBLE_EQ(answerRowScale(ScanMark::none, 0.2), 1) << "only the lit row lands";
    EXPECT_DOUBLE_EQ(answerRowScale(ScanMark::lit, std::nullopt), 1.04);
    struct Case {
        double landed;
        double scale;
    };
    // The bounce lasts 0.45 s and the inner cases are its quarters: 1.13 at 0.1125, back to 1.0 at
    // 0.225, up to 1.08 at 0.3375. From 0.45 on the row holds 1.05, slightly above the 1.04 of a
    // lit row that has not landed.
    const Case cases[] = {{0, 1.04}, {0.1125, 1.13}, {0.225, 1.0}, {0.3375, 1.08}, {0.45, 1.05}, {2.0, 1.05}};
    for (const Case& c : cases) EXPECT_NEAR(answerRowScale(ScanMark::lit, c.landed), c.scale, 1e-9) << c.landed;
}

TEST(RowLooks, HostAndPlayerColoursUnderTheLight)
{
    struct Case {
        RowViewer viewer;
        bool revealed;
        ScanMark mark;
        QRgb fill;
    };
    // The lit colour is the same for both viewers, while the trail, hidden and revealed fills
    // differ. Cream is both the host's hidden row and the player's revealed one, so the fill alone
    // does not tell whether a row is open.
    const Case cases[] = {
        {RowViewer::host, true, ScanMark::none, 0xFF37C46B},   {RowViewer::host, false, ScanMark::none, 0xFFFFF6E5},
        {RowViewer::host, false, ScanMark::lit, 0xFFFFD23F},   {RowViewer::host, false, ScanMark::trail, 0xFFFFE89A},
        {RowViewer::player, false, ScanMark::none, 0xFF3A1C6E}, {RowViewer::player, true, ScanMark::none, 0xFFFFF6E5},
        {RowViewer::player, false, ScanMark::lit, 0xFFFFD23F}, {RowViewer::player, false, ScanMark::trail, 0xFF6A48A8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerRowLook(c.viewer, c.revealed, c.mark).fill.rgba(), c.fill)
            << static_cast<int>(c.viewer) << c.revealed << static_cast<int>(c.mark);
}

TEST(TimerPill, ColourFillDigitsAndBob)
{
    EXPECT_EQ(timerColour(11).rgba(), kit::team1);
    EXPECT_EQ(timerColour(10).rgba(), kit::yellow);
    EXPECT_EQ(timerColour(6).rgba(), kit::yellow);
    EXPECT_EQ(timerColour(5).rgba(), kit::pink);
    EXPECT_EQ(timerColour(0).rgba(), kit::pink);

    EXPECT_DOUBLE_EQ(timerFill(7, 0), 0) << "no total, empty pie";
    EXPECT_DOUBLE_EQ(timerFill(5, 10), 0.5);
    EXPECT_DOUBLE_EQ(timerFill(15, 10), 1);
    EXPECT_DOUBLE_EQ(timerFill(-2, 10), 0);

    EXPECT_EQ(timerText(0), QString::fromStdString(ar(0)));
    EXPECT_EQ(timerText(-3), QString::fromStdString(ar(0))) << "below one second reads zero";
    EXPECT_EQ(timerText(12), QString::fromStdString(ar(12)));

    // Only 1 to 5 seconds on a running clock bob; 6 and 0 lie just outside that range.
    EXPECT_FALSE(timerBobs(6, true));
    EXPECT_FALSE(timerBobs(0, true));
    EXPECT_FALSE(timerBobs(3, false)) << "a paused clock keeps still";
    EXPECT_TRUE(timerBobs(5, true));
    EXPECT_TRUE(timerBobs(1, true));
    EXPECT_DOUBLE_EQ(timerBob(0.25, 3, true), -5) << "up 5 half way through its half second";
    EXPECT_DOUBLE_EQ(timerBob(0.5, 3, true), 0);
    EXPECT_DOUBLE_EQ(timerBob(0.25, 3, false), 0);
    for (double t = 0; t < 1; t += 0.03) {
        EXPECT_LE(timerBob(t, 2, true), 0);
        EXPECT_GE(timerBob(t, 2, true), -5);
    }
}

TEST(StrikeChipsGeometry, LitChipsRectsAndSlam)
{
    for (int strikes = 0; strikes <= 4; ++strikes)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(strikeChipLit(i, strikes), i < strikes) << i << " of " << strikes;

    const auto rects = strikeChipRects(3, QRectF(0, 0, 200, 40), Qt::RightToLeft);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_DOUBLE_EQ(rects[0].right(), 200) << "the first chip at the start side";
    EXPECT_DOUBLE_EQ(rects[0].left() - rects[1].right(), 8);
    EXPECT_DOUBLE_EQ(rects[0].width(), 40);
    // Too many chips for the width: they shrink.
    const auto tight = strikeChipRects(5, QRectF(0, 0, 100, 40), Qt::LeftToRight);
    // Five chips of 40 with four gaps of 8 would need 232, so they must be narrower to end at 100.
    // The right edge is compared loosely because divided widths can carry rounding errors.
    EXPECT_DOUBLE_EQ(tight[0].left(), 0);
    EXPECT_NEAR(tight[4].right(), 100, 1e-9);

    // The argument is the fraction of the slam that has passed: 0 is large, turned and invisible,
    // 0.6 dips under full size and leans the other way, 1 is at rest.
    const CssTf start = chipSlam(0);
    EXPECT_DOUBLE_EQ(start.scaleX, 2.4);
    EXPECT_DOUBLE_EQ(start.rotation, -25);
    EXPECT_DOUBLE_EQ(start.opacity, 0);
    EXPECT_DOUBLE_EQ(chipSlam(0.6).scaleX, 0.9);
    EXPECT_DOUBLE_EQ(chipSlam(0.6).rotation, 4);
    EXPECT_TRUE(chipSlam(1).isIdentity());
}
