/*
 * Paints the board's pieces onto any QPainter: number and points chips, answer rows, the timer
 * pill and strike chips. An AnswerRow is a snapshot of one slot; its paint() picks the empty,
 * closed or open plate, applies the light's scale or the flip, and leaves the drawing to
 * paintPlate(). turn() and standing() answer the same flip question for callers that work from
 * stored pictures, so the three must agree on when a row waits, turns or rests. The painter's
 * layout direction decides which end of a row or pill is the start.
 */
#include "ui/components/board_parts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "ui/arabic_numerals.h"
#include "ui/kit/kit_block.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

QString digits(int value)
{
    return QString::fromStdString(ar(value));
}

// Draws one line centred in the box, shrunk to fit its width, in the painter's direction unless the
// text says otherwise.
void drawFittedLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                    const QColor& colour, Qt::Alignment alignment = Qt::AlignCenter)
{
    if (text.isEmpty() || box.width() <= 0) return;
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // Text 300 wide in a box 200 wide is drawn at 2/3; text that fits is never enlarged.
    const double scale = natural > box.width() ? box.width() / natural : 1.0;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    QTextOption option(alignment | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : painter.layoutDirection());
    if (scale < 1) {
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
        // Scaling shrinks the box along with the text, so it is widened first: 200 at 2/3 needs 50
        // more on each side to cover 200 again. Without this, text aligned to the start would
        // begin inside the box instead of at its edge.
        const double grow = box.width() * (1 / scale - 1) / 2;
        painter.drawText(box.adjusted(-grow, 0, grow, 0), text, option);
    } else {
        painter.drawText(box, text, option);
    }
    painter.restore();
}

QColor mixed(const QColor& a, const QColor& b, double towardsB)
{
    // Towards 0 gives a and towards 1 gives b; the alpha of both is dropped.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * towardsB),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * towardsB),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * towardsB));
}

} // namespace

void paintNumberChip(QPainter& painter, const QPointF& centre, double size, int number, const QColor& fill,
                     const QColor& textColour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is what shows of an ink disc around a smaller disc laid over it: 3.08 units at size
    // 44, and at least 2 on small chips.
    const double ring = std::max(2.0, size * 0.07);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    painter.drawEllipse(centre, size / 2, size / 2);
    painter.setBrush(fill);
    painter.drawEllipse(centre, size / 2 - ring, size / 2 - ring);
    const QRectF box(centre.x() - size / 2, centre.y() - size / 2, size, size);
    // Display digits sit a little high in their line; nudge them onto the circle's middle.
    drawFittedLine(painter, box.translated(0, size * 0.04).adjusted(ring, 0, -ring, 0), digits(number),
                   kitFont(FontRole::display, size * 0.54, 800), textColour);
    painter.restore();
}

double pointsChipWidth(int points, double height)
{
    // The font must match the one in paintPointsChip(), or the digits are measured at one size and
    // drawn at another.
    const QFont font = kitFont(FontRole::display, height * 0.56, 800);
    // The extra 0.6 of the height is the room around the digits: 21.6 at height 36, more than the
    // 6 units that paintPointsChip() takes off each side.
    return std::max(kPointsChipMinWidth, QFontMetricsF(font).horizontalAdvance(digits(points)) + height * 0.6);
}

void paintPointsChip(QPainter& painter, const QRectF& box, int points, const QColor& fill,
                     const QColor& textColour)
{
    kitBlock(painter, box, fill, std::min(12.0, box.height() / 3), {std::max(2.0, box.height() * 0.07), 0});
    drawFittedLine(painter, box.translated(0, box.height() * 0.04).adjusted(6, 0, -6, 0), digits(points),
                   kitFont(FontRole::display, box.height() * 0.56, 800), textColour);
}

bool AnswerRow::showsAnswer() const
{
    // False for a slot without an answer, whoever looks at it, so a true result also means that
    // answer can be read.
    return answer && (viewer == RowViewer::host || answer->revealed);
}

// Draws into a box that paint() has already shifted, scaled or turned. The row must have an answer
// when open is true, since everything after the closed plate reads it.
void AnswerRow::paintPlate(QPainter& painter, const QRectF& box, bool open) const
{
    const double h = box.height();
    const double radius = std::min(16.0, h / 3);
    const double border = h >= 48 ? 3.5 : 3;
    // A closed plate takes the hidden colours even when its answer is already revealed, as it is
    // while the row waits for its flip.
    const RowLook look = answerRowLook(viewer, open && answer->revealed, mark);
    kitBlock(painter, box, look.fill, radius, {border, pressed ? 1.0 : 3.0});

    // At height 64 the padding is 8.96 and the chip reaches its limit of 44; at height 40 the
    // padding is held at 6 and the chip is 28.
    const double pad = std::max(6.0, h * 0.14);
    const double chip = std::min(44.0, h - 2 * pad);
    const bool rtl = painter.layoutDirection() == Qt::RightToLeft;
    if (!open) {
        // Hidden from the players: only the number, in a gold disc (cream while the light is on it).
        const QColor disc = mark == ScanMark::lit ? QColor(kit::cream) : QColor(kit::yellow);
        paintNumberChip(painter, box.center(), chip * 1.05, number, disc, QColor(kit::ink));
        return;
    }
    const double startX = rtl ? box.right() - pad - chip : box.left() + pad;
    const QColor numberFill = viewer == RowViewer::host ? QColor(kit::ink) : QColor(kit::yellow);
    const QColor numberText = viewer == RowViewer::host ? QColor(kit::cream) : QColor(kit::ink);
    paintNumberChip(painter, QPointF(startX + chip / 2, box.center().y()), chip, number, numberFill, numberText);

    const double pointsHeight = std::round(chip * 0.86);
    const double pointsWidth = pointsChipWidth(answer->points, pointsHeight);
    const double endX = rtl ? box.left() + pad : box.right() - pad - pointsWidth;
    const QRectF pointsBox(endX, box.center().y() - pointsHeight / 2, pointsWidth, pointsHeight);
    // The points chip has to stand out from the plate: a revealed host row is itself green, so its
    // chip turns cream, while hidden host rows and open player rows are not and take a green one.
    const bool hostHidden = viewer == RowViewer::host && !answer->revealed;
    const QColor pointsFill = hostHidden || viewer == RowViewer::player ? QColor(kit::team1) : QColor(kit::cream);
    const QColor pointsText = hostHidden || viewer == RowViewer::player ? QColor(kit::team1Text) : QColor(kit::ink);
    paintPointsChip(painter, pointsBox, answer->points, pointsFill, pointsText);

    const double gap = pad;
    // The text gets what is left between the two chips, less a gap at each side, so a wider points
    // chip means smaller text. With no room left drawFittedLine() draws nothing.
    const QRectF textBox = rtl ? QRectF(pointsBox.right() + gap, box.top(), startX - gap - pointsBox.right() - gap,
                                        box.height())
                               : QRectF(startX + chip + gap, box.top(), pointsBox.left() - gap - startX - chip - gap,
                                        box.height());
    drawFittedLine(painter, textBox, QString::fromStdString(answer->text),
                   kitFont(FontRole::display, std::min(32.0, h * 0.38), 800), look.text, Qt::AlignLeading);
}

namespace {

// A turn about the box's horizontal axis, seen from 900 units away.
QTransform turnAbout(const QRectF& box, double degrees)
{
    QTransform flip;
    flip.translate(box.center().x(), box.center().y());
    const double radians = degrees * M_PI / 180;
    // With y measured from the axis, a point lands at y * cos / w and its x at x / w, where w = 1
    // - y * sin / 900. At 0 degrees nothing moves; at -90 the cosine is 0 and the plate is seen
    // edge-on, without height.
    const QTransform turn(1, 0, 0, 0, std::cos(radians), -std::sin(radians) / 900, 0, 0, 1);
    // QTransform applies the left factor first, and translate() puts its shift in front of what is
    // there. A point is therefore moved to the axis, turned and moved back, in that order.
    flip = turn * flip;
    flip.translate(-box.center().x(), -box.center().y());
    return flip;
}

} // namespace

// A lit row is left out because paint() also scales it, which the transform from turn() would not
// include.
bool AnswerRow::flipsInDepth() const
{
    return answer && mark != ScanMark::lit && viewer == RowViewer::player && flipSince && showsAnswer();
}

std::optional<QTransform> AnswerRow::turn(const QRectF& plate) const
{
    if (!flipsInDepth()) return std::nullopt;
    const std::optional<double> angle = flipAngle(*flipSince);
    // No value here can mean waiting or finished; standing() tells the two apart. For a row that
    // flips in depth exactly one of turn() and standing() has a value.
    if (!angle || *angle == 0) return std::nullopt;
    // The pressed shift must be the one paint() uses, or the axis would miss the middle of the
    // drawn plate.
    return turnAbout(pressed ? plate.translated(kPressedOffset) : plate, *angle);
}

std::optional<AnswerRow> AnswerRow::standing() const
{
    if (!flipsInDepth()) return std::nullopt;
    const std::optional<double> angle = flipAngle(*flipSince);
    if (angle && *angle != 0) return std::nullopt;
    // Works on a copy, so closing the plate below leaves this row's own answer revealed. With
    // flipSince at -0.12 the copy is closed; at 0.5 it is open. Clearing flipSince is also how
    // callers see that the copy is at rest.
    AnswerRow still = *this;
    still.flipSince.reset();
    // Before its turn the row still shows its closed plate.
    if (!angle) still.answer->revealed = false;
    return still;
}

void AnswerRow::paint(QPainter& painter, const QRectF& plate) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = pressed ? plate.translated(kPressedOffset) : plate;
    if (!answer) {
        // Beyond the answers: a dark empty plate.
        const QColor fill = mixed(QColor(0xFF1D0D3E), QColor(kit::plum), 0.45);
        kitBlock(painter, box, fill, std::min(16.0, box.height() / 3), {3, 0});
        painter.restore();
        return;
    }
    // The light's scale goes onto the painter before any flip, so a row that is both lit and
    // flipping turns inside the enlarged space.
    const double scale = answerRowScale(mark, landedSeconds);
    if (scale != 1) {
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
    }
    const bool open = showsAnswer();
    std::optional<double> angle;
    // The host's rows skip the flip even when flipSince is set.
    if (open && viewer == RowViewer::player && flipSince) {
        angle = flipAngle(*flipSince);
        if (!angle) {
            // Waiting for its turn in the stagger: still the closed plate.
            paintPlate(painter, box, false);
            painter.restore();
            return;
        }
    }
    // Combining with the current transform keeps the widget's own placement and the light's scale.
    if (angle && *angle != 0) painter.setTransform(turnAbout(box, *angle), true);
    paintPlate(painter, box, open);
    painter.restore();
}

void paintTimerPill(QPainter& painter, const QRectF& box, int seconds, int total)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = box.height();
    const double border = std::max(3.0, std::round(h * 0.075));
    const double shadow = std::max(3.0, std::round(h * 0.08));
    // The pill gives up space at the left and bottom, which leaves the shadow inside the box.
    const QRectF pill = box.adjusted(shadow, 0, 0, -shadow);
    kitBlock(painter, pill, QColor(kit::cream), 999, {border, shadow});

    const double inset = border + std::max(3.0, pill.height() * 0.09);
    const double d = pill.height() - 2 * inset;
    const bool rtl = painter.layoutDirection() == Qt::RightToLeft;
    const QRectF pie(rtl ? pill.right() - inset - d : pill.left() + inset, pill.top() + inset, d, d);
    // The empty dial, then the time left as a wedge from twelve o'clock, clockwise.
    painter.setPen(QPen(QColor(kit::ink), std::max(2.0, d * 0.08)));
    painter.setBrush(QColor(0xFFEADCC4));
    painter.drawEllipse(pie);
    const double fill = timerFill(seconds, total);
    if (fill > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(timerColour(seconds));
        const QRectF inner = pie.adjusted(d * 0.1, d * 0.1, -d * 0.1, -d * 0.1);
        // drawPie() counts in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16 is
        // therefore the top and a negative span runs clockwise: 15 of 60 seconds gives -1440, a
        // quarter turn.
        if (fill >= 1)
            painter.drawEllipse(inner);
        else
            painter.drawPie(inner, 90 * 16, static_cast<int>(std::lround(-fill * 360 * 16)));
    }
    // The digits are centred in what the pie leaves free, from its edge to the border at the far
    // end.
    const QRectF digitsBox = rtl ? QRectF(pill.left() + border, pill.top(), pie.left() - pill.left() - border,
                                          pill.height())
                                 : QRectF(pie.right(), pill.top(), pill.right() - border - pie.right(), pill.height());
    drawFittedLine(painter, digitsBox.translated(0, h * 0.03).adjusted(2, 0, -2, 0), timerText(seconds),
                   kitFont(FontRole::display, pill.height() * 0.58, 800), QColor(kit::ink));
    painter.restore();
}

void paintCross(QPainter& painter, const QPointF& centre, double side, double width, const QColor& ink,
                std::optional<QColor> colour, double innerWidth)
{
    // The strokes end at the corners of the square; the round caps reach half the pen's width
    // beyond them.
    const double r = side / 2;
    QPainterPath cross;
    cross.moveTo(centre + QPointF(-r, -r));
    cross.lineTo(centre + QPointF(r, r));
    cross.moveTo(centre + QPointF(r, -r));
    cross.lineTo(centre + QPointF(-r, r));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(cross);
    // Drawn over the ink, so ink shows as an outline where innerWidth is less than width. A caller
    // that gives a colour should give innerWidth too, as a QPen of width 0 draws a one-pixel line.
    if (colour) {
        painter.setPen(QPen(*colour, innerWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(cross);
    }
    painter.restore();
}

void paintStrikeChip(QPainter& painter, const QRectF& box, bool lit)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Sizes come from the width alone, so the box is expected to be square, as strikeChipRects()
    // makes it.
    const double side = box.width();
    const double radius = side * 0.26;
    if (lit) {
        const double shadow = std::max(2.0, std::round(side * 0.07));
        const QRectF block = box.adjusted(shadow, 0, 0, -shadow);
        kitBlock(painter, block, QColor(kit::pink), radius, {std::max(2.5, side * 0.075), shadow});
        paintCross(painter, block.center(), block.width() * 0.42, std::max(3.0, side * 0.13), QColor(kit::ink));
    } else {
        // The pen runs along the middle of the edge: at side 46 it is 2.76 wide and reaches 1.38
        // outwards, within the 2 units of inset.
        const QRectF inner = box.adjusted(2, 2, -2, -2);
        QColor well(kit::ink);
        well.setAlphaF(0.35f);
        painter.setBrush(well);
        QPen dashed(QColor(kit::muted1), std::max(2.0, side * 0.06));
        // Dash lengths count in pen widths, so the pattern grows with the chip. Flat caps keep the
        // dashes from reaching into the gaps.
        dashed.setDashPattern({2.2, 1.8});
        dashed.setCapStyle(Qt::FlatCap);
        painter.setPen(dashed);
        painter.drawRoundedRect(inner, radius, radius);
    }
    painter.restore();
}

} // namespace zilofa
