#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "game/last_chance.h"
#include "ui/show/css_motion.h"

namespace zilofa {

// The board's geometry and motion as plain functions: the widgets and the television's painters only
// draw what these decide, and the tests check them directly.

// ---- Answer slots ----

// A board always shows at least eight slots; slots beyond the answers stay empty.
inline constexpr int kMinSlots = 8;
int slotCount(int answerCount);
// Slots in the first column (the start side): all of them in one column, ceil(count / 2) in two.
int firstColumnSlots(int count, int columns);

struct SlotSpacing {
    double columnGap = 22;
    double rowGapTwoColumns = 14;
    double rowGapOneColumn = 8;
    double maxRowHeightOneColumn = 64;
    double maxRowHeightTwoColumns = 84;
};

// The rectangle of every slot in the box, in slot order: down the first column, then down the second.
// The first column stands at the start side (the right in a right-to-left layout). Rows are as tall as
// the box allows, up to the maximum, and the block of rows is centred in the box's height.
std::vector<QRectF> slotLayout(int answerCount, int columns, const QRectF& box, Qt::LayoutDirection direction,
                               const SlotSpacing& spacing = {});

// Answers revealed since the previous look at the board flip in one after another, lowest index
// first, kRevealStagger apart. The map holds a delay for each newly revealed index.
inline constexpr double kRevealStagger = 0.12;
std::map<int, double> revealDelays(const std::vector<bool>& before, const std::vector<bool>& after);

// A player's row turning revealed flips down from -90 degrees past 12 back to 0 over kFlipSeconds.
// The angle `since` seconds after the flip began; none before it begins (the hidden plate still shows).
inline constexpr double kFlipSeconds = 0.5;
std::optional<double> flipAngle(double since);

// The scale of a row under the last-chance light: 1.04 while the light runs over it, then a bounce
// once the light has landed; 1 for every other row.
inline constexpr double kLandingBounceSeconds = 0.45;
double answerRowScale(ScanMark mark, std::optional<double> landedSeconds);

enum class RowViewer { host, player };

struct RowLook {
    QColor fill;
    QColor text;
    bool operator==(const RowLook&) const = default;
};
// The host sees every answer: revealed rows green, hidden ones cream. Players see hidden rows dark
// plum and revealed ones cream. The last-chance light paints over both.
RowLook answerRowLook(RowViewer viewer, bool revealed, ScanMark mark);

// ---- Timer pill ----

// Green above 10 seconds, yellow from 6 to 10, pink at 5 and below.
QColor timerColour(int seconds);
// The part of the pie that is filled: seconds / total within 0..1, empty when there is no total.
double timerFill(int seconds, int total);
// The seconds in Arabic-Indic digits; zero below one second.
QString timerText(int seconds);
// While the clock runs with 1 to 5 seconds left the pill bobs up 5 units every half second; the
// vertical offset at frame time t (0 or negative).
inline constexpr double kTimerBobSeconds = 0.5;
inline constexpr double kTimerBobHeight = 5;
bool timerBobs(int seconds, bool running);
double timerBob(double t, int seconds, bool running);

// ---- Strike chips ----

// Chips below the strike count are lit.
bool strikeChipLit(int index, int strikes);
// Square chips of the box's height (smaller when they do not fit), `gap` apart, the first at the
// start side.
std::vector<QRectF> strikeChipRects(int count, const QRectF& box, Qt::LayoutDirection direction, double gap = 8);
// A chip that lights slams in over kChipSlamSeconds: huge and turned, past its size, then settled.
inline constexpr double kChipSlamSeconds = 0.4;
CssTf chipSlam(double x);

} // namespace zilofa
