#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <optional>

#include "game/last_chance.h"
#include "game/models.h"
#include "ui/components/board_geometry.h"

class QPainter;

namespace zilofa {

// The board's pieces as painters, so the phones' widgets and the television's canvas draw them alike.

// A circle with the number in the middle (the digits 0.54 of the circle's size).
void paintNumberChip(QPainter& painter, const QPointF& centre, double size, int number, const QColor& fill,
                     const QColor& textColour);

// A box with the points, at least 52 units wide (wider when the digits need it).
inline constexpr double kPointsChipMinWidth = 52;
double pointsChipWidth(int points, double height);
void paintPointsChip(QPainter& painter, const QRectF& box, int points, const QColor& fill,
                     const QColor& textColour);

// One answer slot of a board at a moment. A row without an answer is an empty plate.
struct AnswerRow {
    int number = 1; // index + 1
    std::optional<Answer> answer;
    RowViewer viewer = RowViewer::player;
    ScanMark mark = ScanMark::none;
    std::optional<double> landedSeconds;
    // Seconds since a player's row began to flip open; none when it is not flipping (a revealed row
    // then rests open, a hidden one closed). Negative while it waits for its turn.
    std::optional<double> flipSince;
    bool pressed = false;

    // Whether the row shows the answer's text and points (the host always does).
    bool showsAnswer() const;
    void paint(QPainter& painter, const QRectF& box) const;
    // While the open row turns over (and no light is on it): the turn about its middle that paint()
    // applies to the open plate; none otherwise.
    std::optional<QTransform> turn(const QRectF& box) const;
    // A flipping row that stands still this moment (waiting for its turn in the stagger, or done
    // turning) as the resting row that paints the same; none while it moves or is not flipping.
    std::optional<AnswerRow> standing() const;

private:
    // An open player's row in its flip, with no light on it: the rows that turn() and standing() take.
    bool flipsInDepth() const;
    void paintPlate(QPainter& painter, const QRectF& box, bool open) const;
};

// The cream timer pill: a pie of the time left in the timer's colour and the seconds.
void paintTimerPill(QPainter& painter, const QRectF& box, int seconds, int total);

// A strike chip: lit, a pink block with an ink cross; otherwise a dashed empty box.
void paintStrikeChip(QPainter& painter, const QRectF& box, bool lit);

// Two crossing round-capped strokes of the side, centred on the point: ink under the colour when a
// colour is given.
void paintCross(QPainter& painter, const QPointF& centre, double side, double width, const QColor& ink,
                std::optional<QColor> colour = std::nullopt, double innerWidth = 0);

} // namespace zilofa
