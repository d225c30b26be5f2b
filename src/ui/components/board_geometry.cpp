/*
 * Decides where the board's slots and strike chips stand and how they are coloured and moved, as
 * functions of their arguments alone. Layout functions turn a count and a box into rectangles,
 * mirrored for right-to-left. Motion functions turn elapsed seconds into an angle, scale or offset
 * by way of cssFrames(), so callers keep the start times themselves. A reveal runs through two of
 * them: revealDelays() says when each row starts, and flipAngle() gives its angle from then on.
 */
#include "ui/components/board_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/arabic_numerals.h"
#include "ui/theme.h"

namespace zilofa {

int slotCount(int answerCount)
{
    return std::max(kMinSlots, answerCount);
}

int firstColumnSlots(int count, int columns)
{
    // Rounding up puts the odd slot in the first column: 9 slots split into 5 and 4.
    return columns >= 2 ? (count + 1) / 2 : count;
}

std::vector<QRectF> slotLayout(int answerCount, int columns, const QRectF& box, Qt::LayoutDirection direction,
                               const SlotSpacing& spacing)
{
    const int count = slotCount(answerCount);
    const bool two = columns >= 2;
    const int rows = firstColumnSlots(count, columns);
    const double rowGap = two ? spacing.rowGapTwoColumns : spacing.rowGapOneColumn;
    const double columnWidth = two ? (box.width() - spacing.columnGap) / 2 : box.width();
    const double maxRow = two ? spacing.maxRowHeightTwoColumns : spacing.maxRowHeightOneColumn;
    // Eight slots in two columns of a box 400 high: (400 - 3 * 14) / 4 = 89.5, capped at 84, and
    // the 22 units left over put the block 11 below the box's top. A box too short for its gaps
    // gives rows of height 0, not a negative one.
    const double rowHeight = std::max(0.0, std::min(maxRow, (box.height() - (rows - 1) * rowGap) / rows));
    const double top = box.top() + std::max(0.0, (box.height() - rows * rowHeight - (rows - 1) * rowGap) / 2);
    const bool rtl = direction == Qt::RightToLeft;
    std::vector<QRectF> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column = i < rows ? 0 : 1;
        // With 9 slots in two columns rows is 5, so slot 5 is row 0 of the second column.
        const int row = column == 0 ? i : i - rows;
        // The first column is at the start side.
        const bool leftColumn = two && ((column == 0) != rtl);
        const double x = two && !leftColumn ? box.right() - columnWidth : box.left();
        rects.emplace_back(x, top + row * (rowHeight + rowGap), columnWidth, rowHeight);
    }
    return rects;
}

std::map<int, double> revealDelays(const std::vector<bool>& before, const std::vector<bool>& after)
{
    std::map<int, double> delays;
    int k = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // An index past the end of the earlier list counts as hidden before.
        const bool was = i < before.size() && before[i];
        // k moves on for newly revealed answers alone, so older ones leave no pause: going from
        // {1,0,0,0} to {1,1,0,1} gives index 1 a delay of 0 and index 3 a delay of 0.12.
        if (after[i] && !was) delays[static_cast<int>(i)] = kRevealStagger * k++;
    }
    return delays;
}

std::optional<double> flipAngle(double since)
{
    if (since < 0) return std::nullopt;
    static constexpr std::array<double, 3> positions{0, 0.6, 1};
    static constexpr std::array<double, 3> angles{-90, 12, 0};
    // Beyond kFlipSeconds the progress stays at 1, the frame whose angle is 0.
    return cssFrames(positions, angles, curves::easeOut, std::min(1.0, since / kFlipSeconds));
}

double answerRowScale(ScanMark mark, std::optional<double> landedSeconds)
{
    if (mark != ScanMark::lit) return 1;
    if (!landedSeconds) return 1.04;
    static constexpr std::array<double, 5> positions{0, 0.25, 0.5, 0.75, 1};
    static constexpr std::array<double, 5> scales{1.04, 1.13, 1.0, 1.08, 1.05};
    // The clamp holds the last frame after the bounce, so a landed row stays at 1.05 for as long
    // as it is lit.
    const double x = std::clamp(*landedSeconds / kLandingBounceSeconds, 0.0, 1.0);
    return cssFrames(positions, scales, cubic(0.2, 0.9, 0.3, 1.2), x);
}

RowLook answerRowLook(RowViewer viewer, bool revealed, ScanMark mark)
{
    const QColor ink(kit::ink);
    // Tested first so that the light wins over both the viewer and the revealed state.
    if (mark == ScanMark::lit) return {QColor(kit::yellow), ink};
    if (viewer == RowViewer::host) {
        if (mark == ScanMark::trail) return {QColor(0xFFFFE89A), ink};
        if (revealed) return {QColor(kit::team1), QColor(kit::team1Text)};
        return {QColor(kit::cream), ink};
    }
    if (mark == ScanMark::trail) return {QColor(0xFF6A48A8), QColor(kit::cream)};
    if (revealed) return {QColor(kit::cream), ink};
    return {QColor(kit::plum), QColor(kit::cream)};
}

QColor timerColour(int seconds)
{
    if (seconds > 10) return QColor(kit::team1);
    if (seconds >= 6) return QColor(kit::yellow);
    return QColor(kit::pink);
}

double timerFill(int seconds, int total)
{
    if (total <= 0) return 0;
    // The cast keeps the division from being a whole-number one: 7 of 20 is 0.35, not 0.
    return std::clamp(static_cast<double>(seconds) / total, 0.0, 1.0);
}

QString timerText(int seconds)
{
    return QString::fromStdString(ar(std::max(0, seconds)));
}

bool timerBobs(int seconds, bool running)
{
    return running && seconds >= 1 && seconds <= 5;
}

double timerBob(double t, int seconds, bool running)
{
    if (!timerBobs(seconds, running)) return 0;
    static constexpr std::array<double, 3> positions{0, 0.5, 1};
    static constexpr std::array<double, 3> offsets{0, -kTimerBobHeight, 0};
    return cssFrames(positions, offsets, curves::easeInOut, cssLoop(t, 0, kTimerBobSeconds).value_or(0));
}

bool strikeChipLit(int index, int strikes)
{
    return index >= 0 && index < strikes;
}

std::vector<QRectF> strikeChipRects(int count, const QRectF& box, Qt::LayoutDirection direction, double gap)
{
    std::vector<QRectF> rects;
    if (count <= 0) return rects;
    // Three chips 8 apart in a box 100 wide and 46 high get (100 - 16) / 3 = 28 each; at 200 wide
    // the height of 46 is the limit. The early return for no chips also keeps count from dividing
    // by zero here.
    const double side = std::max(0.0, std::min(box.height(), (box.width() - (count - 1) * gap) / count));
    const double top = box.top() + (box.height() - side) / 2;
    for (int i = 0; i < count; ++i) {
        const double offset = i * (side + gap);
        // A rectangle's x is its left edge, so counting from the right also takes off the chip's
        // own side.
        const double x = direction == Qt::RightToLeft ? box.right() - offset - side : box.left() + offset;
        rects.emplace_back(x, top, side, side);
    }
    return rects;
}

CssTf chipSlam(double x)
{
    static constexpr std::array<double, 3> positions{0, 0.6, 1};
    static constexpr std::array<CssTf, 3> frames{{{0, 0, -25, 2.4, 2.4, 0}, {0, 0, 4, 0.9, 0.9, 1}, {0, 0, 0, 1, 1, 1}}};
    // Progress outside 0 to 1 is held at the first or last frame, so a late frame shows the
    // settled chip.
    return CssTf::frames(positions, frames, curves::easeOut, std::clamp(x, 0.0, 1.0));
}

} // namespace zilofa
