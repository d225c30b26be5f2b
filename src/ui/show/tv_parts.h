#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "ui/show/css_motion.h"
#include "ui/theme.h"

class QPainter;

namespace zilofa {

// The outlines of a line of text in a font, shaped (joined Arabic letters, digits in order) and laid
// out right to left when the text is. The path's origin is the left end of the baseline. Outlines and
// their strokes are expensive, so both are cached by text, font and width.
struct TextOutline {
    QPainterPath glyphs; // filled with Qt::WindingFill
    double advance = 0;  // width of the laid-out line
    double ascent = 0;
    double descent = 0;
};
const TextOutline& textOutline(const QString& text, const QFont& font);
// The area an ink outline of the width covers around the glyphs (round joins).
const QPainterPath& strokeOutline(const QString& text, const QFont& font, double width);

// A word in the display font, weight 800: an optional copy in the shadow colour at the shadow offset
// (outlined and filled), then the word outlined in ink at the outline width and filled.
struct InkWord {
    QString text;
    double size = 48;
    double outlineWidth = 6;
    QColor fill = QColor(kit::cream);
    QPointF shadowOffset;
    QColor shadowColour = QColor(kit::ink);
    double lineHeight = 1.25;
    int weight = 800;

    QFont font() const;
    // The layout box of the text (line height times size high per line, advance wide), without the
    // outline and shadow, which overflow it.
    QSizeF boxSize() const;
    // Draws the text centred on a point (both axes), lines stacked.
    void paint(QPainter& painter, const QPointF& centre) const;
    // Draws the text within the box with the alignment (leading, trailing, centre and top, bottom,
    // vertical centre; leading is the right side in a right-to-left painter).
    void paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const;
};

// The television's stroked word: outline round(0.13 size), ink shadow (-round(0.06 size),
// round(0.07 size)), line height 1.25.
InkWord tvStroked(const QString& text, const QColor& colour, double size);

// A star burst of alternating wedges around a centre, turned by `turn` (fractions of a circle).
struct BurstPainter {
    QColor colour = QColor(kit::yellow);
    QColor rayColour = QColor(kit::cream);
    int rays = 14;
    double rayOpacity = 0.55;

    void paint(QPainter& painter, const QPointF& centre, double radius, double turn) const;
};

// The word centred on a square of side `size` (pushed down by 0.06 size), over a burst turning once
// every 7 s.
void tvBurst(QPainter& painter, const QPointF& centre, const InkWord& word, double size, double t);

// A striped panel clipped to a polygon given in fractions of the canvas; its stripes drift with t.
void tvPanel(QPainter& painter, const QSizeF& canvas, std::span<const QPointF> polygon, const QColor& colour,
             double t);

// Applies the transform about the bottom centre of the box, its y translation taken in heights of the
// box (as tvDropOut writes it).
void tvApplyFractional(QPainter& painter, const CssTf& tf, const QRectF& box);

// A one-line pill of display text with an ink border and a hard ink shadow down and to the left.
struct CssPill {
    QString text;
    double size = 24;
    std::optional<double> maxWidth; // the text shrinks to fit it
    double insetStart = 12;         // left and right padding
    double insetTop = 4;
    double insetEnd = 12;
    double insetBottom = 1;
    double borderWidth = 4;
    double shadow = 4;
    QColor fill = QColor(kit::yellow);
    QColor textColour = QColor(kit::ink);
    double radius = 999;
    double lineHeight = 1.25;
    int weight = 800;

    // The pill's own box (border included, shadow excluded).
    QSizeF boxSize() const;
    // Draws the pill with its box's top-left corner at the point.
    void paint(QPainter& painter, const QPointF& topLeft) const;
    void paintCentred(QPainter& painter, const QPointF& centre) const;

private:
    double textScale() const;
};

// The television's pill: padding round(0.55 size) at the sides, round(0.16 size) on top and
// round(0.02 size) below; border round(0.1 size), at least 4; shadow round(0.12 size).
CssPill TvPill(const QString& text, const QColor& fill, double size,
               const QColor& textColour = QColor(kit::ink), double radius = 999);

// One piece of a confetti burst at a moment, in canvas coordinates.
struct ConfettiPiece {
    int index = 0;
    QPointF centre;
    double rotation = 0; // degrees
    double size = 0;     // side of the piece
    double opacity = 0;
    bool square = false; // otherwise a four-pointed star
    QColor colour;
    bool operator==(const ConfettiPiece&) const = default;
};

// A burst with no randomness: every device draws the same picture for the same t. The origin and
// spread are in canvas pixels of a canvas `canvasWidth` wide (distances are designed for 1920).
struct TvConfettiPainter {
    double t = 0;
    int count = 30;
    QPointF origin;
    double spread = 600;
    std::vector<QColor> colours;
    double canvasWidth = 1920;

    static constexpr double kLifeSeconds = 1.2;
    static constexpr double kPieceSize = 34;

    // The pieces alive at t.
    std::vector<ConfettiPiece> pieces() const;
    void paint(QPainter& painter) const;
};

} // namespace zilofa
